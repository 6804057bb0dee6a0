#include "pe/bitmap_file.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "pe/pe_error.h"

namespace pe {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

std::string Accepted(BitmapShape shape) {
  return "give a " + std::to_string(shape.width) + " x " + std::to_string(shape.height) +
         " bitmap of 1, 4, 8 or 24 bits per pixel, uncompressed";
}

}  // namespace

Bytes DibOfFile(const Bytes& file) {
  if (file.size() < kBitmapFileHeaderSize) return {};
  return Bytes(file.begin() + kBitmapFileHeaderSize, file.end());
}

Bytes BitmapResourceFromFile(const Bytes& file, BitmapShape shape) {
  if (file.size() < kBitmapFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
    throw PeError("not a bitmap (.bmp) file: " + Accepted(shape));
  }
  std::uint32_t pixelsAt = Read32(file, 10, "the bitmap's file header");
  std::uint32_t headerSize = Read32(file, kBitmapFileHeaderSize, "the bitmap's header");
  if (headerSize != kInfoHeaderSize) {
    throw PeError("the bitmap has a " + std::to_string(headerSize) +
                  "-byte header, not the 40-byte BITMAPINFOHEADER: save it as a Windows 3 BMP");
  }
  const std::size_t info = kBitmapFileHeaderSize;
  auto width = static_cast<std::int32_t>(Read32(file, info + 4, "the bitmap's header"));
  auto height = static_cast<std::int32_t>(Read32(file, info + 8, "the bitmap's header"));
  std::uint32_t bits = Read16(file, info + 14, "the bitmap's header");
  std::uint32_t compression = Read32(file, info + 16, "the bitmap's header");
  std::uint32_t colorsUsed = Read32(file, info + 32, "the bitmap's header");
  if (width != shape.width || height == INT32_MIN || std::abs(height) != shape.height) {
    throw PeError("the bitmap is " + std::to_string(width) + " x " +
                  std::to_string(height == INT32_MIN ? 0 : std::abs(height)) +
                  " pixels: " + Accepted(shape));
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    throw PeError("the bitmap has " + std::to_string(bits) + " bits per pixel: " + Accepted(shape));
  }
  if (compression != kUncompressed) {
    throw PeError("the bitmap is compressed: " + Accepted(shape));
  }
  std::uint32_t tableEntries = bits == 24 ? colorsUsed : (colorsUsed ? colorsUsed : 1u << bits);
  if (bits != 24 && tableEntries > (1u << bits)) {
    throw PeError("the bitmap's colour table has more entries than its depth can use");
  }
  std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(width)} * bits + 31) / 32 * 4;
  std::uint64_t pixelBytes = stride * static_cast<std::uint32_t>(shape.height);
  std::uint64_t tableEnd = info + kInfoHeaderSize + 4ull * tableEntries;
  if (tableEnd > file.size() || pixelsAt < tableEnd || pixelsAt > file.size() ||
      file.size() - pixelsAt < pixelBytes) {
    throw PeError("the bitmap file is shorter than its header says: it is damaged");
  }
  Bytes dib(file.begin() + info, file.begin() + static_cast<std::ptrdiff_t>(tableEnd));
  dib.insert(dib.end(), file.begin() + pixelsAt,
             file.begin() + static_cast<std::ptrdiff_t>(pixelsAt + pixelBytes));
  return dib;
}

}  // namespace pe
