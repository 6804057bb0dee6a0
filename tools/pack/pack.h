// Packing a product: its main program and the files it carries become the compressed volumes
// and a copy of the setup program with the manifest trailer appended.
//
// The container is the main program followed by each file, in the order given; it is
// compressed into one LZH stream as it is read, so memory does not grow with the product.
// The stream is split into the profile's VolumeCount volumes, or with a volume size into the
// fewest (at most 4) that are no larger, in as equal parts as bytes allow: with S stream bytes and
// N volumes, the first S mod N volumes hold one byte more than the others (S div N), so no volume
// is empty and none exceeds the others by more than a byte. Volume 1 is named FirstVolumeName, the
// others take the extensions ".002" to
// ".004". The setup program's copy carries, in front of the trailer's records, the integrity
// block with each volume's size and CRC-32 (payload/trailer_format.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/setup_state.h"

struct PackOptions {
  std::string SetupPath;
  std::string MainPath;
  std::vector<std::string> FilePaths;
  // The toolkit's uninstaller to carry as UnInstal.Exe, last, with the product's list: the
  // one SetupPath carries (RCDATA "UNINSTALLER"), or the image at UninstallerPath.
  bool UninstallerFromSetup = false;
  std::optional<std::string> UninstallerPath;
  std::optional<std::string> ProfilePath;  // the build's profile when absent
  // The product's profile as a record (from a project file), in place of ProfilePath's.
  std::optional<InstallProfileRecord> Profile;
  // The largest volume allowed: with it the count of volumes is the fewest (at most 4) of
  // which none is larger, whatever the profile's VolumeCount says.
  std::optional<std::uint64_t> VolumeSize;
  // The profile's ExpectedJoinedSize stands as given; otherwise the effective profile takes
  // the joined size of the volumes made. A Profile whose ExpectedJoinedSize is left to the
  // packer (a project's, without KeepExpectedJoinedSize) gets no warning about either value.
  bool KeepExpectedJoinedSize = false;
  bool Best = false;   // the encoder's slower, closer search
  bool Force = false;  // replace outputs that already exist
  std::string OutDir;
};

struct PackResult {
  std::vector<ManifestEntry> Entries;
  std::int32_t UnpackedSize = 0;
  std::vector<std::uint64_t> VolumeSizes;
  std::uint64_t StreamSize = 0;          // the volumes' bytes together
  std::vector<std::string> OutputPaths;  // the volumes, then the setup program
  // The profile that belongs to the volumes made: the product's with the VolumeCount used and
  // (unless KeepExpectedJoinedSize) the joined size as ExpectedJoinedSize. The setup copy
  // still carries the profile of the setup program it was copied from; the product's values
  // that differ from this are warned about.
  InstallProfileRecord Profile;
  std::vector<std::string> Warnings;  // one line each: what may be amiss without failing
};

// The sizes of count volumes for a stream of streamSize bytes (see above).
std::vector<std::uint64_t> VolumeSizesFor(std::uint64_t streamSize, int count);

// Packs the product into options.OutDir. Throws PackError, with the one line that says what
// is wrong, for every input that the setup program could not install and every failure to
// read or write, and for outputs that exist already unless Force (a link or a folder in an
// output's place always); nothing new is left in OutDir then.
PackResult Pack(const PackOptions& options);

// The profile named by path, or the build's own when there is none. Throws PackError.
InstallProfileRecord ProfileFor(const std::optional<std::string>& path);
