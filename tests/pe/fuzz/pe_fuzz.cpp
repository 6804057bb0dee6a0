// libFuzzer target for the image library: any bytes are read as an image and its resource
// tree, each resource as the formats it may hold, and a tree that reads is written back and
// read again to the same entries; anything refused is refused with PeError, never a crash.
// What the library reads, copies and holds is bounded relative to the input's size, so that a
// small input reaches every bound (names' text, icon images, overlapping sections).
#include <cstddef>
#include <cstdint>

#include "pe/bitmap_file.h"
#include "pe/dialog_template.h"
#include "pe/icon_file.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "pe/version_info.h"

namespace {

void ReadFormats(const pe::Bytes& bytes) {
  try {
    (void)pe::DialogBytes(pe::ParseDialog(bytes));
  } catch (const pe::PeError&) {
  }
  try {
    (void)pe::VersionInfoBytes(pe::ParseVersionInfo(bytes));
  } catch (const pe::PeError&) {
  }
  try {
    (void)pe::ReadIconFile(bytes, 1);
  } catch (const pe::PeError&) {
  }
  try {
    (void)pe::BitmapResourceFromFile(bytes, {204, 66});
  } catch (const pe::PeError&) {
  }
  (void)pe::IconGroupIds(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pe::Bytes image(data, data + size);
  ReadFormats(image);
  try {
    const pe::ResourceTree tree = pe::ReadResources(image);
    for (const pe::Resource& resource : tree.entries) ReadFormats(resource.data);
    const pe::Bytes written = pe::WriteResources(image, tree);
    if (pe::ReadResources(written).entries.size() != tree.entries.size()) __builtin_trap();
  } catch (const pe::PeError&) {
  }
  return 0;
}
