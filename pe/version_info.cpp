/*
 * Converts between a version resource's bytes and a VersionInfo. Reading goes through ReadBlock,
 * which parses the nested blocks into a generic tree from which ParseVersionInfo picks the fixed
 * values, one string table and the translations. Writing runs the other way: nested AppendBlock
 * calls append to one shared buffer, and each sets its length once its children are written.
 * Blocks, values and children start on 4-byte boundaries counted from the buffer's start, so both
 * directions need the resource to begin at position 0.
 */
#include "pe/version_info.h"

#include <cctype>

#include "pe/pe_error.h"

namespace pe {

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedSize = 52;
// The root has depth 0, StringFileInfo 1, its table 2 and a string 3, so one further level is
// tolerated.
constexpr int kMaxDepth = 4;

// One block as read: its key, its value's bytes and its children.
struct Block {
  std::u16string key;
  std::uint16_t type = 0;
  Bytes value;
  std::vector<Block> children;
};

Block ReadBlock(const Bytes& bytes, std::size_t at, std::size_t end, int depth) {
  if (depth > kMaxDepth) throw PeError("the version information is nested too deeply");
  std::size_t length = Read16(bytes, at, "the version information");
  std::uint32_t valueLength = Read16(bytes, at + 2, "the version information");
  Block block;
  block.type = Read16(bytes, at + 4, "the version information");
  // A minimum of 6 covers the three header fields and also guarantees that the loop over children
  // moves forward.
  if (length < 6 || at + length > end) throw PeError("the version information is damaged");
  std::size_t blockEnd = at + length;
  std::size_t p = at + 6;
  for (std::uint16_t unit; p + 2 <= blockEnd && (unit = Read16(bytes, p, "a key")) != 0; p += 2) {
    block.key.push_back(unit);
  }
  // Steps over the key's terminating zero and the padding. In a block at 0, a key of 11 units ends
  // at 28, and its value starts at 32.
  p = AlignUp(p + 2, 4);
  // Text values count UTF-16 units, binary ones bytes.
  std::size_t valueBytes = block.type == 1 ? 2ull * valueLength : valueLength;
  // A block without a value may end right behind its key, before the padding. Then p is pulled
  // back to the end, giving an empty value and no children.
  if (p > blockEnd || blockEnd - p < valueBytes) {
    if (valueBytes != 0) throw PeError("the version information is damaged");
    p = blockEnd;
  }
  block.value.assign(bytes.begin() + p, bytes.begin() + p + valueBytes);
  p = AlignUp(p + valueBytes, 4);
  // Fewer than 6 remaining bytes can't hold a block header and are ignored as padding.
  while (p + 6 <= blockEnd) {
    Block child = ReadBlock(bytes, p, blockEnd, depth + 1);
    std::size_t childLength = Read16(bytes, p, "the version information");
    block.children.push_back(std::move(child));
    p = AlignUp(p + childLength, 4);
  }
  return block;
}

std::u16string TextValue(const Bytes& value) {
  std::u16string text;
  // Stops at the first zero unit, so a terminator counted in the value is dropped; an odd last
  // byte is ignored.
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(value[i] | value[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::uint32_t Dword(const Bytes& value, std::size_t at) { return Read32(value, at, "a value"); }

void ReadFixed(const Bytes& fixed, VersionInfo& info) {
  if (fixed.size() < kFixedSize || Dword(fixed, 0) != kFixedSignature) {
    throw PeError("the version information has no VS_FIXEDFILEINFO");
  }
  // A version is two 32-bit values with the more significant part in the upper half: 0x00010002
  // and 0x00030004 give 1.2.3.4.
  auto split = [&](std::size_t at, std::array<std::uint16_t, 4>& version) {
    std::uint32_t high = Dword(fixed, at), low = Dword(fixed, at + 4);
    version = {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high),
               static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low)};
  };
  split(8, info.fileVersion);
  split(16, info.productVersion);
  info.fileFlagsMask = Dword(fixed, 24);
  info.fileFlags = Dword(fixed, 28);
  info.fileOs = Dword(fixed, 32);
  info.fileType = Dword(fixed, 36);
  info.fileSubtype = Dword(fixed, 40);
}

// Writes a block: header, key, value, then what children() appends.
template <typename Children>
void AppendBlock(Bytes& out, const std::u16string& key, std::uint16_t type, const Bytes& value,
                 std::uint32_t valueLength, Children children) {
  // Padding comes before start is taken, so it counts in the parent's length but not in this
  // block's.
  PadTo(out, 4);
  std::size_t start = out.size();
  Append16(out, 0);
  // Passed separately from the value because text is counted in UTF-16 units and binary data in
  // bytes.
  Append16(out, valueLength);
  Append16(out, type);
  AppendText(out, key);
  PadTo(out, 4);
  out.insert(out.end(), value.begin(), value.end());
  children(out);
  Put16(out, start, static_cast<std::uint32_t>(out.size() - start));
}

void NoChildren(Bytes&) {}

// Thirteen 32-bit values make the 52 bytes of kFixedSize, in the order ReadFixed expects. The last
// two are the file date, which is not read and is written as zero.
Bytes FixedBytes(const VersionInfo& info) {
  Bytes fixed;
  Append32(fixed, kFixedSignature);
  Append32(fixed, 0x00010000);
  for (const auto* version : {&info.fileVersion, &info.productVersion}) {
    Append32(fixed, std::uint32_t{(*version)[0]} << 16 | (*version)[1]);
    Append32(fixed, std::uint32_t{(*version)[2]} << 16 | (*version)[3]);
  }
  for (std::uint32_t value :
       {info.fileFlagsMask, info.fileFlags, info.fileOs, info.fileType, info.fileSubtype, 0u, 0u}) {
    Append32(fixed, value);
  }
  return fixed;
}

}  // namespace

// The key must match exactly, case included, and a missing key looks the same as an empty value.
std::u16string VersionInfo::Get(const std::u16string& key) const {
  for (const auto& [name, value] : strings) {
    if (name == key) return value;
  }
  return {};
}

// Overwriting in place keeps the strings' order, which is also the order they are written in.
void VersionInfo::Set(const std::u16string& key, const std::u16string& value) {
  for (auto& [name, old] : strings) {
    if (name == key) {
      old = value;
      return;
    }
  }
  strings.emplace_back(key, value);
}

VersionInfo ParseVersionInfo(const Bytes& bytes) {
  Block root = ReadBlock(bytes, 0, bytes.size(), 0);
  if (root.key != u"VS_VERSION_INFO") throw PeError("not a version information resource");
  VersionInfo info;
  ReadFixed(root.value, info);
  bool tableRead = false;
  for (const Block& child : root.children) {
    // Only the first StringFileInfo block that has a table is used, and only its first table;
    // tables for further languages are dropped.
    if (child.key == u"StringFileInfo" && !child.children.empty() && !tableRead) {
      const Block& table = child.children.front();
      info.tableKey = table.key;
      for (const Block& string : table.children) {
        info.strings.emplace_back(string.key, TextValue(string.value));
      }
      tableRead = true;
    } else if (child.key == u"VarFileInfo") {
      for (const Block& var : child.children) {
        // The value is an array of 4-byte pairs of language and code page; a shorter remainder is
        // skipped.
        for (std::size_t i = 0; var.key == u"Translation" && i + 4 <= var.value.size(); i += 4) {
          info.translations.emplace_back(Read16(var.value, i, "a translation"),
                                         Read16(var.value, i + 2, "a translation"));
        }
      }
    }
  }
  return info;
}

Bytes VersionInfoBytes(const VersionInfo& info) {
  Bytes out;
  AppendBlock(out, u"VS_VERSION_INFO", 0, FixedBytes(info), kFixedSize, [&](Bytes& root) {
    AppendBlock(root, u"StringFileInfo", 1, {}, 0, [&](Bytes& fileInfo) {
      AppendBlock(fileInfo, info.tableKey, 1, {}, 0, [&](Bytes& table) {
        for (const auto& [key, value] : info.strings) {
          Bytes text;
          AppendText(text, value);
          // The extra unit is the terminating zero: "1.0" counts as 4 units, which ReadBlock takes
          // as 8 bytes.
          AppendBlock(table, key, 1, text, static_cast<std::uint32_t>(value.size() + 1),
                      NoChildren);
        }
      });
    });
    AppendBlock(root, u"VarFileInfo", 1, {}, 0, [&](Bytes& varInfo) {
      Bytes pairs;
      for (const auto& [language, codePage] : info.translations) {
        Append16(pairs, language);
        Append16(pairs, codePage);
      }
      AppendBlock(varInfo, u"Translation", 0, pairs, static_cast<std::uint32_t>(pairs.size()),
                  NoChildren);
    });
  });
  return out;
}

// Accepts one to four decimal parts and leaves the missing ones zero: "1.2" gives 1, 2, 0, 0. On
// failure version stays untouched, because the parts are collected in parsed.
bool ParseVersionNumber(const std::string& text, std::array<std::uint16_t, 4>& version) {
  std::array<std::uint16_t, 4> parsed = {};
  std::size_t part = 0;
  std::size_t at = 0;
  while (true) {
    // Each part must start with a digit, which refuses empty text, "1..2" and a trailing dot; part
    // == 4 refuses a fifth part.
    if (part == 4 || at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
      return false;
    }
    std::uint32_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
      value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
      // Tested after each digit, so value never exceeds 655359 and cannot overflow, however long
      // the text.
      if (value > 0xFFFF) return false;
    }
    parsed[part++] = static_cast<std::uint16_t>(value);
    if (at == text.size()) break;
    if (text[at++] != '.') return false;
  }
  version = parsed;
  return true;
}

}  // namespace pe
