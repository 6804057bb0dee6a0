#include "pe/icon_file.h"

#include <string>

#include "pe/pe_error.h"

namespace pe {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::uint32_t kMaxImages = 256;

struct ImageSpan {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

std::string ImageLabel(std::size_t index) { return "image " + std::to_string(index + 1); }

// Where the directory's entries place their images, each checked to lie behind the directory
// and inside the file.
std::vector<ImageSpan> ImageSpans(const Bytes& file, std::uint32_t count) {
  const std::uint64_t directoryEnd = kHeaderSize + std::uint64_t{kFileEntrySize} * count;
  std::vector<ImageSpan> spans;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t entry = kHeaderSize + kFileEntrySize * i;
    ImageSpan span{Read32(file, entry + 12, "the icon file's directory"),
                   Read32(file, entry + 8, "the icon file's directory")};
    if (span.size == 0 || span.offset > file.size() || file.size() - span.offset < span.size) {
      throw PeError(ImageLabel(i) + " of the icon file lies beyond its end");
    }
    if (span.offset < directoryEnd) {
      throw PeError(ImageLabel(i) + " of the icon file lies inside its directory");
    }
    spans.push_back(span);
  }
  return spans;
}

// Each image has bytes of its own: so what the images copy is at most the file's size.
void CheckImagesApart(const std::vector<ImageSpan>& spans) {
  for (std::size_t i = 0; i < spans.size(); ++i) {
    for (std::size_t j = i + 1; j < spans.size(); ++j) {
      const ImageSpan& a = spans[i];
      const ImageSpan& b = spans[j];
      if (std::uint64_t{a.offset} + a.size <= b.offset ||
          std::uint64_t{b.offset} + b.size <= a.offset) {
        continue;
      }
      std::string images = "images " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
      if (a.offset == b.offset && a.size == b.size) {
        throw PeError(images + " of the icon file are one image: each needs bytes of its own");
      }
      throw PeError(images + " of the icon file overlap");
    }
  }
}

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
  if (std::uint32_t{firstId} + count > 0x10000) throw PeError("no ids left for the icon's images");
  std::vector<ImageSpan> spans = ImageSpans(file, count);
  CheckImagesApart(spans);
  IconResources icon;
  Append16(icon.group, 0);
  Append16(icon.group, 1);
  Append16(icon.group, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t entry = kHeaderSize + kFileEntrySize * i;
    const ImageSpan& span = spans[i];
    icon.images.emplace_back(file.begin() + span.offset, file.begin() + span.offset + span.size);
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
