// FILETIME, the simulated Windows's time stamp: 100 ns ticks since 1601-01-01 UTC, split into
// two 32-bit halves. The one home of its epoch and tick, and of the conversions from the
// host's (Unix) time and between the halves and the count.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace sim {

constexpr std::int64_t kFileTimeTicksPerSecond = 10000000;
// From the FILETIME epoch (1601-01-01) to the Unix epoch (1970-01-01), both UTC.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;

inline std::uint64_t TicksOf(const winapi::FILETIME& time) {
  return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

inline winapi::FILETIME FileTimeOfTicks(std::uint64_t ticks) {
  return winapi::FILETIME{static_cast<winapi::DWORD>(ticks),
                          static_cast<winapi::DWORD>(ticks >> 32)};
}

// A host time stamp (seconds and nanoseconds since 1970) as a FILETIME; the nanoseconds are
// cut to whole ticks.
inline winapi::FILETIME FileTimeFromUnix(std::int64_t seconds, long nanoseconds) {
  return FileTimeOfTicks(static_cast<std::uint64_t>(
      (seconds + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond + nanoseconds / 100));
}

// The whole seconds since 1970 of a FILETIME (negative before it).
inline std::int64_t UnixSecondsOf(const winapi::FILETIME& time) {
  return static_cast<std::int64_t>(TicksOf(time) / kFileTimeTicksPerSecond) -
         kSecondsFrom1601To1970;
}

}  // namespace sim
