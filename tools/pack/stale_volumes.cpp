/*
 * Probes the folder for each volume name numbered from VolumeCount + 1 to kMaxVolumeCount; with a
 * count of 3 the first is 4.
 */
#include "tools/pack/stale_volumes.h"

#include <filesystem>

#include "tools/pack/packed_setup.h"

namespace fs = std::filesystem;

std::vector<std::string> StaleVolumes(const std::string& setupPath,
                                      const InstallProfileRecord& profile) {
  const fs::path folder = fs::path(setupPath).parent_path();
  std::vector<std::string> stale;
  for (int number = profile.VolumeCount + 1; number <= kMaxVolumeCount; ++number) {
    const fs::path path = folder / VolumeName(profile.FirstVolumeName, number);
    std::error_code ignored;
    // symlink_status does not follow links, so a link with no target is listed too.
    if (fs::exists(fs::symlink_status(path, ignored))) stale.push_back(path.string());
  }
  return stale;
}
