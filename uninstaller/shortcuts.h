// The product's shortcuts: the link files in the Programs folder whose target is the
// product's main program. The setup names a shortcut after the group the user typed, which
// nothing remembers, so they are found by their target, read through the shell's link object.
#pragma once

#include <string>
#include <vector>

#include "uninstaller/placed_files.h"

struct FoundShortcuts {
  std::vector<PlacedPath> shortcuts;  // below the Programs folder, in the order found
  // What the search passed by: folders that are links (never followed), and shortcuts to the
  // target that are links themselves; none of them is the setup's.
  std::vector<KeptItem> passedBy;
};

// Every ".LNK" file in folder and its subfolders (four levels deep at most) whose target is
// target, letter case aside, in the order the searches find them. A file that the link object
// cannot load is no shortcut of the product. Deletes nothing. COM must be initialised.
FoundShortcuts ShortcutsTo(const std::string& folder, const std::string& target);
