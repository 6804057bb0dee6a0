// String values in the registry, read and written the way every registry access of the setup
// program goes.
//
// Each access starts at a first key: it is opened under HKEY_CURRENT_USER, and created there
// when absent, before anything else. Every key is opened or created with KEY_ALL_ACCESS. For
// an access under HKEY_LOCAL_MACHINE the first key is closed again before the machine key is
// opened. Every key opened on the way is closed before the call returns, however it returns.
#pragma once

#include <string>

#include "platform/handles.h"
#include "platform/registry.h"

// Opens path below parent, creating the missing keys on the way (RegCreateKeyExA,
// REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS). A key that holds none when that fails.
handles::RegistryKey CreateRegistryKey(winapi::HKEY parent, const std::string& path);
// Opens an existing key (RegOpenKeyExA, KEY_ALL_ACCESS). A key that holds none when it is
// absent or refused.
handles::RegistryKey OpenRegistryKey(winapi::HKEY parent, const std::string& path);

// Where a string value lives: Key below Root (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE),
// Subkey below Key, and the value's name in Subkey.
struct RegistryValuePath {
  winapi::HKEY root;
  std::string key;
  std::string subkey;
  std::string valueName;
};

// Reads a string value; firstKey is the access's first key. Under HKEY_CURRENT_USER, Key is
// opened there and created when absent (when it is the first key it is simply kept open);
// under HKEY_LOCAL_MACHINE, Key is opened without creating it. A REG_SZ or REG_EXPAND_SZ value
// is given unexpanded, cut at its first NUL (empty when it has no data). Gives defaultValue
// when a key cannot be opened, the value is absent, or it is not a string. Never raises.
std::string ReadRegistryString(const std::string& firstKey, const RegistryValuePath& where,
                               const std::string& defaultValue);

// The same, with Key as the first key.
std::string ReadRegistryString(const RegistryValuePath& where, const std::string& defaultValue);

// Writes value as a REG_SZ whose size counts the terminating NUL. Key is the first key; then
// Key is opened below Root and created when missing, and Subkey below it likewise.
// Raises ERegistryException (core/errors.h) with the address of the caller:
//   "Failed to create key <Key>" when Key cannot be opened or created below Root (nothing is
//       then created below any other key),
//   "Failed to create key <Subkey>" when Subkey cannot be opened or created,
//   "Failed to set data for '<ValueName>'" when the value cannot be written.
// Keys created on the way before a failure stay.
void WriteRegistryString(const RegistryValuePath& where, const std::string& value);

// The same for a REG_DWORD, with the same keys, errors and log line.
void WriteRegistryDword(const RegistryValuePath& where, winapi::DWORD value);
