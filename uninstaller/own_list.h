// The uninstaller's own list (formats/uninstall_list.h), read from the end of its file.
#pragma once

#include <string>

#include "formats/uninstall_list.h"

// Reads the list behind the image of the file at path into list. Empty when it was read and
// is sound; otherwise what is wrong, as a sentence that follows "Its list of files ", e.g.
// "cannot be read (The system cannot find the file specified.)." or
// "is damaged: its CRC-32 does not match its contents." Reads only; list is left unchanged
// on failure.
std::string ReadOwnList(const std::string& path, uninstall::UninstallList& list);
