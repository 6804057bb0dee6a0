// The banner's brightness and the shadow it chooses, on both builds: colours whose weighted
// brightness is exactly a half, on both sides of 128, are decided alike everywhere.
#include <gtest/gtest.h>

#include "driver/backdrop.h"
#include "platform/gdi.h"

namespace {

using namespace winapi;

// Pins down BannerBrightness, the weighted mean (30 R + 59 G + 11 B) / 100 rounded to a whole
// number, and BannerShadowColor, which turns from white to black at brightness 128. Two tables
// cover chosen colours, and the last test walks through every colour that lies exactly on the
// critical half.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(BannerShadow, BrightnessRoundsExactHalvesToEven) {
  // For (205, 113, 3) the sum is 6150 + 6667 + 33 = 12,850, or 128.5, which must give 128;
  // rounding halves up would give 129.
  const struct {
    COLORREF banner;
    int brightness;
    const char* why;
  } cases[] = {
      {RGB(0, 184, 154), 126, "125.5 goes up to the even 126"},
      {RGB(107, 138, 118), 126, "126.5 goes down to the even 126"},
      {RGB(0, 187, 147), 126, "126.5 goes down to the even 126"},
      {RGB(0, 201, 81), 128, "127.5 goes up to the even 128"},
      {RGB(0, 179, 199), 128, "127.5 goes up to the even 128"},
      {RGB(205, 113, 3), 128, "128.5 goes down to the even 128"},
      {RGB(2, 214, 24), 130, "129.5 goes up to the even 130"},
      {RGB(127, 127, 127), 127, "127 exactly"},
      {RGB(128, 128, 128), 128, "128 exactly"},
      {RGB(0, 0, 0), 0, "black"},
      {RGB(255, 255, 255), 255, "white"},
  };
  for (const auto& c : cases) EXPECT_EQ(BannerBrightness(c.banner), c.brightness) << c.why;
}

TEST(BannerShadow, WhiteBelowBrightness128AndBlackFrom128) {
  // Only a brightness of 127.5 can change the shadow by its rounding: 126.5 is white as 126 or
  // 127, and 128.5 is black as 128 or 129.
  const struct {
    COLORREF banner;
    COLORREF shadow;
    const char* why;
  } cases[] = {
      {RGB(127, 127, 127), kWhite, "brightness 127"},
      {RGB(107, 138, 118), kWhite, "exactly 126.5 goes to the even 126"},
      {RGB(0, 187, 147), kWhite, "exactly 126.5 goes to the even 126"},
      {RGB(0, 201, 81), kBlack, "exactly 127.5 goes to the even 128"},
      {RGB(1, 177, 207), kBlack, "exactly 127.5 goes to the even 128"},
      {RGB(1, 188, 148), kBlack, "exactly 127.5 goes to the even 128"},
      {RGB(0, 179, 199), kBlack, "exactly 127.5 goes to the even 128"},
      {RGB(205, 113, 3), kBlack, "exactly 128.5 goes to the even 128"},
      {RGB(128, 128, 128), kBlack, "brightness 128"},
      {RGB(255, 255, 0), kBlack, "the profile's yellow, 227"},
      {RGB(0, 0, 255), kWhite, "pure blue, 28"},
  };
  for (const auto& c : cases) EXPECT_EQ(BannerShadowColor(c.banner), c.shadow) << c.why;
}

// Every colour whose brightness is exactly 127.5 (30 R + 59 G + 11 B = 12,750) has 128.
TEST(BannerShadow, EveryColourOfBrightness127AndAHalfGetsABlackShadow) {
  int colours = 0;
  for (int r = 0; r <= 255; ++r) {
    for (int g = 0; g <= 255; ++g) {
      // What blue must add to the sum. For r = 0 and g = 201 it is 12,750 - 11,859 = 891, so blue
      // is 81.
      const int rest = 12750 - 30 * r - 59 * g;
      // The sign needs its own test: -11 % 11 is 0 too and would give blue -1.
      if (rest < 0 || rest % 11 != 0 || rest / 11 > 255) continue;
      const COLORREF banner = RGB(r, g, rest / 11);
      ++colours;
      EXPECT_EQ(BannerShadowColor(banner), kBlack) << r << ", " << g << ", " << rest / 11;
    }
  }
  // Proves that the loop really met the colours; if the filter skipped them all, the test would
  // otherwise pass unseen.
  EXPECT_EQ(colours, 1110);
}

}  // namespace
