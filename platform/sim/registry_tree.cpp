#include "platform/sim/registry_tree.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"
#include "platform/sim/failures.h"
#include "platform/sim/registry_tree_objects.h"
#include "platform/sim/settings.h"
#include "platform/sim/windows_path.h"

namespace sim {

using winapi::DWORD;
using winapi::HKEY;
using winapi::LONG;
using winapi::REGSAM;

namespace {

// Every bit is set, so that without a restriction no requested right can be refused.
constexpr REGSAM kAllRights = 0xFFFFFFFF;
constexpr REGSAM kDelete = 0x00010000;

// A value's name as the A functions take it: none (nullptr) is the default value, "".
std::string NameText(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

std::vector<std::string> RegistryTree::SplitKeyPath(const std::string& text) const {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(settings_.ansiCodePage, text, at);
    if (length == 1 && text[at] == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.append(text, at, length);
    }
    at += length;
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string RegistryTree::NameKey(const std::string& name) const {
  return UpperAscii(name, settings_.ansiCodePage);
}

// Accepts the long and short names in either case. The result 0 means that the name is no root,
// which ParseKeyPath turns into an exception.
std::uintptr_t RootOfName(const std::string& name) {
  static const std::pair<const char*, HKEY> kNames[] = {
      {"HKEY_CLASSES_ROOT", winapi::HKEY_CLASSES_ROOT},
      {"HKCR", winapi::HKEY_CLASSES_ROOT},
      {"HKEY_CURRENT_USER", winapi::HKEY_CURRENT_USER},
      {"HKCU", winapi::HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", winapi::HKEY_LOCAL_MACHINE},
      {"HKLM", winapi::HKEY_LOCAL_MACHINE},
      {"HKEY_USERS", winapi::HKEY_USERS},
      {"HKU", winapi::HKEY_USERS}};
  for (const auto& [text, key] : kNames) {
    if (EqualIgnoringCase(name, text)) return reinterpret_cast<std::uintptr_t>(key);
  }
  return 0;
}

const char* NameOfRoot(std::uintptr_t root) {
  // Only the long names are tried, so a path given with HKCU is printed with HKEY_CURRENT_USER.
  for (const char* name :
       {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"}) {
    if (RootOfName(name) == root) return name;
  }
  return "?";
}

std::vector<std::uintptr_t> AllRoots() {
  // Save writes the roots in this order.
  return {RootOfName("HKCR"), RootOfName("HKCU"), RootOfName("HKLM"), RootOfName("HKU")};
}

std::string RegistryTree::Place::Text() const {
  std::string text = NameOfRoot(root);
  for (const std::string& component : components) text += "\\" + component;
  return text;
}

RegistryTree::Place RegistryTree::Place::Parent() const {
  Place parent = *this;
  // The parent of a root is the root itself. CreateKey's climb to an existing key relies on this:
  // it ends at a root at the latest, and roots always exist.
  if (!parent.components.empty()) parent.components.pop_back();
  return parent;
}

RegistryTree::RegistryTree(Failures& failures, const Settings& settings)
    : failures_(failures), settings_(settings) {
  for (std::uintptr_t root : AllRoots()) {
    roots_[root] = std::make_unique<Key>();
    roots_[root]->name = NameOfRoot(root);
  }
}

RegistryTree::~RegistryTree() = default;

// --- Walking the tree ---

RegistryTree::Key& RegistryTree::Root(std::uintptr_t root) const { return *roots_.at(root); }

RegistryTree::Key* RegistryTree::Walk(const Place& place) const {
  Key* key = &Root(place.root);
  for (const std::string& component : place.components) {
    auto found = key->subkeys.find(NameKey(component));
    if (found == key->subkeys.end()) return nullptr;
    key = found->second.get();
  }
  return key;
}

RegistryTree::Key& RegistryTree::Make(const Place& place) {
  Key* key = &Root(place.root);
  for (const std::string& component : place.components) {
    std::unique_ptr<Key>& slot = key->subkeys[NameKey(component)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = component;
    }
    key = slot.get();
  }
  return *key;
}

RegistryTree::Place RegistryTree::ParseKeyPath(const std::string& keyPath) const {
  std::vector<std::string> parts = SplitKeyPath(keyPath);
  // An empty path and an unknown root both end as 0 and are refused together.
  std::uintptr_t root = parts.empty() ? 0 : RootOfName(parts.front());
  if (root == 0) {
    throw std::invalid_argument("registry key path " + keyPath +
                                " does not start with a root such as HKEY_CURRENT_USER");
  }
  return Place{root, std::vector<std::string>(parts.begin() + 1, parts.end())};
}

// The rights that the key at `place` grants: its own restriction, or the nearest restriction
// above it that covers subkeys; every right when there is none.
REGSAM RegistryTree::Allowed(const Place& place) const {
  const Key* key = &Root(place.root);
  REGSAM inherited = kAllRights;
  for (const std::string& component : place.components) {
    if (key->allowed && key->restrictionCoversSubkeys) inherited = *key->allowed;
    auto found = key->subkeys.find(NameKey(component));
    if (found == key->subkeys.end()) return inherited;
    key = found->second.get();
  }
  return key->allowed ? *key->allowed : inherited;
}

// --- Handles ---

LONG RegistryTree::Start(HKEY key, const char* subKey, Place* place) const {
  auto value = reinterpret_cast<std::uintptr_t>(key);
  // Roots are recognised by value and need no entry in the handle table, so they can be used
  // without being opened.
  if (roots_.count(value) != 0) {
    *place = Place{value, {}};
  } else {
    auto found = handles_.find(value);
    if (found == handles_.end()) return winapi::ERROR_INVALID_HANDLE;
    *place = found->second->place;
    // The handle outlives its key, so the stored path has to be walked to find out whether the key
    // is still there.
    if (Walk(*place) == nullptr) return winapi::ERROR_KEY_DELETED;
  }
  // The subkey is only appended, not looked up: whether it must exist is for the caller to decide.
  // A null or empty subkey means the handle's own key.
  for (const std::string& part : SplitKeyPath(subKey != nullptr ? subKey : "")) {
    place->components.push_back(part);
  }
  return winapi::ERROR_SUCCESS;
}

RegistryTree::Handle* RegistryTree::HandleOf(HKEY key) {
  auto found = handles_.find(reinterpret_cast<std::uintptr_t>(key));
  return found == handles_.end() ? nullptr : found->second.get();
}

// The key a handle stands for, when the handle grants `needed` and no failure is injected.
LONG RegistryTree::KeyOf(HKEY key, REGSAM needed, const char* operation, Key** found) {
  Place place;
  if (LONG error = Start(key, nullptr, &place)) return error;
  if (LONG error = static_cast<LONG>(failures_.Check(operation, place.Text()))) return error;
  Handle* handle = HandleOf(key);
  // A root has no handle entry, so no access is checked for it. Otherwise the access granted at
  // opening decides, and a restriction set later does not reach handles already open.
  if (handle != nullptr && (handle->access & needed) != needed) return winapi::ERROR_ACCESS_DENIED;
  *found = Walk(place);
  return winapi::ERROR_SUCCESS;
}

HKEY RegistryTree::AddHandle(const Place& place, REGSAM access) {
  // Values only go up and are not handed out again after closing, so an old handle is not mistaken
  // for a newer one.
  std::uintptr_t value = nextHandle_;
  nextHandle_ += 4;
  handles_[value] = std::make_unique<Handle>(Handle{place, access});
  return reinterpret_cast<HKEY>(value);
}

std::size_t RegistryTree::OpenKeyCount() const { return handles_.size(); }

std::vector<std::string> RegistryTree::OpenKeyPaths() const {
  std::vector<std::string> paths;
  for (const auto& entry : handles_) paths.push_back(entry.second->place.Text());
  return paths;
}

// --- Operations ---

LONG RegistryTree::CreateKey(HKEY key, const char* subKey, REGSAM desired, HKEY* result,
                             DWORD* disposition) {
  Place place;
  if (LONG error = Start(key, subKey, &place)) return error;
  if (LONG error = static_cast<LONG>(failures_.Check("RegCreateKeyExA", place.Text())))
    return error;
  // Must be taken before Make, after which the key always exists; the disposition depends on it.
  bool exists = Walk(place) != nullptr;
  if (!exists) {
    // Climbs to the nearest existing key, whose rights decide whether subkeys may be made. For
    // A\B\C with only A present, it goes from A\B to A.
    Place parent = place.Parent();
    while (Walk(parent) == nullptr) parent = parent.Parent();
    if (!(Allowed(parent) & winapi::KEY_CREATE_SUB_KEY)) return winapi::ERROR_ACCESS_DENIED;
  }
  // Refuses if even one requested right is not allowed. This comes before Make, so a refused call
  // leaves the tree as it was.
  if (desired & ~Allowed(place)) return winapi::ERROR_ACCESS_DENIED;
  Make(place);
  *result = AddHandle(place, desired);
  if (disposition != nullptr) {
    *disposition = exists ? winapi::REG_OPENED_EXISTING_KEY : winapi::REG_CREATED_NEW_KEY;
  }
  return winapi::ERROR_SUCCESS;
}

LONG RegistryTree::OpenKey(HKEY key, const char* subKey, REGSAM desired, HKEY* result) {
  Place place;
  if (LONG error = Start(key, subKey, &place)) return error;
  if (LONG error = static_cast<LONG>(failures_.Check("RegOpenKeyExA", place.Text()))) return error;
  // A missing key is reported before rights are considered, so it never shows up as access denied.
  if (Walk(place) == nullptr) return winapi::ERROR_FILE_NOT_FOUND;
  if (desired & ~Allowed(place)) return winapi::ERROR_ACCESS_DENIED;
  *result = AddHandle(place, desired);
  return winapi::ERROR_SUCCESS;
}

LONG RegistryTree::QueryValue(HKEY key, const char* name, DWORD* type, winapi::BYTE* data,
                              DWORD* dataSize) {
  Key* found = nullptr;
  if (LONG error = KeyOf(key, winapi::KEY_QUERY_VALUE, "RegQueryValueExA", &found)) return error;
  auto value = found->values.find(NameKey(NameText(name)));
  if (value == found->values.end()) return winapi::ERROR_FILE_NOT_FOUND;
  const RegistryValue& stored = value->second.second;
  if (data != nullptr && dataSize == nullptr) return winapi::ERROR_INVALID_PARAMETER;
  if (type != nullptr) *type = stored.type;
  if (dataSize == nullptr) return winapi::ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(stored.data.size());
  bool fits = *dataSize >= size;
  *dataSize = size;
  if (data == nullptr) return winapi::ERROR_SUCCESS;
  if (!fits) return winapi::ERROR_MORE_DATA;
  std::copy(stored.data.begin(), stored.data.end(), data);
  return winapi::ERROR_SUCCESS;
}

LONG RegistryTree::SetValue(HKEY key, const char* name, DWORD type, const winapi::BYTE* data,
                            DWORD dataSize) {
  Key* found = nullptr;
  if (LONG error = KeyOf(key, winapi::KEY_SET_VALUE, "RegSetValueExA", &found)) return error;
  if (data == nullptr && dataSize != 0) return winapi::ERROR_INVALID_PARAMETER;
  RegistryValue value{type, std::vector<winapi::BYTE>(data, data + dataSize)};
  found->values[NameKey(NameText(name))] = {NameText(name), std::move(value)};
  return winapi::ERROR_SUCCESS;
}

LONG RegistryTree::DeleteValue(HKEY key, const char* name) {
  Key* found = nullptr;
  if (LONG error = KeyOf(key, winapi::KEY_SET_VALUE, "RegDeleteValueA", &found)) return error;
  return found->values.erase(NameKey(NameText(name))) != 0 ? winapi::ERROR_SUCCESS
                                                           : winapi::ERROR_FILE_NOT_FOUND;
}

LONG RegistryTree::DeleteKey(HKEY key, const char* subKey) {
  Place place;
  if (LONG error = Start(key, subKey, &place)) return error;
  if (LONG error = static_cast<LONG>(failures_.Check("RegDeleteKeyA", place.Text()))) return error;
  Key* target = Walk(place);
  if (target == nullptr) return winapi::ERROR_FILE_NOT_FOUND;
  if (place.components.empty() || !target->subkeys.empty() || !(Allowed(place) & kDelete)) {
    return winapi::ERROR_ACCESS_DENIED;
  }
  Walk(place.Parent())->subkeys.erase(NameKey(place.components.back()));
  return winapi::ERROR_SUCCESS;
}

LONG RegistryTree::EnumKey(HKEY key, DWORD index, char* name, DWORD* nameSize) {
  Key* found = nullptr;
  if (LONG error = KeyOf(key, winapi::KEY_ENUMERATE_SUB_KEYS, "RegEnumKeyExA", &found))
    return error;
  if (index >= found->subkeys.size()) return winapi::ERROR_NO_MORE_ITEMS;
  // The index is a position among the present subkeys. Deleting the one at index 0 moves the next
  // into its place, so a loop that deletes as it goes must keep asking for 0.
  const std::string& subkey = std::next(found->subkeys.begin(), index)->second->name;
  if (name == nullptr || nameSize == nullptr) return winapi::ERROR_INVALID_PARAMETER;
  // Equal is too small, because the NUL needs room: "Software" has 8 characters and needs 9. On
  // success the size is set to 8, without the NUL.
  if (*nameSize <= subkey.size()) return winapi::ERROR_MORE_DATA;
  std::memcpy(name, subkey.c_str(), subkey.size() + 1);
  *nameSize = static_cast<DWORD>(subkey.size());
  return winapi::ERROR_SUCCESS;
}

LONG RegistryTree::EnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type,
                             winapi::BYTE* data, DWORD* dataSize) {
  Key* found = nullptr;
  if (LONG error = KeyOf(key, winapi::KEY_QUERY_VALUE, "RegEnumValueA", &found)) return error;
  if (index >= found->values.size()) return winapi::ERROR_NO_MORE_ITEMS;
  const auto& [valueName, value] = std::next(found->values.begin(), index)->second;
  if (name == nullptr || nameSize == nullptr) return winapi::ERROR_INVALID_PARAMETER;
  if (*nameSize <= valueName.size()) return winapi::ERROR_MORE_DATA;
  if (data != nullptr && (dataSize == nullptr || *dataSize < value.data.size()))
    return winapi::ERROR_MORE_DATA;
  std::memcpy(name, valueName.c_str(), valueName.size() + 1);
  *nameSize = static_cast<DWORD>(valueName.size());
  if (type != nullptr) *type = value.type;
  if (data != nullptr) std::memcpy(data, value.data.data(), value.data.size());
  if (dataSize != nullptr) *dataSize = static_cast<DWORD>(value.data.size());
  return winapi::ERROR_SUCCESS;
}

LONG RegistryTree::CloseKey(HKEY key) {
  auto value = reinterpret_cast<std::uintptr_t>(key);
  // Closing a root succeeds and changes nothing; it does not even ask for an injected failure.
  if (roots_.count(value) != 0) return winapi::ERROR_SUCCESS;
  auto found = handles_.find(value);
  if (found == handles_.end()) return winapi::ERROR_INVALID_HANDLE;
  // Asked before the erase, since the path lives in the handle. The handle is removed even when a
  // failure is injected, so a failed close does not leave it counted as open.
  LONG error = static_cast<LONG>(failures_.Check("RegCloseKey", found->second->place.Text()));
  handles_.erase(found);
  return error;
}

}  // namespace sim
