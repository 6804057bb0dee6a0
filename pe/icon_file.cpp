/*
 * Splits an icon file into its images and builds the matching group resource in the same pass, so
 * images and group entries share one order. IconGroupIds goes the other way and lists the ids out
 * of such a group.
 */
#include "pe/icon_file.h"

#include "pe/pe_error.h"

namespace pe {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::uint32_t kMaxImages = 256;

}  // namespace

IconResources ReadIconFile(const Bytes& file, std::uint16_t firstId) {
  if (ReadLittle(file, 0, 2) != 0u || ReadLittle(file, 2, 2) != 1u) {
    throw PeError("not an icon file: it does not start as an .ico file does");
  }
  std::uint32_t count = Read16(file, 4, "the icon file");
  if (count == 0 || count > kMaxImages) {
    throw PeError("the icon file holds " + std::to_string(count) +
                  " images: give one with 1 to 256");
  }
  // Ids have 16 bits: one image may still take 0xFFFF, but two starting there are refused.
  if (std::uint32_t{firstId} + count > 0x10000) throw PeError("no ids left for the icon's images");
  IconResources icon;
  Append16(icon.group, 0);
  Append16(icon.group, 1);
  Append16(icon.group, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t entry = kHeaderSize + kFileEntrySize * i;
    std::uint32_t size = Read32(file, entry + 8, "the icon file's directory");
    std::uint32_t offset = Read32(file, entry + 12, "the icon file's directory");
    // The offset is tested before the subtraction, which is unsigned and would wrap.
    if (size == 0 || offset > file.size() || file.size() - offset < size) {
      throw PeError("image " + std::to_string(i + 1) + " of the icon file lies beyond its end");
    }
    icon.images.emplace_back(file.begin() + offset, file.begin() + offset + size);
    // The first 12 bytes of an entry are the same in both layouts. The file's 4-byte position is
    // then replaced by the 2-byte id, which turns 16 bytes into 14.
    icon.group.insert(icon.group.end(), file.begin() + entry, file.begin() + entry + 12);
    Append16(icon.group, firstId + i);
  }
  return icon;
}

std::vector<std::uint16_t> IconGroupIds(const Bytes& group) {
  std::vector<std::uint16_t> ids;
  std::uint32_t count = ReadLittle(group, 4, 2).value_or(0);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The id fills the last two bytes of an entry, so the second one stands at 6 + 14 + 12 = 32.
    std::optional<std::uint32_t> id = ReadLittle(group, kHeaderSize + kGroupEntrySize * i + 12, 2);
    // A group shorter than its count gives the ids read so far instead of an error.
    if (!id) break;
    ids.push_back(static_cast<std::uint16_t>(*id));
  }
  return ids;
}

}  // namespace pe
