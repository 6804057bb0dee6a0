// The system's controls (edit fields, buttons, static texts) and the operator's input.
#include <cstring>

#include "platform/sim/desktop.h"
#include "platform/sim/desktop_window.h"

namespace sim {

namespace {

// Keeps the text of edit controls and turns the operator's typing, clicks, close requests and keys
// into window messages. Typing changes the text at once and sends EN_CHANGE, so the dialog has
// reacted before the call returns; clicks, closes and keys are posted and wait for a message loop
// to take them. Text set by WM_SETTEXT and typed text both take the control's case style, but only
// typed text is cut to the visible width.
constexpr winapi::DWORD kClientEdge = 0x200;  // WS_EX_CLIENTEDGE: a 2-pixel sunken edge
constexpr int kEditMargin = 1;                // between the border and the text

// Letters of the ANSI code page (Windows-1252) in upper or lower case, as CharUpperBuffA and
// CharLowerBuffA give them.
char UpperAnsi(char c) {
  // A plain char may be signed, and accented letters would then compare as negative numbers
  // without this cast.
  auto u = static_cast<unsigned char>(c);
  // These letters lie 0x20 above their capitals, so 0xE9 gives 0xC9; 0xF7 is the division sign and
  // has no case.
  if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
    u = static_cast<unsigned char>(u - 0x20);
  else if (u == 0x9A || u == 0x9C || u == 0x9E)
    u = static_cast<unsigned char>(u - 0x10);
  else if (u == 0xFF)
    u = 0x9F;
  return static_cast<char>(u);
}

char LowerAnsi(char c) {
  auto u = static_cast<unsigned char>(c);
  // 0xD7 is the multiplication sign, so it stays as it is although it lies among the capitals.
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
    u = static_cast<unsigned char>(u + 0x20);
  else if (u == 0x8A || u == 0x8C || u == 0x8E)
    u = static_cast<unsigned char>(u + 0x10);
  else if (u == 0x9F)
    u = 0xFF;
  return static_cast<char>(u);
}

// Upper case wins when the style carries both bits; with neither, the text comes back unchanged.
std::string CasedText(std::string text, winapi::DWORD style) {
  for (char& c : text) {
    if (style & winapi::ES_UPPERCASE)
      c = UpperAnsi(c);
    else if (style & winapi::ES_LOWERCASE)
      c = LowerAnsi(c);
  }
  return text;
}

}  // namespace

// Without ES_AUTOHSCROLL, typed text stops where the visible width is full.
std::string Desktop::FittedText(const Window& edit, const std::string& text) const {
  if (edit.style & winapi::ES_AUTOHSCROLL) return text;
  int border = (edit.exStyle & kClientEdge) ? 2 : (edit.style & winapi::WS_BORDER) ? 1 : 0;
  // A 100-pixel field with the client edge has 100 - 2 * (2 + 1) = 94 pixels inside, and 94 / 6
  // leaves room for 15 characters.
  int inner = (edit.rect.right - edit.rect.left) - 2 * (border + kEditMargin);
  std::size_t room = inner > 0 ? static_cast<std::size_t>(inner / metrics.baseUnitX) : 0;
  return text.substr(0, std::min(room, text.size()));
}

winapi::LRESULT Desktop::EditProcedure(winapi::HWND edit, winapi::UINT message,
                                       winapi::WPARAM wParam, winapi::LPARAM lParam) {
  // The window must exist: CallProcedure has looked it up before it comes here.
  Window& window = *Find(edit);
  if (message == winapi::WM_SETTEXT) {
    // The whole text is kept; the case style applies to it as to typing.
    SetText(edit, CasedText(lParam ? reinterpret_cast<const char*>(lParam) : "", window.style));
    return winapi::TRUE;
  }
  if (message != winapi::WM_CHAR) return DefWindowProc(edit, message, wParam, lParam);
  std::string text = window.text;
  if (wParam == '\b') {
    if (!text.empty()) text.pop_back();
  } else if (wParam >= 0x20 && wParam <= 0xFF) {
    std::string typed = CasedText(std::string(1, static_cast<char>(wParam)), window.style);
    if (FittedText(window, text + typed).size() == text.size()) return 0;  // no room
    text += typed;
  } else {
    return 0;
  }
  SetText(edit, text);
  Send(window.parent, winapi::WM_COMMAND,
       winapi::MAKEWPARAM(static_cast<winapi::WORD>(window.id), winapi::EN_CHANGE),
       reinterpret_cast<winapi::LPARAM>(edit));
  return 0;
}

bool Desktop::Type(winapi::HWND window, int id, const std::string& text) {
  winapi::HWND edit = DialogItem(window, id);
  const Window* control = Find(edit);
  if (!control || control->windowClass->kind != ClassKind::kEdit || !control->enabled ||
      !IsEnabled(window)) {
    return false;
  }
  SetFocus(edit);
  // The focus messages run window procedures, so the control is looked up again before its style
  // is read.
  control = Find(edit);
  std::string typed = FittedText(*control, CasedText(text, control->style));
  // The typed text replaces what the field held; it is not added to it.
  SetText(edit, typed);
  Send(window, winapi::WM_COMMAND,
       winapi::MAKEWPARAM(static_cast<winapi::WORD>(control->id), winapi::EN_CHANGE),
       reinterpret_cast<winapi::LPARAM>(edit));
  return true;
}

bool Desktop::Click(winapi::HWND window, int id) {
  winapi::HWND button = DialogItem(window, id);
  const Window* control = Find(button);
  if (!control || control->windowClass->kind != ClassKind::kButton || !control->enabled ||
      !IsVisible(button) || !IsEnabled(window)) {
    return false;
  }
  SetFocus(button);
  // Posting lets the button's command run from the message loop, not inside this call.
  return Post(window, winapi::WM_COMMAND,
              winapi::MAKEWPARAM(static_cast<winapi::WORD>(id), winapi::BN_CLICKED),
              reinterpret_cast<winapi::LPARAM>(button));
}

bool Desktop::Close(winapi::HWND window) {
  const Window* target = Find(window);
  if (!target || !(target->style & winapi::WS_SYSMENU) || !target->enabled) return false;
  return Post(window, winapi::WM_SYSCOMMAND, winapi::SC_CLOSE, 0);
}

bool Desktop::Key(winapi::HWND window, winapi::WPARAM virtualKey) {
  if (!IsWindow(window) || !IsEnabled(window)) return false;
  // Keys go to the focused control only when it belongs to this window; otherwise the window
  // itself gets them.
  winapi::HWND target = focus_ && IsSelfOrChild(focus_, window) ? focus_ : window;
  Post(target, winapi::WM_KEYDOWN, virtualKey, 1);
  if (virtualKey == winapi::VK_RETURN || virtualKey == winapi::VK_ESCAPE || virtualKey == '\b' ||
      (virtualKey >= 0x20 && virtualKey <= 0xFF)) {
    Post(target, winapi::WM_CHAR, virtualKey, 1);
  }
  // Repeat count 1 with bits 30 and 31 set: the key was down and is now released.
  Post(target, winapi::WM_KEYUP, virtualKey, static_cast<winapi::LPARAM>(0xC0000001u));
  return true;
}

}  // namespace sim
