// The backdrop: the borderless window over the whole screen that stands behind every page.
// It shows a vertical colour gradient, the banner title with a drop shadow, the logo near the
// bottom edge and the notice line near the bottom-right corner, all from InstallProfile and
// SetupState (BackdropWindow, ScreenWidth, ScreenHeight, LogoBitmap). Its sizes and positions
// are those of 96 dots per inch, scaled to the screen's (GetDeviceCaps LOGPIXELSY): the
// program's manifest declares it aware of the system's DPI, so Windows does not stretch it.
#pragma once

#include "platform/types.h"

// The window procedure of the class "QLSetUp". WM_CLOSE and WM_DESTROY each post a WM_QUIT to
// the window; WM_PAINT paints the whole picture. Every message then goes to DefWindowProcA,
// whose result is returned: so a close destroys the window and leaves two WM_QUIT posted.
winapi::LRESULT WINAPI_CALLBACK BackdropWndProc(winapi::HWND window, winapi::UINT message,
                                                winapi::WPARAM wParam, winapi::LPARAM lParam);

// Opens the backdrop: ScreenWidth and ScreenHeight from the system metrics, the window class
// "QLSetUp" (CS_PARENTDC, BackdropWndProc) registered for module, the visible popup window
// "Installation" over the whole screen as BackdropWindow, and the bitmap "logo" as LogoBitmap.
void OpenBackdrop(winapi::HINSTANCE module);

// Draws the whole backdrop through GetDC(BackdropWindow), without BeginPaint: the update
// region is left for DefWindowProcA to validate. Every drawing object it makes is deleted
// before it returns; the results of the drawing calls are not tested.
void PaintBackdrop();

// The banner colour's brightness 0.3 R + 0.59 G + 0.11 B rounded to the nearest integer,
// halves to even, worked out exactly in integers: (30 R + 59 G + 11 B) / 100.
int BannerBrightness(winapi::COLORREF banner);

// The banner's shadow colour: white when BannerBrightness is below 128, black otherwise.
winapi::COLORREF BannerShadowColor(winapi::COLORREF banner);
