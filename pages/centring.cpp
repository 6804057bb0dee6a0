/*
 * Halves screen and window separately; the one-argument form measures the page first.
 */
#include "pages/centring.h"

#include "core/setup_state.h"

using namespace winapi;

void CentreOnScreen(HWND page, const RECT& outer) {
  // An 801-wide page on a 1024-wide screen starts at 512 - 400 = 112.
  SetWindowPos(page, HWND_TOP, SetupState.ScreenWidth / 2 - (outer.right - outer.left) / 2,
               SetupState.ScreenHeight / 2 - (outer.bottom - outer.top) / 2, 0, 0, SWP_NOSIZE);
}

void CentreOnScreen(HWND page) {
  RECT outer{};
  GetWindowRect(page, &outer);
  CentreOnScreen(page, outer);
}
