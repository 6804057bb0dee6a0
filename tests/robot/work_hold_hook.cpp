// robot_hold.dll: the hook that holds each working page of the program at the start of its
// work until the robot lets it go (tests/robot/work_hold.h). The robot loads it, and Windows
// loads it into the program when the hook is first called there.
#include "pages/join_page.h"  // WM_STARTWORK, before <windows.h> turns TRUE into a macro

#include "tests/robot/work_hold.h"

namespace {

HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&OwnModule), &module);
  return module;
}

// Tells the robot that the program is held and waits until it lets it go.
void HoldForRobot() {
  const DWORD self = GetCurrentProcessId();
  const work_hold::Event held = work_hold::Event::Open(work_hold::kHeld, self);
  const work_hold::Event release = work_hold::Event::Open(work_hold::kRelease, self);
  if (!held || !release) return;
  SetEvent(held.Get());
  WaitForSingleObject(release.Get(), INFINITE);
}

LRESULT CALLBACK HoldAtWorkStart(int code, WPARAM removal, LPARAM message) {
  const MSG* taken = reinterpret_cast<const MSG*>(message);
  if (code == HC_ACTION && removal == PM_REMOVE && taken->message == WM_STARTWORK) HoldForRobot();
  return CallNextHookEx(nullptr, code, removal, message);
}

}  // namespace

extern "C" __declspec(dllexport) HHOOK SetWorkHoldHook(DWORD threadId) {
  return SetWindowsHookExA(WH_GETMESSAGE, HoldAtWorkStart, OwnModule(), threadId);
}
