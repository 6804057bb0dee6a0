// The user's mouse and keyboard in the simulated Windows: the Input (operator.h) through which
// the operator types, clicks, closes windows and presses keys. Each call checks what a user
// could do on the screen (an enabled control of an enabled window) and sets off what Windows
// would: a posted message, or for typing the edit control's new text and EN_CHANGE.
#pragma once

#include <string>

#include "platform/sim/controls.h"
#include "platform/sim/operator.h"
#include "platform/sim/window_manager.h"

namespace sim {

class UserInput final : public Input {
 public:
  UserInput(WindowManager& windows, const Controls& controls)
      : windows_(windows), controls_(controls) {}
  UserInput(const UserInput&) = delete;
  UserInput& operator=(const UserInput&) = delete;

  bool Type(winapi::HWND window, int id, const std::string& text) override;
  bool TypeUnicode(winapi::HWND window, int id, const std::string& text,
                   const std::u16string& typed) override;
  bool Click(winapi::HWND window, int id) override;
  bool Close(winapi::HWND window) override;
  bool Key(winapi::HWND window, winapi::WPARAM virtualKey) override;

 private:
  WindowManager& windows_;
  const Controls& controls_;
};

}  // namespace sim
