// Where a Windows program's image ends inside its file.
//
// The trailer that setup-pack appends has no signature, so a setup program that already
// carries one is recognised by its length instead: where the image ends is known from its
// headers (pe/image.h), and anything behind that was appended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The length of the PE image in the file at path: the position just behind its last byte.
// nullopt when the file is not a PE image (no "MZ" and "PE\0\0" headers, or headers that lie
// beyond the file's end), so that nothing can be said about appended data.
// Throws std::runtime_error when the file cannot be read.
std::optional<std::uint64_t> PeImageEnd(const std::string& path);
