// The guard value of GCC's stack protection (-fstack-protector-strong) and what happens when a
// function finds it overwritten, for the programs of the Windows build.
//
// GCC's own (libssp) seeds the guard through advapi32's CryptGenRandom, a DLL the setup
// program must not import for it. This one is seeded from kernel32 alone, as Windows'
// compilers seed theirs: the time, the process and thread ids, the performance counter and
// an address on the stack (which ASLR moves). Defined here, it takes libssp's place in every
// program that links the platform layer.
#include <cstdint>

#include <windows.h>

namespace {

// STATUS_STACK_BUFFER_OVERRUN, the exit code Windows reports for a broken stack guard.
constexpr UINT kStackBufferOverrun = 0xC0000409u;

}  // namespace

extern "C" {

// Not zero before the seeding either, so that a check made that early is still a check.
std::uintptr_t __stack_chk_guard = static_cast<std::uintptr_t>(0x2F6B1D93E5A4C78Eull);

// A function's guard was overwritten: its frame, and with it the return address, cannot be
// trusted, so the process ends at once, running no handler and no destructor.
[[noreturn]] void __stack_chk_fail() {
  ::TerminateProcess(::GetCurrentProcess(), kStackBufferOverrun);
  __builtin_trap();
}

}  // extern "C"

namespace {

// Runs among the first constructors, while only the C runtime's start-up frames (which are
// not protected) are active: a protected frame active across the change would see a guard
// it did not save.
__attribute__((constructor(101), no_stack_protector)) void SeedStackGuard() {
  FILETIME time;
  ::GetSystemTimeAsFileTime(&time);
  LARGE_INTEGER counter;
  ::QueryPerformanceCounter(&counter);
  std::uint64_t seed = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) ^ time.dwLowDateTime;
  seed ^= static_cast<std::uint64_t>(::GetCurrentProcessId()) << 16;
  seed ^= static_cast<std::uint64_t>(::GetCurrentThreadId()) << 40;
  seed ^= static_cast<std::uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15ull;
  seed ^= reinterpret_cast<std::uintptr_t>(&counter);
  seed ^= seed >> 29;
  std::uintptr_t guard = static_cast<std::uintptr_t>(seed ^ (seed >> 32));
  // A guard with a zero byte at the bottom also stops string copies that read it back.
  guard &= ~static_cast<std::uintptr_t>(0xFF);
  if (guard == 0) guard = static_cast<std::uintptr_t>(0x2F6B1D93E5A4C700ull);
  __stack_chk_guard = guard;
}

}  // namespace
