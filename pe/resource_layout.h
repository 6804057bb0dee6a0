// The layout of a resource section's directories, which reading and writing a tree share:
// a directory's 16-byte header, its 8-byte entries, the 16-byte entries that point at data,
// and the high bit that marks a name given as a string or an entry that is a directory; and
// how names compare, without regard to the case of ASCII letters.
#pragma once

#include <cstdint>

namespace pe {

constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kDirectoryHeaderSize = 16;
constexpr std::uint32_t kEntrySize = 8;
constexpr std::uint32_t kDataEntrySize = 16;

inline char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

}  // namespace pe
