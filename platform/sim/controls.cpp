#include "platform/sim/controls.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/paths.h"
#include "platform/sim/machine.h"

namespace sim {

namespace {

// Keeps the text of edit controls and turns the operator's typing, clicks, close requests and keys
// into window messages. Typing changes the text at once and sends EN_CHANGE, so the dialog has
// reacted before the call returns; clicks, closes and keys are posted and wait for a message loop
// to take them. Text set by WM_SETTEXT and typed text both take the control's case style, but only
// typed text is cut to the visible width.
constexpr winapi::DWORD kClientEdge = 0x200;  // WS_EX_CLIENTEDGE: a 2-pixel sunken edge
constexpr int kEditMargin = 1;                // between the border and the text

// The whole text in the control's case, as CharUpperBuffA and CharLowerBuffA turn the
// letters of the system's code page: a double-byte character typed byte by byte is whole
// only here, so the text is turned as a whole, never a byte alone.
std::string CasedText(const std::string& text, winapi::DWORD style) {
  if (style & winapi::ES_UPPERCASE) return UpperCase(text, SystemCodePage());
  if (style & winapi::ES_LOWERCASE) return LowerCase(text, SystemCodePage());
  return text;
}

}  // namespace

Controls::Controls(WindowManager& windows, const Metrics& metrics)
    : windows_(windows), metrics_(metrics) {
  windows_.RegisterSystemClass("BUTTON", ClassKind::kButton, {});
  windows_.RegisterSystemClass(
      "EDIT", ClassKind::kEdit,
      [this](winapi::HWND edit, winapi::UINT message, winapi::WPARAM wParam,
             winapi::LPARAM lParam) { return EditProcedure(edit, message, wParam, lParam); });
  windows_.RegisterSystemClass("STATIC", ClassKind::kStatic, {});
}

std::string Controls::TypedText(const Window& edit, const std::string& text) const {
  return FittedText(edit, CasedText(text, edit.style));
}

// Without ES_AUTOHSCROLL, typed text stops where the visible width is full.
std::string Controls::FittedText(const Window& edit, const std::string& text) const {
  if (edit.style & winapi::ES_AUTOHSCROLL) return text;
  int border = (edit.exStyle & kClientEdge) ? 2 : (edit.style & winapi::WS_BORDER) ? 1 : 0;
  int inner = (edit.rect.right - edit.rect.left) - 2 * (border + kEditMargin);
  std::size_t room = inner > 0 ? static_cast<std::size_t>(inner / metrics_.baseUnitX) : 0;
  return text.substr(0, std::min(room, text.size()));
}

winapi::LRESULT Controls::EditProcedure(winapi::HWND edit, winapi::UINT message,
                                        winapi::WPARAM wParam, winapi::LPARAM lParam) {
  Window& window = *windows_.Find(edit);
  if (message == winapi::WM_SETTEXT) {
    // The whole text is kept; the case style applies to it as to typing.
    windows_.SetText(edit,
                     CasedText(lParam ? reinterpret_cast<const char*>(lParam) : "", window.style));
    return winapi::TRUE;
  }
  if (message != winapi::WM_CHAR) return windows_.DefWindowProc(edit, message, wParam, lParam);
  std::string text = window.text;
  if (wParam == '\b') {
    text = WithoutLastCharacter(text, SystemCodePage());
  } else if (wParam >= 0x20 && wParam <= 0xFF) {
    const std::string typed =
        CasedText(text + static_cast<char>(wParam), window.style).substr(text.size());
    if (FittedText(window, text + typed).size() == text.size()) return 0;  // no room
    text += typed;
  } else {
    return 0;
  }
  windows_.SetText(edit, text);
  windows_.Send(window.parent, winapi::WM_COMMAND,
                winapi::MAKEWPARAM(static_cast<winapi::WORD>(window.id), winapi::EN_CHANGE),
                reinterpret_cast<winapi::LPARAM>(edit));
  return 0;
}

}  // namespace sim
