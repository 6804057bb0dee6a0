/*
 * Puts a product's own name and version into the assemblyIdentity of a manifest, by text search
 * and not by parsing XML. WithMakersIdentity builds the values with AssemblyNamePart and
 * FourPartVersion and replaces each attribute in turn. Each replacement searches afresh, because
 * the one before may have moved the text.
 */
#include "tools/pack/manifest_identity.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "formats/crc32.h"
#include "pe/version_info.h"

namespace {

// The value's bounds of the attribute `name` inside the first assemblyIdentity tag; false
// when the manifest has no such tag or the tag no such attribute.
bool FindIdentityAttribute(const std::string& xml, const std::string& name, std::size_t& start,
                           std::size_t& end) {
  const std::size_t identity = xml.find("<assemblyIdentity");
  if (identity == std::string::npos) return false;
  const std::size_t tagEnd = xml.find('>', identity);
  // The blank before the name keeps it from matching the end of a longer attribute name. A match
  // past the tag's end belongs to another element and is refused.
  const std::size_t attribute = xml.find(" " + name + "=\"", identity);
  if (attribute == std::string::npos || attribute > tagEnd) return false;
  // Skips the blank, the name, the equals sign and the quote: 7 + 3 = 10 characters for "version".
  start = attribute + name.size() + 3;
  end = xml.find('"', start);
  return end != std::string::npos && end < tagEnd;
}

void ReplaceIdentityAttribute(std::string& xml, const std::string& name, const std::string& value) {
  std::size_t start = 0;
  std::size_t end = 0;
  if (FindIdentityAttribute(xml, name, start, end)) xml.replace(start, end - start, value);
}

bool IsNameCharacter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

// Keeps single dots between kept characters and drops the rest: "My..App 2." gives "My.App2".
std::string AssemblyNamePart(const std::string& text) {
  std::string part;
  for (unsigned char c : text) {
    if (IsNameCharacter(c)) {
      part.push_back(static_cast<char>(c));
    } else if (c == '.' && !part.empty() && part.back() != '.') {
      part.push_back('.');
    }
  }
  while (!part.empty() && part.back() == '.') part.pop_back();
  const bool otherScript =
      std::any_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x80; });
  // With nothing kept, a text of ASCII signs alone, such as "!!!", becomes "Product"; one with
  // bytes from 0x80 up goes on to the checksum.
  if (!part.empty() || !otherScript) return part.empty() ? "Product" : part;
  // A name in another script keeps no letter: its CRC-32 tells products apart all the same.
  char hex[16];
  std::snprintf(hex, sizeof hex, "X%08X", static_cast<unsigned>(Crc32Of(text.data(), text.size())));
  return hex;
}

std::string FourPartVersion(const std::string& version) {
  // Starts as zeros, so a part that the parser leaves unset is written as 0.
  std::array<std::uint16_t, 4> number = {};
  if (!pe::ParseVersionNumber(version, number)) return "";
  std::string text = std::to_string(number[0]);
  for (std::size_t i = 1; i < number.size(); ++i) text += "." + std::to_string(number[i]);
  return text;
}

std::string WithMakersIdentity(std::string xml, const std::optional<std::string>& company,
                               const std::string& productName,
                               const std::optional<std::string>& version, const std::string& role) {
  if (company) {
    ReplaceIdentityAttribute(
        xml, "name", AssemblyNamePart(*company) + "." + AssemblyNamePart(productName) + "." + role);
  }
  // A version that cannot be parsed leaves the manifest's own in place.
  if (version && !FourPartVersion(*version).empty())
    ReplaceIdentityAttribute(xml, "version", FourPartVersion(*version));
  return xml;
}
