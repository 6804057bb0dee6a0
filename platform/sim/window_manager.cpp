/*
 * Holds the simulated windows and carries messages to their procedures. CreateWindow enters a
 * window in the table and in either its parent's child list or the z-order, and DestroyWindow ends
 * by having Forget take it out again. Peek reads the queue of posted messages first, then makes
 * WM_PAINT from the paint flags, and turns to the operator only when both give nothing and the
 * screen has changed since the last offer. Procedures run inside many of these methods and may
 * destroy windows, so a window pointer should not be trusted across a Send.
 */
#include "platform/sim/window_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
#include "platform/sim/drawing.h"
#include "platform/sim/machine.h"

namespace sim {

namespace {

// Makes the key of `classes_`, since Windows compares class names without regard to case. The cast
// to unsigned char matters: std::toupper is undefined for negative values, which bytes above 127
// can be.
std::string Upper(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Rectangles that only touch do not intersect: one ending at 100 and one starting at 100 share no
// pixel, as right and bottom lie outside.
bool Intersect(const winapi::RECT& a, const winapi::RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

template <typename Handle>
std::uintptr_t HandleKey(Handle handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace

WindowManager::WindowManager(const Metrics& metrics, Drawing& drawing)
    : metrics_(metrics), drawing_(drawing) {}

WindowManager::~WindowManager() = default;

// Gives null for a null, unknown or destroyed handle, which the other methods use as their test of
// validity. The table owns the window, so the pointer lasts until Forget erases the entry.
Window* WindowManager::Find(winapi::HWND window) {
  auto found = windows_.find(HandleKey(window));
  return found == windows_.end() ? nullptr : found->second.get();
}

const Window* WindowManager::Find(winapi::HWND window) const {
  auto found = windows_.find(HandleKey(window));
  return found == windows_.end() ? nullptr : found->second.get();
}

winapi::ATOM WindowManager::RegisterClass(const winapi::WNDCLASSA& windowClass) {
  if (!windowClass.lpszClassName || !windowClass.lpfnWndProc) return 0;
  std::string key = Upper(windowClass.lpszClassName);
  // A second registration under the same name, in whatever case, fails and leaves the first in
  // place.
  if (classes_.count(key)) {
    CurrentMachine().lastError = 1410;  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  auto registered = std::make_unique<WindowClass>();
  registered->name = windowClass.lpszClassName;
  registered->kind = ClassKind::kUser;
  registered->style = windowClass.style;
  registered->procedure = windowClass.lpfnWndProc;
  registered->background = windowClass.hbrBackground;
  // Numbered by the classes already in the table, system ones included: with five there, the new
  // atom is 0xC005.
  registered->atom = static_cast<winapi::ATOM>(0xC000 + classes_.size());
  winapi::ATOM atom = registered->atom;
  classes_[key] = std::move(registered);
  return atom;
}

// Unlike RegisterClass this replaces an entry of the same name. Windows keep a pointer to their
// class, so it must run before windows of that class exist.
void WindowManager::RegisterSystemClass(const std::string& name, ClassKind kind,
                                        SystemProcedure procedure) {
  auto windowClass = std::make_unique<WindowClass>();
  windowClass->name = name;
  windowClass->kind = kind;
  windowClass->systemProcedure = std::move(procedure);
  classes_[Upper(name)] = std::move(windowClass);
}

// Wraps the frame around an empty client area at 0,0, so the outer edges come out as negative
// offsets. With a frame of 3 and a caption of 19 they are -3 and -22, and a window at 100,100 has
// its client area at 103,122.
winapi::POINT WindowManager::ClientOrigin(const Window& window) const {
  winapi::RECT outer = OuterRect({0, 0, 0, 0}, window.style, window.exStyle);
  return {window.rect.left - outer.left, window.rect.top - outer.top};
}

winapi::RECT WindowManager::OuterRect(const winapi::RECT& client, winapi::DWORD style,
                                      winapi::DWORD exStyle) const {
  constexpr winapi::DWORD kDialogModalFrame = 0x1;  // WS_EX_DLGMODALFRAME
  int frameX = 0, frameY = 0;
  // The dialog frame is tested first because WS_CAPTION contains both WS_DLGFRAME and WS_BORDER: a
  // captioned window gets the dialog frame, not the thin border.
  if ((style & winapi::WS_DLGFRAME) || (exStyle & kDialogModalFrame)) {
    frameX = metrics_.dialogFrameWidth;
    frameY = metrics_.dialogFrameHeight;
  } else if (style & winapi::WS_BORDER) {
    frameX = metrics_.borderWidth;
    frameY = metrics_.borderHeight;
  }
  // WS_CAPTION is two bits, so both must be set; a plain test for non-zero would give a caption to
  // a window with only a border.
  int caption = (style & winapi::WS_CAPTION) == winapi::WS_CAPTION ? metrics_.captionHeight : 0;
  return {client.left - frameX, client.top - frameY - caption, client.right + frameX,
          client.bottom + frameY};
}

winapi::HWND WindowManager::CreateWindow(winapi::DWORD exStyle, const std::string& className,
                                         const std::string& text, winapi::DWORD style,
                                         const winapi::RECT& rect, winapi::HWND parent, int id,
                                         winapi::LPVOID) {
  auto found = classes_.find(Upper(className));
  Window* parentWindow = Find(parent);
  bool child = (style & winapi::WS_CHILD) != 0;
  // A null parent is fine for a top-level window but not for a child, and a parent handle that is
  // not null must be live. When the class is missing too, that is the error reported.
  if (found == classes_.end() || (parent && !parentWindow) || (child && !parentWindow)) {
    CurrentMachine().lastError = found == classes_.end() ? 1407 : 1400;  // no class, bad handle
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  window->handle = reinterpret_cast<winapi::HWND>(nextHandle_);
  // Handles rise and are not handed out again here, so the handle of a destroyed window does not
  // come to mean a newer one.
  nextHandle_ += 4;
  window->windowClass = found->second.get();
  window->text = text;
  window->style = style;
  window->exStyle = exStyle;
  window->id = id;
  // The flag and WS_DISABLED say the same thing; Enable changes both together, so that WindowLong
  // reports the right style.
  window->enabled = (style & winapi::WS_DISABLED) == 0;
  window->visible = (style & winapi::WS_VISIBLE) != 0;
  window->rect = rect;
  winapi::HWND handle = window->handle;
  if (child) {
    // A child's place is given in the parent's client area but stored in screen coordinates. In a
    // parent whose client area starts at 103,122, a child at 10,10 is stored at 113,132.
    winapi::POINT origin = ClientOrigin(*parentWindow);
    window->rect = {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x,
                    rect.bottom + origin.y};
    window->parent = parent;
    parentWindow->children.push_back(handle);
  } else {
    // For a top-level window the parent argument is its owner, which takes it along when
    // destroyed. `zOrder_` holds only top-level windows, with the topmost at the back.
    window->owner = parent;
    zOrder_.push_back(handle);
  }
  // Worked out now because `window` is empty after the move into the table.
  bool paints = !child && window->visible;
  windows_[HandleKey(handle)] = std::move(window);
  if (paints) SetNeedsPaint(*Find(handle), true);
  Changed();
  // Sent once the window is in the table, so its procedure can already use the handle. An answer
  // of -1 calls the creation off, and the window still hears WM_DESTROY on its way out.
  if (Send(handle, winapi::WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

bool WindowManager::DestroyWindow(winapi::HWND handle) {
  Window* window = Find(handle);
  // The flag stops a second run when a procedure calls DestroyWindow again while it handles
  // WM_DESTROY.
  if (!window || window->destroying) return false;
  window->destroying = true;
  // Owned windows go first, then the window itself hears WM_DESTROY, then its children.
  std::vector<winapi::HWND> owned;
  // The handles are collected first, because destroying a window erases from the table this loop
  // walks.
  for (const auto& entry : windows_) {
    if (entry.second->owner == handle) owned.push_back(entry.second->handle);
  }
  for (winapi::HWND other : owned) DestroyWindow(other);
  // The focus is dropped without WM_KILLFOCUS, and before WM_DESTROY, so that handler already sees
  // no focus inside the window.
  if (focus_ && IsSelfOrChild(focus_, handle)) focus_ = nullptr;
  Send(handle, winapi::WM_DESTROY, 0, 0);
  // Works on a copy, since each child's Forget removes it from the parent's list. The list is read
  // after WM_DESTROY, so children that the handler removed or added are accounted for.
  std::vector<winapi::HWND> children = Find(handle)->children;
  for (winapi::HWND child : children) DestroyWindow(child);
  Send(handle, winapi::WM_NCDESTROY, 0, 0);
  // Comes last: WM_NCDESTROY still needs the window in the table to reach its procedure.
  Forget(handle);
  return true;
}

// Takes a destroyed window out of every list: its parent's, the z-order, the queue.
void WindowManager::Forget(winapi::HWND handle) {
  Window* window = Find(handle);
  // `needPaint_` counts the windows whose flag is set, so a window leaving with its flag up must
  // be taken off the count.
  if (window->needsPaint) --needPaint_;
  if (Window* parent = Find(window->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  }
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), handle), zOrder_.end());
  // A WM_QUIT stays: it asks the thread to quit, whichever window it was posted to.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [handle](const winapi::MSG& m) {
                                return m.hwnd == handle && m.message != winapi::WM_QUIT;
                              }),
               queue_.end());
  // Both values are read before the erase below, which frees the window.
  bool uncovers = !window->parent && window->visible;
  winapi::RECT rect = window->rect;
  windows_.erase(HandleKey(handle));
  drawing_.WindowDestroyed(handle);
  if (focus_ == handle) focus_ = nullptr;
  // Runs after the erase, so only the windows that remain are marked for painting.
  if (uncovers) Uncover(rect, nullptr);
  Changed();
}

// Climbs the parent links and counts a window as its own ancestor. Owner links are not followed,
// so an owned dialog is not inside its owner. A null or dead `window` gives false.
bool WindowManager::IsSelfOrChild(winapi::HWND window, winapi::HWND ancestor) const {
  for (const Window* w = Find(window); w; w = Find(w->parent)) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

void WindowManager::SetNeedsPaint(Window& window, bool needsPaint) {
  // Without this return, marking a window twice would count it twice, and `needPaint_` would not
  // come back to zero.
  if (window.needsPaint == needsPaint) return;
  window.needsPaint = needsPaint;
  needPaint_ += needsPaint ? 1 : -1;
}

// Marks the visible top-level windows that overlap `rect`, whatever their place in the z-order;
// those above the vanished window are painted again too.
void WindowManager::Uncover(const winapi::RECT& rect, winapi::HWND except) {
  for (winapi::HWND handle : zOrder_) {
    Window* window = Find(handle);
    if (handle != except && window->visible && Intersect(window->rect, rect)) {
      SetNeedsPaint(*window, true);
    }
  }
}

void WindowManager::Raise(winapi::HWND handle) {
  auto at = std::find(zOrder_.begin(), zOrder_.end(), handle);
  // A child is not in the z-order, so raising it does nothing.
  if (at == zOrder_.end()) return;
  zOrder_.erase(at);
  zOrder_.push_back(handle);
}

void WindowManager::Show(Window& window) {
  if (window.visible) return;
  window.visible = true;
  SetNeedsPaint(window, true);
  Changed();
}

void WindowManager::Hide(Window& window) {
  if (!window.visible) return;
  window.visible = false;
  // A hidden window gives up its pending paint; otherwise PaintMessage would go on offering
  // WM_PAINT for it.
  SetNeedsPaint(window, false);
  Uncover(window.rect, window.handle);
  Changed();
}

bool WindowManager::Invalidate(winapi::HWND handle) {
  Window* window = Find(handle);
  if (!window) return false;
  // A child or hidden window is left unmarked, yet the call returns true: the result tells that
  // the handle was live, not that a paint will follow.
  if (window->visible && !window->parent) SetNeedsPaint(*window, true);
  return true;
}

// Picks the procedure by the kind of class: the program's own for a user class, else the built-in
// one if the class has it, else the default handling.
winapi::LRESULT WindowManager::CallProcedure(winapi::HWND handle, winapi::UINT message,
                                             winapi::WPARAM wParam, winapi::LPARAM lParam) {
  Window* window = Find(handle);
  if (!window) return 0;
  const WindowClass& windowClass = *window->windowClass;
  if (windowClass.kind == ClassKind::kUser)
    return windowClass.procedure(handle, message, wParam, lParam);
  if (windowClass.systemProcedure)
    return windowClass.systemProcedure(handle, message, wParam, lParam);
  return DefWindowProc(handle, message, wParam, lParam);
}

// Runs the procedure before it returns and bypasses the queue, so a sent message overtakes those
// already posted.
winapi::LRESULT WindowManager::Send(winapi::HWND window, winapi::UINT message,
                                    winapi::WPARAM wParam, winapi::LPARAM lParam) {
  if (!IsWindow(window)) {
    CurrentMachine().lastError = 1400;  // ERROR_INVALID_WINDOW_HANDLE
    return 0;
  }
  return CallProcedure(window, message, wParam, lParam);
}

winapi::LRESULT WindowManager::DefWindowProc(winapi::HWND handle, winapi::UINT message,
                                             winapi::WPARAM wParam, winapi::LPARAM lParam) {
  Window* window = Find(handle);
  if (!window) return 0;
  switch (message) {
    case winapi::WM_SETTEXT:
      SetText(handle, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return winapi::TRUE;
    case winapi::WM_GETTEXT: return CopyText(window->text, reinterpret_cast<char*>(lParam), wParam);
    case winapi::WM_GETTEXTLENGTH: return static_cast<winapi::LRESULT>(window->text.size());
    // Destroying is only the default; a window that wants to ask first or stay open must handle
    // WM_CLOSE itself.
    case winapi::WM_CLOSE: DestroyWindow(handle); return 0;
    case winapi::WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are masked off: 0xF061
      // still counts as SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) == winapi::SC_CLOSE) Send(handle, winapi::WM_CLOSE, 0, 0);
      return 0;
    case winapi::WM_PAINT: PaintDefault(handle); return 0;
    case winapi::WM_ERASEBKGND:
      return EraseBackground(*window, reinterpret_cast<winapi::HDC>(wParam));
    default: return 0;
  }
}

// WM_GETTEXT: at most size - 1 characters and a NUL; the count copied.
winapi::LRESULT WindowManager::CopyText(const std::string& text, char* buffer,
                                        winapi::WPARAM size) {
  if (!buffer || size == 0) return 0;
  // `size - 1` cannot wrap round, since a size of zero was turned away above.
  std::size_t count = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<winapi::LRESULT>(count);
}

winapi::LRESULT WindowManager::EraseBackground(const Window& window, winapi::HDC dc) {
  winapi::HBRUSH brush = window.windowClass->background;
  // With no class brush nothing is drawn, and 0 tells the sender that the background was not
  // erased.
  if (!brush) return 0;
  winapi::RECT client{0, 0, 0, 0};
  winapi::POINT origin = ClientOrigin(window);
  winapi::RECT outer = OuterRect({0, 0, 0, 0}, window.style, window.exStyle);
  // Gives the client area's size in its own coordinates. A window from 100 to 306 with a frame of
  // 3 has its client origin at 103, so right is 306 - 103 - 3 = 200.
  client.right = window.rect.right - origin.x - outer.right;
  client.bottom = window.rect.bottom - origin.y - outer.bottom;
  return drawing_.FillRect(dc, client, winapi::AsGdiObject(brush)) ? 1 : 0;
}

// What DefWindowProcA does at WM_PAINT: the background is erased (WM_ERASEBKGND) and the
// window no longer needs painting.
void WindowManager::PaintDefault(winapi::HWND handle) {
  Window* window = Find(handle);
  if (!window || !window->needsPaint) return;
  // Cleared before WM_ERASEBKGND is sent, so that an Invalidate made by the handler stays pending
  // and is not wiped out.
  SetNeedsPaint(*window, false);
  winapi::HDC dc = drawing_.WindowContext(handle);
  Send(handle, winapi::WM_ERASEBKGND, reinterpret_cast<winapi::WPARAM>(dc), 0);
  drawing_.ReleaseContext(handle, dc);
}

bool WindowManager::Post(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam,
                         winapi::LPARAM lParam) {
  // A null window is allowed and queues a message for the thread; Dispatch later passes it to no
  // procedure.
  if (window && !IsWindow(window)) {
    CurrentMachine().lastError = 1400;
    return false;
  }
  queue_.push_back(winapi::MSG{window, message, wParam, lParam, 0, {0, 0}});
  return true;
}

bool WindowManager::Matches(const winapi::MSG& message, winapi::HWND filter, winapi::UINT filterMin,
                            winapi::UINT filterMax) const {
  // With a filter set, a message without a window never matches, as IsSelfOrChild finds nothing
  // for a null handle.
  if (filter && !IsSelfOrChild(message.hwnd, filter)) return false;
  // Zero for both limits means no limit; otherwise both ends of the range are included.
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

bool WindowManager::TakeMessage(winapi::MSG& message, winapi::HWND filter, winapi::UINT filterMin,
                                winapi::UINT filterMax, bool remove) {
  for (auto at = queue_.begin(); at != queue_.end(); ++at) {
    if (!Matches(*at, filter, filterMin, filterMax)) continue;
    message = *at;
    // The erase makes `at` invalid, so the loop must end here, as the return does.
    if (remove) queue_.erase(at);
    return true;
  }
  return false;
}

// A window that needs painting gives WM_PAINT until it is validated; windows made earlier first.
bool WindowManager::PaintMessage(winapi::MSG& message, winapi::HWND filter) {
  // Spares the walk over the table when no window has its flag up.
  if (needPaint_ == 0) return false;
  for (const auto& entry : windows_) {
    const Window& window = *entry.second;
    if (!window.needsPaint || (filter && !IsSelfOrChild(window.handle, filter))) continue;
    message = winapi::MSG{window.handle, winapi::WM_PAINT, 0, 0, 0, {0, 0}};
    return true;
  }
  return false;
}

bool WindowManager::Peek(winapi::MSG& message, winapi::HWND filter, winapi::UINT filterMin,
                         winapi::UINT filterMax, bool remove) {
  if (Idle()) return false;
  bool paintWanted = (filterMin == 0 && filterMax == 0) ||
                     (filterMin <= winapi::WM_PAINT && winapi::WM_PAINT <= filterMax);
  // Posted messages go before WM_PAINT, so painting waits until the queue holds nothing that
  // matches.
  if (TakeMessage(message, filter, filterMin, filterMax, remove)) return true;
  if (paintWanted && PaintMessage(message, filter)) return true;
  // The same screen is offered only once; otherwise a loop that keeps peeking would have the
  // operator act on it again and again.
  if (!operator_ || ScreenChanges() == offeredAt_) return false;
  OfferScreen();
  // Only the queue is tried again, for what the operator's action posted. Paint flags that it
  // raised are found by the next Peek.
  return TakeMessage(message, filter, filterMin, filterMax, remove);
}

bool WindowManager::OfferScreen() {
  if (!operator_) return false;
  // Noted before Act, so a Peek from a procedure that Act sets off does not offer the unchanged
  // screen again, and once more after it, so that the operator's own changes do not count as a new
  // screen.
  offeredAt_ = ScreenChanges();
  const bool acted = operator_->Act(Snapshot(), *input_);
  offeredAt_ = ScreenChanges();
  return acted;
}

winapi::LRESULT WindowManager::Dispatch(const winapi::MSG& message) {
  // The window may have gone after its message was taken off the queue; it is then dropped without
  // setting lastError, unlike in Send.
  if (!message.hwnd || !IsWindow(message.hwnd)) return 0;
  return CallProcedure(message.hwnd, message.message, message.wParam, message.lParam);
}

// Returns the window that had the focus. Null can mean that none had it or that `handle` is dead.
winapi::HWND WindowManager::SetFocus(winapi::HWND handle) {
  if (handle && !IsWindow(handle)) return nullptr;
  winapi::HWND previous = focus_;
  if (previous == handle) return previous;
  // Set before the messages go out, so handlers that ask for the focus see the new window.
  focus_ = handle;
  Changed();
  if (previous) Send(previous, winapi::WM_KILLFOCUS, reinterpret_cast<winapi::WPARAM>(handle), 0);
  if (handle) Send(handle, winapi::WM_SETFOCUS, reinterpret_cast<winapi::WPARAM>(previous), 0);
  return previous;
}

bool WindowManager::SetText(winapi::HWND handle, const std::string& text) {
  Window* window = Find(handle);
  if (!window) return false;
  // Compared before the assignment, so setting the same text again does not count as a change of
  // the screen.
  if (window->text != text) Changed();
  window->text = text;
  // The UTF-16 form belonged to the old text; left in place, GetDlgItemTextW would go on returning
  // it.
  window->typedText.reset();
  return true;
}

// Does not call Changed, because the snapshot shows only the code page text, which stays as it
// was.
bool WindowManager::SetTypedText(winapi::HWND handle, const std::u16string& text) {
  Window* window = Find(handle);
  if (!window) return false;
  window->typedText = text;
  return true;
}

std::string WindowManager::Text(winapi::HWND handle) const {
  const Window* window = Find(handle);
  return window ? window->text : std::string();
}

std::string WindowManager::ClassName(winapi::HWND handle) const {
  const Window* window = Find(handle);
  return window ? window->windowClass->name : std::string();
}

winapi::LONG WindowManager::WindowLong(winapi::HWND handle, int index) const {
  const Window* window = Find(handle);
  if (!window) return 0;
  // Only the style and the id are answered; other indexes give 0, as a dead handle does.
  if (index == winapi::GWL_STYLE) return static_cast<winapi::LONG>(window->style);
  if (index == winapi::GWL_ID) return window->id;
  return 0;
}

bool WindowManager::WindowRect(winapi::HWND handle, winapi::RECT& rect) const {
  const Window* window = Find(handle);
  if (!window) return false;
  rect = window->rect;
  return true;
}

// Moves the window and its children by (dx, dy).
void WindowManager::Offset(Window& window, int dx, int dy) {
  window.rect = {window.rect.left + dx, window.rect.top + dy, window.rect.right + dx,
                 window.rect.bottom + dy};
  // Children store screen coordinates as well, so the whole tree must shift: moving a window from
  // left 100 to 150 adds 50 to each descendant.
  for (winapi::HWND child : window.children) Offset(*Find(child), dx, dy);
}

bool WindowManager::SetWindowPos(winapi::HWND handle, winapi::HWND insertAfter, int x, int y,
                                 int width, int height, winapi::UINT flags) {
  Window* window = Find(handle);
  if (!window) return false;
  winapi::RECT old = window->rect;
  if (!(flags & winapi::SWP_NOMOVE)) Offset(*window, x - old.left, y - old.top);
  if (!(flags & winapi::SWP_NOSIZE)) {
    // Changes only this window's right and bottom edges; its children keep their places and sizes.
    window->rect.right = window->rect.left + width;
    window->rect.bottom = window->rect.top + height;
  }
  // HWND_TOP is the only position acted on; another `insertAfter` leaves the order as it was.
  if (!(flags & winapi::SWP_NOZORDER) && insertAfter == winapi::HWND_TOP) Raise(handle);
  bool moved = std::memcmp(&old, &window->rect, sizeof old) != 0;
  if (moved && window->visible && !window->parent) {
    // What lay under the old rectangle needs painting, while the window itself is marked on the
    // next line.
    Uncover(old, handle);
    SetNeedsPaint(*window, true);
  }
  Changed();
  return true;
}

bool WindowManager::Enable(winapi::HWND handle, bool enable) {
  Window* window = Find(handle);
  if (!window) return false;
  // Taken before the change, because callers are told the former state: enabling a disabled window
  // returns true, enabling it again returns false.
  bool wasDisabled = !window->enabled;
  if (window->enabled != enable) {
    window->enabled = enable;
    if (enable)
      window->style &= ~winapi::WS_DISABLED;
    else
      window->style |= winapi::WS_DISABLED;
    Changed();
    // Sent only when the state really changes, and after the flag and style are set, so the
    // handler sees the new state.
    Send(handle, winapi::WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

bool WindowManager::IsEnabled(winapi::HWND handle) const {
  const Window* window = Find(handle);
  return window && window->enabled;
}

winapi::HWND WindowManager::Child(winapi::HWND parent, int id) const {
  const Window* window = Find(parent);
  if (!window) return nullptr;
  for (winapi::HWND child : window->children) {
    // Only the low 16 bits count, so an id of -1 finds a control stored as 0xFFFF. When ids
    // repeat, the child created first wins, and grandchildren are not searched.
    if (static_cast<winapi::WORD>(Find(child)->id) == static_cast<winapi::WORD>(id)) return child;
  }
  return nullptr;
}

bool WindowManager::IsVisible(winapi::HWND handle) const {
  for (const Window* window = Find(handle); window; window = Find(window->parent)) {
    if (!window->visible) return false;
  }
  // The loop also falls through for an unknown handle, so this lookup tells that case from a
  // window whose whole chain is visible.
  return Find(handle) != nullptr;
}

int WindowManager::SystemMetric(int index) const {
  switch (index) {
    case winapi::SM_CXSCREEN: return metrics_.screenWidth;
    case winapi::SM_CYSCREEN: return metrics_.screenHeight;
    case winapi::SM_CYCAPTION: return metrics_.captionHeight;
    case winapi::SM_CXBORDER: return metrics_.borderWidth;
    case winapi::SM_CYBORDER: return metrics_.borderHeight;
    case winapi::SM_CXDLGFRAME: return metrics_.dialogFrameWidth;
    case winapi::SM_CYDLGFRAME: return metrics_.dialogFrameHeight;
    default: return 0;
  }
}

Screen WindowManager::Snapshot() const {
  Screen screen;
  // Walks the z-order backwards so that the topmost window comes first in the snapshot.
  for (auto at = zOrder_.rbegin(); at != zOrder_.rend(); ++at) {
    const Window& window = *Find(*at);
    // Hidden top-level windows are left out, but hidden controls are listed below with their
    // visible flag.
    if (!window.visible) continue;
    WindowView view;
    view.window = window.handle;
    view.className = window.windowClass->name;
    view.caption = window.text;
    view.enabled = window.enabled;
    view.modal = window.dialog.inModalLoop;
    view.messageBox = window.dialog.messageBox;
    view.lastText = drawing_.LastText(window.handle);
    for (winapi::HWND child : window.children) {
      const Window& control = *Find(child);
      view.controls.push_back({control.handle, control.id, control.windowClass->name, control.text,
                               control.style, control.enabled, control.visible});
      // In a message box the control with id 0xFFFF holds the message, which is copied out so the
      // operator need not search the controls.
      if (window.dialog.messageBox && control.id == 0xFFFF) view.message = control.text;
    }
    screen.windows.push_back(std::move(view));
  }
  return screen;
}

}  // namespace sim
