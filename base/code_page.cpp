#include "base/code_page.h"

#include <utility>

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

namespace {

// A lower-case letter and its upper-case partner, by their bytes.
struct CasePair {
  unsigned char lower;
  unsigned char upper;
};

// The pairs outside the blocks that differ by 0x20 (see CaseBlockStart).
constexpr CasePair kWesternPairs[] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
constexpr CasePair kCyrillicPairs[] = {{0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                       {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1},
                                       {0xB3, 0xB2}, {0xB4, 0xA5}, {0xB8, 0xA8}, {0xBA, 0xAA},
                                       {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF}};

// True when byte is an upper-case letter of the block 0xC0 to 0xDF whose lower case is
// byte + 0x20: all of it in 1251, all but 0xD7 (the multiplication sign) and 0xDF (sharp s,
// which has no upper case) in 1252.
bool InUpperBlock(CodePage codePage, unsigned char byte) {
  if (byte < 0xC0 || byte > 0xDF) return false;
  if (codePage == 1251) return true;
  return codePage == kWesternCodePage && byte != 0xD7 && byte != 0xDF;
}

template <std::size_t N>
const CasePair* FindPair(const CasePair (&pairs)[N], unsigned char byte, bool byLower) {
  for (const CasePair& pair : pairs) {
    if ((byLower ? pair.lower : pair.upper) == byte) return &pair;
  }
  return nullptr;
}

const CasePair* PairOf(CodePage codePage, unsigned char byte, bool byLower) {
  if (codePage == kWesternCodePage) return FindPair(kWesternPairs, byte, byLower);
  if (codePage == 1251) return FindPair(kCyrillicPairs, byte, byLower);
  return nullptr;
}

unsigned char UpperByte(CodePage codePage, unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 0x20);
  if (byte >= 0xE0 && InUpperBlock(codePage, static_cast<unsigned char>(byte - 0x20))) {
    return static_cast<unsigned char>(byte - 0x20);
  }
  const CasePair* pair = PairOf(codePage, byte, true);
  return pair ? pair->upper : byte;
}

unsigned char LowerByte(CodePage codePage, unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 0x20);
  if (InUpperBlock(codePage, byte)) return static_cast<unsigned char>(byte + 0x20);
  const CasePair* pair = PairOf(codePage, byte, false);
  return pair ? pair->lower : byte;
}

// The text with each character of one byte mapped by map; two-byte characters stay.
std::string MapSingleBytes(std::string text, CodePage codePage,
                           unsigned char (*map)(CodePage, unsigned char)) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(codePage, text, at);
    if (length == 1)
      text[at] = static_cast<char>(map(codePage, static_cast<unsigned char>(text[at])));
    at += length;
  }
  return text;
}

// Code page 1252's characters for the bytes 0x80 to 0x9F.
constexpr char16_t kWestern80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char16_t unit) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

}  // namespace

namespace {

struct CodePageEntry {
  CodePage number;
  const char* name;
  bool product;
  unsigned characterSet;  // GDI's for fonts that draw the code page's text
};

constexpr unsigned kDefaultCharacterSet = 1;

const CodePageEntry kCodePages[] = {
    {874, "Thai", true, 222},
    {932, "Japanese", true, 128},
    {936, "Simplified Chinese", true, 134},
    {949, "Korean", true, 129},
    {950, "Traditional Chinese", true, 136},
    {1250, "Central European", true, 238},
    {1251, "Cyrillic", true, 204},
    {1252, "Western European", true, 0},
    {1253, "Greek", true, 161},
    {1254, "Turkish", true, 162},
    {1255, "Hebrew", false, 177},
    {1256, "Arabic", false, 178},
    {1257, "Baltic", true, 186},
    {1258, "Vietnamese", true, 163},
};

const CodePageEntry* Entry(CodePage codePage) {
  for (const CodePageEntry& entry : kCodePages)
    if (entry.number == codePage) return &entry;
  return nullptr;
}

}  // namespace

bool IsProductCodePage(CodePage codePage) {
  const CodePageEntry* entry = Entry(codePage);
  return entry && entry->product;
}

bool IsRightToLeftCodePage(CodePage codePage) { return codePage == 1255 || codePage == 1256; }

unsigned FontCharacterSet(CodePage codePage) {
  const CodePageEntry* entry = Entry(codePage);
  return entry ? entry->characterSet : kDefaultCharacterSet;
}

std::string ProductCodePageList() {
  std::string list;
  for (const CodePageEntry& entry : kCodePages) {
    if (!entry.product) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(entry.number);
  }
  return list;
}

const char* CodePageName(CodePage codePage) {
  const CodePageEntry* entry = Entry(codePage);
  return entry ? entry->name : "unknown";
}

std::string UpperCase(std::string text, CodePage codePage) {
  return MapSingleBytes(std::move(text), codePage, UpperByte);
}

std::string LowerCase(std::string text, CodePage codePage) {
  return MapSingleBytes(std::move(text), codePage, LowerByte);
}

std::string WesternToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kWestern80To9F[c - 0x80] : char16_t{c});
  }
  return out;
}
