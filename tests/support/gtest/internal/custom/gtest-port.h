// GoogleTest's port customisation for the Windows cross build (found before GoogleTest's own
// empty one). mingw's win32 thread model has no std::mutex or std::condition_variable, which
// GoogleTest's Notification is built on; our tests start no threads, so a Notification that
// waits on an atomic flag serves. Everything else of GoogleTest's Windows port stays as it is.
#pragma once

#if defined(__MINGW32__)
#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
#endif
