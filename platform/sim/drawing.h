// Drawing in the simulated Windows: device contexts, pens, brushes, fonts and bitmaps as
// counted objects, and a log of the drawing calls that tests read.
//
// Nothing is rasterised. Each call is checked as Windows checks it (a handle that is not an
// object fails; an object still selected into a device context cannot be deleted; a bitmap
// is selected into memory device contexts only) and recorded with what it drew with.
//
//   EXPECT_EQ(machine.drawing.Alive(sim::GdiKind::Brush), 0);
//   for (const sim::DrawCall& call : machine.drawing.Log())
//     if (call.kind == sim::DrawKind::TextOut) ... call.text, call.at, call.textColor ...
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

namespace sim {

enum class GdiKind { kPen, kBrush, kFont, kBitmap };

struct FontSpec {
  int height = 0;
  int width = 0;
  int weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  winapi::DWORD charSet = 0;
  std::string face;
};

enum class DrawKind {
  kFillRect,
  kRectangle,
  kTextOut,
  kBitBlt,
  kStretchBlt,
  kSelectObject,
  kSetBkMode,
  kSetTextColor
};

// One drawing call and the state it drew with. Fields that a kind does not use keep their
// defaults.
struct DrawCall {
  DrawKind kind = DrawKind::kFillRect;
  winapi::HDC dc = nullptr;
  winapi::HWND window = nullptr;           // whose device context; nullptr for a memory one
  winapi::RECT rect{};                     // FillRect, Rectangle; BitBlt's destination
  winapi::COLORREF brushColor = 0;         // FillRect: the brush given; Rectangle: the selected one
  winapi::COLORREF penColor = 0;           // Rectangle
  winapi::POINT at{};                      // TextOut
  std::string text;                        // TextOut
  winapi::COLORREF textColor = 0;          // TextOut; SetTextColor: the new colour
  int bkMode = 0;                          // TextOut; SetBkMode: the new mode
  FontSpec font;                           // TextOut: the selected font
  winapi::HGDIOBJ object = nullptr;        // SelectObject: the object selected
  GdiKind objectKind = GdiKind::kPen;      // SelectObject
  winapi::HBITMAP sourceBitmap = nullptr;  // BitBlt: the bitmap of the source context
  winapi::POINT source{};                  // BitBlt
  winapi::DWORD rop = 0;                   // BitBlt
  winapi::POINT sourceSize{};              // StretchBlt: the source rectangle's width, height
};

class Drawing {
 public:
  Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  // Objects made and not yet deleted (stock objects are not counted).
  int Alive(GdiKind kind) const;
  // Device contexts from GetDC not released, and memory ones not deleted.
  int AliveDeviceContexts() const;

  const std::vector<DrawCall>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // The text that TextOutA drew last through a device context of the window ("" if none).
  std::string LastText(winapi::HWND window) const;
  // Counts every drawing that changed the picture; the operator is asked again after one.
  std::uint64_t Changes() const { return changes_; }

  // Making and freeing.
  winapi::HDC WindowContext(winapi::HWND window);
  int ReleaseContext(winapi::HWND window, winapi::HDC dc);
  winapi::HDC MemoryContext();
  bool DeleteContext(winapi::HDC dc);
  winapi::HGDIOBJ MakePen(int style, int width, winapi::COLORREF color);
  winapi::HGDIOBJ MakeBrush(winapi::COLORREF color);
  winapi::HGDIOBJ MakeFont(const FontSpec& font);
  winapi::HGDIOBJ MakeBitmap(int width, int height, int bitsPerPixel);
  bool DeleteObject(winapi::HGDIOBJ object);
  // Forgets the device contexts of a destroyed window (they stay counted: never released).
  void WindowDestroyed(winapi::HWND window);

  // Drawing.
  winapi::HGDIOBJ Select(winapi::HDC dc, winapi::HGDIOBJ object);
  int SetBkMode(winapi::HDC dc, int mode);
  winapi::COLORREF SetTextColor(winapi::HDC dc, winapi::COLORREF color);
  bool FillRect(winapi::HDC dc, const winapi::RECT& rect, winapi::HGDIOBJ brush);
  bool Rectangle(winapi::HDC dc, const winapi::RECT& rect);
  bool TextOut(winapi::HDC dc, int x, int y, const std::string& text);
  // A StretchBlt: a BitBlt whose source has a size of its own.
  bool StretchBlt(winapi::HDC dest, const winapi::RECT& rect, winapi::HDC source,
                  const winapi::RECT& sourceRect, winapi::DWORD rop);
  bool BitBlt(winapi::HDC dest, const winapi::RECT& rect, winapi::HDC source, int sourceX,
              int sourceY, winapi::DWORD rop);

 private:
  struct Object {
    GdiKind kind = GdiKind::kPen;
    winapi::COLORREF color = 0;
    int penStyle = 0;
    int penWidth = 0;
    FontSpec font;
    int width = 0, height = 0, bitsPerPixel = 0;  // bitmaps
    bool stock = false;
    winapi::HDC selectedIn = nullptr;  // bitmaps: the memory context holding it
  };
  struct Context {
    winapi::HWND window = nullptr;
    bool memory = false;
    winapi::HGDIOBJ selected[4] = {};  // indexed by GdiKind
    int bkMode = winapi::OPAQUE;
    winapi::COLORREF textColor = 0;
  };

  winapi::HGDIOBJ AddObject(Object object);
  winapi::HDC AddContext(Context context);
  Object* FindObject(winapi::HGDIOBJ object);
  const Object* FindObject(winapi::HGDIOBJ object) const;
  Context* FindContext(winapi::HDC dc);
  bool IsSelectedAnywhere(winapi::HGDIOBJ object) const;
  DrawCall Start(DrawKind kind, winapi::HDC dc, const Context& context);
  void Record(DrawCall call, bool changesPicture);

  std::uintptr_t nextHandle_ = 0x20000;
  std::map<std::uintptr_t, Object> objects_;
  std::map<std::uintptr_t, Context> contexts_;
  winapi::HGDIOBJ stock_[4] = {};  // the default pen, brush, font and bitmap
  std::vector<DrawCall> log_;
  std::unordered_map<winapi::HWND, std::string> lastText_;
  std::uint64_t changes_ = 0;
};

}  // namespace sim
