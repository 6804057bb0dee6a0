// The product's shortcuts: the link files in the Programs folder whose target is the
// product's main program. The setup names a shortcut after the group the user typed, which
// nothing remembers, so they are found by their target, read through the shell's link object.
#pragma once

#include <string>
#include <vector>

// Every ".LNK" file in folder and its subfolders (four levels deep at most) whose target is
// target, letter case aside, in the order the searches find them. A file that the link object
// cannot load is no shortcut of the product. Deletes nothing. COM must be initialised.
std::vector<std::string> ShortcutsTo(const std::string& folder, const std::string& target);
