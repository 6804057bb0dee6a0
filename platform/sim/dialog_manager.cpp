#include "platform/sim/dialog_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text_conversion.h"
#include "platform/sim/machine.h"
#include "platform/sim/resource_script.h"

namespace sim {

namespace {

constexpr winapi::DWORD kDialogModalFrame = 0x1;  // WS_EX_DLGMODALFRAME
constexpr winapi::DWORD kClientEdge = 0x200;      // WS_EX_CLIENTEDGE
constexpr int kStaticId = 0xFFFF;

bool SameClass(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// A template's UTF-16 text as an ANSI program's window holds it: in the system's code page,
// with "?" for each unit that the code page cannot hold (as a Japanese dialog shows on a
// Western Windows).
std::string AnsiTextOf(const std::u16string& text) {
  const CodePage codePage = SystemCodePage();
  try {
    return Utf16ToCodePage(text, codePage);
  } catch (const ConversionError&) {
  }
  std::string ansi;
  for (char16_t unit : text) {
    try {
      ansi += Utf16ToCodePage(std::u16string(1, unit), codePage);
    } catch (const ConversionError&) {
      ansi += '?';
    }
  }
  return ansi;
}

// Windows's MulDiv: value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

struct BoxButton {
  int id;
  const char* text;
};

std::vector<BoxButton> ButtonsOf(winapi::UINT type) {
  switch (type & winapi::MB_TYPEMASK) {
    case winapi::MB_OKCANCEL: return {{winapi::IDOK, "OK"}, {winapi::IDCANCEL, "Cancel"}};
    case winapi::MB_YESNOCANCEL:
      return {{winapi::IDYES, "&Yes"}, {winapi::IDNO, "&No"}, {winapi::IDCANCEL, "Cancel"}};
    case winapi::MB_YESNO: return {{winapi::IDYES, "&Yes"}, {winapi::IDNO, "&No"}};
    case winapi::MB_RETRYCANCEL: return {{winapi::IDRETRY, "&Retry"}, {winapi::IDCANCEL, "Cancel"}};
    default: return {{winapi::IDOK, "OK"}};
  }
}

// The text's size in pixels with the dialog font's average character width and line height.
void MeasureText(const std::string& text, int charWidth, int lineHeight, int& width, int& height) {
  int lines = 1, column = 0, widest = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      column = 0;
    } else if (c != '\r') {
      widest = std::max(widest, ++column);
    }
  }
  width = widest * charWidth;
  height = lines * lineHeight;
}

}  // namespace

DialogManager::DialogManager(WindowManager& windows, const Metrics& metrics)
    : windows_(windows), metrics_(metrics) {
  windows_.RegisterSystemClass(
      "#32770", ClassKind::kDialog,
      [this](winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
             winapi::LPARAM lParam) { return ClassProcedure(window, message, wParam, lParam); });
}

// The procedure of the dialog class: a message box's own, or the dialog procedure's with the
// default handling behind it.
winapi::LRESULT DialogManager::ClassProcedure(winapi::HWND window, winapi::UINT message,
                                              winapi::WPARAM wParam, winapi::LPARAM lParam) {
  return windows_.Find(window)->dialog.messageBox
             ? MessageBoxProcedure(window, message, wParam, lParam)
             : DialogProcedure(window, message, wParam, lParam);
}

winapi::RECT DialogManager::DialogUnitsToPixels(int x, int y, int width, int height) const {
  int left = MulDiv(x, metrics_.baseUnitX, 4);
  int top = MulDiv(y, metrics_.baseUnitY, 8);
  return {left, top, left + MulDiv(width, metrics_.baseUnitX, 4),
          top + MulDiv(height, metrics_.baseUnitY, 8)};
}

// The dialog window, placed as Windows places it: the template's position is the client
// area's, relative to the owner's client area, and the window is kept on the screen.
winapi::HWND DialogManager::BuildDialog(const NamedDialog& named, winapi::HWND owner) {
  const pe::Dialog& dialogTemplate = named.dialog;
  winapi::DWORD style = dialogTemplate.style;
  winapi::DWORD exStyle =
      dialogTemplate.exStyle | ((style & winapi::DS_MODALFRAME) ? kDialogModalFrame : 0);
  winapi::RECT client = DialogUnitsToPixels(dialogTemplate.x, dialogTemplate.y,
                                            dialogTemplate.width, dialogTemplate.height);
  winapi::RECT outer = windows_.OuterRect(client, style, exStyle);
  if (const Window* ownerWindow = windows_.Find(owner)) {
    winapi::POINT origin = windows_.ClientOrigin(*ownerWindow);
    outer = {outer.left + origin.x, outer.top + origin.y, outer.right + origin.x,
             outer.bottom + origin.y};
  }
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  int left = std::max(0, std::min<int>(outer.left, metrics_.screenWidth - width));
  int top = std::max(0, std::min<int>(outer.top, metrics_.screenHeight - height));
  winapi::HWND dialog = windows_.CreateWindow(
      exStyle, "#32770", AnsiTextOf(dialogTemplate.title), style & ~winapi::WS_VISIBLE,
      {left, top, left + width, top + height}, owner, 0, nullptr);
  if (!dialog) return nullptr;
  windows_.Find(dialog)->dialog.templateName = named.name;
  for (const pe::DialogControl& control : dialogTemplate.controls) {
    const std::string className = pe::ClassName(control.windowClass);
    winapi::RECT rect = DialogUnitsToPixels(control.x, control.y, control.width, control.height);
    winapi::DWORD style = control.style, exStyle = control.exStyle;
    if ((style & winapi::WS_BORDER) && SameClass(className, "EDIT")) {
      // As on Windows, a dialog's bordered edit field gets the sunken client edge instead.
      style &= ~winapi::WS_BORDER;
      exStyle |= kClientEdge;
    }
    if (!windows_.CreateWindow(exStyle, className, AnsiTextOf(control.text.text), style, rect,
                               dialog, control.id, nullptr)) {
      windows_.DestroyWindow(dialog);
      return nullptr;
    }
  }
  return dialog;
}

// WM_INITDIALOG with the first tab stop; TRUE from the procedure gives that control the focus.
void DialogManager::InitDialog(winapi::HWND dialog, winapi::LPARAM initParam) {
  winapi::HWND first = nullptr;
  for (winapi::HWND child : windows_.Find(dialog)->children) {
    const Window& control = *windows_.Find(child);
    if ((control.style & winapi::WS_TABSTOP) && control.visible && control.enabled) {
      first = child;
      break;
    }
  }
  winapi::LRESULT focusDefault = windows_.Send(dialog, winapi::WM_INITDIALOG,
                                               reinterpret_cast<winapi::WPARAM>(first), initParam);
  if (focusDefault && first && windows_.IsWindow(first)) windows_.SetFocus(first);
}

// After WM_INITDIALOG the owner is disabled, and a dialog with WS_VISIBLE shows unless it
// has ended already.
void DialogManager::ShowDialog(winapi::HWND dialog) {
  Window& window = *windows_.Find(dialog);
  if (Window* owner = windows_.Find(window.owner); owner && owner->enabled) {
    windows_.Enable(owner->handle, false);
    windows_.Find(dialog)->dialog.disabledWindows.push_back(owner->handle);
  }
  Window& shown = *windows_.Find(dialog);
  if (!shown.dialog.ended && (shown.style & winapi::WS_VISIBLE)) windows_.Show(shown);
}

void DialogManager::ReenableWindows(Window& window) {
  std::vector<winapi::HWND> disabled;
  disabled.swap(window.dialog.disabledWindows);
  for (winapi::HWND handle : disabled) windows_.Enable(handle, true);
}

winapi::INT_PTR DialogManager::DialogBox(const NamedDialog& dialogTemplate, winapi::HWND owner,
                                         winapi::DLGPROC dialogProc, winapi::LPARAM initParam) {
  winapi::HWND dialog = BuildDialog(dialogTemplate, owner);
  if (!dialog) return -1;
  Window& window = *windows_.Find(dialog);
  window.dialog.dialogProc = dialogProc;
  bool visible = (dialogTemplate.dialog.style & winapi::WS_VISIBLE) != 0;
  InitDialog(dialog, initParam);
  if (!windows_.IsWindow(dialog)) return 0;
  if (visible) windows_.Find(dialog)->style |= winapi::WS_VISIBLE;
  ShowDialog(dialog);
  return RunModalLoop(dialog);
}

winapi::INT_PTR DialogManager::RunModalLoop(winapi::HWND dialog) {
  windows_.Find(dialog)->dialog.inModalLoop = true;
  for (;;) {
    const Window* window = windows_.Find(dialog);
    if (!window) return 0;  // destroyed by someone else
    if (window->dialog.ended) break;
    winapi::MSG message{};
    if (windows_.TakeMessage(message, nullptr, 0, 0, true) ||
        windows_.PaintMessage(message, nullptr)) {
      if (message.message == winapi::WM_QUIT) {
        windows_.Post(nullptr, winapi::WM_QUIT, message.wParam, 0);
        break;
      }
      if (!DialogKeys(dialog, message)) windows_.Dispatch(message);
      continue;
    }
    AskOperator(dialog);
  }
  Window& ended = *windows_.Find(dialog);
  ended.dialog.inModalLoop = false;
  winapi::INT_PTR result = ended.dialog.result;
  ReenableWindows(ended);
  windows_.DestroyWindow(dialog);
  return result;
}

// The keyboard handling of a dialog's loop: ENTER presses the default button, ESC Cancel.
bool DialogManager::DialogKeys(winapi::HWND dialog, const winapi::MSG& message) {
  if (!windows_.IsSelfOrChild(message.hwnd, dialog)) return false;
  if (message.message == winapi::WM_CHAR) return message.wParam == '\r' || message.wParam == 0x1B;
  if (message.message != winapi::WM_KEYDOWN) return false;
  if (message.wParam == winapi::VK_RETURN) {
    PressButton(dialog, DefaultButton(dialog));
    return true;
  }
  if (message.wParam == winapi::VK_ESCAPE) {
    PressButton(dialog, winapi::IDCANCEL);
    return true;
  }
  return false;
}

// The push button with the focus, else the dialog's default (DM_GETDEFID), else IDOK.
int DialogManager::DefaultButton(winapi::HWND dialog) {
  const Window* focused = windows_.Find(windows_.Focus());
  if (focused && focused->parent == dialog && focused->windowClass->kind == ClassKind::kButton &&
      (focused->style & winapi::BS_TYPEMASK) <= winapi::BS_DEFPUSHBUTTON) {
    return focused->id;
  }
  winapi::LRESULT defId = windows_.Send(dialog, winapi::DM_GETDEFID, 0, 0);
  if (winapi::HIWORD(static_cast<std::uintptr_t>(defId)) == winapi::DC_HASDEFID) {
    return winapi::LOWORD(static_cast<std::uintptr_t>(defId));
  }
  return winapi::IDOK;
}

void DialogManager::PressButton(winapi::HWND dialog, int id) {
  winapi::HWND button = windows_.Child(dialog, id);
  if (button && !windows_.IsEnabled(button)) return;
  windows_.Send(dialog, winapi::WM_COMMAND,
                winapi::MAKEWPARAM(static_cast<winapi::WORD>(id), winapi::BN_CLICKED),
                reinterpret_cast<winapi::LPARAM>(button));
}

std::string DialogManager::Describe(winapi::HWND handle) const {
  const Window* window = windows_.Find(handle);
  if (!window) return "a window that no longer exists";
  if (window->dialog.messageBox) {
    std::string text;
    for (winapi::HWND child : window->children) {
      if (windows_.Find(child)->id == kStaticId) text = windows_.Find(child)->text;
    }
    return "the message box \"" + window->text + "\" (\"" + text + "\")";
  }
  return "the dialog \"" + window->text + "\" (template \"" + window->dialog.templateName + "\")";
}

// The loop is idle: the operator may act; when it does nothing, nothing can ever happen.
void DialogManager::AskOperator(winapi::HWND dialog) {
  const std::size_t queued = windows_.QueuedMessages();
  const std::uint64_t before = windows_.ScreenChanges();
  const bool acted = windows_.OfferScreen();
  if (acted && (windows_.QueuedMessages() != queued || windows_.ScreenChanges() != before ||
                windows_.WindowsToPaint() > 0)) {
    return;
  }
  const std::string waiting = Describe(dialog);
  Operator* const user = windows_.CurrentOperator();
  if (user) user->Stuck(windows_.Snapshot(), waiting);
  std::fprintf(stderr, "simulated Windows: %s waits for input that never comes (%s)\n",
               waiting.c_str(), user ? "the operator did nothing" : "no operator is installed");
  std::abort();
}

bool DialogManager::EndDialog(winapi::HWND dialog, winapi::INT_PTR result) {
  Window* window = windows_.Find(dialog);
  if (!window || window->windowClass->kind != ClassKind::kDialog) return false;
  if (window->dialog.ended || window->destroying) return true;
  window->dialog.ended = true;
  window->dialog.result = result;
  ReenableWindows(*window);
  windows_.Hide(*windows_.Find(dialog));
  return true;
}

winapi::LRESULT DialogManager::DialogProcedure(winapi::HWND dialog, winapi::UINT message,
                                               winapi::WPARAM wParam, winapi::LPARAM lParam) {
  winapi::DLGPROC procedure = windows_.Find(dialog)->dialog.dialogProc;
  winapi::INT_PTR handled = procedure ? procedure(dialog, message, wParam, lParam) : 0;
  if (handled || !windows_.IsWindow(dialog)) return handled;
  return DefDialogProc(dialog, message, wParam, lParam);
}

// What the dialog manager does with a message that the dialog procedure left alone.
winapi::LRESULT DialogManager::DefDialogProc(winapi::HWND dialog, winapi::UINT message,
                                             winapi::WPARAM wParam, winapi::LPARAM lParam) {
  switch (message) {
    case winapi::WM_INITDIALOG: return 0;
    case winapi::DM_GETDEFID:
      for (winapi::HWND child : windows_.Find(dialog)->children) {
        const Window& control = *windows_.Find(child);
        if (control.windowClass->kind == ClassKind::kButton &&
            (control.style & winapi::BS_TYPEMASK) == winapi::BS_DEFPUSHBUTTON) {
          return static_cast<winapi::LRESULT>(
              winapi::MAKEWPARAM(static_cast<winapi::WORD>(control.id), winapi::DC_HASDEFID));
        }
      }
      return 0;
    case winapi::WM_CLOSE: {
      // The close box: the Cancel command, unless a Cancel button is there and disabled.
      winapi::HWND cancel = windows_.Child(dialog, winapi::IDCANCEL);
      if (cancel && !windows_.IsEnabled(cancel)) return 0;
      windows_.Post(dialog, winapi::WM_COMMAND,
                    winapi::MAKEWPARAM(winapi::IDCANCEL, winapi::BN_CLICKED),
                    reinterpret_cast<winapi::LPARAM>(cancel));
      return 0;
    }
    default: return windows_.DefWindowProc(dialog, message, wParam, lParam);
  }
}

winapi::LRESULT DialogManager::MessageBoxProcedure(winapi::HWND box, winapi::UINT message,
                                                   winapi::WPARAM wParam, winapi::LPARAM lParam) {
  if (message == winapi::DM_GETDEFID) {
    return static_cast<winapi::LRESULT>(
        winapi::MAKEWPARAM(static_cast<winapi::WORD>(windows_.Find(box)->dialog.buttons.front()),
                           winapi::DC_HASDEFID));
  }
  if (message != winapi::WM_COMMAND) return DefDialogProc(box, message, wParam, lParam);
  const std::vector<int>& buttons = windows_.Find(box)->dialog.buttons;
  int id = winapi::LOWORD(wParam);
  bool present = std::find(buttons.begin(), buttons.end(), id) != buttons.end();
  if (present) {
    EndDialog(box, id);
  } else if (id == winapi::IDCANCEL && buttons.size() == 1 && buttons[0] == winapi::IDOK) {
    EndDialog(box, winapi::IDOK);  // ESC and the close box of a box with only OK
  }
  return 0;
}

winapi::HWND DialogManager::BuildMessageBox(winapi::HWND owner, const std::string& text,
                                            const std::string& caption, winapi::UINT type) {
  constexpr int kMargin = 12, kButtonWidth = 75, kButtonHeight = 23, kGap = 6;
  std::vector<BoxButton> buttons = ButtonsOf(type);
  int textWidth = 0, textHeight = 0;
  MeasureText(text, metrics_.baseUnitX, metrics_.baseUnitY, textWidth, textHeight);
  int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
  int clientWidth = std::max(textWidth, buttonsWidth) + 2 * kMargin;
  int clientHeight = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
  winapi::DWORD style =
      winapi::WS_POPUP | winapi::WS_CAPTION | winapi::WS_SYSMENU | winapi::DS_MODALFRAME;
  winapi::RECT outer =
      windows_.OuterRect({0, 0, clientWidth, clientHeight}, style, kDialogModalFrame);
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  int left = std::max(0, metrics_.screenWidth / 2 - width / 2);
  int top = std::max(0, metrics_.screenHeight / 2 - height / 2);
  winapi::HWND box =
      windows_.CreateWindow(kDialogModalFrame, "#32770", caption, style,
                            {left, top, left + width, top + height}, owner, 0, nullptr);
  if (!box) return nullptr;
  Window& window = *windows_.Find(box);
  window.dialog.messageBox = true;
  for (const BoxButton& button : buttons) window.dialog.buttons.push_back(button.id);
  windows_.CreateWindow(0, "STATIC", text, winapi::WS_CHILD | winapi::WS_VISIBLE | winapi::SS_LEFT,
                        {kMargin, kMargin, kMargin + textWidth, kMargin + textHeight}, box,
                        kStaticId, nullptr);
  int x = (clientWidth - buttonsWidth) / 2, y = clientHeight - kMargin - kButtonHeight;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    winapi::DWORD buttonStyle = winapi::WS_CHILD | winapi::WS_VISIBLE | winapi::WS_TABSTOP |
                                (i == 0 ? winapi::BS_DEFPUSHBUTTON : winapi::BS_PUSHBUTTON);
    windows_.CreateWindow(0, "BUTTON", buttons[i].text, buttonStyle,
                          {x, y, x + kButtonWidth, y + kButtonHeight}, box, buttons[i].id, nullptr);
    x += kButtonWidth + kGap;
  }
  return box;
}

int DialogManager::MessageBox(winapi::HWND owner, const std::string& text,
                              const std::string& caption, winapi::UINT type) {
  if (owner && !windows_.IsWindow(owner)) owner = nullptr;
  winapi::HWND box = BuildMessageBox(owner, text, caption, type);
  if (!box) return 0;
  // The owner, or with MB_TASKMODAL every top-level window of the thread, waits for the box.
  if (type & winapi::MB_TASKMODAL) {
    const std::vector<winapi::HWND> others = windows_.TopLevelWindows();
    for (winapi::HWND window : others) {
      if (window != box && windows_.IsEnabled(window)) {
        windows_.Enable(window, false);
        windows_.Find(box)->dialog.disabledWindows.push_back(window);
      }
    }
  }
  windows_.Find(box)->style |= winapi::WS_VISIBLE;
  ShowDialog(box);
  windows_.SetFocus(windows_.Child(box, windows_.Find(box)->dialog.buttons.front()));
  return static_cast<int>(RunModalLoop(box));
}

}  // namespace sim
