// An icon file (.ico) as resources: each image becomes an RT_ICON entry, and the group
// (RT_GROUP_ICON) lists them with the ids they are given. The file is ICONDIR (reserved 0,
// type 1, count), then one 16-byte entry per image naming its size and position; the group
// is the same header with 14-byte entries ending in the image's resource id.
#pragma once

#include <cstdint>
#include <vector>

#include "pe/bytes.h"

namespace pe {

struct IconResources {
  std::vector<Bytes> images;  // with ids firstId, firstId + 1, ...
  Bytes group;
};

// Throws PeError, with what is wrong, for bytes that are not an icon file with at least one
// image inside it, and for images that lie inside its directory or share bytes with another
// (the message names them).
IconResources ReadIconFile(const Bytes& file, std::uint16_t firstId);

// The ids of the images that a group resource lists (for replacing them).
std::vector<std::uint16_t> IconGroupIds(const Bytes& group);

}  // namespace pe
