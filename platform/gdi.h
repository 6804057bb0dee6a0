// Drawing: device contexts, pens, brushes, fonts, bitmaps and the drawing calls the logic
// uses (gdi32, with user32's GetDC, ReleaseDC, FillRect and LoadBitmapA, which serve them).
//
// Every object that a Create* call or LoadBitmapA makes is the caller's until DeleteObject;
// a device context from GetDC goes back with ReleaseDC, one from CreateCompatibleDC with
// DeleteDC. An object must be selected out of every device context before it is deleted.
#pragma once

#include "platform/types.h"
#include "platform/windowing.h"

namespace winapi {

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
         (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }

// Pen styles.
constexpr int PS_SOLID = 0;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operations of BitBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;

// GetDeviceCaps: the device's dots per inch across and down (96 at 100 %, 144 at 150 %).
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// CreateFontA.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr DWORD ANSI_CHARSET = 0;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;

// The device context of the window's client area; nullptr on failure.
HDC GetDC(HWND window);
// Hands back a device context from GetDC: 1 when released, 0 when it was not the window's.
int ReleaseDC(HWND window, HDC dc);
// Fills the rectangle (right and bottom excluded) with the brush, whatever is selected.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
// Loads a bitmap resource of the module by name (names compare without regard to case);
// nullptr when there is none.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR bitmapName);

// Selects a pen, brush, font or bitmap into the device context; the object of the same kind
// that it replaces, or nullptr on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Frees a pen, brush, font or bitmap. FALSE when it is not an object or is still selected.
BOOL DeleteObject(HGDIOBJ object);

// The previous mode, or 0 on failure.
int SetBkMode(HDC dc, int mode);
// The previous colour.
COLORREF SetTextColor(HDC dc, COLORREF color);
// Draws text in the selected font and text colour, its top-left corner at (x, y).
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
// Outline in the selected pen, inside filled with the selected brush; right and bottom
// excluded.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

// A memory device context compatible with dc (a 1 x 1 monochrome bitmap selected).
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop);

// Copies the source rectangle into the destination rectangle, stretched or shrunk to fit.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// One of the device's capabilities (LOGPIXELSX, LOGPIXELSY); 0 for one this layer does not know.
int GetDeviceCaps(HDC dc, int index);

// The handle types all convert to HGDIOBJ, as on Windows.
inline HGDIOBJ AsGdiObject(HPEN object) { return reinterpret_cast<HGDIOBJ>(object); }
inline HGDIOBJ AsGdiObject(HBRUSH object) { return reinterpret_cast<HGDIOBJ>(object); }
inline HGDIOBJ AsGdiObject(HFONT object) { return reinterpret_cast<HGDIOBJ>(object); }
inline HGDIOBJ AsGdiObject(HBITMAP object) { return reinterpret_cast<HGDIOBJ>(object); }
inline HGDIOBJ SelectObject(HDC dc, HPEN object) { return SelectObject(dc, AsGdiObject(object)); }
inline HGDIOBJ SelectObject(HDC dc, HBRUSH object) { return SelectObject(dc, AsGdiObject(object)); }
inline HGDIOBJ SelectObject(HDC dc, HFONT object) { return SelectObject(dc, AsGdiObject(object)); }
inline HGDIOBJ SelectObject(HDC dc, HBITMAP object) {
  return SelectObject(dc, AsGdiObject(object));
}
inline BOOL DeleteObject(HPEN object) { return DeleteObject(AsGdiObject(object)); }
inline BOOL DeleteObject(HBRUSH object) { return DeleteObject(AsGdiObject(object)); }
inline BOOL DeleteObject(HFONT object) { return DeleteObject(AsGdiObject(object)); }
inline BOOL DeleteObject(HBITMAP object) { return DeleteObject(AsGdiObject(object)); }

}  // namespace winapi
