// Small functions on file names, paths and bytes that every part of the setup program uses.
//
// Paths are 8-bit strings of the ANSI code page; "\" and ":" are the only separators ("/" is
// an ordinary character). None of these functions throws or touches the setup state.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

// The path of name inside dir: name alone for an empty dir, dir + name when dir ends in "\",
// dir + "\" + name otherwise. Name is not examined.
std::string JoinPath(const std::string& dir, const std::string& name);

// Everything up to and including the last "\" or ":"; empty when the path holds neither.
std::string DirectoryPart(const std::string& path);

// The extension with its leading "." (at most 255 characters), when a "." comes after the
// last separator; empty otherwise.
std::string ExtensionOf(const std::string& name);

// The name with its extension (as ExtensionOf finds it) replaced by ext, or ext appended when
// it has none. Ext carries its leading ".".
std::string ReplaceExtension(const std::string& name, const std::string& ext);

// The text with "a" to "z" turned to "A" to "Z"; every other byte stays.
std::string UpperAscii(std::string text);

// The first directory entry that matches path (a name or a pattern with * and ?), or nothing
// when there is none. The search is closed before this returns.
std::optional<winapi::WIN32_FIND_DATAA> FindFirstEntry(const std::string& path);

// True when path names a present file: an entry is found, it is not a directory, and its
// last-write time, taken to local time, can be expressed as a DOS date and time (a file dated
// before 1980, for instance, is not present). A pattern is judged by its first match.
bool FileIsPresent(const std::string& path);

// The smaller and the larger of two unsigned bytes.
winapi::BYTE ByteMin(winapi::BYTE a, winapi::BYTE b);
winapi::BYTE ByteMax(winapi::BYTE a, winapi::BYTE b);
