// Windows, dialogs, message boxes and the message queue of the simulated Windows.
//
// Windows are objects with a class, a procedure, an owner or parent, a text, a style and a
// rectangle in screen pixels. Dialogs are built from the templates of resources/setup.rc:
// dialog units become pixels with the base units of 8-point MS Sans Serif (6 x 13 pixels per
// 4 x 8 units); the frame is SM_CXDLGFRAME wide and a caption adds SM_CYCAPTION. The messages
// come in the order Windows sends them:
//   DialogBoxParamA: the dialog and its controls are made, WM_INITDIALOG (the focus goes to
//   the first tab stop when the procedure returns TRUE), the dialog shows and its owner is
//   disabled, then the modal loop: posted messages first, then WM_PAINT for windows that need
//   painting, then the operator (operator.h). ENTER sends WM_COMMAND of the default button,
//   ESC WM_COMMAND IDCANCEL; the close box (WM_SYSCOMMAND SC_CLOSE) becomes WM_CLOSE and the
//   dialog's default handling posts WM_COMMAND IDCANCEL for it. After EndDialog the loop ends
//   with the message being handled, the owner is enabled, and the dialog is destroyed
//   (WM_DESTROY) before DialogBoxParamA returns the result. A WM_QUIT that the loop meets is
//   posted again and ends the loop, as on Windows; the result is then IDOK unless EndDialog
//   gave another.
//   MessageBoxA: a dialog of class "#32770" with the text (a STATIC of id 0xFFFF) and the
//   buttons of its type (IDOK, IDYES...), the first one the default; ESC and the close box give
//   IDCANCEL when there is a Cancel button and IDOK for a box with only OK.
// A window becomes in need of painting when it is shown and when a window over it is hidden,
// moved or destroyed; DefWindowProcA validates it at WM_PAINT (after WM_ERASEBKGND, which
// fills the class's background brush, if any).
//
// Edit controls: in a dialog, WS_BORDER becomes the 2-pixel WS_EX_CLIENTEDGE, as on Windows.
// WM_SETTEXT keeps the whole text (ES_UPPERCASE turns it to upper case, as on Windows); typed
// text (Input::Type, WM_CHAR) is upper-cased likewise and, without ES_AUTOHSCROLL, stops at
// the visible width, counted with the average character width of the dialog font (6 pixels)
// inside the border and 1-pixel margins. WM_GETTEXT copies at most wParam - 1 characters and
// a NUL.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/drawing.h"
#include "platform/sim/operator.h"
#include "platform/windowing.h"

namespace sim {

class ResourceTable;
struct NamedDialog;

// The system metrics that GetSystemMetrics gives.
struct Metrics {
  int screenWidth = 1024;
  int screenHeight = 768;
  int borderWidth = 1;        // SM_CXBORDER
  int borderHeight = 1;       // SM_CYBORDER
  int captionHeight = 19;     // SM_CYCAPTION
  int dialogFrameWidth = 3;   // SM_CXDLGFRAME
  int dialogFrameHeight = 3;  // SM_CYDLGFRAME
  int baseUnitX = 6;          // dialog base units of 8-point MS Sans Serif
  int baseUnitY = 13;
};

class Desktop final : public Input {
 public:
  Desktop(Drawing& drawing, ResourceTable& resources);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // What tests set: the screen size (1024 x 768 at start) and the other metrics.
  Metrics metrics;
  void SetScreenSize(int width, int height);
  // The operator that the message loops ask when they are idle; not owned. nullptr: none.
  void SetOperator(Operator* op) { operator_ = op; }

  // What the operator sees: the visible top-level windows, topmost first.
  Screen Snapshot() const;
  // Messages posted and not yet taken.
  std::size_t QueuedMessages() const { return queue_.size(); }
  // PeekMessageA calls so far: how often the program looked at the queue.
  std::uint64_t PeekCalls() const { return peekCalls_; }
  // Windows that exist, controls included.
  int WindowCount() const { return static_cast<int>(windows_.size()); }

  // The operator's input (operator.h).
  bool Type(winapi::HWND window, int id, const std::string& text) override;
  bool Click(winapi::HWND window, int id) override;
  bool Close(winapi::HWND window) override;
  bool Key(winapi::HWND window, winapi::WPARAM virtualKey) override;

  // The user32 operations (windowing.h), called by the winapi functions.
  winapi::ATOM RegisterClass(const winapi::WNDCLASSA& windowClass);
  winapi::HWND CreateWindow(winapi::DWORD exStyle, const std::string& className,
                            const std::string& text, winapi::DWORD style, const winapi::RECT& rect,
                            winapi::HWND parent, int id, winapi::LPVOID param);
  bool DestroyWindow(winapi::HWND window);
  bool IsWindow(winapi::HWND window) const;
  winapi::LRESULT DefWindowProc(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  bool Post(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
            winapi::LPARAM lParam);
  winapi::LRESULT Send(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                       winapi::LPARAM lParam);
  bool Peek(winapi::MSG& message, winapi::HWND window, winapi::UINT filterMin,
            winapi::UINT filterMax, bool remove);
  // Whether a Peek would find nothing at all: no message posted, no window to paint and
  // nothing new for the operator. The case of a page that pumps once per byte, so it is
  // inline for PeekMessageA to ask first.
  bool Idle() const {
    return queue_.empty() && needPaint_ == 0 && (!operator_ || ScreenChanges() == offeredAt_);
  }
  void CountPeek() { ++peekCalls_; }
  winapi::LRESULT Dispatch(const winapi::MSG& message);

  winapi::INT_PTR DialogBox(const NamedDialog& dialogTemplate, winapi::HWND owner,
                            winapi::DLGPROC dialogProc, winapi::LPARAM initParam);
  bool EndDialog(winapi::HWND dialog, winapi::INT_PTR result);
  int MessageBox(winapi::HWND owner, const std::string& text, const std::string& caption,
                 winapi::UINT type);
  winapi::HWND DialogItem(winapi::HWND dialog, int id) const;

  winapi::HWND SetFocus(winapi::HWND window);
  winapi::HWND Focus() const { return focus_; }
  bool SetText(winapi::HWND window, const std::string& text);
  std::string Text(winapi::HWND window) const;
  std::string ClassName(winapi::HWND window) const;
  winapi::LONG WindowLong(winapi::HWND window, int index) const;
  bool WindowRect(winapi::HWND window, winapi::RECT& rect) const;
  bool SetWindowPos(winapi::HWND window, winapi::HWND insertAfter, int x, int y, int width,
                    int height, winapi::UINT flags);
  bool Enable(winapi::HWND window, bool enable);
  bool IsEnabled(winapi::HWND window) const;
  bool IsVisible(winapi::HWND window) const;
  bool Invalidate(winapi::HWND window);
  int SystemMetric(int index) const;

 private:
  struct Window;
  struct WindowClass;
  struct Frame;

  Window* Find(winapi::HWND window);
  const Window* Find(winapi::HWND window) const;
  winapi::LRESULT CallProcedure(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  winapi::LRESULT DialogProcedure(winapi::HWND dialog, winapi::UINT message, winapi::WPARAM wParam,
                                  winapi::LPARAM lParam);
  winapi::LRESULT DefDialogProc(winapi::HWND dialog, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  winapi::LRESULT MessageBoxProcedure(winapi::HWND box, winapi::UINT message, winapi::WPARAM wParam,
                                      winapi::LPARAM lParam);
  winapi::LRESULT ControlProcedure(winapi::HWND control, winapi::UINT message,
                                   winapi::WPARAM wParam, winapi::LPARAM lParam);
  winapi::LRESULT EditProcedure(winapi::HWND edit, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  void PaintDefault(winapi::HWND window);
  winapi::LRESULT EraseBackground(const Window& window, winapi::HDC dc);
  static winapi::LRESULT CopyText(const std::string& text, char* buffer, winapi::WPARAM size);
  void Forget(winapi::HWND window);
  void Offset(Window& window, int dx, int dy);
  void ReenableWindows(Window& dialog);

  // Dialogs.
  winapi::HWND BuildDialog(const NamedDialog& named, winapi::HWND owner);
  winapi::RECT DialogUnitsToPixels(int x, int y, int width, int height) const;
  winapi::RECT OuterRect(const winapi::RECT& client, winapi::DWORD style,
                         winapi::DWORD exStyle) const;
  winapi::POINT ClientOrigin(const Window& window) const;
  void InitDialog(winapi::HWND dialog, winapi::LPARAM initParam);
  void ShowDialog(winapi::HWND dialog);
  winapi::INT_PTR RunModalLoop(winapi::HWND dialog);
  bool DialogKeys(winapi::HWND dialog, const winapi::MSG& message);
  int DefaultButton(winapi::HWND dialog);
  void PressButton(winapi::HWND dialog, int id);
  void AskOperator(winapi::HWND dialog);
  std::string Describe(winapi::HWND window) const;
  winapi::HWND BuildMessageBox(winapi::HWND owner, const std::string& text,
                               const std::string& caption, winapi::UINT type);

  // Painting and z-order.
  void SetNeedsPaint(Window& window, bool needsPaint);
  void Uncover(const winapi::RECT& rect, winapi::HWND except);
  void Raise(winapi::HWND window);
  bool TakeMessage(winapi::MSG& message, winapi::HWND filter, winapi::UINT filterMin,
                   winapi::UINT filterMax, bool remove);
  bool PaintMessage(winapi::MSG& message, winapi::HWND filter);
  bool Matches(const winapi::MSG& message, winapi::HWND filter, winapi::UINT filterMin,
               winapi::UINT filterMax) const;
  bool IsSelfOrChild(winapi::HWND window, winapi::HWND ancestor) const;

  // Typing.
  std::string FittedText(const Window& edit, const std::string& text) const;
  void Changed() { ++changes_; }
  std::uint64_t ScreenChanges() const { return changes_ + drawing_.Changes(); }

  Drawing& drawing_;
  ResourceTable& resources_;
  Operator* operator_ = nullptr;
  std::map<std::string, std::unique_ptr<WindowClass>> classes_;  // by upper-cased name
  std::map<std::uintptr_t, std::unique_ptr<Window>> windows_;
  std::vector<winapi::HWND> zOrder_;  // top-level windows, bottom first
  std::deque<winapi::MSG> queue_;
  int needPaint_ = 0;  // windows waiting for WM_PAINT
  winapi::HWND focus_ = nullptr;
  std::uintptr_t nextHandle_ = 0x10000;
  std::uint64_t changes_ = 0;  // changes the operator can see: windows, texts, states
  std::uint64_t peekCalls_ = 0;
  std::uint64_t offeredAt_ = ~std::uint64_t{0};  // ScreenChanges() when the operator was last asked
};

}  // namespace sim
