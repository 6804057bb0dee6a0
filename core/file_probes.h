// Looking at the directory entries of the file system without opening anything: the first
// entry that a name or pattern matches, and whether a file is present.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

// The first directory entry that matches path (a name or a pattern with * and ?), or nothing
// when there is none. The search is closed before this returns.
std::optional<winapi::WIN32_FIND_DATAA> FindFirstEntry(const std::string& path);

// True when path names a present file: an entry is found, it is not a directory, and its
// last-write time, taken to local time, can be expressed as a DOS date and time (a file dated
// before 1980, for instance, is not present). A pattern is judged by its first match.
bool FileIsPresent(const std::string& path);
