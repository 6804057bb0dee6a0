// The backend's check that our constants carry Windows' values: each backend file captures
// its constants in a table before <windows.h> turns the same names into macros, lists the
// real ones in the same order after it, and asserts at compile time that the two agree.
#pragma once

#include <cstddef>

namespace winapi {

template <typename Ours, typename Real, std::size_t kCount>
constexpr bool SameValues(const Ours (&ours)[kCount], const Real (&real)[kCount]) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (ours[i] != real[i]) return false;
  }
  return true;
}

}  // namespace winapi
