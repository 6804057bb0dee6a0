// Windows' ANSI code pages, as far as walking a path needs them: which bytes lead a two-byte
// character. Paths and names are 8-bit strings of one code page; in a double-byte code page
// the second byte of a character may be "\" (0x5C) or a letter, so a path is walked by
// characters, never by bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A code page by its Windows number: 1252 Western, 1251 Cyrillic, 932 Japanese and so on.
using CodePage = unsigned;

// The code page of a product that names none, and of the classic setup program.
constexpr CodePage kWesternCodePage = 1252;

// True when every byte is below 0x80: such a text reads the same in every code page.
inline bool IsPlainAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// True for the code pages a product may name: 874 (Thai), 932, 936, 949, 950 (Japanese,
// Chinese and Korean), 1250 to 1254 (Central European, Cyrillic, Western, Greek, Turkish),
// 1257 (Baltic) and 1258 (Vietnamese).
bool IsProductCodePage(CodePage codePage);

// True for 1255 (Hebrew) and 1256 (Arabic), whose text runs right to left.
bool IsRightToLeftCodePage(CodePage codePage);

// "874, 932, 936, ...": the code pages a product may name, for messages.
std::string ProductCodePageList();

// The script of a code page as messages name it ("Cyrillic", "Japanese"), or "unknown".
const char* CodePageName(CodePage codePage);

// The GDI character set (CreateFontA's charSet) whose glyphs draw text of the code page: 238
// for 1250, 204 for 1251, 0 (ANSI) for 1252, 161 for 1253, 162 for 1254, 177 for 1255, 178 for
// 1256, 186 for 1257, 163 for 1258, 222 for 874, 128 for 932, 134 for 936, 129 for 949 and 136
// for 950. A font made with another set shows such text as the Western letters of its bytes.
// 1 (DEFAULT_CHARSET, the system's own) for a code page not listed.
unsigned FontCharacterSet(CodePage codePage);

// True when byte starts a two-byte character in codePage: in 932 (Japanese) 0x81 to 0x9F and
// 0xE0 to 0xFC, in 936, 949 and 950 (Chinese and Korean) 0x81 to 0xFE. Every other code page
// has one byte a character.
bool IsLeadByte(CodePage codePage, unsigned char byte);

// The length in bytes of the character that starts at text[at] (at < text.size()): 2 for a
// lead byte followed by another byte, 1 otherwise (a lead byte at the end stands alone).
std::size_t CharacterLength(CodePage codePage, const std::string& text, std::size_t at);

// The text with its letters in upper (UpperCase) or lower case (LowerCase), as Windows'
// CharUpperBuffA and CharLowerBuffA give them in codePage; each character keeps its length.
// 1252: the ASCII letters, 0xE0 to 0xFE but 0xF7 with 0xC0 to 0xDE, and the pairs 0x9A/0x8A,
// 0x9C/0x8C, 0x9E/0x8E, 0xFF/0x9F. 1251: the ASCII letters, 0xE0 to 0xFF with 0xC0 to 0xDF
// (the Russian alphabet) and the other Cyrillic pairs, such as 0xB8/0xA8 (the letter Yo).
// Every other code page: the ASCII letters alone, and in a double-byte code page only those
// that stand as characters of their own, never the second byte of a character.
std::string UpperCase(std::string text, CodePage codePage);
std::string LowerCase(std::string text, CodePage codePage);

// The text, 8-bit characters of the Western code page 1252, as UTF-8: 0xA0 to 0xFF are
// U+00A0 to U+00FF, 0x80 to 0x9F the code page's letters and signs (0x80 the euro sign
// U+20AC, 0x93 the quotation mark U+201C), and the five bytes it leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) the code points of their value, as Windows converts them.
std::string WesternToUtf8(const std::string& text);
