// The backdrop's picture, read from the simulated Windows' drawing log: the gradient's bands
// and colours, the banner with its shadow, the logo's place, the notice line, and that every
// paint gives back every object it made; and the two WM_QUIT that a close leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/setup_state.h"
#include "driver/backdrop.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/sim/machine.h"
#include "platform/windowing.h"

namespace {

using namespace winapi;

// Each test gets its own simulated Windows and works on the global InstallProfile and SetupState,
// which the fixture cleans up afterwards. A test sets its profile fields first, then calls
// PaintOn, then reads the log through Calls.
class BackdropTest : public ::testing::Test {
 protected:
  // The whole record is copied before the test body runs, so tests may overwrite any profile
  // field.
  BackdropTest() : savedProfile_(InstallProfile) {}
  ~BackdropTest() override {
    InstallProfile = savedProfile_;
    // Both handles belong to the simulated machine, which is destroyed with the fixture, so they
    // must not stay behind in the global state for the next test.
    SetupState.BackdropWindow = nullptr;
    SetupState.LogoBitmap = nullptr;
  }

  // Opens the backdrop on a screen of the given size, as the driver does, and paints it once
  // with a clean log.
  void PaintOn(int width, int height) {
    // The desktop and the two SetupState fields are given the same size, as the driver would have
    // them, before the window exists.
    machine.desktop.SetScreenSize(width, height);
    SetupState.ScreenWidth = width;
    SetupState.ScreenHeight = height;
    WNDCLASSA backdropClass{};
    backdropClass.style = CS_PARENTDC;
    backdropClass.lpfnWndProc = BackdropWndProc;
    backdropClass.lpszClassName = "QLSetUp";
    // A test may call PaintOn more than once. The class is then registered already, and the result
    // is not looked at.
    RegisterClassA(&backdropClass);
    SetupState.BackdropWindow =
        CreateWindowExA(0, "QLSetUp", "Installation", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                        nullptr, nullptr, nullptr, nullptr);
    // The logo has to be loaded before the paint below, since the picture includes it.
    SetupState.LogoBitmap = LoadBitmapA(GetModuleHandleA(nullptr), "logo");
    ASSERT_NE(SetupState.LogoBitmap, nullptr);
    // Whatever the creation of the visible window may have drawn is dropped here, so the exact
    // counts in the tests refer to the single paint that follows.
    machine.drawing.ClearLog();
    PaintBackdrop();
  }

  // The calls come back as copies in the order they were drawn. Tests rely on that order when they
  // index them, and the copies outlive a later ClearLog.
  std::vector<sim::DrawCall> Calls(sim::DrawKind kind) const {
    std::vector<sim::DrawCall> calls;
    for (const sim::DrawCall& call : machine.drawing.Log()) {
      if (call.kind == kind) calls.push_back(call);
    }
    return calls;
  }

  sim::Machine machine;
  // Declared after the machine, so it is destroyed first and the scope never outlasts the machine
  // it refers to.
  sim::MachineScope scope{machine};

 private:
  InstallProfileRecord savedProfile_;
};

// The row's colour that the gradient arithmetic gives, for checking the fills.
COLORREF RowColour(const std::vector<sim::DrawCall>& fills, int y) {
  // The index is the row only because the gradient makes one fill per row from the top down; at()
  // throws if the row was never filled.
  return fills.at(static_cast<std::size_t>(y)).brushColor;
}

// Blue falls by 255 steps, and 768 / 255 gives bands of 3 rows. They cover 765 rows, and the 3
// rows left over take the end colour.
TEST_F(BackdropTest, ProfileGradientHasBandsOfThreeRowsAndEndsBlack) {
  InstallProfile.GradientStartColor = RGB(0, 0, 255);
  InstallProfile.GradientEndColor = RGB(0, 0, 0);
  PaintOn(1024, 768);
  const auto fills = Calls(sim::DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 768u);
  for (int y = 0; y < 768; ++y) {
    const RECT& r = fills[static_cast<std::size_t>(y)].rect;
    ASSERT_EQ(r.left, 0);
    ASSERT_EQ(r.right, 1024);
    // Each fill is one row high and starts where the last one ended, so the rows leave no gap and
    // do not overlap.
    ASSERT_EQ(r.top, y);
    ASSERT_EQ(r.bottom, y + 1);
    const int blue = y < 765 ? 255 - y / 3 : 0;
    ASSERT_EQ(RowColour(fills, y), RGB(0, 0, static_cast<BYTE>(blue))) << "row " << y;
  }
  EXPECT_EQ(RowColour(fills, 2), RGB(0, 0, 255));
  EXPECT_EQ(RowColour(fills, 3), RGB(0, 0, 254));
  EXPECT_EQ(RowColour(fills, 764), RGB(0, 0, 1));
  EXPECT_EQ(RowColour(fills, 765), RGB(0, 0, 0));
}

// The channel with the longest way to go sets the number of steps. Each channel then moves by one
// per band in its own direction until it reaches its end value.
TEST_F(BackdropTest, EachChannelMovesTowardsItsOwnEnd) {
  // Steps 200 (red), band height 600 / 200 = 3; green rises, blue stays.
  InstallProfile.GradientStartColor = RGB(250, 10, 77);
  InstallProfile.GradientEndColor = RGB(50, 20, 77);
  PaintOn(640, 600);
  const auto fills = Calls(sim::DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 600u);
  EXPECT_EQ(RowColour(fills, 0), RGB(250, 10, 77));
  EXPECT_EQ(RowColour(fills, 3), RGB(249, 11, 77));
  // Row 30 lies in band 30 / 3 = 10, so red is 250 - 10 = 240 and green is 10 + 10 = 20.
  EXPECT_EQ(RowColour(fills, 30), RGB(240, 20, 77));
  EXPECT_EQ(RowColour(fills, 33), RGB(239, 20, 77));  // green has arrived and stays
  EXPECT_EQ(RowColour(fills, 599), RGB(51, 20, 77));  // 199 bands: one short of the end
}

// 200 / 255 is 0 in whole numbers, yet a band must be at least one row high. The last row
// therefore gets 255 - 199 = 56, and the end colour is not reached.
TEST_F(BackdropTest, ScreenShorterThanTheStepsChangesColourOnEveryRow) {
  InstallProfile.GradientStartColor = RGB(0, 0, 255);
  InstallProfile.GradientEndColor = RGB(0, 0, 0);
  PaintOn(800, 200);
  const auto fills = Calls(sim::DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 200u);
  for (int y = 0; y < 200; ++y) {
    ASSERT_EQ(RowColour(fills, y), RGB(0, 0, static_cast<BYTE>(255 - y))) << "row " << y;
  }
}

// With no channel to move there are zero steps, which could not serve as a divisor for the band
// height; a single fill covers the window instead.
TEST_F(BackdropTest, EqualColoursFillTheWindowOnce) {
  InstallProfile.GradientStartColor = RGB(12, 34, 56);
  InstallProfile.GradientEndColor = RGB(12, 34, 56);
  PaintOn(1024, 768);
  const auto fills = Calls(sim::DrawKind::kFillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.left, 0);
  EXPECT_EQ(fills[0].rect.top, 0);
  EXPECT_EQ(fills[0].rect.right, 1024);
  EXPECT_EQ(fills[0].rect.bottom, 768);
  EXPECT_EQ(fills[0].brushColor, RGB(12, 34, 56));
}

TEST_F(BackdropTest, BannerTitleLiesOverItsShadowInTheBannerFont) {
  InstallProfile.BannerColor = RGB(255, 255, 0);
  PaintOn(1024, 768);
  const auto texts = Calls(sim::DrawKind::kTextOut);
  // The order is fixed: shadow, title, notice line. Other tests pick their text by these indexes.
  ASSERT_EQ(texts.size(), 3u);
  // The shadow has to come first, or it would cover the title. It lies 2 pixels to the right of
  // the title and 3 below it.
  const sim::DrawCall& shadow = texts[0];
  const sim::DrawCall& title = texts[1];
  // The title text is not set by this test; it comes from the profile that the tests are built
  // with.
  EXPECT_EQ(shadow.text, "Morvelane Installation");
  EXPECT_EQ(shadow.at.x, 24);
  EXPECT_EQ(shadow.at.y, 28);
  EXPECT_EQ(shadow.textColor, RGB(0, 0, 0));  // yellow: brightness 227
  EXPECT_EQ(title.text, "Morvelane Installation");
  EXPECT_EQ(title.at.x, 22);
  EXPECT_EQ(title.at.y, 25);
  EXPECT_EQ(title.textColor, RGB(255, 255, 0));
  for (const sim::DrawCall* call : {&shadow, &title}) {
    // An opaque background would paint a box behind the title and wipe out most of the shadow.
    EXPECT_EQ(call->bkMode, TRANSPARENT);
    EXPECT_EQ(call->font.face, "Times New Roman");
    EXPECT_EQ(call->font.height, 44);
    EXPECT_EQ(call->font.width, 0);
    EXPECT_EQ(call->font.weight, 900);
    EXPECT_TRUE(call->font.italic);
    EXPECT_FALSE(call->font.underline);
    EXPECT_FALSE(call->font.strikeOut);
    EXPECT_EQ(call->font.charSet, ANSI_CHARSET);
  }
}

// The shadow is painted in the colour that BannerShadowColor chooses (banner_shadow_test).
TEST_F(BackdropTest, ShadowIsPaintedInTheChosenColour) {
  const struct {
    COLORREF banner;
    COLORREF shadow;
  } cases[] = {
      {RGB(127, 127, 127), RGB(255, 255, 255)},
      {RGB(0, 201, 81), RGB(0, 0, 0)},
  };
  for (const auto& c : cases) {
    InstallProfile.BannerColor = c.banner;
    PaintOn(1024, 768);
    // PaintOn clears the log on each pass, so index 0 is the shadow of the present case and not of
    // the one before.
    EXPECT_EQ(Calls(sim::DrawKind::kTextOut).at(0).textColor, c.shadow) << c.banner;
  }
}

struct LogoCase {
  // The screen's size and the left edge expected for the logo.
  int width, height, x;
};

class BackdropLogoTest : public BackdropTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(BackdropLogoTest, LogoIsCentredSixPixelsAboveTheBottom) {
  const LogoCase c = GetParam();
  PaintOn(c.width, c.height);
  const auto blits = Calls(sim::DrawKind::kBitBlt);
  ASSERT_EQ(blits.size(), 1u);
  const sim::DrawCall& logo = blits[0];
  // The left edge is half the width less half the logo's 204 pixels: 1024 / 2 - 102 = 410 and 640
  // / 2 - 102 = 218.
  EXPECT_EQ(logo.rect.left, c.x);
  // 72 is the logo's height of 66 and the 6 pixels left free below it.
  EXPECT_EQ(logo.rect.top, c.height - 72);
  EXPECT_EQ(logo.rect.right - logo.rect.left, 204);
  EXPECT_EQ(logo.rect.bottom - logo.rect.top, 66);
  EXPECT_EQ(logo.source.x, 0);
  EXPECT_EQ(logo.source.y, 0);
  EXPECT_EQ(logo.rop, SRCCOPY);
  EXPECT_EQ(logo.sourceBitmap, SetupState.LogoBitmap);
}

INSTANTIATE_TEST_SUITE_P(Screens, BackdropLogoTest,
                         ::testing::Values(LogoCase{1024, 768, 410},
                                           LogoCase{1023, 700, 409},  // odd: (1023 - 1) / 2 - 102
                                           LogoCase{640, 480, 218}));

TEST_F(BackdropTest, NoticeLineInTheSmallFontAndTheBannerColour) {
  InstallProfile.BannerColor = RGB(200, 10, 30);
  PaintOn(1024, 768);
  const sim::DrawCall notice = Calls(sim::DrawKind::kTextOut).at(2);
  EXPECT_EQ(notice.text, "(c) 1994-1997 Quillatern Software Ltd.");
  // The line is placed by fixed distances from the right and bottom edges, so the length of its
  // text does not move it.
  EXPECT_EQ(notice.at.x, 1024 - 250);
  EXPECT_EQ(notice.at.y, 768 - 20);
  EXPECT_EQ(notice.textColor, RGB(200, 10, 30));
  EXPECT_EQ(notice.bkMode, TRANSPARENT);
  EXPECT_EQ(notice.font.face, "Small");
  EXPECT_EQ(notice.font.height, 12);
  EXPECT_EQ(notice.font.weight, 900);
  EXPECT_FALSE(notice.font.italic);
}

// At 150 % (144 dots per inch) every size and position of the 96-dpi layout is half as large
// again, the logo stretched to its scaled size; at 96 it is drawn as it is.
TEST_F(BackdropTest, IsDrawnToTheSystemsDpi) {
  // The resolution must be set before PaintOn, as the sizes checked below come from that one
  // paint.
  machine.settings.logPixels = 144;
  PaintOn(1600, 1200);
  const std::vector<sim::DrawCall> texts = Calls(sim::DrawKind::kTextOut);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].at.x, 36);  // the shadow, at (24, 28)
  EXPECT_EQ(texts[0].at.y, 42);
  EXPECT_EQ(texts[1].at.x, 33);  // the title, at (22, 25): 37.5 rounds up
  EXPECT_EQ(texts[1].at.y, 38);
  // Height 44 times 1.5. The notice line scales likewise: 250 to 375, 20 to 30 and 12 to 18.
  EXPECT_EQ(texts[1].font.height, 66);
  EXPECT_EQ(texts[2].at.x, 1600 - 375);
  EXPECT_EQ(texts[2].at.y, 1200 - 30);
  EXPECT_EQ(texts[2].font.height, 18);
  EXPECT_TRUE(Calls(sim::DrawKind::kBitBlt).empty());
  const std::vector<sim::DrawCall> logos = Calls(sim::DrawKind::kStretchBlt);
  ASSERT_EQ(logos.size(), 1u);
  // The centring uses the scaled logo: 204 times 1.5 is 306, and half of that is 153.
  EXPECT_EQ(logos[0].rect.left, 800 - 153);
  // The distance from the bottom scales as a whole: 72 times 1.5 is 108, which is 99 for the logo
  // and 9 for the gap.
  EXPECT_EQ(logos[0].rect.top, 1200 - 108);
  EXPECT_EQ(logos[0].rect.right - logos[0].rect.left, 306);
  EXPECT_EQ(logos[0].rect.bottom - logos[0].rect.top, 99);
  // The source stays at the bitmap's own size; only the target grows.
  EXPECT_EQ(logos[0].sourceSize.x, 204);
  EXPECT_EQ(logos[0].sourceSize.y, 66);
  EXPECT_EQ(logos[0].sourceBitmap, SetupState.LogoBitmap);

  machine.settings.logPixels = 120;  // 125 %
  PaintOn(1280, 1024);
  // 44 times 1.25 is 55, and the logo's width of 204 becomes 255, both without rounding.
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut).at(1).font.height, 55);
  EXPECT_EQ(Calls(sim::DrawKind::kStretchBlt).at(0).rect.right -
                Calls(sim::DrawKind::kStretchBlt).at(0).rect.left,
            255);
}

TEST_F(BackdropTest, EveryPaintGivesBackWhatItMade) {
  PaintOn(1024, 768);
  // The first pass checks what PaintOn left alive, the second what remains after the WM_PAINT sent
  // at the end of the first. An object leaked by each paint would raise a count.
  for (int paint = 0; paint < 2; ++paint) {
    EXPECT_EQ(machine.drawing.Alive(sim::GdiKind::kBrush), 0);
    EXPECT_EQ(machine.drawing.Alive(sim::GdiKind::kFont), 0);
    EXPECT_EQ(machine.drawing.Alive(sim::GdiKind::kPen), 0);
    EXPECT_EQ(machine.drawing.Alive(sim::GdiKind::kBitmap), 1);  // the logo, kept by the driver
    EXPECT_EQ(machine.drawing.AliveDeviceContexts(), 0);
    SendMessageA(SetupState.BackdropWindow, WM_PAINT, 0, 0);
  }
}

TEST_F(BackdropTest, ClosingLeavesTwoQuitMessagesAndNoWindow) {
  PaintOn(1024, 768);
  // SendMessageA returns only after the window procedure has handled the close, so the window can
  // be checked at once.
  SendMessageA(SetupState.BackdropWindow, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(SetupState.BackdropWindow));
  int quits = 0;
  MSG message;
  // The null window filter takes in messages that belong to no window, as WM_QUIT does.
  // PeekMessageA does not wait on an empty queue, so the loop ends by itself once the messages are
  // removed.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) ++quits;
  }
  EXPECT_EQ(quits, 2);
}

}  // namespace
