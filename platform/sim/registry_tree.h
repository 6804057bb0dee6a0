// The simulated registry: a tree of keys below the predefined roots, each key holding typed
// values, and a table of open key handles.
//
// Key and value names compare without regard to case and keep the spelling they were created
// with. A value is its type (REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY, any number) and
// exactly the bytes it was given. Key paths in this control API start with the root's name:
// "HKEY_CURRENT_USER\Software\Quillatern" (HKCU, HKLM, HKCR and HKU are accepted as well).
//
// Names are read by the characters of the machine's ANSI code page, as Windows reads an ANSI
// program's: a path is split at the backslashes that are characters of their own, so the
// second byte 0x5C of a double-byte character is no separator, nor is it taken for a letter.
//
// Access: a key can be made to refuse every right beyond an allowed set (KEY_READ unless
// told), for itself alone or for itself and every key below it. Opening or creating such a
// key with more rights (KEY_ALL_ACCESS, for instance) gives ERROR_ACCESS_DENIED, and so does
// creating a missing key below it. A handle carries the rights it was opened with:
// RegQueryValueExA needs KEY_QUERY_VALUE, RegSetValueExA KEY_SET_VALUE.
//
// The text file (Load / Save), one line a fact, "#" or ";" starting a comment line:
//   [HKEY_LOCAL_MACHINE\software\microsoft\windows\CurrentVersion]
//   "ProgramFilesDir"=sz:"C:\Program Files"
//   "Template"=expand_sz:"%SystemRoot%\x"
//   "Count"=dword:0000002a
//   "Blob"=hex:01,02,ff
//   "Odd"=hex(7):61,00,00
//   @=sz:"the key's default value"
// A [key] line creates the key (and those above it). A value name runs from its first '"'
// to the '"=' that follows; a string runs from the '"' after the type to the last '"' of the
// line, with no escapes, and is stored with one terminating NUL. dword is 8 hex digits,
// stored little-endian as 4 bytes. hex(N) gives any type N (hex digits) with bytes written
// as hex pairs. Save writes sz and expand_sz only for data that reads back the same (text of
// printable characters, exactly one NUL at the end), dword for 4-byte REG_DWORD data, and
// hex or hex(N) for everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/types.h"

namespace sim {

class Failures;
struct Settings;

// A registry text that does not parse: the message is "file:line: what was wrong".
class RegistryFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RegistryValue {
  winapi::DWORD type = winapi::REG_NONE;
  std::vector<winapi::BYTE> data;
};

class RegistryTree {
 public:
  // Names are read by the characters of settings.ansiCodePage (as Windows by GetACP's).
  RegistryTree(Failures& failures, const Settings& settings);
  ~RegistryTree();
  RegistryTree(const RegistryTree&) = delete;
  RegistryTree& operator=(const RegistryTree&) = delete;

  // --- Control API for tests (throws std::invalid_argument for a path without a root) ---

  // Creates the key and the keys above it.
  void CreateKey(const std::string& keyPath);
  // Removes the key with everything below it; nothing when it is absent.
  void DeleteKey(const std::string& keyPath);
  bool KeyExists(const std::string& keyPath) const;
  // Sets a value (creating the key): exactly these bytes with this type.
  void SetValue(const std::string& keyPath, const std::string& name, RegistryValue value);
  // A REG_SZ (or the given string type) with its terminating NUL.
  void SetString(const std::string& keyPath, const std::string& name, const std::string& text,
                 winapi::DWORD type = winapi::REG_SZ);
  void SetDword(const std::string& keyPath, const std::string& name, winapi::DWORD number);
  std::optional<RegistryValue> Value(const std::string& keyPath, const std::string& name) const;
  // A string value's text, cut at its first NUL; none when absent or not REG_SZ/REG_EXPAND_SZ.
  std::optional<std::string> String(const std::string& keyPath, const std::string& name) const;
  // Names of a key's values and subkeys, in name order.
  std::vector<std::string> ValueNames(const std::string& keyPath) const;
  std::vector<std::string> SubkeyNames(const std::string& keyPath) const;

  // Makes the key (created when absent) refuse every right outside `allowed`; with
  // `includingSubkeys` every key below it refuses too, present or created later.
  void RestrictAccess(const std::string& keyPath, winapi::REGSAM allowed = winapi::KEY_READ,
                      bool includingSubkeys = false);
  void ClearRestrictions();

  // Adds the keys and values of a registry text (see above) to the tree; `sourceName` names
  // it in errors. Throws RegistryFileError.
  void Load(const std::string& text, const std::string& sourceName = "registry");
  // Reads a registry text file; RegistryFileError also when it cannot be read.
  void LoadFile(const std::string& hostPath);
  // The whole tree as a registry text, keys in name order, roots in a fixed order.
  std::string Save() const;
  // Writes Save() to a host file; throws std::runtime_error when it cannot.
  void SaveFile(const std::string& hostPath) const;

  // Open key handles (the predefined roots are not counted).
  std::size_t OpenKeyCount() const;
  std::vector<std::string> OpenKeyPaths() const;

  // --- The operations behind the winapi functions; results are Win32 error codes. ---

  winapi::LONG CreateKey(winapi::HKEY key, const char* subKey, winapi::REGSAM desired,
                         winapi::HKEY* result, winapi::DWORD* disposition);
  winapi::LONG OpenKey(winapi::HKEY key, const char* subKey, winapi::REGSAM desired,
                       winapi::HKEY* result);
  winapi::LONG QueryValue(winapi::HKEY key, const char* name, winapi::DWORD* type,
                          winapi::BYTE* data, winapi::DWORD* dataSize);
  winapi::LONG SetValue(winapi::HKEY key, const char* name, winapi::DWORD type,
                        const winapi::BYTE* data, winapi::DWORD dataSize);
  winapi::LONG DeleteValue(winapi::HKEY key, const char* name);
  winapi::LONG DeleteKey(winapi::HKEY key, const char* subKey);
  winapi::LONG EnumKey(winapi::HKEY key, winapi::DWORD index, char* name, winapi::DWORD* nameSize);
  winapi::LONG EnumValue(winapi::HKEY key, winapi::DWORD index, char* name, winapi::DWORD* nameSize,
                         winapi::DWORD* type, winapi::BYTE* data, winapi::DWORD* dataSize);
  winapi::LONG CloseKey(winapi::HKEY key);

  struct Key;
  struct Place;
  struct Handle;

 private:
  Key& Root(std::uintptr_t root) const;
  Key* Walk(const Place& place) const;
  Key& Make(const Place& place);
  Place ParseKeyPath(const std::string& keyPath) const;
  winapi::LONG Start(winapi::HKEY key, const char* subKey, Place* place) const;
  Handle* HandleOf(winapi::HKEY key);
  winapi::LONG KeyOf(winapi::HKEY key, winapi::REGSAM needed, const char* operation, Key** found);
  winapi::REGSAM Allowed(const Place& place) const;
  winapi::HKEY AddHandle(const Place& place, winapi::REGSAM access);
  // The name of a key or value as the tree finds it: in upper case by the machine's code page.
  std::string NameKey(const std::string& name) const;
  std::vector<std::string> SplitKeyPath(const std::string& text) const;

  Failures& failures_;
  const Settings& settings_;
  std::map<std::uintptr_t, std::unique_ptr<Key>> roots_;
  std::map<std::uintptr_t, std::unique_ptr<Handle>> handles_;
  std::uintptr_t nextHandle_ = 0x1000;
};

}  // namespace sim
