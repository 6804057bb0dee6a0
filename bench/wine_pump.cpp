// What one PumpMessages with an empty queue costs on Windows (under Wine), and one
// GetTickCount, the unpacking page's test whether its pump interval has passed: a Windows
// console program that times N calls of each with QueryPerformanceCounter.
//
//   wine_pump [N]      (N = 200000)
//
// bench/wine-pump.sh runs it pinned to one processor and unpinned. A measuring tool, not
// logic of the setup program: it uses the Windows API directly. progress_meter.h comes
// first, before <windows.h> defines its macros.
#include "pages/progress_meter.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 200000;
  if (calls <= 0) {
    std::fprintf(stderr, "usage: wine_pump [N]   (N > 0 calls of PumpMessages)\n");
    return 2;
  }
  PumpMessages();  // the first call makes the thread's message queue
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // Seconds that `calls` runs of `call` take.
  auto timed = [&](auto call) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (long i = 0; i < calls; ++i) call();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
  };
  const double pumping = timed([] { PumpMessages(); });
  volatile DWORD sink = 0;
  const double ticking = timed([&sink] { sink = sink + GetTickCount(); });
  std::printf("PumpMessages, empty queue: %ld calls in %.3f s, %.2f us per call\n", calls, pumping,
              pumping * 1e6 / static_cast<double>(calls));
  std::printf("GetTickCount: %ld calls in %.3f s, %.4f us per call\n", calls, ticking,
              ticking * 1e6 / static_cast<double>(calls));
  return 0;
}
