// The simulated registry's inner objects: keys, key paths and open key handles. Only the
// registry tree's own sources include this.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/registry_tree.h"

namespace sim {

// Maps below are keyed by the upper-case name; the entry keeps the spelling it was made with.
struct RegistryTree::Key {
  std::string name;
  std::map<std::string, std::unique_ptr<Key>> subkeys;
  std::map<std::string, std::pair<std::string, RegistryValue>> values;
  std::optional<winapi::REGSAM> allowed;  // the rights the key grants, when restricted
  bool restrictionCoversSubkeys = false;
};

// A key by root and names, present or not.
struct RegistryTree::Place {
  std::uintptr_t root = 0;
  std::vector<std::string> components;

  // "HKEY_CURRENT_USER\Software\Quillatern"
  std::string Text() const;
  Place Parent() const;
};

struct RegistryTree::Handle {
  Place place;
  winapi::REGSAM access = 0;
};

// The root of a predefined key's number (HKEY_CURRENT_USER...), or 0; and the root's name.
std::uintptr_t RootOfName(const std::string& name);
const char* NameOfRoot(std::uintptr_t root);
std::vector<std::uintptr_t> AllRoots();

}  // namespace sim
