/*
 * Runs a single dialog page over a backdrop and reports how the user left it. The dialog procedure
 * fills the page as it opens, and OK or a confirmed cancel ends it with the value RunDemo returns.
 */
#include "tools/sim/demo.h"

#include <string>

#include "core/setup_state.h"
#include "driver/backdrop.h"
#include "pages/centring.h"
#include "pages/destination_page.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/windowing.h"

using namespace winapi;

namespace {

constexpr int kEdit = 104;

void StartPage(HWND page) {
  SetWindowTextA(page, "Destination Directory");
  SendDlgItemMessageA(page, kEdit, WM_SETTEXT, InstallProfile.DefaultInstallDir.size(),
                      reinterpret_cast<LPARAM>(InstallProfile.DefaultInstallDir.c_str()));
  CentreOnScreen(page);
  SetFocus(GetDlgItem(page, kEdit));
}

void AcceptText(HWND page) {
  SetupState.InstallDir = EditText(page, kEdit);
  EndDialog(page, 1);
}

INT_PTR WINAPI_CALLBACK DemoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) StartPage(page);
  if (message == WM_COMMAND || message == WM_SYSCOMMAND) {
    if (LOWORD(wParam) == IDOK) AcceptText(page);
    if (LOWORD(wParam) == IDCANCEL && ConfirmExit()) EndDialog(page, 0);
  }
  // Zero for WM_INITDIALOG also tells Windows to leave the focus where StartPage put it, on the
  // edit control.
  return 0;
}

}  // namespace

int RunDemo() {
  HINSTANCE module = GetModuleHandleA(nullptr);
  // Opened first because the page takes the backdrop window as its owner.
  OpenBackdrop(module);
  return static_cast<int>(
      DialogBoxParamA(module, "Main", SetupState.BackdropWindow, DemoPageProc, 0));
}
