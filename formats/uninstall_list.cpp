/*
 * Turns an uninstall list into a block that ends in a marked footer, and back. ListProblem holds
 * the rules for both directions: the encoder runs it before writing, the decoder after reading.
 * Decoding moves one position, at, from behind the head up to the footer; each helper reads its
 * part there and advances it, so the helpers must run in the order in which the encoder wrote.
 * UninstallListLength looks at the footer alone and gives the length that decoding needs.
 */
#include "formats/uninstall_list.h"

#include <algorithm>
#include <stdexcept>

#include "base/paths.h"

#include "formats/trailer_format.h"

namespace uninstall {
namespace {

constexpr trailer::Marker kListMarker = "UNINSTALL FILE LIST";
constexpr std::size_t kHeadSize = 2;  // version and N
// The most that the single length byte in front of a text can express.
constexpr std::size_t kMaxTextLength = 255;

// Looser than the rule for file names: "/", ":" and "?" may stand in a product name. The code page
// is passed on so that a backslash is looked for among characters, not bare bytes.
std::string ProductNameProblem(const std::string& name, CodePage codePage) {
  if (name.empty()) return "the product name is empty";
  if (name.size() > kMaxTextLength) return "the product name is longer than 255 characters";
  const bool control =
      std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20; });
  if (control || FindCharacter(name, "\\", codePage) != std::string::npos) {
    return "the product name \"" + name + "\" holds a \"\\\" or a control character";
  }
  return "";
}

// An empty key passes here, because it means that nothing is remembered; ListProblem checks that
// the other fields agree with it. The text in what opens the message.
std::string KeyProblem(const std::string& what, const std::string& key) {
  if (key.size() > kMaxTextLength) return what + " is longer than 255 characters";
  const bool control =
      std::any_of(key.begin(), key.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
  if (control) return what + " \"" + key + "\" holds a control character";
  return "";
}

// The size must fit one byte. EncodeUninstallList makes sure of that by running ListProblem before
// it appends anything.
void AppendText(const std::string& text, std::vector<std::uint8_t>& bytes) {
  bytes.push_back(static_cast<std::uint8_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// Reads the text at bytes[at] that must end before end; false when it does not fit.
bool TakeText(const std::uint8_t* bytes, std::size_t end, std::size_t& at, std::string& text) {
  // The first test keeps bytes[at] in range and the subtraction from wrapping. With at 10 and end
  // 14, three bytes follow the length byte, so a length of 3 fits and 4 is refused.
  if (at >= end || end - at - 1 < bytes[at]) return false;
  text.assign(reinterpret_cast<const char*>(bytes + at + 1), bytes[at]);
  // Steps over the length byte too, so an empty text still moves on by one.
  at += 1 + bytes[at];
  return true;
}

// The records of a list of count records at bytes[at], or what is wrong with one.
// The records are judged once the list's code page is known (ListProblem).
std::string TakeRecords(const std::uint8_t* bytes, std::size_t end, std::size_t count,
                        std::size_t& at, std::vector<ManifestEntry>& files) {
  // Needs at <= end, or the unsigned subtraction would wrap; the decoder's minimum length
  // guarantees it. Testing the whole run once lets the loop read without further checks.
  if (end - at < count * trailer::kRecordSize) {
    return "its " + std::to_string(count) + " records do not fit its length";
  }
  for (std::size_t i = 0; i < count; ++i, at += trailer::kRecordSize) {
    files.push_back(trailer::DecodeRecord(bytes + at).entry);
  }
  return "";
}

// What a list of version 2 holds behind its texts: the code page of its names and texts,
// then the remembered destination's flag, key and subkey (an empty key: none).
bool TakeVersionTwo(const std::uint8_t* bytes, std::size_t end, std::size_t& at,
                    UninstallList& list) {
  // Three bytes are the code page and the flag. A flag other than 0 or 1 is refused, not taken for
  // true.
  if (end - at < 3 || bytes[at + 2] > 1) return false;
  // Low byte first, as the encoder writes it: 0xE4 0x04 gives 0x04E4, which is 1252.
  list.codePage = static_cast<CodePage>(bytes[at] | bytes[at + 1] << 8);
  list.remembersDestination = bytes[at + 2] == 1;
  at += 3;
  return TakeText(bytes, end, at, list.rememberedDirKey) &&
         TakeText(bytes, end, at, list.rememberedDirSubkey);
}

}  // namespace

std::string ListProblem(const UninstallList& list) {
  // Checked first because the name checks below split names into characters by this code page.
  if (!IsProductCodePage(list.codePage)) {
    return "its code page " + std::to_string(list.codePage) + " is none of " +
           ProductCodePageList();
  }
  std::string problem = ProductNameProblem(list.ProductName, list.codePage);
  if (!problem.empty()) return problem;
  problem = trailer::NameProblem(list.MainExeName, list.codePage);
  if (!problem.empty()) return "the main program's name " + problem;
  problem = trailer::NameProblem(list.helpFolderName, list.codePage);
  if (!problem.empty()) return "the help folder's name " + problem;
  if (list.files.size() > trailer::kMaxRecords) return "it lists more than 255 files";
  for (std::size_t i = 0; i < list.files.size(); ++i) {
    const ManifestEntry& entry = list.files[i];
    // The cast could wrap for a name of 256 characters or more, but RecordProblem also judges the
    // name itself, which is then refused as too long.
    problem = trailer::RecordProblem({static_cast<std::uint8_t>(entry.Name.size()), entry},
                                     list.codePage);
    if (!problem.empty()) return "record " + std::to_string(i + 1) + ": " + problem;
  }
  problem = KeyProblem("the remembered destination's key", list.rememberedDirKey);
  if (problem.empty()) problem = KeyProblem("its subkey", list.rememberedDirSubkey);
  // A subkey or flag without a key must be refused: the encoder chooses the version by the key,
  // and version 1 would drop both without notice.
  if (problem.empty() && list.rememberedDirKey.empty() &&
      (!list.rememberedDirSubkey.empty() || list.remembersDestination))
    problem = "the remembered destination has a subkey or RegDir but no key";
  return problem;
}

std::vector<std::uint8_t> EncodeUninstallList(const UninstallList& list) {
  // Also secures the narrowing casts below: at most 255 files, and no text above 255 characters.
  std::string problem = ListProblem(list);
  if (!problem.empty()) throw std::invalid_argument(problem);
  // Version 1 has no place for a code page or a key, so either one calls for version 2. A list
  // with another code page but no key is written with flag 0 and two empty texts.
  const bool versionTwo = list.codePage != kWesternCodePage || !list.rememberedDirKey.empty();
  std::vector<std::uint8_t> bytes = {versionTwo ? kListVersionTwo : kListVersion,
                                     static_cast<std::uint8_t>(list.files.size())};
  for (const ManifestEntry& entry : list.files) {
    trailer::RecordBytes record = trailer::EncodeRecord(entry, list.codePage);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  AppendText(list.ProductName, bytes);
  AppendText(list.MainExeName, bytes);
  AppendText(list.helpFolderName, bytes);
  if (versionTwo) {
    bytes.push_back(static_cast<std::uint8_t>(list.codePage & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(list.codePage >> 8));
    bytes.push_back(list.remembersDestination ? 1 : 0);
    AppendText(list.rememberedDirKey, bytes);
    AppendText(list.rememberedDirSubkey, bytes);
  }

  // Has to come last, since the length and the CRC are taken from all the bytes written so far.
  trailer::AppendMarkedFooter(bytes, kListMarker);
  return bytes;
}

std::optional<std::uint32_t> UninstallListLength(const std::uint8_t* footer) {
  return trailer::MarkedBlockLength(footer, kListMarker);
}

std::string DecodeUninstallList(const std::uint8_t* bytes, std::size_t length,
                                UninstallList& list) {
  // The shortest list has the head, no records, three empty texts of one length byte each, and the
  // footer. This keeps end from wrapping and the head bytes readable.
  if (length < kHeadSize + 3 + kFooterSize || length > kMaxListSize) {
    return "its length " + std::to_string(length) + " is not one of a list";
  }
  const std::size_t end = length - kFooterSize;
  // Comes before the count and the lengths are used, so a list damaged in storage is reported as
  // such and not as a strange layout.
  if (!trailer::MarkedBlockCrcMatches(bytes, length))
    return "its CRC-32 does not match its contents";
  if (bytes[0] != kListVersion && bytes[0] != kListVersionTwo) {
    return "its version " + std::to_string(bytes[0]) +
           " is not 1 or 2, the ones this program reads";
  }
  UninstallList decoded;
  std::size_t at = kHeadSize;
  std::string problem = TakeRecords(bytes, end, bytes[1], at, decoded.files);
  if (!problem.empty()) return problem;
  // The texts are taken in the order written, and the first failure stops the chain. The final
  // test refuses leftover bytes, such as version 2 fields behind a version 1 list.
  if (!TakeText(bytes, end, at, decoded.ProductName) ||
      !TakeText(bytes, end, at, decoded.MainExeName) ||
      !TakeText(bytes, end, at, decoded.helpFolderName) ||
      (bytes[0] == kListVersionTwo && !TakeVersionTwo(bytes, end, at, decoded)) || at != end) {
    return "its texts do not fill its length";
  }
  // Waits until everything is read, because a version 2 list states its code page behind the names
  // that it governs.
  problem = ListProblem(decoded);
  if (!problem.empty()) return problem;
  // The caller's list changes only here, after every check has passed.
  list = std::move(decoded);
  return "";
}

}  // namespace uninstall
