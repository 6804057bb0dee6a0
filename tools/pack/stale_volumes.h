// Volumes of the product beside a packed setup program that it does not read: left by an
// earlier build of more volumes, they would go onto the medium with the folder.
#pragma once

#include <string>
#include <vector>

#include "base/records.h"

// The files beside setupPath that hold the names of the product's volumes beyond the
// profile's VolumeCount (up to the most that the setup program reads), in volume order.
std::vector<std::string> StaleVolumes(const std::string& setupPath,
                                      const InstallProfileRecord& profile);
