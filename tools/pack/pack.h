// Packing a product: its main program and the files it carries become the compressed volumes
// and a copy of the setup program, stamped with the product (tools/pack/stamp.h), with the
// manifest trailer appended.
//
// The profile is the one given (a record or a file), or else the one the setup program carries
// in its PROFILE resource, or else (a setup program that carries none) the build's; the copy
// carries it with the volumes' count and joined size as packed.
//
// The container is the main program followed by each file, in the order given; it is
// compressed into one LZH stream as it is read, so memory does not grow with the product.
// The stream is split into the profile's VolumeCount volumes, in as equal parts as bytes allow:
// with S stream bytes and N volumes, the first S mod N volumes hold one byte more than the
// others (S div N), so no volume is empty and none exceeds the others by more than a byte.
// With a volume size the count is the fewest (at most 4) that fit its disks, and the parts are
// equal unless volume 1 would not fit beside the setup copy on disk 1 (tools/pack/disk_size.h).
// Volume 1 is named FirstVolumeName, the others take the extensions ".002" to ".004". The
// setup program's copy carries, in front of the trailer's records, the integrity block with
// each volume's size and CRC-32 (formats/trailer_format.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/records.h"
#include "tools/pack/disk_size.h"
#include "tools/pack/product_messages.h"

struct PackOptions {
  std::string setupPath;
  std::string mainPath;
  std::vector<std::string> filePaths;
  // The toolkit's uninstaller to carry as UnInstal.Exe, last, with the product's list: the
  // one SetupPath carries (RCDATA "UNINSTALLER"), or the image at UninstallerPath.
  bool uninstallerFromSetup = false;
  std::optional<std::string> uninstallerPath;
  std::optional<std::string> profilePath;  // the setup program's own profile when absent
  // The product's profile as a record (from a project file), in place of ProfilePath's.
  std::optional<InstallProfileRecord> profile;
  std::optional<std::string> logoPath;  // a bitmap for the backdrop's logo
  std::optional<std::string> iconPath;  // an icon file for the program's icon
  // Where a project gave these values ("atlas.ini:37"), for the messages that refuse them;
  // empty when no project gave them.
  std::string productNameSource;
  std::string bannerTitleSource;
  std::string logoSource;
  std::string iconSource;
  // The disk each volume goes on: with it the count of volumes is the fewest (at most 4) that
  // fit such disks, disk 1 holding the setup copy too, whatever the profile's VolumeCount says
  // (tools/pack/disk_size.h).
  std::optional<DiskSize> volumeSize;
  // Bytes kept free on disk 1 beside the setup copy: the room that signing the copy after
  // packing adds to it (its certificate table).
  std::uint64_t disk1Reserve = 0;
  // The profile's ExpectedJoinedSize stands as given; otherwise the effective profile takes
  // the joined size of the volumes made. A Profile whose ExpectedJoinedSize is left to the
  // packer (a project's, without KeepExpectedJoinedSize) gets no warning about either value.
  bool keepExpectedJoinedSize = false;
  // Signs the uninstaller's copy (its file's path given) before it is carried, when set; its
  // length is then padded to a multiple of 8, where the signature's table starts.
  std::function<void(const std::string&)> signUninstaller;
  bool best = false;   // the encoder's slower, closer search
  bool force = false;  // replace outputs that already exist
  std::string outDir;
  ProductMessages messages;  // a project's [Messages], stamped into both programs
};

struct PackResult {
  std::vector<ManifestEntry> entries;
  std::int32_t UnpackedSize = 0;
  std::vector<std::uint64_t> volumeSizes;
  std::uint64_t streamSize = 0;          // the volumes' bytes together
  std::vector<std::string> outputPaths;  // the volumes, then the setup program
  // The profile that belongs to the volumes made: the product's with the VolumeCount used and
  // (unless KeepExpectedJoinedSize) the joined size as ExpectedJoinedSize. The setup copy
  // carries it in its PROFILE resource.
  InstallProfileRecord profile;
  std::vector<std::string> warnings;  // one line each: what may be amiss without failing
};

// The sizes of count volumes for a stream of streamSize bytes (see above).
std::vector<std::uint64_t> VolumeSizesFor(std::uint64_t streamSize, int count);

// Packs the product into options.OutDir. Throws PackError, with the one line that says what
// is wrong, for every input that the setup program could not install, a setup program whose
// resources cannot be stamped (one that is signed, carries a trailer or is no PE image among
// them), every failure to read or write, and for outputs that exist already unless Force (a
// link or a folder in an output's place always); nothing new is left in OutDir then.
PackResult Pack(const PackOptions& options);

// The profile named by path, or the build's own when there is none. Throws PackError.
InstallProfileRecord ProfileFor(const std::optional<std::string>& path);

// The profile that a packed setup program was packed with: the one named by path, else the
// one it carries (its PROFILE resource, stamped by Pack), else the build's own. Throws
// PackError, also for a carried profile that cannot be read.
InstallProfileRecord ProfileOfPackedSetup(const std::optional<std::string>& path,
                                          const std::string& setupPath);
