#include "core/registry_strings.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/errors.h"

using namespace winapi;

namespace {

bool IsPredefinedRoot(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
         key == HKEY_USERS;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Opens the key of an access below its root: created under HKEY_CURRENT_USER (or under any
// root when create is set), only opened otherwise. The first key is kept when it is that key.
RegistryKey OpenKeyOfAccess(RegistryKey firstKey, const std::string& firstKeyPath,
                            const RegistryValuePath& where, bool create) {
  if (where.Root == HKEY_CURRENT_USER && where.Key == firstKeyPath) return firstKey;
  firstKey.Close();
  if (where.Root == HKEY_CURRENT_USER || create) return RegistryKey::Create(where.Root, where.Key);
  return RegistryKey::Open(where.Root, where.Key);
}

// The text of a string value, up to its first NUL; nothing when the value is absent or is
// not a string.
std::optional<std::string> QueryString(HKEY key, const std::string& valueName) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      !IsStringType(type))
    return std::nullopt;
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS ||
      !IsStringType(type))
    return std::nullopt;
  return std::string(data.data());  // data ends in a NUL of its own
}

}  // namespace

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : key_(std::exchange(other.key_, nullptr)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    Close();
    key_ = std::exchange(other.key_, nullptr);
  }
  return *this;
}

RegistryKey::~RegistryKey() { Close(); }

RegistryKey RegistryKey::Create(HKEY parent, const std::string& path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, &disposition) != ERROR_SUCCESS)
    return RegistryKey();
  return RegistryKey(key);
}

RegistryKey RegistryKey::Open(HKEY parent, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    return RegistryKey();
  return RegistryKey(key);
}

void RegistryKey::Close() {
  const HKEY key = std::exchange(key_, nullptr);
  if (key != nullptr && !IsPredefinedRoot(key)) RegCloseKey(key);
}

std::string ReadRegistryString(const std::string& firstKey, const RegistryValuePath& where,
                               const std::string& defaultValue) {
  RegistryKey first = RegistryKey::Create(HKEY_CURRENT_USER, firstKey);
  const RegistryKey key = OpenKeyOfAccess(std::move(first), firstKey, where, false);
  if (!key.IsOpen()) return defaultValue;
  const RegistryKey subkey = RegistryKey::Open(key.Get(), where.Subkey);
  if (!subkey.IsOpen()) return defaultValue;
  return QueryString(subkey.Get(), where.ValueName).value_or(defaultValue);
}

std::string ReadRegistryString(const RegistryValuePath& where, const std::string& defaultValue) {
  return ReadRegistryString(where.Key, where, defaultValue);
}

[[gnu::noinline]] void WriteRegistryString(const RegistryValuePath& where,
                                           const std::string& value) {
  const void* caller = SETUP_CALLER_ADDRESS();
  RegistryKey first = RegistryKey::Create(HKEY_CURRENT_USER, where.Key);
  const RegistryKey key = OpenKeyOfAccess(std::move(first), where.Key, where, true);
  if (!key.IsOpen()) throw ERegistryException("Failed to create key " + where.Key, caller);
  const RegistryKey subkey = RegistryKey::Create(key.Get(), where.Subkey);
  if (!subkey.IsOpen()) throw ERegistryException("Failed to create key " + where.Subkey, caller);
  const auto* data = reinterpret_cast<const BYTE*>(value.c_str());
  if (RegSetValueExA(subkey.Get(), where.ValueName.c_str(), 0, REG_SZ, data,
                     static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '" + where.ValueName + "'", caller);
}
