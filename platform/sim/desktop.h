// The desktop of the simulated Windows: what user32 is, composed of its parts, each in its own
// files:
//   metrics   the system metrics and dialog base units (system_metrics.h)
//   windows   window classes, the window tree, focus, painting, the message queue and the
//             operator that idle loops ask (window_manager.h)
//   controls  the system's controls BUTTON, EDIT and STATIC (controls.h)
//   dialogs   dialogs from templates, message boxes and their modal loops (dialog_manager.h)
//   input     the user's mouse and keyboard, through which the operator acts (user_input.h)
// The winapi functions of windowing.h (user32.cpp) call the part that does the work; tests use
// the few calls below, and the parts themselves.
#pragma once

#include <cstdint>

#include "platform/sim/controls.h"
#include "platform/sim/dialog_manager.h"
#include "platform/sim/drawing.h"
#include "platform/sim/operator.h"
#include "platform/sim/system_metrics.h"
#include "platform/sim/user_input.h"
#include "platform/sim/window_manager.h"

namespace sim {

class Desktop {
 public:
  explicit Desktop(Drawing& drawing)
      : windows(metrics, drawing),
        controls(windows, metrics),
        dialogs(windows, metrics),
        input(windows, controls) {}
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // What tests set: the screen size (1024 x 768 at start) and the other metrics.
  Metrics metrics;
  WindowManager windows;
  Controls controls;
  DialogManager dialogs;
  UserInput input;

  void SetScreenSize(int width, int height) {
    metrics.screenWidth = width;
    metrics.screenHeight = height;
  }
  // The operator that the message loops ask when they are idle, acting through `input`; not
  // owned. nullptr: none.
  void SetOperator(Operator* op) { windows.SetOperator(op, input); }
  // What the operator sees: the visible top-level windows, topmost first.
  Screen Snapshot() const { return windows.Snapshot(); }
  // Messages posted and not yet taken.
  std::size_t QueuedMessages() const { return windows.QueuedMessages(); }
  // PeekMessageA calls so far: how often the program looked at the queue.
  std::uint64_t PeekCalls() const { return windows.PeekCalls(); }
  // Windows that exist, controls included.
  int WindowCount() const { return windows.WindowCount(); }
};

}  // namespace sim
