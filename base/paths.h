// Small functions on file names, paths and bytes that every part of the toolkit uses.
//
// Paths are 8-bit strings of one code page; "\" and ":" are the only separators ("/" is an
// ordinary character). Each function that looks at a path's characters takes that code page
// and walks the path by characters (base/code_page.h), so that the second byte of a
// double-byte character is never taken for a separator. The setup program passes the
// system's code page (GetACP), setup-pack the product's. None of these functions throws or
// touches the setup state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/code_page.h"

// The path of name inside dir: name alone for an empty dir, dir + name when dir's last
// character is "\", dir + "\" + name otherwise. Name is not examined.
std::string JoinPath(const std::string& dir, const std::string& name, CodePage codePage);

// Everything up to and including the last "\" or ":"; empty when the path holds neither.
std::string DirectoryPart(const std::string& path, CodePage codePage);

// The extension with its leading "." (at most 255 bytes), when a "." comes after the last
// separator; empty otherwise.
std::string ExtensionOf(const std::string& name, CodePage codePage);

// The name with its extension (as ExtensionOf finds it) replaced by ext, or ext appended when
// it has none. Ext carries its leading ".".
std::string ReplaceExtension(const std::string& name, const std::string& ext, CodePage codePage);

// The text with the characters "a" to "z" turned to "A" to "Z"; every other character stays
// (the second byte of a double-byte character too).
std::string UpperAscii(std::string text, CodePage codePage);

// Position of the first character of text that is one of the single-byte characters in
// wanted, or npos; the second byte of a double-byte character is never found.
std::size_t FindCharacter(const std::string& text, const std::string& wanted, CodePage codePage);

// True when the last character of path is "\" (not the second byte of a double-byte one).
bool EndsInSeparator(const std::string& path, CodePage codePage);

// The path without its last character when that is "\"; as it is otherwise.
std::string WithoutTrailingSeparator(const std::string& path, CodePage codePage);

// The text without its last character (both bytes of a double-byte one); empty stays empty.
std::string WithoutLastCharacter(const std::string& text, CodePage codePage);

// The smaller and the larger of two unsigned bytes.
std::uint8_t ByteMin(std::uint8_t a, std::uint8_t b);
std::uint8_t ByteMax(std::uint8_t a, std::uint8_t b);
