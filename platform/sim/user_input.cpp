/*
 * Turns a user's actions on a simulated window into focus changes, new text and messages. Each
 * action first checks its target and, if it refuses, returns false with nothing changed. Typing
 * takes effect at once, with EN_CHANGE sent to the parent, while clicks, closes and keys are
 * posted and wait for a message loop. Typing in UTF-16 runs the plain typing first and then stores
 * the wide text beside what the control kept.
 */
#include "platform/sim/user_input.h"

#include <algorithm>
#include <cstddef>

#include "base/code_page.h"
#include "platform/shell.h"
#include "platform/sim/machine.h"
#include "platform/sim/window_records.h"

namespace sim {

namespace {

// Converts one character of the machine's code page; a failed conversion gives an empty string,
// which KeptTypedText takes as a sign to keep the typed form.
std::u16string WideOfCharacter(const std::string& character) {
  char16_t wide[4] = {};
  const int units = winapi::MultiByteToWideChar(winapi::CP_ACP, 0, character.data(),
                                                static_cast<int>(character.size()), wide, 4);
  return std::u16string(wide, static_cast<std::size_t>(std::max(units, 0)));
}

// What an edit control holds in UTF-16 after `typed` was typed into it and `kept` (in the
// machine's code page) is what the control kept of it: cased and cut as the control left it,
// one character of `kept` for each of `typed`. A character that the code page lacks stands in
// `kept` as "?": there the typed character is kept as it was (not turned in case).
std::u16string KeptTypedText(const std::u16string& typed, const std::string& kept) {
  std::u16string wide;
  std::size_t unit = 0;
  // Walks both texts in step, `at` in bytes and `unit` in UTF-16 units, and stops at the shorter,
  // so what the control cut off is dropped. With code page 1252 and an upper-casing control, typed
  // "aЖb" kept as "A?B" gives "AЖB".
  for (std::size_t at = 0; at < kept.size() && unit < typed.size();) {
    const std::size_t length = CharacterLength(SystemCodePage(), kept, at);
    // A high surrogate opens a pair, and both halves stand for one kept character.
    const std::size_t units = typed[unit] >= 0xD800 && typed[unit] <= 0xDBFF ? 2 : 1;
    const std::string character = kept.substr(at, length);
    const std::u16string converted = WideOfCharacter(character);
    if (character == "?" || converted.empty()) {
      wide += typed.substr(unit, units);
    } else {
      wide += converted;
    }
    at += length;
    unit += units;
  }
  return wide;
}

}  // namespace

bool UserInput::Type(winapi::HWND window, int id, const std::string& text) {
  winapi::HWND edit = windows_.Child(window, id);
  const Window* control = windows_.Find(edit);
  if (!control || control->windowClass->kind != ClassKind::kEdit || !control->enabled ||
      !windows_.IsEnabled(window)) {
    return false;
  }
  windows_.SetFocus(edit);
  // SetFocus sends messages whose handlers may change windows, so the record is looked up again
  // and not carried over.
  control = windows_.Find(edit);
  std::string typed = controls_.TypedText(*control, text);
  windows_.SetText(edit, typed);
  // Sent, not posted: the parent has handled the change before Type returns.
  windows_.Send(window, winapi::WM_COMMAND,
                winapi::MAKEWPARAM(static_cast<winapi::WORD>(control->id), winapi::EN_CHANGE),
                reinterpret_cast<winapi::LPARAM>(edit));
  return true;
}

bool UserInput::TypeUnicode(winapi::HWND window, int id, const std::string& text,
                            const std::u16string& typed) {
  if (!Type(window, id, text)) return false;
  const winapi::HWND edit = windows_.Child(window, id);
  // Must follow Type, whose SetText clears the typed text.
  windows_.SetTypedText(edit, KeptTypedText(typed, windows_.Text(edit)));
  return true;
}

bool UserInput::Click(winapi::HWND window, int id) {
  winapi::HWND button = windows_.Child(window, id);
  const Window* control = windows_.Find(button);
  // IsVisible also looks at the parents, so a button in a hidden window cannot be clicked.
  if (!control || control->windowClass->kind != ClassKind::kButton || !control->enabled ||
      !windows_.IsVisible(button) || !windows_.IsEnabled(window)) {
    return false;
  }
  windows_.SetFocus(button);
  // The command goes to the parent window; the button's own procedure is not called.
  return windows_.Post(window, winapi::WM_COMMAND,
                       winapi::MAKEWPARAM(static_cast<winapi::WORD>(id), winapi::BN_CLICKED),
                       reinterpret_cast<winapi::LPARAM>(button));
}

bool UserInput::Close(winapi::HWND window) {
  const Window* target = windows_.Find(window);
  if (!target || !(target->style & winapi::WS_SYSMENU) || !target->enabled) return false;
  // Only asks to close: DefWindowProc turns this into WM_CLOSE, which the window may handle in its
  // own way.
  return windows_.Post(window, winapi::WM_SYSCOMMAND, winapi::SC_CLOSE, 0);
}

bool UserInput::Key(winapi::HWND window, winapi::WPARAM virtualKey) {
  if (!windows_.IsWindow(window) || !windows_.IsEnabled(window)) return false;
  const winapi::HWND focus = windows_.Focus();
  // Keys reach the focused control only when it lies in `window`; otherwise the window itself gets
  // them.
  const winapi::HWND target = focus && windows_.IsSelfOrChild(focus, window) ? focus : window;
  windows_.Post(target, winapi::WM_KEYDOWN, virtualKey, 1);
  // The character is the key code itself, with no shift state or layout applied. Tab (0x09) falls
  // outside the list and gives no WM_CHAR.
  if (virtualKey == winapi::VK_RETURN || virtualKey == winapi::VK_ESCAPE || virtualKey == '\b' ||
      (virtualKey >= 0x20 && virtualKey <= 0xFF)) {
    windows_.Post(target, winapi::WM_CHAR, virtualKey, 1);
  }
  windows_.Post(target, winapi::WM_KEYUP, virtualKey, static_cast<winapi::LPARAM>(0xC0000001u));
  return true;
}

}  // namespace sim
