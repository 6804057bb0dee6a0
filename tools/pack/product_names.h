// A project that starts from the product: every name of the profile derived from the
// product's name, its maker's and its main program's, or, where one is not given, a
// placeholder that `build` refuses until it is filled in.
#pragma once

#include <string>

#include "base/records.h"

// The placeholders that stand in a new project for what `new` was not told.
constexpr const char* kProductPlaceholder = "<PRODUCT>";
constexpr const char* kCompanyPlaceholder = "<COMPANY>";
constexpr const char* kMainPlaceholder = "<MAIN>";

struct ProductNames {
  std::string name = kProductPlaceholder;     // "Pebblefield Mines"
  std::string company = kCompanyPlaceholder;  // "Harrowgate Games"
  // The main program as the project's Main names it, relative to the project: "MINES.EXE".
  std::string mainPath = std::string("bin/") + kMainPlaceholder + ".EXE";
};

// Throws ToolError naming `option` when a name cannot stand in the profile's texts (empty, a
// control character or a double quote).
void CheckProductName(const std::string& text, const char* option);

// The profile `base` with every name derived from names: the product's texts, banner, group
// and folders from the product's name; the notice, the registry key and Company from the
// maker's; MainExeName, the volumes' names and the joined archive (MINES.001, MINES._PM: the
// product's initials) from the main program's name.
InstallProfileRecord ProfileForProduct(const ProductNames& names, InstallProfileRecord base);

// Empty when no setting of the project text holds a placeholder; otherwise the one-line
// refusal that names the file, every such line and its key, and how to fill them in.
std::string PlaceholderProblem(const std::string& text, const std::string& path);
