#include "pages/progress_meter.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/setup_state.h"
#include "platform/gdi.h"
#include "platform/windowing.h"

using namespace winapi;

namespace {

constexpr int kFrameControl = 101;

// What a set-up makes and its tear-down frees. Plain handles: the module outlives every page
// (and, in the simulated backend, the simulated machine), so no destructor may free them.
struct MeterObjects {
  HDC dc = nullptr;
  HPEN redPen = nullptr;
  HPEN whitePen = nullptr;
  HBRUSH redBrush = nullptr;
  HBRUSH whiteBrush = nullptr;
  HFONT font = nullptr;
  HGDIOBJ previousPen = nullptr;
  HGDIOBJ previousBrush = nullptr;
  HGDIOBJ previousFont = nullptr;
};

// The one meter of the program.
struct ProgressMeter {
  MeterObjects drawing;
  ProgressMeterGeometry geometry;
  std::int32_t lastPercent = 0;
};

ProgressMeter Meter;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// nearest(x): the integer nearest to x, halves to the even neighbour (the default rounding
// mode), held within 32 bits so that no conversion overflows.
std::int32_t Nearest(double x) {
  const double rounded = std::nearbyint(x);
  if (!(rounded > std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (rounded >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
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

void CentrePage(HWND page, const RECT& outer) {
  SetWindowPos(page, HWND_TOP,
               SetupState.ScreenWidth / 2 - (outer.right - outer.left) / 2,
               SetupState.ScreenHeight / 2 - (outer.bottom - outer.top) / 2, 0, 0, SWP_NOSIZE);
}

void PaintPart(HBRUSH brush, HPEN pen, std::int32_t left, std::int32_t right) {
  const HDC dc = Meter.drawing.dc;
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  Rectangle(dc, left, Meter.geometry.MeterTop, right, Meter.geometry.MeterBottom);
}

}  // namespace

void MeterSetUp(HWND page) {
  MeterObjects& d = Meter.drawing;
  d.dc = GetDC(page);
  RECT frame{}, outer{};
  GetWindowRect(GetDlgItem(page, kFrameControl), &frame);
  GetWindowRect(page, &outer);
  Meter.geometry = GeometryOf(frame, outer);
  d.redPen = CreatePen(PS_SOLID, 1, kRed);
  d.whitePen = CreatePen(PS_SOLID, 1, kWhite);
  d.previousPen = SelectObject(d.dc, d.redPen);
  d.redBrush = CreateSolidBrush(kRed);
  d.whiteBrush = CreateSolidBrush(kWhite);
  d.previousBrush = SelectObject(d.dc, d.redBrush);
  CentrePage(page, outer);
  SetupState.KeepGoing = 1;
  SetBkMode(d.dc, TRANSPARENT);
  d.font = CreateFontA(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  d.previousFont = SelectObject(d.dc, d.font);
  SetTextColor(d.dc, RGB(0, 0, 0));
}

void MeterUpdate(std::int32_t done, std::int32_t whole, bool limit) {
  if (whole <= 0) return;
  const ProgressMeterGeometry& g = Meter.geometry;
  const double fraction = static_cast<double>(done) / whole;
  const std::int32_t fillEdge = g.MeterLeft + Nearest(fraction * g.MeterSpan);
  const std::int32_t percent = Nearest(fraction * 100);
  if (percent == Meter.lastPercent || (limit && percent > 100)) return;
  const MeterObjects& d = Meter.drawing;
  PaintPart(d.redBrush, d.redPen, g.MeterLeft, fillEdge);
  Meter.lastPercent = percent;
  PaintPart(d.whiteBrush, d.whitePen, fillEdge, g.MeterRight);
  const std::string text = std::to_string(percent) + "%";
  TextOutA(d.dc, g.TextLeft, g.TextTop, text.c_str(), static_cast<int>(text.size()));
}

void MeterTearDown(HWND page) {
  const MeterObjects& d = Meter.drawing;
  SelectObject(d.dc, d.previousFont);
  DeleteObject(d.font);
  SelectObject(d.dc, d.previousPen);
  SelectObject(d.dc, d.previousBrush);
  DeleteObject(d.redPen);
  DeleteObject(d.whitePen);
  DeleteObject(d.redBrush);
  DeleteObject(d.whiteBrush);
  ReleaseDC(page, d.dc);
  Meter.drawing = MeterObjects{};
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
