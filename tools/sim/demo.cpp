#include "tools/sim/demo.h"

#include <string>

#include "driver/backdrop.h"
#include "core/setup_state.h"
#include "pages/centring.h"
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
  char text[256] = {};
  SendDlgItemMessageA(page, kEdit, WM_GETTEXT, 255, reinterpret_cast<LPARAM>(text));
  SetupState.InstallDir = text;
  EndDialog(page, 1);
}

void AskToCancel(HWND page) {
  const std::string caption = "Exit " + InstallProfile.ProductName;
  if (MessageBoxA(nullptr, InstallProfile.ExitConfirmText.c_str(), caption.c_str(), MB_YESNO) ==
      IDYES) {
    EndDialog(page, 0);
  }
}

INT_PTR WINAPI_CALLBACK DemoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) StartPage(page);
  if (message == WM_COMMAND || message == WM_SYSCOMMAND) {
    if (LOWORD(wParam) == IDOK) AcceptText(page);
    if (LOWORD(wParam) == IDCANCEL) AskToCancel(page);
  }
  return 0;
}

void OpenBackdrop(HINSTANCE module) {
  SetupState.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  SetupState.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  WNDCLASSA backdropClass{};
  backdropClass.style = CS_PARENTDC;
  backdropClass.lpfnWndProc = BackdropWndProc;
  backdropClass.hInstance = module;
  backdropClass.lpszClassName = "QLSetUp";
  RegisterClassA(&backdropClass);
  SetupState.BackdropWindow =
      CreateWindowExA(0, "QLSetUp", "Installation", WS_POPUP | WS_VISIBLE, 0, 0,
                      SetupState.ScreenWidth, SetupState.ScreenHeight, nullptr, nullptr, module,
                      nullptr);
  SetupState.LogoBitmap = LoadBitmapA(module, "logo");
}

}  // namespace

int RunDemo() {
  HINSTANCE module = GetModuleHandleA(nullptr);
  OpenBackdrop(module);
  return static_cast<int>(
      DialogBoxParamA(module, "Main", SetupState.BackdropWindow, DemoPageProc, 0));
}
