// The one step of text_conversion.cpp that the system does: converting bytes of one encoding
// into another, named as the C library names them ("CP932", "UTF-8", "UTF-16LE"). On Linux
// the C library's converters (iconv) do it, on Windows the system's own (for the Windows
// build of setup-pack). Neither substitutes a character the target lacks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The whole input converted into output (true), or false with failedAt the offset in bytes
// of the input at which the first character that cannot be converted starts. Throws
// std::runtime_error when this machine cannot convert between the two at all.
bool ConvertText(std::string_view input, const std::string& to, const std::string& from,
                 std::string& output, std::size_t& failedAt);
