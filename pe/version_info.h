// The version information resource (VS_VERSIONINFO): the fixed part (VS_FIXEDFILEINFO, the
// numeric versions) and one string table of name / value pairs, with the translations that
// VarFileInfo lists. Each block is a length, a value length, a type (1 for text), its key
// in UTF-16 and its value and children, each on a 4-byte boundary.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pe/bytes.h"

namespace pe {

struct VersionInfo {
  std::array<std::uint16_t, 4> fileVersion = {};  // 1, 0, 0, 0 for "1.0.0.0"
  std::array<std::uint16_t, 4> productVersion = {};
  std::uint32_t fileFlagsMask = 0x3F;
  std::uint32_t fileFlags = 0;
  std::uint32_t fileOs = 0;
  std::uint32_t fileType = 0;
  std::uint32_t fileSubtype = 0;
  std::u16string tableKey = u"040904E4";  // language and code page of the strings, in hex
  std::vector<std::pair<std::u16string, std::u16string>> strings;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;  // language, code page

  // The value of a string, or empty; Set replaces it or adds it at the end.
  std::u16string Get(const std::u16string& key) const;
  void Set(const std::u16string& key, const std::u16string& value);
};

// Throws PeError for bytes that are not a version resource; reads the first string table.
VersionInfo ParseVersionInfo(const Bytes& bytes);
Bytes VersionInfoBytes(const VersionInfo& info);

// "1.2.3.4" (one to four numbers of 0 to 65535; the missing ones are 0); false otherwise.
bool ParseVersionNumber(const std::string& text, std::array<std::uint16_t, 4>& version);

}  // namespace pe
