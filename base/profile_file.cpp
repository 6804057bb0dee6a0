#include "base/profile_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

#include "base/code_page.h"
#include "base/line_text.h"

namespace {

using TextField = std::string InstallProfileRecord::*;
using NumberField = std::int32_t InstallProfileRecord::*;
using ColourField = Colour InstallProfileRecord::*;

const std::map<std::string, TextField> kTextFields = {
    {"BannerTitle", &InstallProfileRecord::BannerTitle},
    {"NoticeLine", &InstallProfileRecord::NoticeLine},
    {"ProductName", &InstallProfileRecord::ProductName},
    {"MainExeName", &InstallProfileRecord::MainExeName},
    {"GroupName", &InstallProfileRecord::GroupName},
    {"DefaultInstallDir", &InstallProfileRecord::DefaultInstallDir},
    {"FirstVolumeName", &InstallProfileRecord::FirstVolumeName},
    {"JoinedArchiveName", &InstallProfileRecord::JoinedArchiveName},
    {"RememberedDirKey", &InstallProfileRecord::RememberedDirKey},
    {"RememberedDirSubkey", &InstallProfileRecord::RememberedDirSubkey},
    {"ProgramFilesFolder", &InstallProfileRecord::ProgramFilesFolder},
    {"ExitConfirmText", &InstallProfileRecord::ExitConfirmText},
    {"AbortedText", &InstallProfileRecord::AbortedText},
    {"WrongDiskText", &InstallProfileRecord::WrongDiskText},
    {"FinishedTextPrefix", &InstallProfileRecord::FinishedTextPrefix},
};

const std::map<std::string, NumberField> kNumberFields = {
    {"VolumeCount", &InstallProfileRecord::VolumeCount},
    {"ExpectedJoinedSize", &InstallProfileRecord::ExpectedJoinedSize},
};

// Keys that a profile may leave out; the field then keeps its start value: 0, and 1252 (the
// Western code page) for CodePage.
const std::map<std::string, NumberField> kOptionalNumberFields = {
    {"PumpInterval", &InstallProfileRecord::PumpInterval},
    {"LongestFileName", &InstallProfileRecord::LongestFileName},
    {"CodePage", &InstallProfileRecord::CodePage},
    {"NonAsciiFileNames", &InstallProfileRecord::NonAsciiFileNames},
};

// Texts that a profile may leave out; the field then stays empty. They name the product in
// the setup program's version information.
const std::map<std::string, TextField> kOptionalTextFields = {
    {"Company", &InstallProfileRecord::Company},
    {"Version", &InstallProfileRecord::Version},
    {"URLInfoAbout", &InstallProfileRecord::URLInfoAbout},
    {"HelpLink", &InstallProfileRecord::HelpLink},
};

// Keys that choose one of a few words, written bare (or in quotes), in any letter case; left
// out, the first word. The field holds the word in lower case.
struct WordField {
  TextField field;
  std::vector<std::string> words;
};

const std::map<std::string, WordField> kOptionalWordFields = {
    {"UninstallEntry", {&InstallProfileRecord::UninstallEntry, {"classic", "full"}}},
    {"RememberDestination", {&InstallProfileRecord::RememberDestination, {"no", "yes"}}},
};

const std::map<std::string, ColourField> kColourFields = {
    {"GradientStartColor", &InstallProfileRecord::GradientStartColor},
    {"GradientEndColor", &InstallProfileRecord::GradientEndColor},
    {"BannerColor", &InstallProfileRecord::BannerColor},
};

// The known key nearest to an unknown one, for the message that refuses it.
std::string NearestKey(const std::string& key) {
  std::vector<std::string> known;
  const auto add = [&](const auto& fields) {
    for (const auto& field : fields) known.push_back(field.first);
  };
  add(kTextFields);
  add(kNumberFields);
  add(kOptionalNumberFields);
  add(kOptionalTextFields);
  add(kColourFields);
  return NearestName(key, known);
}

// One line's position, for error messages.
struct Where {
  const std::string& file;
  int line;
  [[noreturn]] void Fail(const std::string& what) const {
    throw ProfileError(file + ":" + std::to_string(line) + ": " + what);
  }
};

// The texts that the setup program shows in a message box, where a carriage return and a
// line feed break the line. Every other text is one line: a caption, a title or notice drawn
// with TextOut, a dialog's text, a name, a path or a registry key.
const char* const kTextsWithLines[] = {"ExitConfirmText", "AbortedText", "WrongDiskText",
                                       "FinishedTextPrefix"};

bool HoldsLines(const std::string& key) {
  for (const char* name : kTextsWithLines)
    if (key == name) return true;
  return false;
}

// Empty when the text holds no control character (below 0x20, and 0x7F) but, in a text that
// holds lines, carriage returns and line feeds; otherwise what is wrong with the first. A NUL
// would end the text where Windows reads it, and the others show as boxes or break layouts.
std::string ControlProblem(const std::string& key, const std::string& text) {
  for (unsigned char c : text) {
    const bool lineBreak = c == '\r' || c == '\n';
    if ((c >= 0x20 && c != 0x7F) || (lineBreak && HoldsLines(key))) continue;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    if (lineBreak) {
      return key + " holds a line break (" + code +
             "), but it is shown on one line: remove it; only ExitConfirmText, AbortedText, "
             "WrongDiskText and FinishedTextPrefix break lines (\\r\\n)";
    }
    return key + " holds the control character " + code +
           ": remove it; a profile's texts hold no control characters but the line breaks "
           "(\\r\\n) of the message texts";
  }
  return "";
}

std::string ParseText(const std::string& key, const std::string& value, const Where& where) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"')
    where.Fail("a text must stand in double quotes: " + value);
  std::string text = UnescapeLineBreaks(value.substr(1, value.size() - 2));
  const std::string problem = ControlProblem(key, text);
  if (!problem.empty()) where.Fail(problem);
  return text;
}

bool ParseDecimal(const std::string& s, long long& out) {
  if (s.empty() || s.size() > 11) return false;
  std::size_t i = (s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = (s[0] == '-') ? -v : v;
  return true;
}

// The product's code page: one of the ANSI code pages whose text the pages draw left to right.
std::int32_t ParseCodePage(const std::string& value, const Where& where) {
  long long v = 0;
  const bool number = ParseDecimal(value, v) && v > 0 && v < 65536;
  if (number && IsRightToLeftCodePage(static_cast<CodePage>(v)))
    where.Fail("CodePage " + value + " (" + CodePageName(static_cast<CodePage>(v)) +
               ") is written right to left, and the setup's pages are drawn left to right "
               "only: choose another code page");
  if (!number || !IsProductCodePage(static_cast<CodePage>(v)))
    where.Fail("CodePage must be one of " + ProductCodePageList() + ", not " + value);
  return static_cast<std::int32_t>(v);
}

std::int32_t ParseNumber(const std::string& key, const std::string& value, const Where& where) {
  long long v = 0;
  // Beyond a second between two pumps the page would no longer answer the user.
  if (key == "PumpInterval" && (!ParseDecimal(value, v) || v < 0 || v > kMaxPumpInterval))
    where.Fail("PumpInterval must be a number of milliseconds from 0 to " +
               std::to_string(kMaxPumpInterval) + ", not " + value);
  if (key == "LongestFileName" && (!ParseDecimal(value, v) || v < 0 || v > kMaxLongestFileName))
    where.Fail("LongestFileName must be a length of 0 to " + std::to_string(kMaxLongestFileName) +
               " characters, not " + value);
  if (key == "CodePage") return ParseCodePage(value, where);
  if (key == "NonAsciiFileNames" && (!ParseDecimal(value, v) || v < 0 || v > 1))
    where.Fail("NonAsciiFileNames must be 0 or 1, not " + value);
  if (!ParseDecimal(value, v) || v < INT32_MIN || v > INT32_MAX)
    where.Fail(key + " must be a decimal 32-bit integer, not " + value);
  // The setup program fetches at most kMaxVolumeCount volumes: more would never be joined.
  if (key == "VolumeCount" && (v < 1 || v > kMaxVolumeCount))
    where.Fail("VolumeCount must be 1 to " + std::to_string(kMaxVolumeCount) + ", not " + value);
  if (key == "ExpectedJoinedSize" && v <= 0)
    where.Fail("ExpectedJoinedSize must be a positive number of bytes, not " + value);
  return static_cast<std::int32_t>(v);
}

// A version is one to four numbers 0 to 65535 joined by dots, as the version information
// holds them: "2", "2.1", "2.1.0.7".
bool IsVersion(const std::string& text) {
  std::size_t parts = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t dot = text.find('.', start);
    if (dot == std::string::npos) dot = text.size();
    long long v = 0;
    const std::string part = text.substr(start, dot - start);
    if (part.empty() || part[0] == '-' || !ParseDecimal(part, v) || v > 65535) return false;
    ++parts;
    start = dot + 1;
  }
  return parts <= 4;
}

std::string ParseOptionalText(const std::string& key, const std::string& value,
                              const Where& where) {
  std::string text = ParseText(key, value, where);
  if (key == "Version" && !IsVersion(text))
    where.Fail(
        "Version must be one to four numbers 0 to 65535 joined by dots, such as "
        "\"2.1.0.0\", not " +
        value);
  return text;
}

std::string ParseWord(const std::string& key, const std::string& value, const WordField& field,
                      const Where& where) {
  std::string word = value;
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
    word = word.substr(1, word.size() - 2);
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string choices;
  for (const std::string& allowed : field.words) {
    if (word == allowed) return word;
    choices += (choices.empty() ? "" : " or ") + allowed;
  }
  where.Fail(key + " must be " + choices + ", not " + value);
}

// The parts of s between the commas, empty ones included.
std::vector<std::string> SplitAtCommas(const std::string& s) {
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

Colour ParseColour(const std::string& key, const std::string& value, const Where& where) {
  const std::vector<std::string> parts = SplitAtCommas(value);
  Colour colour = 0;
  for (std::size_t channel = 0; channel < parts.size(); ++channel) {
    long long v = 0;
    if (parts.size() != 3 || !ParseDecimal(Trim(parts[channel]), v) || v < 0 || v > 255)
      where.Fail(key + " must be three numbers 0 to 255 (red, green, blue), not " + value);
    colour |= static_cast<Colour>(v) << (8 * channel);
  }
  return colour;
}

// Writes a text as a C++ string literal, every byte outside plain ASCII as an octal escape.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

// The keys in the order a profile file lists them: the backdrop, the product, the volumes,
// the remembered destination, the messages.
const char* const kKeyOrder[] = {
    "GradientStartColor", "GradientEndColor", "BannerColor",         "BannerTitle",
    "NoticeLine",         "ProductName",      "MainExeName",         "GroupName",
    "DefaultInstallDir",  "VolumeCount",      "FirstVolumeName",     "JoinedArchiveName",
    "ExpectedJoinedSize", "RememberedDirKey", "RememberedDirSubkey", "ProgramFilesFolder",
    "ExitConfirmText",    "AbortedText",      "WrongDiskText",       "FinishedTextPrefix"};

// A text in double quotes, each carriage return and line feed written as \r\n. A line feed
// of its own would end the line, and the four characters \r\n would be read as a line break:
// neither can be written.
std::string QuotedText(const std::string& key, const std::string& text) {
  if (text.find("\\r\\n") != std::string::npos)
    throw ProfileError(key + ": the characters \\r\\n cannot stand in a profile's text");
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      out += "\\r\\n";
      ++i;
    } else if (text[i] == '\n') {
      throw ProfileError(key +
                         ": a line feed without a carriage return cannot stand in a "
                         "profile's text");
    } else {
      out += text[i];
    }
  }
  const std::string problem = ControlProblem(key, text);
  if (!problem.empty()) throw ProfileError(problem);
  return out + "\"";
}

std::string ColourText(Colour colour) {
  return std::to_string(colour & 0xFF) + ", " + std::to_string((colour >> 8) & 0xFF) + ", " +
         std::to_string((colour >> 16) & 0xFF);
}

}  // namespace

std::vector<std::pair<std::string, ProfileTextField>> ProfileTextFields() {
  std::vector<std::pair<std::string, ProfileTextField>> fields(kTextFields.begin(),
                                                               kTextFields.end());
  fields.insert(fields.end(), kOptionalTextFields.begin(), kOptionalTextFields.end());
  return fields;
}

InstallProfileRecord ParseProfile(const std::string& fileText, const std::string& fileName) {
  InstallProfileRecord profile;
  std::map<std::string, int> seen;
  int lineNumber = 0;
  const std::string text = WithoutByteOrderMark(fileText);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    const Where where{fileName, ++lineNumber};
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) where.Fail("expected \"Key = value\": " + line);
    const std::string key = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    if (key.empty()) where.Fail("expected \"Key = value\": " + line);
    if (auto t = kTextFields.find(key); t != kTextFields.end()) {
      profile.*(t->second) = ParseText(key, value, where);
    } else if (auto n = kNumberFields.find(key); n != kNumberFields.end()) {
      profile.*(n->second) = ParseNumber(key, value, where);
    } else if (auto o = kOptionalNumberFields.find(key); o != kOptionalNumberFields.end()) {
      profile.*(o->second) = ParseNumber(key, value, where);
    } else if (auto ot = kOptionalTextFields.find(key); ot != kOptionalTextFields.end()) {
      profile.*(ot->second) = ParseOptionalText(key, value, where);
    } else if (auto w = kOptionalWordFields.find(key); w != kOptionalWordFields.end()) {
      profile.*(w->second.field) = ParseWord(key, value, w->second, where);
    } else if (auto c = kColourFields.find(key); c != kColourFields.end()) {
      profile.*(c->second) = ParseColour(key, value, where);
    } else {
      where.Fail("unknown key " + key + ": the nearest known key is " + NearestKey(key));
    }
    if (seen.count(key))
      where.Fail(key + " is given twice (first on line " + std::to_string(seen[key]) + ")");
    seen[key] = lineNumber;
  }
  const Where end{fileName, lineNumber > 0 ? lineNumber : 1};
  auto requireAll = [&](const auto& fields) {
    for (const auto& field : fields)
      if (!seen.count(field.first)) end.Fail("missing key " + field.first);
  };
  requireAll(kColourFields);
  requireAll(kNumberFields);
  requireAll(kTextFields);
  return profile;
}

// C's stdio rather than the library's streams: the setup program links this file, and the
// streams would double its size.
InstallProfileRecord LoadProfile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw ProfileError(path + ": cannot read the profile file");
  std::string text;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) throw ProfileError(path + ": cannot read the profile file");
  return ParseProfile(text, path);
}

std::string ProfileAsCode(const InstallProfileRecord& profile) {
  std::string code;
  for (const auto& [name, field] : kColourFields) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(profile.*field));
    code += "  p." + name + " = 0x" + hex + "u;\n";
  }
  for (const auto& fields : {kNumberFields, kOptionalNumberFields})
    for (const auto& [name, field] : fields)
      code += "  p." + name + " = " + std::to_string(profile.*field) + ";\n";
  for (const auto& fields : {kTextFields, kOptionalTextFields})
    for (const auto& [name, field] : fields)
      code += "  p." + name + " = " + Literal(profile.*field) + ";\n";
  for (const auto& [name, word] : kOptionalWordFields)
    code += "  p." + name + " = " + Literal(profile.*(word.field)) + ";\n";
  return code;
}

std::string ProfileAsText(const InstallProfileRecord& profile) {
  std::string text;
  for (const char* key : kKeyOrder) {
    std::string value;
    if (auto t = kTextFields.find(key); t != kTextFields.end())
      value = QuotedText(key, profile.*(t->second));
    else if (auto n = kNumberFields.find(key); n != kNumberFields.end())
      value = std::to_string(profile.*(n->second));
    else
      value = ColourText(profile.*(kColourFields.at(key)));
    text += std::string(key) + " = " + value + "\r\n";
  }
  // The keys that may be left out are written when they differ from their default.
  const InstallProfileRecord defaults;
  for (const auto& [name, field] : kOptionalNumberFields) {
    if (profile.*field != defaults.*field)
      text += name + " = " + std::to_string(profile.*field) + "\r\n";
  }
  for (const auto& [name, field] : kOptionalTextFields) {
    if (!(profile.*field).empty()) text += name + " = " + QuotedText(name, profile.*field) + "\r\n";
  }
  for (const auto& [name, word] : kOptionalWordFields) {
    if (profile.*(word.field) != defaults.*(word.field))
      text += name + " = " + profile.*(word.field) + "\r\n";
  }
  return text;
}
