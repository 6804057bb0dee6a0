// user32's windows, dialogs, message boxes and messages: each forwards to Windows.
#include <cstddef>

#include "platform/win32/same_values.h"
#include "platform/windowing.h"

// Our constants, captured before <windows.h> turns the same names into macros.
namespace ours {
// Each entry must stand at the same position as its Windows twin in kRealValues below, since the
// two lists are compared as a whole; a constant left out of both is not checked. The element type
// long long holds both the negative indices (GWL_STYLE is -16) and the high unsigned bits
// (WS_POPUP is 0x80000000) without changing their value.
constexpr long long kValues[] = {winapi::WM_CREATE,      winapi::WM_DESTROY,
                                 winapi::WM_SETFOCUS,    winapi::WM_KILLFOCUS,
                                 winapi::WM_ENABLE,      winapi::WM_SETTEXT,
                                 winapi::WM_GETTEXT,     winapi::WM_GETTEXTLENGTH,
                                 winapi::WM_PAINT,       winapi::WM_CLOSE,
                                 winapi::WM_QUIT,        winapi::WM_ERASEBKGND,
                                 winapi::WM_SHOWWINDOW,  winapi::WM_NCDESTROY,
                                 winapi::WM_KEYDOWN,     winapi::WM_KEYUP,
                                 winapi::WM_CHAR,        winapi::WM_INITDIALOG,
                                 winapi::WM_COMMAND,     winapi::WM_SYSCOMMAND,
                                 winapi::WM_USER,        winapi::DM_GETDEFID,
                                 winapi::SC_CLOSE,       winapi::BN_CLICKED,
                                 winapi::EN_CHANGE,      winapi::DC_HASDEFID,
                                 winapi::VK_RETURN,      winapi::VK_ESCAPE,
                                 winapi::WS_POPUP,       winapi::WS_CHILD,
                                 winapi::WS_VISIBLE,     winapi::WS_DISABLED,
                                 winapi::WS_CAPTION,     winapi::WS_BORDER,
                                 winapi::WS_DLGFRAME,    winapi::WS_SYSMENU,
                                 winapi::WS_GROUP,       winapi::WS_TABSTOP,
                                 winapi::DS_SETFONT,     winapi::DS_MODALFRAME,
                                 winapi::BS_PUSHBUTTON,  winapi::BS_DEFPUSHBUTTON,
                                 winapi::BS_TYPEMASK,    winapi::ES_UPPERCASE,
                                 winapi::ES_LOWERCASE,   winapi::ES_AUTOHSCROLL,
                                 winapi::SS_LEFT,        winapi::SS_BLACKFRAME,
                                 winapi::SS_TYPEMASK,    winapi::CS_PARENTDC,
                                 winapi::GWL_STYLE,      winapi::GWL_ID,
                                 winapi::SWP_NOSIZE,     winapi::SWP_NOMOVE,
                                 winapi::SWP_NOZORDER,   winapi::SW_HIDE,
                                 winapi::SW_SHOWNORMAL,  winapi::SW_SHOW,
                                 winapi::PM_NOREMOVE,    winapi::PM_REMOVE,
                                 winapi::MB_OK,          winapi::MB_OKCANCEL,
                                 winapi::MB_YESNOCANCEL, winapi::MB_YESNO,
                                 winapi::MB_RETRYCANCEL, winapi::MB_TYPEMASK,
                                 winapi::MB_ICONERROR,   winapi::MB_ICONQUESTION,
                                 winapi::MB_ICONWARNING, winapi::MB_ICONINFORMATION,
                                 winapi::MB_TASKMODAL,   winapi::IDOK,
                                 winapi::IDCANCEL,       winapi::IDABORT,
                                 winapi::IDRETRY,        winapi::IDIGNORE,
                                 winapi::IDYES,          winapi::IDNO,
                                 winapi::SM_CXSCREEN,    winapi::SM_CYSCREEN,
                                 winapi::SM_CYCAPTION,   winapi::SM_CXBORDER,
                                 winapi::SM_CYBORDER,    winapi::SM_CXDLGFRAME,
                                 winapi::SM_CYDLGFRAME};
}  // namespace ours

#include <windows.h>

namespace winapi {
namespace {

// The unqualified names work here although this is inside winapi: they are macros by now, replaced
// by Windows's numbers before any name lookup, so the list does not pick up winapi's own constants
// and compare them with themselves.
constexpr long long kRealValues[] = {WM_CREATE,      WM_DESTROY,
                                     WM_SETFOCUS,    WM_KILLFOCUS,
                                     WM_ENABLE,      WM_SETTEXT,
                                     WM_GETTEXT,     WM_GETTEXTLENGTH,
                                     WM_PAINT,       WM_CLOSE,
                                     WM_QUIT,        WM_ERASEBKGND,
                                     WM_SHOWWINDOW,  WM_NCDESTROY,
                                     WM_KEYDOWN,     WM_KEYUP,
                                     WM_CHAR,        WM_INITDIALOG,
                                     WM_COMMAND,     WM_SYSCOMMAND,
                                     WM_USER,        DM_GETDEFID,
                                     SC_CLOSE,       BN_CLICKED,
                                     EN_CHANGE,      DC_HASDEFID,
                                     VK_RETURN,      VK_ESCAPE,
                                     WS_POPUP,       WS_CHILD,
                                     WS_VISIBLE,     WS_DISABLED,
                                     WS_CAPTION,     WS_BORDER,
                                     WS_DLGFRAME,    WS_SYSMENU,
                                     WS_GROUP,       WS_TABSTOP,
                                     DS_SETFONT,     DS_MODALFRAME,
                                     BS_PUSHBUTTON,  BS_DEFPUSHBUTTON,
                                     BS_TYPEMASK,    ES_UPPERCASE,
                                     ES_LOWERCASE,   ES_AUTOHSCROLL,
                                     SS_LEFT,        SS_BLACKFRAME,
                                     SS_TYPEMASK,    CS_PARENTDC,
                                     GWL_STYLE,      GWL_ID,
                                     SWP_NOSIZE,     SWP_NOMOVE,
                                     SWP_NOZORDER,   SW_HIDE,
                                     SW_SHOWNORMAL,  SW_SHOW,
                                     PM_NOREMOVE,    PM_REMOVE,
                                     MB_OK,          MB_OKCANCEL,
                                     MB_YESNOCANCEL, MB_YESNO,
                                     MB_RETRYCANCEL, MB_TYPEMASK,
                                     MB_ICONERROR,   MB_ICONQUESTION,
                                     MB_ICONWARNING, MB_ICONINFORMATION,
                                     MB_TASKMODAL,   IDOK,
                                     IDCANCEL,       IDABORT,
                                     IDRETRY,        IDIGNORE,
                                     IDYES,          IDNO,
                                     SM_CXSCREEN,    SM_CYSCREEN,
                                     SM_CYCAPTION,   SM_CXBORDER,
                                     SM_CYBORDER,    SM_CXDLGFRAME,
                                     SM_CYDLGFRAME};

// Comparing at compile time costs the program nothing and lets the functions below pass messages,
// styles, flags and results through as plain numbers, with no translation table.
static_assert(SameValues(ours::kValues, kRealValues),
              "the constants of windowing.h are those of Windows");

// Our records have the layouts of Windows's, so they pass as they are.
static_assert(sizeof(winapi::MSG) == sizeof(::MSG) &&
              offsetof(winapi::MSG, pt) == offsetof(::MSG, pt));
// Only the sizes are compared, so two fields of the same type swapped in windowing.h would still
// compile. Keep the field order there as it is: GetWindowRect and InvalidateRect hand RECT
// pointers straight to Windows.
static_assert(sizeof(winapi::RECT) == sizeof(::RECT) && sizeof(winapi::POINT) == sizeof(::POINT));
// RegisterClassA copies this record field by field, so it does not depend on the layout as the MSG
// and RECT calls do.
static_assert(sizeof(winapi::WNDCLASSA) == sizeof(::WNDCLASSA));

// The caller names the target type and the source type is deduced. The bits stay as they are: a
// handle keeps its value, and a pointer still refers to the caller's own record. The cast cannot
// drop const, which is why const records are converted to const ::MSG* or const ::RECT*.
template <typename Real, typename Ours>
Real To(Ours value) {
  return reinterpret_cast<Real>(value);
}

::HWND Real(winapi::HWND window) { return To<::HWND>(window); }
// The way back for handles that Windows returns; a null handle stays null, so callers can test the
// result against nullptr.
winapi::HWND Ours(::HWND window) { return To<winapi::HWND>(window); }

}  // namespace

// Inside this namespace an unqualified WNDCLASSA or RegisterClassA means ours. The leading ::
// selects Windows's, and without it each forwarding function in this file would call itself.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  ::WNDCLASSA real{};
  real.style = windowClass->style;
  // No wrapper stands between Windows and the procedure: Windows calls it directly, so its calling
  // convention and parameter sizes must match a real WNDPROC. The cast would hide a mismatch from
  // the compiler.
  real.lpfnWndProc = To<::WNDPROC>(windowClass->lpfnWndProc);
  real.cbClsExtra = windowClass->cbClsExtra;
  real.cbWndExtra = windowClass->cbWndExtra;
  real.hInstance = To<::HINSTANCE>(windowClass->hInstance);
  real.hIcon = To<::HICON>(windowClass->hIcon);
  real.hCursor = To<::HCURSOR>(windowClass->hCursor);
  // Windows also accepts a system colour number plus one in place of a brush; the cast carries
  // such a small integer through unchanged.
  real.hbrBackground = To<::HBRUSH>(windowClass->hbrBackground);
  real.lpszMenuName = windowClass->lpszMenuName;
  real.lpszClassName = windowClass->lpszClassName;
  return ::RegisterClassA(&real);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  // For a child window the menu argument carries the control's id rather than a menu handle, so an
  // id of 5 travels as the handle value 5 and is what GetDlgItem later searches for.
  return Ours(::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height,
                                Real(parent), To<::HMENU>(menu), To<::HINSTANCE>(instance), param));
}

BOOL DestroyWindow(HWND window) { return ::DestroyWindow(Real(window)); }

BOOL IsWindow(HWND window) { return ::IsWindow(Real(window)); }

// wParam and lParam need no conversion, even where a message uses them to carry a pointer or a
// handle.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(Real(window), message, wParam, lParam);
}

// The call returns before the message is handled, so anything lParam points to must outlive the
// caller's frame.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(Real(window), message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(Real(window), message, wParam, lParam);
}

// Windows writes straight into the caller's record, which relies on the MSG layout assertion
// above. A WM_QUIT also gives a nonzero result, so a loop has to look for it in the message
// itself.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return ::PeekMessageA(To<::MSG*>(message), Real(window), filterMin, filterMax, removeFlags);
}

// Turns key presses into WM_CHAR messages that are posted to the queue, so a loop calls it before
// DispatchMessageA; the record itself is not changed.
BOOL TranslateMessage(const MSG* message) { return ::TranslateMessage(To<const ::MSG*>(message)); }

LRESULT DispatchMessageA(const MSG* message) {
  return ::DispatchMessageA(To<const ::MSG*>(message));
}

// Subtract two readings as unsigned values to get a time span across the wrap: from 0xFFFFFFF0 to
// 0x00000010 gives 0x20, or 32 ms.
DWORD GetTickCount() { return ::GetTickCount(); }

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
  // The call does not return until the dialog ends, and the dialog procedure runs inside it. An
  // initParam that points to the caller's local data therefore stays valid throughout.
  return ::DialogBoxParamA(To<::HINSTANCE>(instance), templateName, Real(owner),
                           To<::DLGPROC>(dialogProc), initParam);
}

// The result becomes DialogBoxParamA's return value; passing -1 here would look like a failure to
// create the dialog.
BOOL EndDialog(HWND dialog, INT_PTR result) { return ::EndDialog(Real(dialog), result); }

HWND GetDlgItem(HWND dialog, int id) { return Ours(::GetDlgItem(Real(dialog), id)); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessageA(Real(dialog), id, message, wParam, lParam);
}

// maxCount counts UTF-16 units, not bytes: a 32-byte buffer is passed as 16.
UINT GetDlgItemTextW(HWND dialog, int id, WCHAR* text, int maxCount) {
  return ::GetDlgItemTextW(Real(dialog), id, reinterpret_cast<::WCHAR*>(text), maxCount);
}

// The focus messages reach the window procedures before this returns, so they can run in the
// middle of the caller's work.
HWND SetFocus(HWND window) { return Ours(::SetFocus(Real(window))); }

HWND GetFocus() { return Ours(::GetFocus()); }

BOOL SetWindowTextA(HWND window, LPCSTR text) { return ::SetWindowTextA(Real(window), text); }

// A result of 0 stands for an empty text as well as for a failure.
int GetWindowTextA(HWND window, LPSTR text, int maxCount) {
  return ::GetWindowTextA(Real(window), text, maxCount);
}

int GetClassNameA(HWND window, LPSTR className, int maxCount) {
  return ::GetClassNameA(Real(window), className, maxCount);
}

// The result is signed: a style with WS_POPUP set comes back negative, so convert it to DWORD
// before comparing it with the style constants.
LONG GetWindowLongA(HWND window, int index) { return ::GetWindowLongA(Real(window), index); }

BOOL GetWindowRect(HWND window, RECT* rect) {
  return ::GetWindowRect(Real(window), To<::RECT*>(rect));
}

// HWND_TOP is nullptr and passes through as the null handle. With SWP_NOZORDER insertAfter is
// ignored, as are x and y with SWP_NOMOVE and the size with SWP_NOSIZE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return ::SetWindowPos(Real(window), Real(insertAfter), x, y, width, height, flags);
}

// The result tells the earlier state, not success: nonzero when the window was disabled before the
// call.
BOOL EnableWindow(HWND window, BOOL enable) { return ::EnableWindow(Real(window), enable); }

BOOL IsWindowEnabled(HWND window) { return ::IsWindowEnabled(Real(window)); }

// Tests the window's parents too, so a child with WS_VISIBLE set still gives FALSE while its
// parent is hidden.
BOOL IsWindowVisible(HWND window) { return ::IsWindowVisible(Real(window)); }

// A null rect marks the whole client area. Painting happens later, when WM_PAINT is handled.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  return ::InvalidateRect(Real(window), To<const ::RECT*>(rect), erase);
}

// Window procedures of this thread keep receiving messages while the box is up, so state they
// share with the caller may change during the call. Buttons and icon combine by OR: MB_YESNO |
// MB_ICONQUESTION is 0x24, and MB_TYPEMASK takes the 4 back out.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return ::MessageBoxA(Real(owner), text, caption, type);
}

int GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

}  // namespace winapi
