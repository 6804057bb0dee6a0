// Linked into the timed setup programs with --wrap=_Z12PumpMessagesv and
// --wrap=_Z9LzhDecodeiPFvPhtRtES2_: times every PumpMessages call of the real setup program
// under Wine, and the decoding of the unpacking page. At the end it writes to the file named by
// the environment variable SETUP_PUMP_REPORT, one "name value" a line: the number of calls and
// the seconds spent inside them, the seconds from the first call's start to the last call's
// end (the working pages' work), and the seconds of the decoding with the calls made and the
// seconds spent inside them while it ran (the unpacking's share).
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "core/setup_state.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

class PumpClock {
 public:
  PumpClock(const PumpClock&) = delete;
  PumpClock& operator=(const PumpClock&) = delete;
  PumpClock() = default;
  ~PumpClock() {
    const char* path = std::getenv("SETUP_PUMP_REPORT");
    if (path == nullptr || calls_ == 0) return;
    std::ofstream report(path);
    report << "pump_calls " << calls_ << "\npump_seconds " << inside_.count() << "\nwork_seconds "
           << Seconds(last_ - first_).count() << "\nunpack_seconds " << decoding_.count()
           << "\nunpack_pump_calls " << decodingCalls_ << "\nunpack_pump_seconds "
           << decodingInside_.count() << "\n";
  }
  void Add(Clock::time_point start, Clock::time_point end) {
    if (calls_++ == 0) first_ = start;
    last_ = end;
    inside_ += end - start;
    if (decodingNow_) {
      ++decodingCalls_;
      decodingInside_ += end - start;
    }
  }
  void Decoding(bool now) { decodingNow_ = now; }
  void AddDecoding(Clock::time_point start, Clock::time_point end) { decoding_ += end - start; }

 private:
  long long calls_ = 0;
  Seconds inside_{0};
  Clock::time_point first_;
  Clock::time_point last_;
  bool decodingNow_ = false;
  long long decodingCalls_ = 0;
  Seconds decodingInside_{0};
  Seconds decoding_{0};
};

PumpClock pumpClock;

}  // namespace

extern "C" void __real__Z12PumpMessagesv();
extern "C" void __real__Z9LzhDecodeiPFvPhtRtES2_(std::int32_t size, ReadProc readProc,
                                                 WriteProc writeProc);

extern "C" void __wrap__Z12PumpMessagesv() {
  const Clock::time_point start = Clock::now();
  __real__Z12PumpMessagesv();
  pumpClock.Add(start, Clock::now());
}

extern "C" void __wrap__Z9LzhDecodeiPFvPhtRtES2_(std::int32_t size, ReadProc readProc,
                                                 WriteProc writeProc) {
  const Clock::time_point start = Clock::now();
  pumpClock.Decoding(true);
  __real__Z9LzhDecodeiPFvPhtRtES2_(size, readProc, writeProc);
  pumpClock.Decoding(false);
  pumpClock.AddDecoding(start, Clock::now());
}
