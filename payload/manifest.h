// The payload manifest: the list of the container's files and the container's size, read
// from the trailer at the end of the setup program's own file (the layout is in
// formats/trailer_format.h).
#pragma once

// The I/O error code with which ReadManifest refuses a trailer that it must not act on
// (the system's code for invalid data).
constexpr int kInvalidManifestCode = 13;

// Reads the trailer of the running program's file (GetModuleFileNameA) into
// SetupState.UnpackedSize and SetupState.Manifest, in record order. The trailer ends where the
// file ends, or, in a setup program signed after packing, where the certificate table that
// ends the file begins (formats/certificate_table.h). The caller sets
// SetupState.FileOpenMode to 0 first. A count of 0 gives an empty Manifest.
//
// Every entry's Name is later joined to a destination directory and every entry cut from the
// container, so a trailer that breaks a rule of formats/manifest_rules.h is refused as a
// whole before anything is written: a name that is not a plain file name Windows can hold (a
// length byte above 19, an empty name, "." or "..", a "\", "/" or ":", a character Windows
// refuses, a device name, a dot or space at the end), a name that an earlier record,
// MainExeName or JoinedArchiveName already has (letter case not counted), an Offset or Size
// that is negative, an entry out of order, overlapping the one before it or reaching beyond
// UnpackedSize, a first Offset of 0 or, without records, an UnpackedSize of 0 (no main
// program), a negative UnpackedSize. The Manifest
// then stays empty and EInOutError 13 says which record is wrong and why.
//
// The integrity block in front of the records, when there is one, goes to
// SetupState.VolumeChecks (payload/volume_checks.h); without one VolumeChecks is empty.
//
// Raises EInOutError: the system's code when the file cannot be opened, 131 when the count
// does not fit the file (the records would start before it), 13 for a refused trailer or a
// damaged integrity block.
// The file is closed however the call ends.
void ReadManifest();
