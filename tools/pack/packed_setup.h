// A packed setup program as setup-pack sees it on the host: the trailer at the end of its
// file, the rules that a sound trailer keeps, the volumes beside it, and where the setup
// program places each carried file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/records.h"
#include "formats/certificate_table.h"
#include "formats/trailer_format.h"
#include "tools/pack/cli.h"

// A failure of a setup-pack command; what() is the one line to print, and the command ends
// with exit code 1.
using PackError = cli::ToolError;

struct PackedSetup {
  std::string path;
  std::uint64_t fileSize = 0;
  // The certificate table that ends the file of a setup program signed after packing; the
  // trailer ends where it begins (TrailerEnd), or at FileSize when there is none.
  std::optional<trailer::CertificateTable> signature;
  std::uint64_t trailerEnd = 0;
  // The PE image's end (without a Signature), when the file is a PE image.
  std::optional<std::uint64_t> imageEnd;
  // Zero bytes, fewer than 8, between the image and the integrity block (or the records):
  // setup-pack puts them there so that the trailer ends at a multiple of 8, where a signing
  // tool puts the certificate table without padding in front of it.
  std::uint64_t padding = 0;
  trailer::Tail tail;
  std::vector<trailer::Record> records;
  // The integrity block in front of the records: absent when the bytes there carry no
  // block's marker. With the marker, IntegritySize is the block's length and either Integrity
  // holds it or IntegrityProblem says why it is damaged.
  std::optional<trailer::IntegrityBlock> integrity;
  std::string integrityProblem;
  std::uint64_t integritySize = 0;
  std::uint64_t TrailerSize() const {
    return trailer::kRecordSize * records.size() + trailer::kTailSize;
  }
};

// The certificate table that ends the file (a signed program), or nothing.
std::optional<trailer::CertificateTable> SignatureOf(const std::vector<std::uint8_t>& file);

// Reads the trailer of the setup program at path, and its integrity block, from the file read
// whole once (cli::kPackedSetupInput: a regular file of at most its limit, that does not
// change while it is read). Throws PackError when the file cannot be read or is too short for
// the trailer that its last bytes announce.
PackedSetup ReadPackedSetup(const std::string& path);

// Empty when the trailer is one that setup-pack writes and the setup program can install:
// (for a PE image) nothing between the image and the integrity block or trailer but the
// Padding, and behind the trailer nothing or the Signature; an
// integrity block that is not damaged (when there is one); the rules of ReadManifest
// (formats/manifest_rules.h: names Windows holds as files of their own, other than the
// profile's MainExeName and JoinedArchiveName, every entry inside the container in order);
// and the files back to back from the end of the main program to UnpackedSize. Otherwise
// the first rule broken, with the record that breaks it.
std::string TrailerProblem(const PackedSetup& setup, const InstallProfileRecord& profile);

// The size of the volume at path. Throws PackError "volume PATH is missing or unreadable: ..."
// when it is not there, and as cli::MeasureInput for one that is no regular file or is larger
// than 4 GB.
std::uint64_t SizeOfVolume(const std::string& path);

// The size and CRC-32 of the file at path, as the integrity block records a volume. Throws
// PackError when it is missing, cannot be read, is not a regular file, is larger than 4 GB
// or changes while it is read.
VolumeCheck MeasureVolume(const std::string& path);

// Empty when the volumes at paths are the ones that setup's integrity block records (or when
// it has none): as many as it lists, each of the recorded size and CRC-32. The sizes are
// compared first, so a volume of the wrong length is refused without reading it. Otherwise
// what is wrong, naming the volume. Throws PackError when a volume cannot be read.
std::string VolumesProblem(const PackedSetup& setup, const std::vector<std::string>& paths);

// The file name of volume number (1 to 4): the first volume's name, and for the others that
// name with the extension ".002", ".003" or ".004", as the joining page asks for them; the
// name is of codePage.
std::string VolumeName(const std::string& firstVolumeName, int number,
                       CodePage codePage = kWesternCodePage);

// The paths of the profile's VolumeCount volumes beside the setup program at setupPath, their
// names (of the profile's code page) in UTF-8 as the host's disk holds them. Throws PackError
// when VolumeCount is not 1 to 4.
std::vector<std::string> VolumePaths(const std::string& setupPath,
                                     const InstallProfileRecord& profile);

// Where the setup program places a carried file (PlacementOf; a name of codePage), in words for
// a listing.
std::string PlacementWords(const std::string& name, CodePage codePage);

// "1 file", "2 files": a count of files in words.
std::string FileCount(std::size_t count);
