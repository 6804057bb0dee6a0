// The window and class records of the simulated desktop, shared by the window manager, the
// dialog manager and the controls (and nothing outside platform/sim).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/windowing.h"

namespace sim {

enum class ClassKind { kUser, kDialog, kButton, kEdit, kStatic };

// The window procedure of a system class: the dialog manager's for "#32770", a control's.
using SystemProcedure =
    std::function<winapi::LRESULT(winapi::HWND, winapi::UINT, winapi::WPARAM, winapi::LPARAM)>;

struct WindowClass {
  std::string name;
  ClassKind kind = ClassKind::kUser;
  winapi::UINT style = 0;
  winapi::WNDPROC procedure = nullptr;  // user classes
  SystemProcedure systemProcedure;      // system classes; none: DefWindowProcA's handling
  winapi::HBRUSH background = nullptr;
  winapi::ATOM atom = 0;
};

// What the dialog manager keeps in a window of the dialog class, as Windows keeps it in the
// extra bytes of a dialog's window.
struct DialogExtra {
  std::string templateName;
  winapi::DLGPROC dialogProc = nullptr;
  bool inModalLoop = false;
  bool ended = false;
  winapi::INT_PTR result = winapi::IDOK;      // what a loop ended by WM_QUIT gives, as on Windows
  std::vector<winapi::HWND> disabledWindows;  // disabled for the modal loop, enabled at its end
  bool messageBox = false;
  std::vector<int> buttons;  // a message box's buttons, the default first
};

struct Window {
  winapi::HWND handle = nullptr;
  WindowClass* windowClass = nullptr;
  std::string text;
  // An edit control's text as the user typed it, in UTF-16, when it differs from what `text`
  // (in the machine's code page) gives back; any later change of `text` drops it.
  std::optional<std::u16string> typedText;
  winapi::DWORD style = 0;
  winapi::DWORD exStyle = 0;
  winapi::RECT rect{};            // outer rectangle, screen pixels
  winapi::HWND parent = nullptr;  // child windows
  winapi::HWND owner = nullptr;   // top-level windows
  int id = 0;
  bool enabled = true;
  bool visible = false;
  bool needsPaint = false;
  bool destroying = false;
  std::vector<winapi::HWND> children;  // in creation order
  DialogExtra dialog;                  // dialogs and message boxes
};

}  // namespace sim
