// The uninstaller's first check after reading its list: a product whose names are not plain
// ASCII is removed only on a Windows of the code page it was installed in
// (base/system_code_page.h); on another its names would name other files, or none.
#pragma once

#include <optional>
#include <string>

#include "base/code_page.h"
#include "formats/uninstall_list.h"

// The code page in which the list's names are written, or nothing while the list format
// records none. Lists then hold no code page of their own: a product that the setup program
// installed ran on a system of its code page (it refuses any other), so this one's system is
// taken to be right.
std::optional<CodePage> RecordedCodePage(const uninstall::UninstallList& list);

// True when the product name, the main program, the help folder and every file are ASCII.
bool ListIsPlainAscii(const uninstall::UninstallList& list);

// Empty when the list's names can be acted on in systemCodePage: they are plain ASCII, the
// code page is not known, or it is the system's. Otherwise the refusal's text.
std::string ForeignListProblem(const uninstall::UninstallList& list,
                               std::optional<CodePage> listCodePage, CodePage systemCodePage);
