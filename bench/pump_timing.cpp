// Linked into setup_pump_timed.exe with --wrap=_Z12PumpMessagesv: times every PumpMessages
// call of the real setup program under Wine. At the end it writes to the file named by the
// environment variable SETUP_PUMP_REPORT the number of calls, the seconds spent inside them
// and the seconds from the first call's start to the last call's end (the working pages'
// work), one "name value" a line.
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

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
           << std::chrono::duration<double>(last_ - first_).count() << "\n";
  }
  void Add(Clock::time_point start, Clock::time_point end) {
    if (calls_++ == 0) first_ = start;
    last_ = end;
    inside_ += end - start;
  }

 private:
  long long calls_ = 0;
  std::chrono::duration<double> inside_{0};
  Clock::time_point first_;
  Clock::time_point last_;
};

PumpClock pumpClock;

}  // namespace

extern "C" void __real__Z12PumpMessagesv();

extern "C" void __wrap__Z12PumpMessagesv() {
  const Clock::time_point start = Clock::now();
  __real__Z12PumpMessagesv();
  pumpClock.Add(start, Clock::now());
}
