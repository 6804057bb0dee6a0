/*
 * Simulates GDI without pixels: pens, brushes, fonts, bitmaps and device contexts are records in
 * two maps, and a call that succeeds in drawing or changing a context's state appends a DrawCall
 * to a log. Each entry carries the colours, font and modes in force at that moment. Select ties
 * the two maps together by putting an object's handle into the context's slot for its kind, and an
 * object cannot be deleted while a context holds it, so a program must select another one first.
 * The winapi functions at the end adapt their arguments and pass them to the current machine's
 * Drawing.
 */
#include "platform/sim/drawing.h"

#include <cstring>

#include "platform/sim/machine.h"

namespace sim {

namespace {

// The kind's number indexes both `stock_` and a context's `selected`, so the values must run from
// 0 to 3 in the order pen, brush, font, bitmap, in which the constructor fills `stock_`.
std::size_t Slot(GdiKind kind) { return static_cast<std::size_t>(kind); }

template <typename Object>
Object Made(GdiKind kind, winapi::COLORREF color = 0) {
  Object object;
  object.kind = kind;
  object.color = color;
  return object;
}

template <typename Handle>
std::uintptr_t HandleKey(Handle handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace

Drawing::Drawing() {
  // What a new device context holds: a black pen, a white brush, the system font and (in a
  // memory context) a 1 x 1 monochrome bitmap. They are never deleted.
  Object pen = Made<Object>(GdiKind::kPen, winapi::RGB(0, 0, 0));
  pen.penWidth = 1;
  Object brush = Made<Object>(GdiKind::kBrush, winapi::RGB(255, 255, 255));
  Object font = Made<Object>(GdiKind::kFont);
  font.font.height = 16;
  font.font.weight = winapi::FW_BOLD;
  font.font.face = "System";
  Object bitmap = Made<Object>(GdiKind::kBitmap);
  bitmap.width = bitmap.height = bitmap.bitsPerPixel = 1;
  Object* stockObjects[] = {&pen, &brush, &font, &bitmap};
  for (std::size_t i = 0; i < 4; ++i) {
    // AddObject stores a copy, so the flag has to be set before the call. It keeps DeleteObject
    // from removing the object and Alive from counting it.
    stockObjects[i]->stock = true;
    stock_[i] = AddObject(*stockObjects[i]);
  }
}

// Stock objects are left out, so the count is back at 0 once a program has deleted all it made of
// this kind.
int Drawing::Alive(GdiKind kind) const {
  int count = 0;
  for (const auto& entry : objects_) count += entry.second.kind == kind && !entry.second.stock;
  return count;
}

int Drawing::AliveDeviceContexts() const { return static_cast<int>(contexts_.size()); }

// Looks up with find, as operator[] would add an entry; a window without recorded text gives an
// empty string.
std::string Drawing::LastText(winapi::HWND window) const {
  auto found = lastText_.find(window);
  return found == lastText_.end() ? std::string() : found->second;
}

// Objects and contexts draw their handles from the same counter, so an object's handle is not also
// a context's. The counter moves on with each one made, so a deleted object's handle finds nothing
// instead of a newer object.
winapi::HGDIOBJ Drawing::AddObject(Object object) {
  std::uintptr_t handle = nextHandle_;
  nextHandle_ += 4;
  objects_.emplace(handle, object);
  return reinterpret_cast<winapi::HGDIOBJ>(handle);
}

// Filling all four slots with stock objects means that a slot holds a valid handle from the start;
// Start relies on this when it looks up pen, brush and font without a null test.
winapi::HDC Drawing::AddContext(Context context) {
  for (std::size_t i = 0; i < 4; ++i) context.selected[i] = stock_[i];
  std::uintptr_t handle = nextHandle_;
  nextHandle_ += 4;
  contexts_.emplace(handle, context);
  return reinterpret_cast<winapi::HDC>(handle);
}

Drawing::Object* Drawing::FindObject(winapi::HGDIOBJ object) {
  auto found = objects_.find(HandleKey(object));
  return found == objects_.end() ? nullptr : &found->second;
}

const Drawing::Object* Drawing::FindObject(winapi::HGDIOBJ object) const {
  auto found = objects_.find(HandleKey(object));
  return found == objects_.end() ? nullptr : &found->second;
}

Drawing::Context* Drawing::FindContext(winapi::HDC dc) {
  auto found = contexts_.find(HandleKey(dc));
  return found == contexts_.end() ? nullptr : &found->second;
}

// Searches the slots of all live contexts, since a pen, brush or font may be selected in several
// at once and keeps no note of where.
bool Drawing::IsSelectedAnywhere(winapi::HGDIOBJ object) const {
  for (const auto& entry : contexts_) {
    for (winapi::HGDIOBJ selected : entry.second.selected) {
      if (selected == object) return true;
    }
  }
  return false;
}

// Each call makes a new context, even for the same window, so two GetDC calls need two ReleaseDC
// calls.
winapi::HDC Drawing::WindowContext(winapi::HWND window) {
  Context context;
  context.window = window;
  return AddContext(context);
}

// The context must belong to the window named; a memory context is refused here and goes through
// DeleteContext. No bitmap needs unlinking, as Select lets bitmaps into memory contexts only.
int Drawing::ReleaseContext(winapi::HWND window, winapi::HDC dc) {
  Context* context = FindContext(dc);
  if (!context || context->memory || context->window != window) return 0;
  contexts_.erase(HandleKey(dc));
  return 1;
}

winapi::HDC Drawing::MemoryContext() {
  Context context;
  context.memory = true;
  return AddContext(context);
}

bool Drawing::DeleteContext(winapi::HDC dc) {
  Context* context = FindContext(dc);
  if (!context || !context->memory) return false;
  // The program's bitmap is unlinked before its context goes. Otherwise selectedIn would still
  // name the dead context, and Select would refuse the bitmap in any other.
  Object* bitmap = FindObject(context->selected[Slot(GdiKind::kBitmap)]);
  if (bitmap && !bitmap->stock) bitmap->selectedIn = nullptr;
  contexts_.erase(HandleKey(dc));
  return true;
}

// Without this, a later window given the same handle value would appear to have drawn the old
// window's text.
void Drawing::WindowDestroyed(winapi::HWND window) { lastText_.erase(window); }

winapi::HGDIOBJ Drawing::MakePen(int style, int width, winapi::COLORREF color) {
  Object pen = Made<Object>(GdiKind::kPen, color);
  pen.penStyle = style;
  pen.penWidth = width;
  return AddObject(pen);
}

winapi::HGDIOBJ Drawing::MakeBrush(winapi::COLORREF color) {
  return AddObject(Made<Object>(GdiKind::kBrush, color));
}

winapi::HGDIOBJ Drawing::MakeFont(const FontSpec& font) {
  Object object = Made<Object>(GdiKind::kFont);
  object.font = font;
  return AddObject(object);
}

// Only the size and colour depth are kept; there are no pixels.
winapi::HGDIOBJ Drawing::MakeBitmap(int width, int height, int bitsPerPixel) {
  Object object = Made<Object>(GdiKind::kBitmap);
  object.width = width;
  object.height = height;
  object.bitsPerPixel = bitsPerPixel;
  return AddObject(object);
}

bool Drawing::DeleteObject(winapi::HGDIOBJ object) {
  Object* found = FindObject(object);
  if (!found) return false;
  // Deleting a stock object reports success and does nothing, as in GDI; this comes before the
  // selection test because new contexts hold stock objects.
  if (found->stock) return true;
  if (IsSelectedAnywhere(object)) return false;
  objects_.erase(HandleKey(object));
  return true;
}

winapi::HGDIOBJ Drawing::Select(winapi::HDC dc, winapi::HGDIOBJ object) {
  Context* context = FindContext(dc);
  Object* found = FindObject(object);
  if (!context || !found) return nullptr;
  if (found->kind == GdiKind::kBitmap) {
    // A bitmap fits only into a memory context, and into one at a time; selecting it again where
    // it already is remains allowed.
    if (!context->memory || (found->selectedIn && found->selectedIn != dc)) return nullptr;
  }
  std::size_t slot = Slot(found->kind);
  winapi::HGDIOBJ previous = context->selected[slot];
  context->selected[slot] = object;
  // The old bitmap is unlinked before the new one is linked. When both are the same bitmap, the
  // other order would leave it marked as free while still selected.
  if (found->kind == GdiKind::kBitmap) {
    Object* old = FindObject(previous);
    if (old && !old->stock) old->selectedIn = nullptr;
    if (!found->stock) found->selectedIn = dc;
  }
  // Taken after the slot has changed, so the entry for a newly selected pen already shows that
  // pen's colour.
  DrawCall call = Start(DrawKind::kSelectObject, dc, *context);
  call.object = object;
  call.objectKind = found->kind;
  Record(call, false);
  return previous;
}

int Drawing::SetBkMode(winapi::HDC dc, int mode) {
  Context* context = FindContext(dc);
  // 0 is neither of the two modes, so a caller can tell failure from a previous mode.
  if (!context || (mode != winapi::TRANSPARENT && mode != winapi::OPAQUE)) return 0;
  int previous = context->bkMode;
  context->bkMode = mode;
  Record(Start(DrawKind::kSetBkMode, dc, *context), false);
  return previous;
}

winapi::COLORREF Drawing::SetTextColor(winapi::HDC dc, winapi::COLORREF color) {
  // A colour made by RGB has a zero top byte, so this value cannot be mistaken for one.
  constexpr winapi::COLORREF kInvalidColor = 0xFFFFFFFF;
  Context* context = FindContext(dc);
  if (!context) return kInvalidColor;
  winapi::COLORREF previous = context->textColor;
  context->textColor = color;
  Record(Start(DrawKind::kSetTextColor, dc, *context), false);
  return previous;
}

// Copies colours and font by value, so an entry stays true after the objects are deleted or the
// context changes. The lookups are not tested for null: stock objects stay for good, and
// DeleteObject refuses selected ones.
DrawCall Drawing::Start(DrawKind kind, winapi::HDC dc, const Context& context) {
  DrawCall call;
  call.kind = kind;
  call.dc = dc;
  call.window = context.window;
  call.textColor = context.textColor;
  call.bkMode = context.bkMode;
  call.penColor = FindObject(context.selected[Slot(GdiKind::kPen)])->color;
  call.brushColor = FindObject(context.selected[Slot(GdiKind::kBrush)])->color;
  call.font = FindObject(context.selected[Slot(GdiKind::kFont)])->font;
  return call;
}

// State changes such as Select pass false: they are logged but do not raise `changes_`, which
// counts the calls that draw.
void Drawing::Record(DrawCall call, bool changesPicture) {
  if (changesPicture) ++changes_;
  log_.push_back(std::move(call));
}

bool Drawing::FillRect(winapi::HDC dc, const winapi::RECT& rect, winapi::HGDIOBJ brush) {
  Context* context = FindContext(dc);
  const Object* found = FindObject(brush);
  if (!context || !found || found->kind != GdiKind::kBrush) return false;
  DrawCall call = Start(DrawKind::kFillRect, dc, *context);
  call.rect = rect;
  // The brush passed in replaces the selected one in the entry only; the context keeps its own
  // brush. Rectangle, by contrast, is logged with the selected pen and brush.
  call.brushColor = found->color;
  Record(call, true);
  return true;
}

bool Drawing::Rectangle(winapi::HDC dc, const winapi::RECT& rect) {
  Context* context = FindContext(dc);
  if (!context) return false;
  DrawCall call = Start(DrawKind::kRectangle, dc, *context);
  call.rect = rect;
  Record(call, true);
  return true;
}

bool Drawing::TextOut(winapi::HDC dc, int x, int y, const std::string& text) {
  Context* context = FindContext(dc);
  if (!context) return false;
  DrawCall call = Start(DrawKind::kTextOut, dc, *context);
  call.at = {x, y};
  call.text = text;
  // Each call overwrites the window's previous text. Text drawn into a memory context or one for a
  // null window is only logged.
  if (context->window) lastText_[context->window] = text;
  Record(call, true);
  return true;
}

bool Drawing::BitBlt(winapi::HDC dest, const winapi::RECT& rect, winapi::HDC source, int sourceX,
                     int sourceY, winapi::DWORD rop) {
  Context* target = FindContext(dest);
  Context* from = FindContext(source);
  if (!target || !from) return false;
  DrawCall call = Start(DrawKind::kBitBlt, dest, *target);
  call.rect = rect;
  // The source is logged as a handle, not a copy, so the bitmap may be gone when the log is read.
  // For a window's context this is the 1 x 1 stock bitmap.
  call.sourceBitmap = reinterpret_cast<winapi::HBITMAP>(from->selected[Slot(GdiKind::kBitmap)]);
  call.source = {sourceX, sourceY};
  call.rop = rop;
  Record(call, true);
  return true;
}

bool Drawing::StretchBlt(winapi::HDC dest, const winapi::RECT& rect, winapi::HDC source,
                         const winapi::RECT& sourceRect, winapi::DWORD rop) {
  Context* target = FindContext(dest);
  Context* from = FindContext(source);
  if (!target || !from) return false;
  DrawCall call = Start(DrawKind::kStretchBlt, dest, *target);
  call.rect = rect;
  call.sourceBitmap = reinterpret_cast<winapi::HBITMAP>(from->selected[Slot(GdiKind::kBitmap)]);
  call.source = {sourceRect.left, sourceRect.top};
  // Undoes the sum made in the winapi function: x 10 and width 32 arrive as left 10 and right 42,
  // giving 32 again. A negative width, which mirrors in GDI, comes through with its sign.
  call.sourceSize = {sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top};
  call.rop = rop;
  Record(call, true);
  return true;
}

}  // namespace sim

namespace winapi {

namespace {

sim::Drawing& Gdi() { return sim::CurrentMachine().drawing; }

template <typename Handle>
Handle As(HGDIOBJ object) {
  return reinterpret_cast<Handle>(object);
}

}  // namespace

HDC GetDC(HWND window) {
  // A null window is let through and gets a context of its own; only a handle that is not a window
  // fails.
  if (window && !IsWindow(window)) return nullptr;
  return Gdi().WindowContext(window);
}

int ReleaseDC(HWND window, HDC dc) { return Gdi().ReleaseContext(window, dc); }

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return rect && Gdi().FillRect(dc, *rect, AsGdiObject(brush)) ? 1 : 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  return As<HPEN>(Gdi().MakePen(style, width, color));
}

HBRUSH CreateSolidBrush(COLORREF color) { return As<HBRUSH>(Gdi().MakeBrush(color)); }

// The unnamed parameters (escapement, orientation, precisions, quality, pitch and family) have no
// effect on the font kept. A null face name becomes an empty one, since a std::string cannot be
// built from null.
HFONT CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD, DWORD, DWORD, DWORD, LPCSTR faceName) {
  sim::FontSpec font;
  font.height = height;
  font.width = width;
  font.weight = weight;
  font.italic = italic != 0;
  font.underline = underline != 0;
  font.strikeOut = strikeOut != 0;
  font.charSet = charSet;
  font.face = faceName ? faceName : "";
  return As<HFONT>(Gdi().MakeFont(font));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR bitmapName) {
  sim::Machine& machine = sim::CurrentMachine();
  // A module other than the program's own is not searched and ends in the same error as an unknown
  // name. Each successful call makes a separate bitmap that the caller has to delete.
  bool programModule = instance == nullptr || instance == sim::ResourceTable::Module();
  const sim::BitmapResource* bitmap =
      programModule ? machine.resources.FindBitmap(bitmapName) : nullptr;
  if (!bitmap) {
    machine.lastError = ERROR_RESOURCE_NAME_NOT_FOUND;
    return nullptr;
  }
  return As<HBITMAP>(
      machine.drawing.MakeBitmap(bitmap->width, bitmap->height, bitmap->bitsPerPixel));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { return Gdi().Select(dc, object); }

BOOL DeleteObject(HGDIOBJ object) { return Gdi().DeleteObject(object) ? TRUE : FALSE; }

int SetBkMode(HDC dc, int mode) { return Gdi().SetBkMode(dc, mode); }

COLORREF SetTextColor(HDC dc, COLORREF color) { return Gdi().SetTextColor(dc, color); }

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  // A negative length would turn into a huge size in the cast below. The text need not end in a
  // zero byte, as exactly `length` characters are taken.
  if (!text || length < 0) return FALSE;
  return Gdi().TextOut(dc, x, y, std::string(text, static_cast<std::size_t>(length))) ? TRUE
                                                                                      : FALSE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return Gdi().Rectangle(dc, RECT{left, top, right, bottom}) ? TRUE : FALSE;
}

// The context to be compatible with is ignored. The new one holds the 1 x 1 stock bitmap until the
// program selects its own.
HDC CreateCompatibleDC(HDC) { return Gdi().MemoryContext(); }

BOOL DeleteDC(HDC dc) { return Gdi().DeleteContext(dc) ? TRUE : FALSE; }

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
  RECT rect{x, y, x + width, y + height};
  return Gdi().BitBlt(dest, rect, source, sourceX, sourceY, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  const RECT rect{x, y, x + width, y + height};
  const RECT from{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight};
  return Gdi().StretchBlt(dest, rect, source, from, rop) ? TRUE : FALSE;
}

// Both axes share the one setting, whatever the context; any other index gives 0.
int GetDeviceCaps(HDC, int index) {
  if (index != LOGPIXELSX && index != LOGPIXELSY) return 0;
  return sim::CurrentMachine().settings.logPixels;
}

}  // namespace winapi
