// The one rule by which every page places itself: centred on the screen.
#pragma once

#include "platform/windowing.h"

// Moves the page so that its outer rectangle outer (screen pixels) is centred on the screen
// of SetupState's size, raising it to the top: SetWindowPos(page, HWND_TOP, ScreenWidth div 2
// - outer width div 2, ScreenHeight div 2 - outer height div 2, 0, 0, SWP_NOSIZE), with
// truncating division.
void CentreOnScreen(winapi::HWND page, const winapi::RECT& outer);

// The same, with the page's outer rectangle as GetWindowRect gives it now.
void CentreOnScreen(winapi::HWND page);
