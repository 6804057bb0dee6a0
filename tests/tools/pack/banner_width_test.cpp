// The banner title against the backdrop's width on the smallest screen, and the limits that
// messages about too long texts give.
#include "tools/pack/banner_width.h"

#include <gtest/gtest.h>

namespace {

// Checks banner titles' widths in pixels against a limit of 616: the first test holds widths to an
// order, not to figures, and the others expect an empty answer for a title that fits and a message
// built from BannerPixels and FitWords for one that does not.
TEST(BannerPixels, WideLettersTakeMoreThanNarrowOnes) {
  EXPECT_EQ(BannerPixels(u""), 0);
  EXPECT_GT(BannerPixels(u"MMMM"), BannerPixels(u"mmmm"));
  EXPECT_GT(BannerPixels(u"mmmm"), BannerPixels(u"iiii"));
  EXPECT_GT(BannerPixels(u"Morvelane Installation"), BannerPixels(u"Morvelane"));
  // An ideograph takes a whole em, more than a Cyrillic letter.
  EXPECT_GT(BannerPixels(u"\u96c6\u8a08"), BannerPixels(u"\u0411\u0443"));
}

TEST(BannerTitleProblem, PassesTheTitlesThatFit) {
  for (const char16_t* title :
       {u"Morvelane Installation", u"Pebblefield Mines Installation", u"Corvane Atlas Installation",
        u"\u0411\u0443\u0445\u0433\u0430\u043b\u0442\u0435\u0440 "
        u"\u041f\u043b\u044e\u0441: \u0443\u0441\u0442\u0430\u043d"
        u"\u043e\u0432\u043a\u0430"})
    EXPECT_EQ(BannerTitleProblem(title), "") << BannerPixels(title);
}

TEST(BannerTitleProblem, SaysHowManyCharactersLikeTheseFit) {
  const std::u16string title = u"Pebblefield Mines Deluxe Edition Installation";  // 45
  const std::string problem = BannerTitleProblem(title);
  // rfind from position 0 can match only at the start, so 0 means that the message begins with
  // this text.
  EXPECT_EQ(problem.rfind("is about " + std::to_string(BannerPixels(title)) +
                              " pixels wide, but the banner has 616 on the smallest screen the "
                              "backdrop is drawn on (640 x 480): it fits ",
                          0),
            0u)
      << problem;
  // Grows a prefix one character at a time. The title must be wider than 616 pixels, since substr
  // stops at its end and a title that fits would keep the loop going.
  std::size_t fitting = 0;
  while (BannerPixels(title.substr(0, fitting + 1)) <= 616) ++fitting;
  EXPECT_LT(fitting, title.size());
  EXPECT_NE(problem.find(FitWords(fitting, 45)), std::string::npos) << problem;
  EXPECT_EQ(FitWords(34, 42), "it fits 34 characters like these; 42 given");
}

}  // namespace
