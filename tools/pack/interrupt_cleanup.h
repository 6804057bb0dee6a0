// Temporary files, and the folders made for them, removed when SIGINT, SIGTERM or SIGHUP ends
// setup-pack: the handler unlinks every file still registered, removes the folders (the last
// registered first, when empty) and then lets the signal end the program as it would have. The
// names live in fixed storage, since a handler may neither allocate nor lock. On Windows, where a
// console's Ctrl+C runs on a thread of its own, nothing is installed.
#pragma once

#include <cstddef>
#include <filesystem>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace interrupt_cleanup {

// SIGINT, SIGTERM and SIGHUP.
constexpr std::size_t kHandledSignals = 3;

// The handlers, installed while one lives; the earlier ones are put back when it ends.
class Handlers {
 public:
  Handlers();
  ~Handlers();
  Handlers(const Handlers&) = delete;
  Handlers& operator=(const Handlers&) = delete;

#if !defined(_WIN32)
 private:
  struct sigaction earlier_[kHandledSignals];
#endif
};

// A file to unlink or a folder to remove on a signal, for as long as the Registration lives.
// Throws PackError when the storage is full or the path too long for it.
class Registration {
 public:
  enum class Kind { kFile, kFolder };
  Registration(const std::filesystem::path& path, Kind kind);
  ~Registration();
  Registration(Registration&& other) noexcept;
  Registration& operator=(Registration&&) = delete;
  Registration(const Registration&) = delete;

 private:
  std::size_t slot_;
};

// Holds the signals back while alive: one that arrives meanwhile is taken when it ends, so
// that a run of renames is never cut in the middle.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
#if !defined(_WIN32)
  sigset_t saved_;
#endif
};

}  // namespace interrupt_cleanup
