// The uninstaller's first check after reading its list: a product whose names are not plain
// ASCII is removed only on a Windows of the code page it was installed in
// (base/system_code_page.h); on another its names would name other files, or none.
#pragma once

#include <string>

#include "base/code_page.h"
#include "formats/uninstall_list.h"

// True when the product name, the main program, the help folder and every file are ASCII.
bool ListIsPlainAscii(const uninstall::UninstallList& list);

// Empty when the list's names can be acted on in systemCodePage: they are plain ASCII, or the
// list's code page (1252 for a list that names none) is the system's. Otherwise the refusal's
// text.
std::string ForeignListProblem(const uninstall::UninstallList& list, CodePage systemCodePage);
