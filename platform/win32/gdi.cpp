// Drawing: gdi32's objects and calls, and user32's GetDC, ReleaseDC, FillRect and LoadBitmapA;
// each forwards to Windows.
#include <cstddef>

#include "platform/gdi.h"
#include "platform/win32/same_values.h"

// Our constants, captured before <windows.h> turns the same names into macros.
namespace ours {
constexpr long long kValues[] = {
    winapi::PS_SOLID,        winapi::TRANSPARENT,        winapi::OPAQUE,
    winapi::SRCCOPY,         winapi::FW_DONTCARE,        winapi::FW_NORMAL,
    winapi::FW_BOLD,         winapi::FW_HEAVY,           winapi::ANSI_CHARSET,
    winapi::DEFAULT_CHARSET, winapi::OUT_DEFAULT_PRECIS, winapi::CLIP_DEFAULT_PRECIS,
    winapi::DEFAULT_QUALITY, winapi::DEFAULT_PITCH,      winapi::FF_DONTCARE,
    winapi::RGB(1, 2, 3),    winapi::LOGPIXELSX,         winapi::LOGPIXELSY};
}  // namespace ours

#include <windows.h>

namespace winapi {
namespace {

constexpr long long kRealValues[] = {PS_SOLID,        TRANSPARENT,        OPAQUE,
                                     SRCCOPY,         FW_DONTCARE,        FW_NORMAL,
                                     FW_BOLD,         FW_HEAVY,           ANSI_CHARSET,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH,      FF_DONTCARE,
                                     RGB(1, 2, 3),    LOGPIXELSX,         LOGPIXELSY};

static_assert(SameValues(ours::kValues, kRealValues),
              "the constants of gdi.h are those of Windows");

template <typename Real, typename Ours>
Real To(Ours value) {
  // Changes the type and keeps the bits, so null stays null. It would accept unrelated pointer
  // types too, so each call has to name the matching one.
  return reinterpret_cast<Real>(value);
}

::HDC Real(winapi::HDC dc) { return To<::HDC>(dc); }

}  // namespace

HDC GetDC(HWND window) { return To<HDC>(::GetDC(To<::HWND>(window))); }

// Pairs with GetDC and takes the same window; contexts from CreateCompatibleDC go to DeleteDC
// instead.
int ReleaseDC(HWND window, HDC dc) { return ::ReleaseDC(To<::HWND>(window), Real(dc)); }

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return ::FillRect(Real(dc), To<const ::RECT*>(rect), To<::HBRUSH>(brush));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  return To<HPEN>(::CreatePen(style, width, color));
}

HBRUSH CreateSolidBrush(COLORREF color) { return To<HBRUSH>(::CreateSolidBrush(color)); }

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  // A negative height asks for the character height, a positive one for the whole cell. Angles are
  // in tenths of a degree: 900 is a quarter turn.
  return To<HFONT>(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                 strikeOut, charSet, outPrecision, clipPrecision, quality,
                                 pitchAndFamily, faceName));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR bitmapName) {
  // The name may be a resource number packed into the pointer, so it must not be read as text
  // here.
  return To<HBITMAP>(::LoadBitmapA(To<::HINSTANCE>(instance), bitmapName));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  // Returns the object that was selected before. Callers put it back before deleting their own,
  // since an object still selected must not be deleted.
  return To<HGDIOBJ>(::SelectObject(Real(dc), To<::HGDIOBJ>(object)));
}

BOOL DeleteObject(HGDIOBJ object) { return ::DeleteObject(To<::HGDIOBJ>(object)); }

int SetBkMode(HDC dc, int mode) { return ::SetBkMode(Real(dc), mode); }

COLORREF SetTextColor(HDC dc, COLORREF color) { return ::SetTextColor(Real(dc), color); }

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  // The length counts bytes, and the text needs no final null.
  return ::TextOutA(Real(dc), x, y, text, length);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return ::Rectangle(Real(dc), left, top, right, bottom);
}

// The new context holds a bitmap of one pixel until SelectObject gives it a real one to draw on or
// copy from.
HDC CreateCompatibleDC(HDC dc) { return To<HDC>(::CreateCompatibleDC(Real(dc))); }

BOOL DeleteDC(HDC dc) { return ::DeleteDC(Real(dc)); }

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
  return ::BitBlt(Real(dest), x, y, width, height, Real(source), sourceX, sourceY, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  // Halftone keeps a colour picture's colours when it is enlarged (the default mode drops
  // rows and columns of pixels instead of blending them).
  ::SetStretchBltMode(Real(dest), HALFTONE);
  ::SetBrushOrgEx(Real(dest), 0, 0, nullptr);
  return ::StretchBlt(Real(dest), x, y, width, height, Real(source), sourceX, sourceY, sourceWidth,
                      sourceHeight, rop);
}

int GetDeviceCaps(HDC dc, int index) { return ::GetDeviceCaps(Real(dc), index); }

}  // namespace winapi
