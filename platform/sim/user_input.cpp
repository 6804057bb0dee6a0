#include "platform/sim/user_input.h"

#include "platform/sim/window_records.h"

namespace sim {

bool UserInput::Type(winapi::HWND window, int id, const std::string& text) {
  winapi::HWND edit = windows_.Child(window, id);
  const Window* control = windows_.Find(edit);
  if (!control || control->windowClass->kind != ClassKind::kEdit || !control->enabled ||
      !windows_.IsEnabled(window)) {
    return false;
  }
  windows_.SetFocus(edit);
  control = windows_.Find(edit);
  std::string typed = controls_.TypedText(*control, text);
  windows_.SetText(edit, typed);
  windows_.Send(window, winapi::WM_COMMAND,
                winapi::MAKEWPARAM(static_cast<winapi::WORD>(control->id), winapi::EN_CHANGE),
                reinterpret_cast<winapi::LPARAM>(edit));
  return true;
}

bool UserInput::Click(winapi::HWND window, int id) {
  winapi::HWND button = windows_.Child(window, id);
  const Window* control = windows_.Find(button);
  if (!control || control->windowClass->kind != ClassKind::kButton || !control->enabled ||
      !windows_.IsVisible(button) || !windows_.IsEnabled(window)) {
    return false;
  }
  windows_.SetFocus(button);
  return windows_.Post(window, winapi::WM_COMMAND,
                       winapi::MAKEWPARAM(static_cast<winapi::WORD>(id), winapi::BN_CLICKED),
                       reinterpret_cast<winapi::LPARAM>(button));
}

bool UserInput::Close(winapi::HWND window) {
  const Window* target = windows_.Find(window);
  if (!target || !(target->style & winapi::WS_SYSMENU) || !target->enabled) return false;
  return windows_.Post(window, winapi::WM_SYSCOMMAND, winapi::SC_CLOSE, 0);
}

bool UserInput::Key(winapi::HWND window, winapi::WPARAM virtualKey) {
  if (!windows_.IsWindow(window) || !windows_.IsEnabled(window)) return false;
  const winapi::HWND focus = windows_.Focus();
  const winapi::HWND target = focus && windows_.IsSelfOrChild(focus, window) ? focus : window;
  windows_.Post(target, winapi::WM_KEYDOWN, virtualKey, 1);
  if (virtualKey == winapi::VK_RETURN || virtualKey == winapi::VK_ESCAPE || virtualKey == '\b' ||
      (virtualKey >= 0x20 && virtualKey <= 0xFF)) {
    windows_.Post(target, winapi::WM_CHAR, virtualKey, 1);
  }
  windows_.Post(target, winapi::WM_KEYUP, virtualKey, static_cast<winapi::LPARAM>(0xC0000001u));
  return true;
}

}  // namespace sim
