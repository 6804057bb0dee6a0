// The setup program that an installed toolkit ships: share/setup-toolkit/setup.exe beside the
// bin/ folder that holds the running setup-pack (/usr/bin/setup-pack takes
// /usr/share/setup-toolkit/setup.exe). A project that names no Setup is packed with it.
#pragma once

#include <optional>
#include <string>

// The folder under the installation's share/ that holds setup.exe and UnInstal.Exe.
constexpr const char* kToolkitShareFolder = "share/setup-toolkit";

// The installed setup.exe, when the running program is installed beside one; nothing when it
// is not (a build in the source tree) or where the running program's path is unknown.
std::optional<std::string> InstalledSetup();

// A new project's text with its "Setup = ..." line left to the installed setup program: the
// line commented, with a comment that names installedSetup. The text as it is when it has no
// such line.
std::string WithInstalledSetup(std::string projectText, const std::string& installedSetup);
