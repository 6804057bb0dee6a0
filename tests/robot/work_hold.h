// The robot's hold on the working pages of the setup program, as the robot (robot.cpp) and its
// hook (work_hold_hook.cpp, built as robot_hold.dll and run inside the program) share it.
//
// A working page lasts as long as its work, which under Wine can be a few milliseconds: a
// robot that looks every so often may never see it. So the robot hooks the program's thread
// (WH_GETMESSAGE): when the thread takes WM_STARTWORK from its queue, the page is on the
// screen and its work is about to begin, and the hook signals the event "held" and waits for
// the event "release". The robot looks at the held page, posts what its step does and lets
// the program go on; what it posted is taken by the page's pump, while the page works.
// Both events are auto-reset and named after the program's process id; without them (no
// robot) the hook holds nothing.
#pragma once

#include <windows.h>

#include <cstdio>

namespace work_hold {

// What the hook DLL exports for the robot: sets the hook on the thread threadId and gives it
// (nullptr when it cannot be set).
using SetHookFunction = HHOOK (*)(DWORD threadId);
constexpr const char* kSetHookName = "SetWorkHoldHook";
constexpr const char* kDllName = "robot_hold.dll";

// "robot-hold-held-1234" for what "held" and process 1234.
struct EventName {
  EventName(const char* what, DWORD processId) {
    std::snprintf(text, sizeof text, "robot-hold-%s-%lu", what,
                  static_cast<unsigned long>(processId));
  }
  char text[64];
};

// An owned event handle: made or opened by name, closed at destruction.
class Event {
 public:
  explicit Event(HANDLE handle) : handle_(handle) {}
  ~Event() {
    if (handle_) CloseHandle(handle_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  static Event Make(const char* what, DWORD processId) {
    return Event(CreateEventA(nullptr, FALSE, FALSE, EventName(what, processId).text));
  }
  static Event Open(const char* what, DWORD processId) {
    return Event(
        OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, EventName(what, processId).text));
  }

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_;
};

constexpr const char* kHeld = "held";
constexpr const char* kRelease = "release";

}  // namespace work_hold
