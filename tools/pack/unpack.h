// Checking and unpacking a packed setup on the host: the trailer read from the setup
// program, the volumes that lie beside it joined and decoded.
#pragma once

#include <cstdint>
#include <string>

#include "base/records.h"

struct CheckedSetup {
  std::size_t fileCount = 0;  // files besides the main program
  std::int32_t UnpackedSize = 0;
  std::uint64_t streamSize = 0;  // the volumes' bytes together
  int VolumeCount = 0;
  bool volumesChecked = false;  // whether an integrity block recorded each volume's CRC-32
};

// Checks the packed setup at setupPath: the trailer's rules (packed_setup.h), the profile's
// volumes beside it against the integrity block (when there is one: their number, sizes and
// CRC-32s, before any decoding), and the stream in them (volume_decoding.h). Throws PackError
// with the reason when it is not sound.
CheckedSetup VerifySetup(const std::string& setupPath, const InstallProfileRecord& profile);

// Unpacks the packed setup at setupPath into outDir as the setup program would place its
// files: the main program as the profile's MainExeName, every help file (".HLP") in
// outDir/Help, the other files in outDir. Makes the same checks as VerifySetup first and
// while decoding; the files are renamed into place only when all of them are sound, so a
// failure (PackError) leaves none of them behind. Files that already hold the names are
// refused unless replaceExisting; a link or a folder in a file's place always is.
CheckedSetup ExtractSetup(const std::string& setupPath, const std::string& outDir,
                          const InstallProfileRecord& profile, bool replaceExisting = false);
