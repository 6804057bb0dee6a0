#include "tools/pack/interrupt_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "tools/pack/packed_setup.h"

namespace interrupt_cleanup {
namespace {

// Enough for extract's main program and 255 files, and pack's volumes and setup program.
constexpr std::size_t kSlots = 272;
constexpr std::size_t kMaxPath = 4096;

// used: 0 free, 1 a file, 2 a folder.
struct Slot {
  volatile std::sig_atomic_t used;
  char path[kMaxPath];
};

// The one piece of state that a signal handler can reach: it must be a global.
Slot slots[kSlots];

#if !defined(_WIN32)
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
static_assert(std::size(kSignals) == kHandledSignals);

extern "C" void RemoveAndEnd(int signal) {
  for (const Slot& slot : slots) {
    if (slot.used == 1) ::unlink(slot.path);
  }
  for (std::size_t i = kSlots; i-- > 0;) {
    if (slots[i].used == 2) ::rmdir(slots[i].path);
  }
  // SA_RESETHAND put the default action back; the signal is blocked until this returns.
  ::raise(signal);
}

sigset_t TheSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}
#endif

}  // namespace

Handlers::Handlers() {
#if !defined(_WIN32)
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_flags = SA_RESETHAND;
  action.sa_mask = TheSignals();
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &action, &earlier_[i]);
#endif
}

Handlers::~Handlers() {
#if !defined(_WIN32)
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &earlier_[i], nullptr);
#endif
}

Registration::Registration(const std::filesystem::path& path, Kind kind) {
  const std::string text = path.string();
  if (text.size() >= kMaxPath) throw PackError("the path " + text + " is too long");
  for (slot_ = 0; slot_ < kSlots && slots[slot_].used; ++slot_) {
  }
  if (slot_ == kSlots) throw PackError("too many files to write at once");
  std::memcpy(slots[slot_].path, text.c_str(), text.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[slot_].used = kind == Kind::kFile ? 1 : 2;
}

Registration::~Registration() {
  if (slot_ < kSlots) slots[slot_].used = 0;
}

Registration::Registration(Registration&& other) noexcept : slot_(other.slot_) {
  other.slot_ = kSlots;
}

SignalsHeld::SignalsHeld() {
#if !defined(_WIN32)
  sigset_t set = TheSignals();
  sigprocmask(SIG_BLOCK, &set, &saved_);
#endif
}

SignalsHeld::~SignalsHeld() {
#if !defined(_WIN32)
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
#endif
}

}  // namespace interrupt_cleanup
