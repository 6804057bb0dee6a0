// Windows, dialogs, message boxes and the message queue: the user32 operations the logic uses.
//
// Names, argument orders, structure layouts and constant values are those of Windows;
// window and dialog procedures use WINAPI_CALLBACK, so the Windows backend hands them to the
// real API as they are. Drawing (GetDC, FillRect, LoadBitmapA...) is declared in gdi.h.
#pragma once

#include "platform/types.h"

namespace winapi {

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;   // exclusive
  LONG bottom;  // exclusive
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

using WNDPROC = LRESULT(WINAPI_CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR(WINAPI_CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_USER = 0x0400;
constexpr UINT DM_GETDEFID = WM_USER + 0;

// WM_SYSCOMMAND codes, notifications and keys.
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;

// Dialog, button, edit and static styles.
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_BLACKFRAME = 0x0007;
constexpr DWORD SS_TYPEMASK = 0x001F;

// Window class styles.
constexpr UINT CS_PARENTDC = 0x0080;

// GetWindowLongA.
constexpr int GWL_STYLE = -16;
constexpr int GWL_ID = -12;

// SetWindowPos.
inline HWND const HWND_TOP = nullptr;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;

// ShowWindow commands (also the link object's and ShellExecuteA's show command).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// PeekMessageA.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// MessageBoxA types and results.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;

// Registers a window class; 0 on failure (a class of that name exists already).
ATOM RegisterClassA(const WNDCLASSA* windowClass);
// Creates a window of a registered class or of a system class ("BUTTON", "EDIT", "STATIC").
// The procedure receives WM_CREATE before the call returns; nullptr on failure.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Destroys a window and its children: WM_DESTROY goes to the window, then to its children.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// The default handling: WM_CLOSE destroys the window, WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE,
// WM_PAINT validates the window, WM_SETTEXT and WM_GETTEXT keep the window's text.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Places a message in the thread's queue (window nullptr: a thread message such as WM_QUIT).
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once and gives its result.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message of any window of the thread (window nullptr, filters 0, 0), with
// PM_REMOVE removing it; when nothing is posted, a window that needs painting yields WM_PAINT.
// FALSE when nothing is waiting.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Milliseconds since the system started, wrapping at 2^32 (kernel32): what a loop that pumps
// the queue now and then times its pumps by. The simulated clock is described in
// platform/sim/clock.h.
DWORD GetTickCount();

// Creates a modal dialog from the dialog template resource `templateName`, owned by `owner`
// (which is disabled while the dialog runs), sends WM_INITDIALOG with `initParam` and runs the
// dialog's message loop until EndDialog; then destroys the dialog (WM_DESTROY) and gives the
// value passed to EndDialog. -1 when the template is missing or the dialog cannot be made.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam);
// Marks the dialog as ended with `result`; its loop ends when the current message is handled.
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog item's text as the control holds it, in UTF-16: at most maxCount - 1 units and a
// NUL; the count copied. What an ANSI read cannot show (a character of no code page, or one
// that the ANSI read turns into a best-fit letter) is here as typed.
UINT GetDlgItemTextW(HWND dialog, int id, WCHAR* text, int maxCount);

// Keyboard focus; the window that had it, or nullptr.
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL SetWindowTextA(HWND window, LPCSTR text);
// Copies at most maxCount - 1 characters and a NUL; the count copied.
int GetWindowTextA(HWND window, LPSTR text, int maxCount);
int GetClassNameA(HWND window, LPSTR className, int maxCount);
LONG GetWindowLongA(HWND window, int index);
// The outer rectangle of the window in screen pixels.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsWindowVisible(HWND window);
// Marks the window as needing WM_PAINT (the simulated backend repaints it whole).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

// Shows a modal message box and runs its loop until a button is pressed; the button's id
// (IDOK, IDYES...). The owner, when given, is disabled while the box is up.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

int GetSystemMetrics(int index);

}  // namespace winapi
