// A bitmap file (.bmp) as the DIB that an RT_BITMAP resource holds: the BITMAPINFOHEADER,
// the colour table and the pixels, without the 14-byte file header.
//
// Accepted: exactly the size asked for (the backdrop shows its logo as 204 x 66 pixels), 1, 4,
// 8 or 24 bits per pixel, uncompressed (BI_RGB), with a 40-byte BITMAPINFOHEADER, rows
// bottom-up or top-down. Anything else is refused with what it is and what is accepted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pe/bytes.h"

namespace pe {

// A .bmp file's own header (BITMAPFILEHEADER), which the DIB leaves out.
constexpr std::size_t kBitmapFileHeaderSize = 14;

// The DIB of a bitmap file as a resource compiler copies it into an RT_BITMAP resource: the
// file after its file header, unchecked; empty for a file shorter than that header.
Bytes DibOfFile(const Bytes& file);

struct BitmapShape {
  int width = 0;
  int height = 0;
};

// Throws PeError for a file that is not such a bitmap, or not of that shape.
Bytes BitmapResourceFromFile(const Bytes& file, BitmapShape shape);

}  // namespace pe
