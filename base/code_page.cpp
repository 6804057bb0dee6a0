#include "base/code_page.h"

bool IsLeadByte(CodePage codePage, unsigned char byte) {
  switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

std::size_t CharacterLength(CodePage codePage, const std::string& text, std::size_t at) {
  const bool lead = IsLeadByte(codePage, static_cast<unsigned char>(text[at]));
  return lead && at + 1 < text.size() ? 2 : 1;
}
