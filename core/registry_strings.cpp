#include "core/registry_strings.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/run_log.h"

using namespace winapi;

namespace {

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Opens the key of an access below its root: created under HKEY_CURRENT_USER (or under any
// root when create is set), only opened otherwise. The first key is kept when it is that key.
handles::RegistryKey OpenKeyOfAccess(handles::RegistryKey firstKey, const std::string& firstKeyPath,
                                     const RegistryValuePath& where, bool create) {
  if (where.root == HKEY_CURRENT_USER && where.key == firstKeyPath) return firstKey;
  firstKey.Close();
  if (where.root == HKEY_CURRENT_USER || create) return CreateRegistryKey(where.root, where.key);
  return OpenRegistryKey(where.root, where.key);
}

// The text of a string value, up to its first NUL; nothing when the value is absent or is
// not a string.
std::optional<std::string> QueryString(HKEY key, const std::string& valueName) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  // Without a buffer the call only tells the type and the size in bytes.
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      !IsStringType(type))
    return std::nullopt;
  // Registry data need not end in a NUL: "abc" may be stored in 3 bytes. The extra zero byte ends
  // the text then, and makes a value without data an empty string.
  std::vector<char> data(size + 1, '\0');
  // The value may change between the two calls, so the type is tested again; one that has outgrown
  // the buffer makes the call fail and counts as absent.
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS ||
      !IsStringType(type))
    return std::nullopt;
  return std::string(data.data());  // data ends in a NUL of its own
}

}  // namespace

handles::RegistryKey CreateRegistryKey(HKEY parent, const std::string& path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, &disposition) != ERROR_SUCCESS)
    return handles::RegistryKey();
  return handles::RegistryKey(key);
}

handles::RegistryKey OpenRegistryKey(HKEY parent, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return handles::RegistryKey();
  return handles::RegistryKey(key);
}

std::string ReadRegistryString(const std::string& firstKey, const RegistryValuePath& where,
                               const std::string& defaultValue) {
  handles::RegistryKey first = CreateRegistryKey(HKEY_CURRENT_USER, firstKey);
  const handles::RegistryKey key = OpenKeyOfAccess(std::move(first), firstKey, where, false);
  if (!key.IsOpen()) return defaultValue;
  const handles::RegistryKey subkey = OpenRegistryKey(key.Get(), where.subkey);
  if (!subkey.IsOpen()) return defaultValue;
  return QueryString(subkey.Get(), where.valueName).value_or(defaultValue);
}

std::string ReadRegistryString(const RegistryValuePath& where, const std::string& defaultValue) {
  return ReadRegistryString(where.key, where, defaultValue);
}

namespace {

// Writes one value of the given type and logs it as "name = shown"; caller is the address
// that the error names.
void WriteRegistryValue(const RegistryValuePath& where, DWORD type, const BYTE* data, DWORD size,
                        const std::string& shown, const void* caller) {
  handles::RegistryKey first = CreateRegistryKey(HKEY_CURRENT_USER, where.key);
  const handles::RegistryKey key = OpenKeyOfAccess(std::move(first), where.key, where, true);
  if (!key.IsOpen()) throw ERegistryException("Failed to create key " + where.key, caller);
  const handles::RegistryKey subkey = CreateRegistryKey(key.Get(), where.subkey);
  if (!subkey.IsOpen()) throw ERegistryException("Failed to create key " + where.subkey, caller);
  if (RegSetValueExA(subkey.Get(), where.valueName.c_str(), 0, type, data, size) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '" + where.valueName + "'", caller);
  LogLine("Registry " + std::string(where.root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU") + "\\" +
          where.key + "\\" + where.subkey + ": " + where.valueName + " = " + shown);
}

}  // namespace

[[gnu::noinline]] void WriteRegistryString(const RegistryValuePath& where,
                                           const std::string& value) {
  const void* caller = SETUP_CALLER_ADDRESS();
  WriteRegistryValue(where, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1), value, caller);
}

[[gnu::noinline]] void WriteRegistryDword(const RegistryValuePath& where, DWORD value) {
  const void* caller = SETUP_CALLER_ADDRESS();
  BYTE data[4];
  for (int i = 0; i < 4; ++i) data[i] = static_cast<BYTE>(value >> (8 * i));
  WriteRegistryValue(where, REG_DWORD, data, sizeof data, std::to_string(value) + " (DWORD)",
                     caller);
}
