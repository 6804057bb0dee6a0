// The simulated computer's millisecond clock, as GetTickCount reads it.
//
// It never looks at the host's time, so every run sees the same times: the clock moves by
// `stepPerRead` milliseconds after each reading (a program that waits on it sees time pass at
// a known rate, one step for each time it looks) and by whatever a test adds to `now`. The
// count wraps at 2^32 ms, as on Windows.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace sim {

struct Clock {
  winapi::DWORD now = 0;          // what the next reading gives
  winapi::DWORD stepPerRead = 1;  // how far each reading moves the clock
  std::uint64_t reads = 0;        // readings so far

  // What GetTickCount gives: the time now, after which the clock moves on by one step.
  winapi::DWORD Read() {
    const winapi::DWORD shown = now;
    now += stepPerRead;
    ++reads;
    return shown;
  }
};

}  // namespace sim
