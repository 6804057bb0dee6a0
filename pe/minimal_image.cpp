/*
 * Builds a complete PE file in one buffer. The headers go field by field into a zero-filled block,
 * so a field without a Put call stays zero; then the buffer grows by the section's raw data. The
 * checksum comes last because it covers the bytes written before it, and its field is located by
 * parsing the finished headers with ReadHeaders.
 */
#include "pe/minimal_image.h"

#include <algorithm>

#include "pe/image.h"

namespace pe {

namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kSizeOfHeaders = 0x400;
constexpr std::size_t kPeHeader = 0x40;
constexpr std::size_t kOptionalHeader = kPeHeader + 4 + 20;
constexpr std::uint32_t kCodeCharacteristics = 0x60000020;  // code, executable, readable

}  // namespace

Bytes MinimalImage(bool pe32Plus, std::size_t codeSize) {
  Bytes image(kSizeOfHeaders, 0);
  Put16(image, 0, 0x5A4D);  // "MZ"
  Put32(image, 0x3C, kPeHeader);
  Put32(image, kPeHeader, 0x00004550);  // "PE\0\0"
  Put16(image, kPeHeader + 4, pe32Plus ? 0x8664 : 0x14C);
  Put16(image, kPeHeader + 6, 1);
  // Sixteen 8-byte data directories follow 96 fixed bytes in PE32 and 112 in PE32+: 96 + 128 =
  // 0xE0 and 112 + 128 = 0xF0.
  std::uint32_t optionalSize = pe32Plus ? 0xF0 : 0xE0;
  Put16(image, kPeHeader + 20, optionalSize);
  Put16(image, kPeHeader + 22, pe32Plus ? 0x22 : 0x102);  // executable; large addresses or 32-bit

  const std::size_t o = kOptionalHeader;
  std::uint32_t rawSize = static_cast<std::uint32_t>(AlignUp(codeSize, kFileAlignment));
  Put16(image, o, pe32Plus ? 0x20B : 0x10B);
  Put32(image, o + 4, rawSize);             // SizeOfCode
  Put32(image, o + 16, kSectionAlignment);  // the entry point: the first "ret"
  Put32(image, o + 20, kSectionAlignment);  // BaseOfCode
  // PE32 has BaseOfData at 24, which moves its 32-bit ImageBase to 28; the upper half of the
  // 64-bit one stays zero.
  if (pe32Plus) {
    Put32(image, o + 24, 0x00400000);  // ImageBase (64 bits)
  } else {
    Put32(image, o + 28, 0x00400000);
  }
  Put32(image, o + 32, kSectionAlignment);
  Put32(image, o + 36, kFileAlignment);
  Put16(image, o + 40, 4);  // operating system 4.0
  Put16(image, o + 48, 4);  // subsystem 4.0
  // One page for the headers plus at least one for the code, even when codeSize is 0; 0x1001 bytes
  // of code give 0x3000.
  Put32(image, o + 56,
        static_cast<std::uint32_t>(kSectionAlignment +
                                   AlignUp(codeSize == 0 ? 1 : codeSize, kSectionAlignment)));
  Put32(image, o + 60, kSizeOfHeaders);
  Put16(image, o + 68, 2);  // Windows GUI
  std::size_t sizes = o + 72;
  // The four sizes are 64 bits wide in PE32+, where only their lower halves are written.
  std::size_t step = pe32Plus ? 8 : 4;
  for (std::uint32_t value : {0x100000u, 0x1000u, 0x100000u, 0x1000u}) {  // stack, heap
    Put32(image, sizes, value);
    sizes += step;
  }
  Put32(image, sizes + 4, 16);  // NumberOfRvaAndSizes, behind LoaderFlags

  std::size_t section = o + optionalSize;
  const char name[] = ".text";
  for (std::size_t i = 0; i < sizeof name - 1; ++i) image[section + i] = name[i];
  Put32(image, section + 8, static_cast<std::uint32_t>(codeSize));
  Put32(image, section + 12, kSectionAlignment);
  Put32(image, section + 16, rawSize);
  Put32(image, section + 20, kSizeOfHeaders);
  Put32(image, section + 36, kCodeCharacteristics);
  image.resize(kSizeOfHeaders + rawSize, 0);
  std::fill(image.begin() + kSizeOfHeaders, image.begin() + kSizeOfHeaders + codeSize, 0xC3);

  ImageHeaders headers = ReadHeaders(image);
  Put32(image, headers.CheckSumField(), ImageCheckSum(image, headers.CheckSumField()));
  return image;
}

}  // namespace pe
