// Container splitting: after decoding, the container InstallDir\MainExeName holds the main
// program followed by the product's files; this copies each file of the Manifest out to its
// place and cuts the container back to the main program.
#pragma once

// Copies every entry of SetupState.Manifest, in order, out of the container (opened with
// FileOpenMode 2, which this sets and leaves):
//  - a ".LIB" or ".DTP" file (last extension, any case) already present in InstallDir is
//    left as it is and not copied;
//  - a ".HLP" file goes to WindowsDir\Help, or to InstallDir when it cannot be created there;
//  - every other file goes to InstallDir, replacing one that is there.
// Then the container is cut at the first entry's Offset and the Manifest is emptied. With an
// empty Manifest nothing is copied and the container is left whole.
//
// Raises EInOutError, and the run ends through the error report, when:
//  - the container cannot be opened, positioned, read, cut or closed (the system's code);
//  - a target can be created neither at its place nor in InstallDir (the system's code of the
//    second attempt, e.g. 5 "File access denied");
//  - writing a target falls short (101 "Disk full") or closing it fails;
//  - the container ends before an entry's bytes have all been read (100 "Read beyond end of
//    file"); the short target is deleted first.
void SplitContainer();
