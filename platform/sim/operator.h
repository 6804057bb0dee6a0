// The operator: the user of the simulated Windows. The message loops hand it the screen when
// they have nothing else to do, and it acts through the same input a user's mouse and keyboard
// give (typed text, clicked buttons, the close box, keys). The scenario player is one operator;
// a test may write its own.
//
// When it is asked:
//   - a modal loop (DialogBoxParamA, MessageBoxA) that finds no posted message and no window
//     to paint asks at every such idle turn;
//   - PeekMessageA that finds nothing waiting asks only when the screen changed since it last
//     asked (a window came, went or moved, a text changed, something was drawn), so that a
//     page pumping messages once per byte costs next to nothing while nothing changes.
// When a modal loop is idle and the operator did nothing (or no operator is installed), the
// program would wait forever: Stuck() is called, and when it returns the simulation prints a
// message naming the waiting window and aborts.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace sim {

// One control of a top-level window.
struct ControlView {
  winapi::HWND window = nullptr;
  int id = 0;             // the dialog item id (0xFFFF for the -1 of a template)
  std::string className;  // "BUTTON", "EDIT", "STATIC"
  std::string text;
  winapi::DWORD style = 0;
  bool enabled = true;
  bool visible = true;
};

// One visible top-level window: a dialog, a message box or a plain window (the backdrop).
struct WindowView {
  winapi::HWND window = nullptr;
  std::string className;  // "#32770" for dialogs and message boxes
  std::string caption;
  bool enabled = true;
  bool modal = false;  // a dialog or message box whose modal loop is running
  bool messageBox = false;
  std::string message;   // a message box's text
  std::string lastText;  // the text that TextOutA drew last through a DC of this window
  std::vector<ControlView> controls;  // in creation (template) order

  const ControlView* Control(int id) const;
};

struct Screen {
  std::vector<WindowView> windows;  // visible top-level windows, topmost first

  // The window that input goes to: the topmost enabled modal window, or nullptr.
  const WindowView* Top() const;
  // The topmost visible window with this caption, or nullptr.
  const WindowView* Find(const std::string& caption) const;
};

// The user's input. Each call acts on a top-level window and one of its controls by id, as
// the mouse and keyboard would; what it sets off happens when the loop runs on.
class Input {
 public:
  // Replaces the text of an edit control as typing would: ES_UPPERCASE turns letters to upper
  // case, and without ES_AUTOHSCROLL the text stops at the control's visible width. The
  // dialog gets EN_CHANGE. False when the window has no such edit control.
  virtual bool Type(winapi::HWND window, int id, const std::string& text) = 0;
  // Types as Type does `text`, the machine's code page's form of the UTF-16 `typed` (with "?"
  // for each character that the code page lacks), and keeps `typed` in the control as cut and
  // cased by it, as Windows' edit controls hold their text: GetDlgItemTextW gives it, with the
  // characters that the code page lacks as they were typed, until the text changes.
  virtual bool TypeUnicode(winapi::HWND window, int id, const std::string& text,
                           const std::u16string& typed) = 0;
  // Clicks a button: posts WM_COMMAND (id, BN_CLICKED) to the window. Message box answers are
  // clicks too (IDYES, IDNO, IDOK, IDCANCEL). False when there is no enabled button `id`.
  virtual bool Click(winapi::HWND window, int id) = 0;
  // The close box: posts WM_SYSCOMMAND SC_CLOSE. False when the window has no WS_SYSMENU.
  virtual bool Close(winapi::HWND window) = 0;
  // A key pressed and released while the window's focused control has the focus (VK_RETURN,
  // VK_ESCAPE, or a character): posts WM_KEYDOWN, WM_CHAR and WM_KEYUP.
  virtual bool Key(winapi::HWND window, winapi::WPARAM virtualKey) = 0;

 protected:
  ~Input() = default;
};

class Operator {
 public:
  virtual ~Operator() = default;
  // The loop has nothing to do: look at the screen and act, or not. True when it acted.
  virtual bool Act(const Screen& screen, Input& input) = 0;
  // A modal loop waits for `waiting` (a description naming the window whose loop runs, with
  // its caption) and nothing will ever come. May throw to end the run; see above.
  virtual void Stuck(const Screen& screen, const std::string& waiting) = 0;
};

}  // namespace sim
