#include "pages/progress_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/setup_state.h"
#include "pages/centring.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/windowing.h"

using namespace winapi;

namespace {

constexpr int kFrameControl = 101;

// What a set-up makes and its tear-down gives back. The members stand in the reverse of the
// tear-down's order, so that destroying them gives everything back in that order: the font
// selected out and deleted, the pen and the brush selected out, the pens and brushes deleted,
// the display context released.
struct MeterDrawing {
  handles::WindowDc dc;
  handles::Brush whiteBrush;
  handles::Brush redBrush;
  handles::Pen whitePen;
  handles::Pen redPen;
  handles::Selection brushSelection;
  handles::Selection penSelection;
  handles::Font font;
  handles::Selection fontSelection;

  // Gives up what a set-up left standing without giving it back: a page that ended through
  // an error never tore its meter down, and what it held belongs to a run that is over (on
  // the simulated Windows, to a machine that may be gone).
  void Forget() {
    fontSelection.Release();
    font.Release();
    penSelection.Release();
    brushSelection.Release();
    redPen.Release();
    whitePen.Release();
    redBrush.Release();
    whiteBrush.Release();
    dc.Release();
  }
};

// The one meter of the program. It is never destroyed, for the same reason that a set-up
// forgets what an earlier one left: what that held is not this process's to give back at
// its end.
struct ProgressMeter {
  MeterDrawing drawing;
  ProgressMeterGeometry geometry;
  std::int32_t lastPercent = 0;
};

ProgressMeter& Meter = *new ProgressMeter;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// nearest(x): the integer nearest to x, halves to the even neighbour (the default rounding
// mode), in 64 bits. What MeterUpdate rounds stays well inside them: a done / whole of at most
// 2^31 times 100 or a 32-bit MeterSpan.
std::int64_t Nearest(double x) { return static_cast<std::int64_t>(std::nearbyint(x)); }

// A 64-bit result as the 32-bit coordinate or percentage that is painted, held at the ends
// of the 32-bit range.
std::int32_t HeldTo32Bits(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The frame control's outer rectangle in the page's client coordinates, the right and bottom
// edges pulled in by 4: one pixel inside the frame's line with the classic metrics.
ProgressMeterGeometry GeometryOf(const RECT& frame, const RECT& page) {
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int top = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER);
  ProgressMeterGeometry g;
  g.MeterLeft = frame.left - page.left - border;
  g.MeterTop = frame.top - page.top - top;
  g.MeterRight = frame.right - page.left - border - 4;
  g.MeterBottom = frame.bottom - page.top - top - 4;
  g.TextLeft = (g.MeterRight - g.MeterLeft) / 2 + g.MeterLeft - 10;
  g.TextTop = (g.MeterBottom - g.MeterTop) / 2 + g.MeterTop - 8;
  g.MeterSpan = g.MeterRight - g.MeterLeft + 1;
  return g;
}

void PaintPart(HBRUSH brush, HPEN pen, std::int32_t left, std::int32_t right) {
  const HDC dc = Meter.drawing.dc.Get();
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  Rectangle(dc, left, Meter.geometry.MeterTop, right, Meter.geometry.MeterBottom);
}

}  // namespace

void MeterSetUp(HWND page) {
  MeterDrawing& d = Meter.drawing;
  d.Forget();
  d.dc = handles::WindowDc(page);
  const HDC dc = d.dc.Get();
  RECT frame{}, outer{};
  GetWindowRect(GetDlgItem(page, kFrameControl), &frame);
  GetWindowRect(page, &outer);
  Meter.geometry = GeometryOf(frame, outer);
  d.redPen = handles::Pen(CreatePen(PS_SOLID, 1, kRed));
  d.whitePen = handles::Pen(CreatePen(PS_SOLID, 1, kWhite));
  d.penSelection = handles::Selection(dc, d.redPen.Get());
  d.redBrush = handles::Brush(CreateSolidBrush(kRed));
  d.whiteBrush = handles::Brush(CreateSolidBrush(kWhite));
  d.brushSelection = handles::Selection(dc, d.redBrush.Get());
  CentreOnScreen(page, outer);
  SetupState.KeepGoing = 1;
  SetBkMode(dc, TRANSPARENT);
  d.font = handles::Font(CreateFontA(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, "Arial"));
  d.fontSelection = handles::Selection(dc, d.font.Get());
  SetTextColor(dc, RGB(0, 0, 0));
}

void MeterUpdate(std::int32_t done, std::int32_t whole, bool limit) {
  if (whole <= 0) return;
  const ProgressMeterGeometry& g = Meter.geometry;
  const double fraction = static_cast<double>(done) / whole;
  // A done far beyond the whole puts the edge and the percentage outside 32 bits.
  const std::int32_t fillEdge = HeldTo32Bits(g.MeterLeft + Nearest(fraction * g.MeterSpan));
  const std::int32_t percent = HeldTo32Bits(Nearest(fraction * 100));
  if (percent == Meter.lastPercent || (limit && percent > 100)) return;
  const MeterDrawing& d = Meter.drawing;
  PaintPart(d.redBrush.Get(), d.redPen.Get(), g.MeterLeft, fillEdge);
  Meter.lastPercent = percent;
  PaintPart(d.whiteBrush.Get(), d.whitePen.Get(), fillEdge, g.MeterRight);
  const std::string text = std::to_string(percent) + "%";
  TextOutA(d.dc.Get(), g.TextLeft, g.TextTop, text.c_str(), static_cast<int>(text.size()));
}

// The display context goes back to the page it came from, the one given here.
void MeterTearDown(HWND) {
  // Moved out of the meter, the set-up's objects are given back as this ends.
  const MeterDrawing ending = std::move(Meter.drawing);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

std::int32_t& LastPercent() { return Meter.lastPercent; }

const ProgressMeterGeometry& MeterGeometry() { return Meter.geometry; }
