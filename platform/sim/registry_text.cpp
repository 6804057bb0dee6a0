// The registry tree as a text file: loading and saving. The format is described in
// platform/sim/registry_tree.h.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/sim/registry_tree.h"
#include "platform/sim/registry_tree_objects.h"

namespace sim {

using winapi::BYTE;
using winapi::DWORD;

namespace {

// Carries the position for error messages, which read like "name:3: what". It holds the source
// name by reference, so that string must outlive it; Load advances the line number.
struct LineReader {
  const std::string& source;
  int line;

  [[noreturn]] void Fail(const std::string& what) const {
    throw RegistryFileError(source + ":" + std::to_string(line) + ": " + what);
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char above 127 can be.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::vector<BYTE> ParseHexBytes(const std::string& text, const LineReader& reader) {
  std::vector<BYTE> bytes;
  std::size_t at = 0;
  while (at < text.size()) {
    // The length is tested first, so that both digit lookups stay inside the text. "0a,ff" gives
    // the bytes 10 and 255, and empty text gives no bytes.
    if (at + 2 > text.size() || HexDigit(text[at]) < 0 || HexDigit(text[at + 1]) < 0) {
      reader.Fail("bytes must be pairs of hex digits separated by commas: " + text);
    }
    bytes.push_back(static_cast<BYTE>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1])));
    at += 2;
    if (at < text.size() && text[at++] != ',') reader.Fail("expected ',' between bytes: " + text);
  }
  return bytes;
}

DWORD ParseHexNumber(const std::string& text, std::size_t maxDigits, const LineReader& reader) {
  // Callers pass 8 as the limit, and eight hex digits exactly fill a DWORD, so the sum below
  // cannot overflow.
  if (text.empty() || text.size() > maxDigits)
    reader.Fail("expected at most " + std::to_string(maxDigits) + " hex digits: " + text);
  DWORD number = 0;
  for (char c : text) {
    if (HexDigit(c) < 0) reader.Fail("not a hex number: " + text);
    number = number * 16 + static_cast<DWORD>(HexDigit(c));
  }
  return number;
}

// A quoted string from just after its opening '"' to the last '"' of the text.
std::string ParseQuoted(const std::string& text, const LineReader& reader) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
    reader.Fail("a string must stand in double quotes: " + text);
  }
  // Only the outer quotes are removed and there are no escapes: backslashes and inner quotes are
  // kept as they stand.
  return text.substr(1, text.size() - 2);
}

RegistryValue ParseData(const std::string& data, const LineReader& reader) {
  // The first colon ends the type, so later ones belong to the data: sz:"C:\X" splits into sz and
  // "C:\X".
  std::size_t colon = data.find(':');
  if (colon == std::string::npos) reader.Fail("expected type:data after '=', found " + data);
  std::string type = data.substr(0, colon), rest = data.substr(colon + 1);
  if (type == "sz" || type == "expand_sz") {
    std::string text = ParseQuoted(rest, reader);
    RegistryValue value{type == "sz" ? winapi::REG_SZ : winapi::REG_EXPAND_SZ,
                        std::vector<BYTE>(text.begin(), text.end())};
    // The file does not show the terminating NUL; it is added here so that the data equals what
    // SetString stores.
    value.data.push_back(0);
    return value;
  }
  if (type == "dword") {
    DWORD number = ParseHexNumber(rest, 8, reader);
    // Low byte first, as in SetDword: dword:12345678 becomes 78 56 34 12.
    return RegistryValue{winapi::REG_DWORD,
                         {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)}};
  }
  if (type == "hex") return RegistryValue{winapi::REG_BINARY, ParseHexBytes(rest, reader)};
  // More than five characters means that something stands between the parentheses. "hex(7)" has
  // six, and the substr below takes one character from position 4, the 7.
  if (type.size() > 5 && type.compare(0, 4, "hex(") == 0 && type.back() == ')') {
    return RegistryValue{ParseHexNumber(type.substr(4, type.size() - 5), 8, reader),
                         ParseHexBytes(rest, reader)};
  }
  // Fail never returns, so this path needs no return value.
  reader.Fail("unknown value type '" + type + "' (sz, expand_sz, dword, hex, hex(N))");
}

std::string Trimmed(const std::string& text) {
  // The carriage return counts as blank, so files with Windows line ends read the same.
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A value saved as text reads back the same: printable characters, exactly one NUL at the end.
bool SavesAsText(const RegistryValue& value) {
  if (value.type != winapi::REG_SZ && value.type != winapi::REG_EXPAND_SZ) return false;
  if (value.data.empty() || value.data.back() != 0) return false;
  // The loop stops before the final NUL. A NUL further inside is below 32 and sends the value to
  // the hex form, while bytes above 127 count as text.
  for (std::size_t i = 0; i + 1 < value.data.size(); ++i) {
    if (value.data[i] < 32 || value.data[i] == 127) return false;
  }
  return true;
}

std::string SavedData(const RegistryValue& value) {
  if (SavesAsText(value)) {
    std::string text(value.data.begin(), value.data.end() - 1);
    return (value.type == winapi::REG_SZ ? "sz:\"" : "expand_sz:\"") + text + "\"";
  }
  char buffer[16];
  // A REG_DWORD of any other length falls through to the hex(N) form, which keeps its bytes
  // exactly.
  if (value.type == winapi::REG_DWORD && value.data.size() == 4) {
    // The top byte is widened to DWORD before the shift, because shifting a byte of 0x80 or more
    // by 24 would not fit in an int.
    DWORD number =
        value.data[0] | value.data[1] << 8 | value.data[2] << 16 | DWORD{value.data[3]} << 24;
    std::snprintf(buffer, sizeof buffer, "%08x", number);
    return std::string("dword:") + buffer;
  }
  // The longest prefix, "hex(ffffffff):", takes 14 characters and a NUL, which fits the 16 of the
  // buffer.
  std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
  // The prefix is copied into text, so the loop can reuse the buffer for each byte.
  std::string text = value.type == winapi::REG_BINARY ? "hex:" : buffer;
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, i == 0 ? "%02x" : ",%02x", value.data[i]);
    text += buffer;
  }
  return text;
}

}  // namespace

// Merges into the tree without clearing it: a value already present is replaced and others stay.
// When a line is refused, the lines before it have already taken effect.
void RegistryTree::Load(const std::string& text, const std::string& sourceName) {
  std::istringstream input(text);
  std::string raw, keyPath;
  LineReader reader{sourceName, 0};
  while (std::getline(input, raw)) {
    ++reader.line;
    std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') reader.Fail("a key line must end with ']'");
      keyPath = line.substr(1, line.size() - 2);
      try {
        CreateKey(keyPath);
      } catch (const std::invalid_argument& error) {
        // A bad root name is reported as a file error with its line number, like the other
        // mistakes in the text.
        reader.Fail(error.what());
      }
      continue;
    }
    if (keyPath.empty()) reader.Fail("a value line before the first [key] line");
    std::string name;
    std::size_t equals = 0;
    // This form sets the default value, whose name stays empty. In both forms equals ends up at
    // the '=' sign, so the data starts one further on.
    if (line.compare(0, 2, "@=") == 0) {
      // The search starts after the opening quote and the first quote followed by '=' ends the
      // name. For "a=b"=sz:"c" it stops at position 4, giving the name a=b.
      equals = 1;
    } else if (line[0] == '"' && (equals = line.find("\"=", 1)) != std::string::npos) {
      name = line.substr(1, equals - 1);
      ++equals;
    } else {
      reader.Fail("expected \"name\"=type:data or @=type:data");
    }
    SetValue(keyPath, name, ParseData(line.substr(equals + 1), reader));
  }
}

void RegistryTree::LoadFile(const std::string& hostPath) {
  // Binary mode hands the bytes to Load unchanged; Trimmed deals with the carriage returns.
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) throw RegistryFileError(hostPath + ":0: cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  Load(text.str(), hostPath);
}

std::string RegistryTree::Save() const {
  std::string text;
  std::function<void(const Key&, const std::string&)> save = [&](const Key& key,
                                                                 const std::string& path) {
    // A key that has only subkeys gets no line, since loading a subkey's path makes its parents
    // again. An empty key without subkeys does need one, or it would be lost.
    if (!key.values.empty() || key.subkeys.empty()) {
      text += "[" + path + "]\n";
      for (const auto& entry : key.values) {
        const std::string& name = entry.second.first;
        // A quote followed by '=' would end the name early on loading, and a line break would
        // split the line, so such names are refused.
        if (name.find("\"=") != std::string::npos || name.find('\n') != std::string::npos) {
          throw std::runtime_error("registry value name cannot be saved as text: " + name);
        }
        text +=
            (name.empty() ? "@" : "\"" + name + "\"") + "=" + SavedData(entry.second.second) + "\n";
      }
    }
    for (const auto& entry : key.subkeys) save(*entry.second, path + "\\" + entry.second->name);
  };
  for (std::uintptr_t root : AllRoots()) {
    for (const auto& entry : Root(root).subkeys)
      save(*entry.second, std::string(NameOfRoot(root)) + "\\" + entry.second->name);
  }
  return text;
}

void RegistryTree::SaveFile(const std::string& hostPath) const {
  // The text is built before the file is opened, because opening truncates it: a name that cannot
  // be saved throws while the old file is still whole.
  std::string text = Save();
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  file << text;
  // Flushing here brings out a write error that the stream's destructor would swallow.
  if (!file.flush()) throw std::runtime_error(hostPath + ": the registry text cannot be written");
}

}  // namespace sim
