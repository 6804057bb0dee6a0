// The product's texts between the packager's UTF-8 and the product's code page.
//
// Project files and profile files are UTF-8 (a plain-ASCII one reads as before). The setup
// program and the uninstaller are ANSI programs: every text of the profile and every name they
// carry must be bytes of the product's code page (the profile's CodePage, 1252 when left out).
// setup-pack converts them when it reads them, and converts them back to UTF-8 wherever it
// names them to its user or on the Linux disk (the volumes' files, a listing, an extraction).
// What the code page cannot hold is refused with the file, the line and the character.
#pragma once

#include <string>

#include "base/code_page.h"
#include "base/records.h"

// Throws PackError "<path>: not UTF-8 at line N, byte 0xE4: save the file as UTF-8" when text
// (a file's whole text) is not UTF-8.
void RequireUtf8(const std::string& text, const std::string& path);

// The profile whose texts, read from UTF-8 (the file `path` of the text `text`, whose lines
// give the lines of the keys in errors), are converted to the profile's CodePage. Throws
// PackError "<path>:<line>: Cyrillic (1251) cannot hold "Ü" (U+00DC) in ProductName: ...".
InstallProfileRecord ProfileInCodePage(const InstallProfileRecord& utf8Profile,
                                       const std::string& text, const std::string& path);

// The name in the product of a carried file whose name on the host is hostName: its
// conversion when it is UTF-8, its own bytes otherwise (a name written in the code page
// already). Throws PackError naming path and the character the code page cannot hold.
std::string CarriedName(const std::string& hostName, CodePage codePage, const std::string& path);

// A name or text of the product's code page as UTF-8, for the host's disk and for messages;
// the bytes as they are when they are no text of the code page.
std::string HostText(const std::string& text, CodePage codePage);

// UTF-16 (as resources hold it) as UTF-8; a unit that is no character as U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

// A text of the product's code page as UTF-8 (the manifest's) and as UTF-16 (the version
// information's and the dialogs'), of its characters. In 1252 the bytes that the code page
// leaves undefined stand for the code points of their value, as Windows converts them. Throws
// PackError (`what` names the text) for bytes that are no text of the code page.
std::string ProductUtf8(const std::string& text, CodePage codePage, const std::string& what);
std::u16string ProductUtf16(const std::string& text, CodePage codePage, const std::string& what);

// UTF-8 as UTF-16; a byte that is no part of a character as U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);

// The Windows language that the version information names beside the code page: the one
// language a code page is written in (0x419 Russian for 1251, 0x411 Japanese for 932), and
// 0x409 (U.S. English) for code pages that many languages share, 1252 among them.
std::uint16_t VersionLanguageFor(CodePage codePage);
