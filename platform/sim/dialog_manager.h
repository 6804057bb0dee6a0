// The dialog manager of the simulated Windows: dialogs built from templates, message boxes,
// their modal loops and the default dialog handling, as windows of the class "#32770".
//
// Dialogs are built from the templates of resources/setup.rc: dialog units become pixels with
// the base units of 8-point MS Sans Serif (6 x 13 pixels per 4 x 8 units), and in a dialog an
// edit control's WS_BORDER becomes the 2-pixel WS_EX_CLIENTEDGE, as on Windows. The messages
// come in the order Windows sends them:
//   DialogBoxParamA: the dialog and its controls are made, WM_INITDIALOG (the focus goes to
//   the first tab stop when the procedure returns TRUE), the dialog shows and its owner is
//   disabled, then the modal loop: posted messages first, then WM_PAINT for windows that need
//   painting, then the operator (operator.h). ENTER sends WM_COMMAND of the default button,
//   ESC WM_COMMAND IDCANCEL; the close box (WM_SYSCOMMAND SC_CLOSE) becomes WM_CLOSE and the
//   dialog's default handling posts WM_COMMAND IDCANCEL for it. After EndDialog the loop ends
//   with the message being handled, the owner is enabled, and the dialog is destroyed
//   (WM_DESTROY) before DialogBoxParamA returns the result. A WM_QUIT that the loop meets is
//   posted again and ends the loop, as on Windows; the result is then IDOK unless EndDialog
//   gave another.
//   MessageBoxA: a dialog of class "#32770" with the text (a STATIC of id 0xFFFF) and the
//   buttons of its type (IDOK, IDYES...), the first one the default; ESC and the close box give
//   IDCANCEL when there is a Cancel button and IDOK for a box with only OK.
// A modal loop with nothing to do asks the operator; when the operator does nothing, nothing
// can ever happen: the operator hears Stuck(), and the simulation names the waiting window
// and aborts.
#pragma once

#include <string>

#include "platform/sim/system_metrics.h"
#include "platform/sim/window_manager.h"
#include "platform/sim/window_records.h"
#include "platform/windowing.h"

namespace sim {

struct NamedDialog;

class DialogManager {
 public:
  // Registers the dialog class "#32770" with the window manager.
  DialogManager(WindowManager& windows, const Metrics& metrics);
  DialogManager(const DialogManager&) = delete;
  DialogManager& operator=(const DialogManager&) = delete;

  winapi::INT_PTR DialogBox(const NamedDialog& dialogTemplate, winapi::HWND owner,
                            winapi::DLGPROC dialogProc, winapi::LPARAM initParam);
  bool EndDialog(winapi::HWND dialog, winapi::INT_PTR result);
  int MessageBox(winapi::HWND owner, const std::string& text, const std::string& caption,
                 winapi::UINT type);

 private:
  winapi::LRESULT ClassProcedure(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                                 winapi::LPARAM lParam);
  winapi::LRESULT DialogProcedure(winapi::HWND dialog, winapi::UINT message, winapi::WPARAM wParam,
                                  winapi::LPARAM lParam);
  winapi::LRESULT DefDialogProc(winapi::HWND dialog, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  winapi::LRESULT MessageBoxProcedure(winapi::HWND box, winapi::UINT message, winapi::WPARAM wParam,
                                      winapi::LPARAM lParam);

  // Building and showing.
  winapi::HWND BuildDialog(const NamedDialog& named, winapi::HWND owner);
  winapi::RECT DialogUnitsToPixels(int x, int y, int width, int height) const;
  void InitDialog(winapi::HWND dialog, winapi::LPARAM initParam);
  void ShowDialog(winapi::HWND dialog);
  void ReenableWindows(Window& dialog);
  winapi::HWND BuildMessageBox(winapi::HWND owner, const std::string& text,
                               const std::string& caption, winapi::UINT type);

  // The modal loop.
  winapi::INT_PTR RunModalLoop(winapi::HWND dialog);
  bool DialogKeys(winapi::HWND dialog, const winapi::MSG& message);
  int DefaultButton(winapi::HWND dialog);
  void PressButton(winapi::HWND dialog, int id);
  void AskOperator(winapi::HWND dialog);
  std::string Describe(winapi::HWND window) const;

  WindowManager& windows_;
  const Metrics& metrics_;
};

}  // namespace sim
