#include "driver/backdrop.h"

#include <cstdlib>
#include <string>

#include "base/paths.h"
#include "core/setup_state.h"
#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/windowing.h"

using namespace winapi;

namespace {

// One colour as three channels that the gradient moves one unit at a time.
struct Channels {
  BYTE r, g, b;
};

Channels Split(COLORREF colour) {
  return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

COLORREF Join(Channels c) { return RGB(c.r, c.g, c.b); }

BYTE Distance(BYTE a, BYTE b) { return static_cast<BYTE>(std::abs(a - b)); }

// One unit towards the end channel, never past 0 or 255.
BYTE StepTowards(BYTE channel, BYTE end) {
  if (channel < end) return ByteMin(255, static_cast<BYTE>(channel + 1));
  if (channel > end) return ByteMax(0, static_cast<BYTE>(channel - 1));
  return channel;
}

void FillWithColour(HDC dc, const RECT& area, COLORREF colour) {
  const handles::Brush brush(CreateSolidBrush(colour));
  FillRect(dc, &area, brush.Get());
}

// Row by row: each band of band-height rows is one unit per channel closer to the end colour.
void PaintGradient(HDC dc) {
  const int width = SetupState.ScreenWidth;
  const int height = SetupState.ScreenHeight;
  Channels colour = Split(InstallProfile.GradientStartColor);
  const Channels end = Split(InstallProfile.GradientEndColor);
  const BYTE steps = ByteMax(ByteMax(Distance(colour.r, end.r), Distance(colour.b, end.b)),
                             Distance(colour.g, end.g));
  if (steps == 0) {
    FillWithColour(dc, RECT{0, 0, width, height}, Join(colour));
    return;
  }
  const std::int32_t bandHeight = height / steps;
  std::int32_t rowsInBand = 0;
  for (int y = 0; y < height; ++y) {
    FillWithColour(dc, RECT{0, y, width, y + 1}, Join(colour));
    if (++rowsInBand >= bandHeight) {
      rowsInBand = 0;
      colour = {StepTowards(colour.r, end.r), StepTowards(colour.g, end.g),
                StepTowards(colour.b, end.b)};
    }
  }
}

HFONT MakeFont(int height, BOOL italic, LPCSTR face) {
  return CreateFontA(height, 0, 0, 0, 900, italic, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// The backdrop's sizes and positions are laid out for 96 dots per inch (100 %); a program that
// tells Windows it draws to the system's DPI gets its pixels unstretched, so each one is
// scaled to the screen's dots per inch, rounded to the nearest pixel.
class DpiScale {
 public:
  explicit DpiScale(int dotsPerInch) : dpi_(dotsPerInch > 0 ? dotsPerInch : kLayoutDpi) {}
  int operator()(int pixels) const {
    return (pixels * dpi_ + (pixels >= 0 ? kLayoutDpi / 2 : -kLayoutDpi / 2)) / kLayoutDpi;
  }
  bool IsLayoutDpi() const { return dpi_ == kLayoutDpi; }

 private:
  static constexpr int kLayoutDpi = 96;
  int dpi_;
};

void WriteText(HDC dc, int x, int y, const std::string& text) {
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The title in the banner colour, 2 pixels left of and 3 above its shadow.
void PaintBanner(HDC dc, const DpiScale& scale) {
  const handles::Font font(MakeFont(scale(44), TRUE, "Times New Roman"));
  const handles::Selection selected(dc, font.Get());
  SetTextColor(dc, BannerShadowColor(InstallProfile.BannerColor));
  WriteText(dc, scale(24), scale(28), InstallProfile.BannerTitle);
  SetTextColor(dc, InstallProfile.BannerColor);
  WriteText(dc, scale(22), scale(25), InstallProfile.BannerTitle);
}

// Centred horizontally, its bottom edge 6 pixels above the bottom of the screen.
// At another DPI the logo is stretched to its scaled size.
void PaintLogo(HDC dc, const DpiScale& scale) {
  const handles::MemoryDc memory(dc);
  SelectObject(memory.Get(), SetupState.LogoBitmap);
  const int x = SetupState.ScreenWidth / 2 - scale(102);
  const int y = SetupState.ScreenHeight - scale(72);
  if (scale.IsLayoutDpi()) {
    BitBlt(dc, x, y, 204, 66, memory.Get(), 0, 0, SRCCOPY);
  } else {
    StretchBlt(dc, x, y, scale(204), scale(66), memory.Get(), 0, 0, 204, 66, SRCCOPY);
  }
}

// In the text colour left by the banner (the banner colour).
void PaintNotice(HDC dc, const DpiScale& scale) {
  const handles::Font font(MakeFont(scale(12), FALSE, "Small"));
  const handles::Selection selected(dc, font.Get());
  WriteText(dc, SetupState.ScreenWidth - scale(250), SetupState.ScreenHeight - scale(20),
            InstallProfile.NoticeLine);
}

}  // namespace

// In hundredths, so that a brightness of exactly n.5 is seen as such on every build.
int BannerBrightness(COLORREF banner) {
  const Channels c = Split(banner);
  const int hundredths = 30 * c.r + 59 * c.g + 11 * c.b;
  const int whole = hundredths / 100;
  const int rest = hundredths % 100;
  return rest > 50 || (rest == 50 && whole % 2 == 1) ? whole + 1 : whole;
}

COLORREF BannerShadowColor(COLORREF banner) {
  return BannerBrightness(banner) < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void OpenBackdrop(HINSTANCE module) {
  SetupState.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  SetupState.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  WNDCLASSA backdropClass{};
  backdropClass.style = CS_PARENTDC;
  backdropClass.lpfnWndProc = BackdropWndProc;
  backdropClass.lpszClassName = "QLSetUp";
  backdropClass.hInstance = module;
  RegisterClassA(&backdropClass);
  SetupState.BackdropWindow = CreateWindowExA(0, "QLSetUp", "Installation", WS_POPUP | WS_VISIBLE,
                                              0, 0, SetupState.ScreenWidth, SetupState.ScreenHeight,
                                              nullptr, nullptr, module, nullptr);
  SetupState.LogoBitmap = LoadBitmapA(module, "logo");
}

void PaintBackdrop() {
  const handles::WindowDc dc(SetupState.BackdropWindow);
  const DpiScale scale(GetDeviceCaps(dc.Get(), LOGPIXELSY));
  PaintGradient(dc.Get());
  SetBkMode(dc.Get(), TRANSPARENT);
  PaintBanner(dc.Get(), scale);
  PaintLogo(dc.Get(), scale);
  PaintNotice(dc.Get(), scale);
}

LRESULT WINAPI_CALLBACK BackdropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
    case WM_DESTROY: PostMessageA(window, WM_QUIT, 0, 0); break;
    case WM_PAINT: PaintBackdrop(); break;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
