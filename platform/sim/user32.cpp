// The user32 operations of windowing.h over the simulated desktop: the window manager does
// most, the dialog manager the dialogs and message boxes.
#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/sim/desktop.h"
#include "platform/sim/machine.h"
#include "platform/windowing.h"

namespace winapi {

namespace {

// Looks the current machine up at each call, so no manager is held across a change of machine.
sim::WindowManager& Windows() { return sim::CurrentMachine().desktop.windows; }

sim::DialogManager& Dialogs() { return sim::CurrentMachine().desktop.dialogs; }

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  return windowClass ? Windows().RegisterClass(*windowClass) : 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param) {
  // Win32 lets a class be named by an atom packed into the pointer. Such a value is a small
  // integer and not an address, so it must be turned away before anything reads it as a string.
  if (!className || IS_INTRESOURCE(className)) return nullptr;
  // A child's menu argument is its id.
  int id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
  // The manager takes edges, not sizes: x 10 with width 100 gives right 110. For a child they are
  // relative to the parent's client area, and the manager turns them into screen coordinates.
  return Windows().CreateWindow(exStyle, className, windowName ? windowName : "", style,
                                RECT{x, y, x + width, y + height}, parent, id, param);
}

BOOL DestroyWindow(HWND window) { return Windows().DestroyWindow(window) ? TRUE : FALSE; }

BOOL IsWindow(HWND window) { return Windows().IsWindow(window) ? TRUE : FALSE; }

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Windows().DefWindowProc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Windows().Post(window, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Windows().Send(window, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  sim::WindowManager& windows = Windows();
  // Counted before the idle test, so a peek that finds the manager idle still counts.
  windows.CountPeek();
  if (windows.Idle()) return FALSE;
  // A null message stops here, before Peek could take anything off the queue.
  return message && windows.Peek(*message, window, filterMin, filterMax,
                                 (removeFlags & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

// Keys come from the operator as WM_KEYDOWN, WM_CHAR and WM_KEYUP together, so there is
// nothing left to translate.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) { return message ? Windows().Dispatch(*message) : 0; }

DWORD GetTickCount() { return sim::CurrentMachine().clock.Read(); }

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
  sim::Machine& machine = sim::CurrentMachine();
  // A null instance and the resource table's own module both mean the program itself; for another
  // module no dialog is looked up.
  bool programModule = instance == nullptr || instance == sim::ResourceTable::Module();
  const sim::NamedDialog* dialog =
      programModule ? machine.resources.FindDialog(templateName) : nullptr;
  // Fails before any window exists, so the dialog procedure is not called.
  if (!dialog) {
    machine.lastError = ERROR_RESOURCE_NAME_NOT_FOUND;
    return -1;
  }
  return machine.desktop.dialogs.DialogBox(*dialog, owner, dialogProc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  return Dialogs().EndDialog(dialog, result) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) { return Windows().Child(dialog, id); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = Windows().Child(dialog, id);
  // Without this test Send would still give 0 for a missing item, but would also set lastError to
  // 1400.
  return item ? Windows().Send(item, message, wParam, lParam) : 0;
}

namespace {

// The control's text in UTF-16: as typed when the typing kept it, else its text converted
// from the machine's code page.
std::u16string WideTextOf(const sim::Window& control) {
  // The typed form goes first, since the code page may have turned some of its characters into
  // "?".
  if (control.typedText) return *control.typedText;
  // This first call, with no buffer, only asks for the length in UTF-16 units. The explicit byte
  // count leaves the NUL out, so the string gets no stray terminator.
  const int units = MultiByteToWideChar(CP_ACP, 0, control.text.c_str(),
                                        static_cast<int>(control.text.size()), nullptr, 0);
  // A failed conversion gives 0 or less and ends as an empty string.
  std::u16string wide(static_cast<std::size_t>(std::max(units, 0)), u'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_ACP, 0, control.text.c_str(), static_cast<int>(control.text.size()),
                        wide.data(), units);
  }
  return wide;
}

}  // namespace

// Reads the control's record directly and not through WM_GETTEXT, which carries only code page
// text. `maxCount` includes the NUL: "Hello" with room for 4 gives "Hel" and returns 3.
UINT GetDlgItemTextW(HWND dialog, int id, WCHAR* text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  // Ends the buffer before the lookup, so a missing control leaves the caller an empty string.
  text[0] = u'\0';
  const sim::Window* control = Windows().Find(Windows().Child(dialog, id));
  if (!control) return 0;
  const std::u16string wide = WideTextOf(*control);
  const std::size_t count = std::min(wide.size(), static_cast<std::size_t>(maxCount) - 1);
  std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(count), text);
  text[count] = u'\0';
  return static_cast<UINT>(count);
}

HWND SetFocus(HWND window) { return Windows().SetFocus(window); }

HWND GetFocus() { return Windows().Focus(); }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!Windows().IsWindow(window)) return FALSE;
  // Goes through the window's own procedure as WM_SETTEXT, so a class that handles the message
  // sees the change. A null text is sent as an empty one.
  return Windows().Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                           : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount) {
  // A negative `maxCount` must not get past this line: as a WPARAM it would become a huge buffer
  // size.
  if (!text || maxCount <= 0) return 0;
  // Leaves a valid empty string when the window is gone or its procedure writes nothing.
  text[0] = '\0';
  return static_cast<int>(Windows().Send(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(text)));
}

int GetClassNameA(HWND window, LPSTR className, int maxCount) {
  if (!className || maxCount <= 0 || !Windows().IsWindow(window)) return 0;
  std::string name = Windows().ClassName(window);
  std::size_t count = std::min<std::size_t>(name.size(), static_cast<std::size_t>(maxCount) - 1);
  // std::string::copy adds no terminator, hence the NUL below; `count` stays one under `maxCount`
  // to leave room for it.
  name.copy(className, count);
  className[count] = '\0';
  return static_cast<int>(count);
}

LONG GetWindowLongA(HWND window, int index) { return Windows().WindowLong(window, index); }

BOOL GetWindowRect(HWND window, RECT* rect) {
  return rect && Windows().WindowRect(window, *rect) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return Windows().SetWindowPos(window, insertAfter, x, y, width, height, flags) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  // The result is not success or failure: TRUE means that the window was disabled before the call.
  return Windows().Enable(window, enable != FALSE) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) { return Windows().IsEnabled(window) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) { return Windows().IsVisible(window) ? TRUE : FALSE; }

// The rectangle and the erase flag are ignored; the window is marked for painting as a whole.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  return Windows().Invalidate(window) ? TRUE : FALSE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // As in Windows, a null caption shows as "Error", while an empty caption stays empty.
  return Dialogs().MessageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

int GetSystemMetrics(int index) { return Windows().SystemMetric(index); }

}  // namespace winapi
