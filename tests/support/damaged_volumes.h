// The damages that a volume meets on its way to a user, as a table that the packer's tests,
// the simulated runs and the Wine cases share, and a packed setup program's file without its
// integrity block, as an earlier setup-pack wrote it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "formats/trailer_format.h"

namespace test_support {

struct VolumeDamage {
  const char* what;
  bool keepsLength;  // only the contents differ, not the size
  void (*apply)(std::vector<std::uint8_t>& volume);
};

// Volumes cut short by 1 or 100 bytes, and one with 64 bytes changed in its middle (each
// byte inverted, so every one of them differs).
inline const VolumeDamage kVolumeDamages[] = {
    {"cut by 1 byte", false, [](std::vector<std::uint8_t>& v) { v.resize(v.size() - 1); }},
    {"cut by 100 bytes", false, [](std::vector<std::uint8_t>& v) { v.resize(v.size() - 100); }},
    {"64 bytes changed in the middle", true,
     [](std::vector<std::uint8_t>& v) {
       for (std::size_t i = v.size() / 2 - 32; i < v.size() / 2 + 32; ++i) v[i] ^= 0xFF;
     }},
};

// The setup program's file with the integrity block in front of its records taken out.
// Throws std::invalid_argument when it has none.
inline std::vector<std::uint8_t> WithoutIntegrityBlock(std::vector<std::uint8_t> setup) {
  const trailer::Tail tail = trailer::DecodeTail(&setup[setup.size() - trailer::kTailSize]);
  const auto recordsStart = static_cast<std::size_t>(
      trailer::RecordsStart(static_cast<std::int64_t>(setup.size()), tail.count));
  if (recordsStart < trailer::kIntegrityFooterSize) throw std::invalid_argument("no block");
  const auto length =
      trailer::IntegrityBlockLength(&setup[recordsStart - trailer::kIntegrityFooterSize]);
  if (!length) throw std::invalid_argument("no integrity block");
  setup.erase(setup.begin() + static_cast<std::ptrdiff_t>(recordsStart - *length),
              setup.begin() + static_cast<std::ptrdiff_t>(recordsStart));
  return setup;
}

}  // namespace test_support
