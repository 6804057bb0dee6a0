// The user32 operations of windowing.h over the simulated desktop.
#include "platform/resources.h"
#include "platform/sim/desktop.h"
#include "platform/sim/machine.h"
#include "platform/windowing.h"

namespace winapi {

namespace {

sim::Desktop& Desk() { return sim::CurrentMachine().desktop; }

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  return windowClass ? Desk().RegisterClass(*windowClass) : 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param) {
  if (!className || IS_INTRESOURCE(className)) return nullptr;
  // A child's menu argument is its id.
  int id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
  return Desk().CreateWindow(exStyle, className, windowName ? windowName : "", style,
                             RECT{x, y, x + width, y + height}, parent, id, param);
}

BOOL DestroyWindow(HWND window) { return Desk().DestroyWindow(window) ? TRUE : FALSE; }

BOOL IsWindow(HWND window) { return Desk().IsWindow(window) ? TRUE : FALSE; }

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Desk().DefWindowProc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Desk().Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Desk().Send(window, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  sim::Desktop& desktop = Desk();
  desktop.CountPeek();
  if (desktop.Idle()) return FALSE;
  return message && desktop.Peek(*message, window, filterMin, filterMax,
                                 (removeFlags & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

// Keys come from the operator as WM_KEYDOWN, WM_CHAR and WM_KEYUP together, so there is
// nothing left to translate.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) { return message ? Desk().Dispatch(*message) : 0; }

DWORD GetTickCount() { return sim::CurrentMachine().clock.Read(); }

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
  sim::Machine& machine = sim::CurrentMachine();
  bool programModule = instance == nullptr || instance == sim::ResourceTable::Module();
  const sim::NamedDialog* dialog =
      programModule ? machine.resources.FindDialog(templateName) : nullptr;
  if (!dialog) {
    machine.lastError = ERROR_RESOURCE_NAME_NOT_FOUND;
    return -1;
  }
  return machine.desktop.DialogBox(*dialog, owner, dialogProc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  return Desk().EndDialog(dialog, result) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) { return Desk().DialogItem(dialog, id); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = Desk().DialogItem(dialog, id);
  return item ? Desk().Send(item, message, wParam, lParam) : 0;
}

HWND SetFocus(HWND window) { return Desk().SetFocus(window); }

HWND GetFocus() { return Desk().Focus(); }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!Desk().IsWindow(window)) return FALSE;
  return Desk().Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                        : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  text[0] = '\0';
  return static_cast<int>(Desk().Send(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                      reinterpret_cast<LPARAM>(text)));
}

int GetClassNameA(HWND window, LPSTR className, int maxCount) {
  if (!className || maxCount <= 0 || !Desk().IsWindow(window)) return 0;
  std::string name = Desk().ClassName(window);
  std::size_t count = std::min<std::size_t>(name.size(), static_cast<std::size_t>(maxCount) - 1);
  name.copy(className, count);
  className[count] = '\0';
  return static_cast<int>(count);
}

LONG GetWindowLongA(HWND window, int index) { return Desk().WindowLong(window, index); }

BOOL GetWindowRect(HWND window, RECT* rect) {
  return rect && Desk().WindowRect(window, *rect) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return Desk().SetWindowPos(window, insertAfter, x, y, width, height, flags) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  return Desk().Enable(window, enable != FALSE) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) { return Desk().IsEnabled(window) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) { return Desk().IsVisible(window) ? TRUE : FALSE; }

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  return Desk().Invalidate(window) ? TRUE : FALSE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return Desk().MessageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

int GetSystemMetrics(int index) { return Desk().SystemMetric(index); }

}  // namespace winapi
