// The window manager of the simulated Windows: window classes, the window tree with its
// z-order and focus, painting, the message queue, and the operator that the loops ask when
// they are idle.
//
// Windows are objects with a class, a procedure, an owner or parent, a text, a style and a
// rectangle in screen pixels (window_records.h). A child's rectangle given at creation is
// relative to its parent's client area; the frame is SM_CXBORDER wide for WS_BORDER and
// SM_CXDLGFRAME for WS_DLGFRAME or WS_EX_DLGMODALFRAME, and a caption adds SM_CYCAPTION.
// The system classes ("#32770", BUTTON, EDIT, STATIC) are registered by the dialog manager
// and the controls with their procedures; a user class's procedure is the program's.
//
// A window becomes in need of painting when it is shown and when a window over it is hidden,
// moved or destroyed; DefWindowProcA validates it at WM_PAINT (after WM_ERASEBKGND, which
// fills the class's background brush, if any). PeekMessageA gives posted messages first, then
// WM_PAINT for windows that need painting (those made earlier first), then asks the operator
// (operator.h) when the screen changed since it last asked. A WM_QUIT stays queued when the
// window it was posted to is destroyed. WM_GETTEXT copies at most wParam - 1 characters and a
// NUL.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/drawing.h"
#include "platform/sim/operator.h"
#include "platform/sim/system_metrics.h"
#include "platform/sim/window_records.h"
#include "platform/windowing.h"

namespace sim {

class WindowManager {
 public:
  WindowManager(const Metrics& metrics, Drawing& drawing);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Classes.
  winapi::ATOM RegisterClass(const winapi::WNDCLASSA& windowClass);
  // A system class, by the component that implements it; procedure empty: DefWindowProcA's.
  void RegisterSystemClass(const std::string& name, ClassKind kind, SystemProcedure procedure);

  // The tree.
  winapi::HWND CreateWindow(winapi::DWORD exStyle, const std::string& className,
                            const std::string& text, winapi::DWORD style, const winapi::RECT& rect,
                            winapi::HWND parent, int id, winapi::LPVOID param);
  bool DestroyWindow(winapi::HWND window);
  bool IsWindow(winapi::HWND window) const { return Find(window) != nullptr; }
  // The record of a window that exists, or nullptr.
  Window* Find(winapi::HWND window);
  const Window* Find(winapi::HWND window) const;
  // The child with the id (compared as a WORD, as GetDlgItem compares it), or nullptr.
  winapi::HWND Child(winapi::HWND parent, int id) const;
  bool IsSelfOrChild(winapi::HWND window, winapi::HWND ancestor) const;
  // The top-level windows, bottom first.
  const std::vector<winapi::HWND>& TopLevelWindows() const { return zOrder_; }
  // Windows that exist, controls included.
  int WindowCount() const { return static_cast<int>(windows_.size()); }

  // The windows' state.
  winapi::HWND SetFocus(winapi::HWND window);
  winapi::HWND Focus() const { return focus_; }
  bool SetText(winapi::HWND window, const std::string& text);
  // Keeps the UTF-16 that was typed beside the window's text (set just before by SetText).
  bool SetTypedText(winapi::HWND window, const std::u16string& text);
  std::string Text(winapi::HWND window) const;
  std::string ClassName(winapi::HWND window) const;
  winapi::LONG WindowLong(winapi::HWND window, int index) const;
  bool WindowRect(winapi::HWND window, winapi::RECT& rect) const;
  bool SetWindowPos(winapi::HWND window, winapi::HWND insertAfter, int x, int y, int width,
                    int height, winapi::UINT flags);
  bool Enable(winapi::HWND window, bool enable);
  bool IsEnabled(winapi::HWND window) const;
  bool IsVisible(winapi::HWND window) const;
  // Shows a hidden top-level window (it then needs painting), or hides a shown one (what it
  // covered then needs painting).
  void Show(Window& window);
  void Hide(Window& window);
  bool Invalidate(winapi::HWND window);
  int SystemMetric(int index) const;

  // Geometry: the outer rectangle of a client rectangle for the style, and where a window's
  // client area starts on the screen.
  winapi::RECT OuterRect(const winapi::RECT& client, winapi::DWORD style,
                         winapi::DWORD exStyle) const;
  winapi::POINT ClientOrigin(const Window& window) const;

  // Messages.
  winapi::LRESULT DefWindowProc(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  winapi::LRESULT Send(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                       winapi::LPARAM lParam);
  bool Post(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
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
  // What a modal loop takes before it asks the operator: the first posted message that
  // passes the filter (nullptr and 0, 0: any), else a WM_PAINT for a window that needs it.
  bool TakeMessage(winapi::MSG& message, winapi::HWND filter, winapi::UINT filterMin,
                   winapi::UINT filterMax, bool remove);
  bool PaintMessage(winapi::MSG& message, winapi::HWND filter);
  // Messages posted and not yet taken.
  std::size_t QueuedMessages() const { return queue_.size(); }
  // Windows waiting for WM_PAINT.
  int WindowsToPaint() const { return needPaint_; }
  // PeekMessageA calls so far: how often the program looked at the queue.
  std::uint64_t PeekCalls() const { return peekCalls_; }

  // The operator and what it sees.
  // The operator that the loops ask when they are idle, acting through `input`; not owned.
  // nullptr: none.
  void SetOperator(Operator* op, Input& input) {
    operator_ = op;
    input_ = &input;
  }
  Operator* CurrentOperator() const { return operator_; }
  // Shows the operator the screen; true when it acted.
  bool OfferScreen();
  // The visible top-level windows, topmost first.
  Screen Snapshot() const;
  // Counts a change that the operator can see: a window, a text, a state.
  void Changed() { ++changes_; }
  std::uint64_t ScreenChanges() const { return changes_ + drawing_.Changes(); }

 private:
  winapi::LRESULT CallProcedure(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                                winapi::LPARAM lParam);
  void PaintDefault(winapi::HWND window);
  winapi::LRESULT EraseBackground(const Window& window, winapi::HDC dc);
  static winapi::LRESULT CopyText(const std::string& text, char* buffer, winapi::WPARAM size);
  void Forget(winapi::HWND window);
  void Offset(Window& window, int dx, int dy);
  void SetNeedsPaint(Window& window, bool needsPaint);
  void Uncover(const winapi::RECT& rect, winapi::HWND except);
  void Raise(winapi::HWND window);
  bool Matches(const winapi::MSG& message, winapi::HWND filter, winapi::UINT filterMin,
               winapi::UINT filterMax) const;

  const Metrics& metrics_;
  Drawing& drawing_;
  Operator* operator_ = nullptr;
  Input* input_ = nullptr;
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
