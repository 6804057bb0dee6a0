/*
 * Takes the remembered install folder out of HKEY_CURRENT_USER: first the value, then the keys
 * that led to it, from the deepest upwards. The value has to go first, because a key that still
 * holds it does not count as empty. The climb ends at the first key that holds something or cannot
 * be deleted, and it never reaches a key that IsShared names. A value that stays is noted in the
 * outcome; a key that stays is not.
 */
#include "uninstaller/remembered_keys.h"

#include <optional>
#include <vector>

#include "base/code_page.h"
#include "base/paths.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/registry.h"
#include "uninstaller/system_text.h"

using namespace winapi;

namespace {

constexpr const char* kRememberedValue = "RegDir";
// Keys of the system that every program shares, by their first two levels.
const char* const kSharedKeys[] = {"SOFTWARE\\MICROSOFT", "SOFTWARE\\CLASSES", "SOFTWARE\\POLICIES",
                                   "SOFTWARE\\WOW6432NODE"};

// The levels of a key path, split at each "\" that is a character of its own.
std::vector<std::string> Levels(const std::string& path) {
  // One empty level to start with, so that back() is valid; empty levels are dropped below, so
  // "\Software\\Acme" gives Software and Acme.
  std::vector<std::string> levels(1);
  for (std::size_t at = 0; at < path.size();) {
    // In a double-byte code page the second byte of a character can have the value of "\", so the
    // path is walked by characters, not bytes.
    const std::size_t length = CharacterLength(GetACP(), path, at);
    if (length == 1 && path[at] == '\\') {
      levels.emplace_back();
    } else {
      levels.back().append(path, at, length);
    }
    at += length;
  }
  std::vector<std::string> named;
  for (std::string& level : levels)
    if (!level.empty()) named.push_back(std::move(level));
  return named;
}

std::string Joined(const std::vector<std::string>& levels, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += (i == 0 ? "" : "\\") + levels[i];
  return path;
}

// Only the first two levels are compared, so everything below a shared key is shared too:
// Software\Microsoft\Acme is, Software\Acme is not. A single level always counts as shared.
bool IsShared(const std::vector<std::string>& levels, std::size_t count) {
  if (count < 2) return true;
  const std::string top = UpperCase(Joined(levels, 2), GetACP());
  for (const char* shared : kSharedKeys)
    if (top == shared) return true;
  return false;
}

handles::RegistryKey OpenUserKey(const std::string& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &key) != LONG(ERROR_SUCCESS))
    return handles::RegistryKey();
  return handles::RegistryKey(key);
}

// RegDir as text, when the key holds it as a string.
std::optional<std::string> RememberedFolder(HKEY key) {
  // The last byte is not offered to the query and stays zero, which ends the text even when the
  // value was stored without its terminator. A value too long for the buffer fails the query and
  // counts as none.
  char value[2 * MAX_PATH + 1] = {};
  DWORD type = REG_NONE;
  DWORD size = sizeof value - 1;
  if (RegQueryValueExA(key, kRememberedValue, nullptr, &type, reinterpret_cast<BYTE*>(value),
                       &size) != LONG(ERROR_SUCCESS) ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  return std::string(value);
}

bool SameFolder(const std::string& a, const std::string& b) {
  return UpperCase(WithoutTrailingSeparator(a, GetACP()), GetACP()) ==
         UpperCase(WithoutTrailingSeparator(b, GetACP()), GetACP());
}

void RemoveRegDir(const std::string& keyPath, const std::string& installFolder,
                  RemovalOutcome& outcome) {
  const handles::RegistryKey key = OpenUserKey(keyPath, KEY_ALL_ACCESS);
  if (!key.IsOpen()) return;
  const std::optional<std::string> folder = RememberedFolder(key.Get());
  if (!folder) return;
  const std::string what = "the value RegDir of HKEY_CURRENT_USER\\" + keyPath;
  // The value may name another folder than the one being removed; it then stays and is reported,
  // but does not count as a failure.
  if (!SameFolder(*folder, installFolder)) {
    outcome.kept.push_back({what, "it names " + *folder + ", not this product's folder"});
    return;
  }
  const LONG result = RegDeleteValueA(key.Get(), kRememberedValue);
  if (result == LONG(ERROR_SUCCESS)) return;
  outcome.kept.push_back({what, SystemText(static_cast<DWORD>(result))});
  outcome.failed = true;
}

enum class KeyState { kAbsent, kEmpty, kHolding };

KeyState StateOf(const std::string& path) {
  const handles::RegistryKey key = OpenUserKey(path, KEY_READ);
  if (!key.IsOpen()) return KeyState::kAbsent;
  char name[256];
  DWORD size = sizeof name;
  const LONG values = RegEnumValueA(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr);
  // The call above may have changed size, which is both input and output.
  size = sizeof name;
  const LONG keys = RegEnumKeyExA(key.Get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr);
  // Any other result, an error included, counts as holding, so that in doubt the key stays.
  const bool empty = values == LONG(ERROR_NO_MORE_ITEMS) && keys == LONG(ERROR_NO_MORE_ITEMS);
  return empty ? KeyState::kEmpty : KeyState::kHolding;
}

// Deletes the key of the first count levels from its parent; false when it cannot.
bool DeleteUserKey(const std::vector<std::string>& levels, std::size_t count) {
  // Paths from RememberedKeyChain have at least two levels, so the parent is never
  // HKEY_CURRENT_USER itself.
  const handles::RegistryKey parent = OpenUserKey(Joined(levels, count - 1), KEY_ALL_ACCESS);
  return parent.IsOpen() &&
         RegDeleteKeyA(parent.Get(), levels[count - 1].c_str()) == LONG(ERROR_SUCCESS);
}

}  // namespace

std::vector<std::string> RememberedKeyChain(const uninstall::UninstallList& list) {
  if (list.rememberedDirKey.empty()) return {};
  std::vector<std::string> levels = Levels(list.rememberedDirKey);
  for (std::string& level : Levels(list.rememberedDirSubkey)) levels.push_back(std::move(level));
  std::vector<std::string> chain;
  // Deepest first: Software\Acme\Viewer with the subkey 2.0 gives Software\Acme\Viewer\2.0,
  // Software\Acme\Viewer and Software\Acme, and stops before Software.
  for (std::size_t count = levels.size(); count > 0 && !IsShared(levels, count); --count)
    chain.push_back(Joined(levels, count));
  return chain;
}

void RemoveRememberedKeys(const uninstall::UninstallList& list, const std::string& installFolder,
                          RemovalOutcome& outcome) {
  if (list.rememberedDirKey.empty()) return;
  if (list.remembersDestination) {
    RemoveRegDir(list.rememberedDirKey + "\\" + list.rememberedDirSubkey, installFolder, outcome);
  }
  for (const std::string& path : RememberedKeyChain(list)) {
    const KeyState state = StateOf(path);
    // An absent key does not end the climb, since its parent may still be there and empty.
    if (state == KeyState::kAbsent) continue;
    const std::vector<std::string> levels = Levels(path);
    // A key that stays keeps its parents from being empty, so there is no point in going on.
    if (state == KeyState::kHolding || !DeleteUserKey(levels, levels.size())) return;
  }
}
