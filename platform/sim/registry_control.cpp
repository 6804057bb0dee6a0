// The registry tree's control API for tests: keys and values by their full paths, and access
// restrictions.
#include <functional>

#include "platform/sim/registry_tree.h"
#include "platform/sim/registry_tree_objects.h"
#include "platform/sim/windows_path.h"

namespace sim {

// Missing parents are made too. Like the other functions that take a full path, this one consults
// no handle, access restriction or injected failure, and a path without a known root throws
// std::invalid_argument.
void RegistryTree::CreateKey(const std::string& keyPath) { Make(ParseKeyPath(keyPath)); }

void RegistryTree::DeleteKey(const std::string& keyPath) {
  Place place = ParseKeyPath(keyPath);
  if (place.components.empty()) throw std::invalid_argument("a registry root cannot be deleted");
  if (Key* parent = Walk(place.Parent())) parent->subkeys.erase(NameKey(place.components.back()));
}

bool RegistryTree::KeyExists(const std::string& keyPath) const {
  return Walk(ParseKeyPath(keyPath)) != nullptr;
}

void RegistryTree::SetValue(const std::string& keyPath, const std::string& name,
                            RegistryValue value) {
  Make(ParseKeyPath(keyPath)).values[NameKey(name)] = {name, std::move(value)};
}

void RegistryTree::SetString(const std::string& keyPath, const std::string& name,
                             const std::string& text, winapi::DWORD type) {
  RegistryValue value{type, std::vector<winapi::BYTE>(text.begin(), text.end())};
  // The terminating NUL is part of the stored data, so "AB" takes three bytes and a size query
  // reports 3.
  value.data.push_back(0);
  SetValue(keyPath, name, std::move(value));
}

void RegistryTree::SetDword(const std::string& keyPath, const std::string& name,
                            winapi::DWORD number) {
  RegistryValue value{winapi::REG_DWORD, {}};
  // The low byte goes first: 0x12345678 is stored as 78 56 34 12.
  for (int shift = 0; shift < 32; shift += 8)
    value.data.push_back(static_cast<winapi::BYTE>(number >> shift));
  SetValue(keyPath, name, std::move(value));
}

std::optional<RegistryValue> RegistryTree::Value(const std::string& keyPath,
                                                 const std::string& name) const {
  const Key* key = Walk(ParseKeyPath(keyPath));
  if (key == nullptr) return std::nullopt;
  auto found = key->values.find(NameKey(name));
  if (found == key->values.end()) return std::nullopt;
  return found->second.second;
}

std::optional<std::string> RegistryTree::String(const std::string& keyPath,
                                                const std::string& name) const {
  std::optional<RegistryValue> value = Value(keyPath, name);
  // Other types are not converted; they look the same to the caller as a missing value.
  if (!value || (value->type != winapi::REG_SZ && value->type != winapi::REG_EXPAND_SZ))
    return std::nullopt;
  std::string text(value->data.begin(), value->data.end());
  // Cuts at the first NUL. Without one, find gives npos and substr keeps the whole text.
  return text.substr(0, text.find('\0'));
}

std::vector<std::string> RegistryTree::ValueNames(const std::string& keyPath) const {
  std::vector<std::string> names;
  if (const Key* key = Walk(ParseKeyPath(keyPath))) {
    // Gives the spelling last written, not the upper-cased lookup key. The default value appears
    // as an empty name.
    for (const auto& entry : key->values) names.push_back(entry.second.first);
  }
  return names;
}

std::vector<std::string> RegistryTree::SubkeyNames(const std::string& keyPath) const {
  std::vector<std::string> names;
  if (const Key* key = Walk(ParseKeyPath(keyPath))) {
    for (const auto& entry : key->subkeys) names.push_back(entry.second->name);
  }
  return names;
}

void RegistryTree::RestrictAccess(const std::string& keyPath, winapi::REGSAM allowed,
                                  bool includingSubkeys) {
  // The key is made if it is missing, so restricting a path also brings it into existence. Handles
  // already open keep the access they were granted.
  Key& key = Make(ParseKeyPath(keyPath));
  key.allowed = allowed;
  key.restrictionCoversSubkeys = includingSubkeys;
}

void RegistryTree::ClearRestrictions() {
  // A std::function is used because the lambda has to call itself for the subkeys.
  std::function<void(Key&)> clear = [&clear](Key& key) {
    key.allowed.reset();
    key.restrictionCoversSubkeys = false;
    for (auto& entry : key.subkeys) clear(*entry.second);
  };
  for (auto& entry : roots_) clear(*entry.second);
}

}  // namespace sim
