// The window and class records of the simulated desktop; shared by its source files only.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/desktop.h"

namespace sim {

enum class ClassKind { kUser, kDialog, kButton, kEdit, kStatic };

struct Desktop::WindowClass {
  std::string name;
  ClassKind kind = ClassKind::kUser;
  winapi::UINT style = 0;
  winapi::WNDPROC procedure = nullptr;  // User classes
  winapi::HBRUSH background = nullptr;
  winapi::ATOM atom = 0;
};

struct Desktop::Window {
  winapi::HWND handle = nullptr;
  WindowClass* windowClass = nullptr;
  std::string text;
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
  // Dialogs and message boxes.
  std::string templateName;
  winapi::DLGPROC dialogProc = nullptr;
  bool inModalLoop = false;
  bool ended = false;
  winapi::INT_PTR result = winapi::IDOK;      // what a loop ended by WM_QUIT gives, as on Windows
  std::vector<winapi::HWND> disabledWindows;  // disabled for the modal loop, enabled at its end
  bool messageBox = false;
  winapi::UINT boxType = 0;
  std::vector<int> buttons;  // a message box's buttons, the default first
};

}  // namespace sim
