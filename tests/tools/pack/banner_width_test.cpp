// The banner title against the backdrop's width on the smallest screen, and the limits that
// messages about too long texts give.
#include "tools/pack/banner_width.h"

#include <gtest/gtest.h>

namespace {

TEST(BannerPixels, WideLettersTakeMoreThanNarrowOnes) {
  EXPECT_EQ(BannerPixels(""), 0);
  EXPECT_GT(BannerPixels("MMMM"), BannerPixels("mmmm"));
  EXPECT_GT(BannerPixels("mmmm"), BannerPixels("iiii"));
  EXPECT_GT(BannerPixels("Morvelane Installation"), BannerPixels("Morvelane"));
}

TEST(BannerTitleProblem, PassesTheTitlesThatFit) {
  for (const char* title :
       {"Morvelane Installation", "Pebblefield Mines Installation", "Corvane Atlas Installation"})
    EXPECT_EQ(BannerTitleProblem(title), "") << title << ": " << BannerPixels(title);
}

TEST(BannerTitleProblem, SaysHowManyCharactersLikeTheseFit) {
  const std::string title = "Pebblefield Mines Deluxe Edition Installation";  // 45
  const std::string problem = BannerTitleProblem(title);
  EXPECT_EQ(problem.rfind("is about " + std::to_string(BannerPixels(title)) +
                              " pixels wide, but the banner has 616 on the smallest screen the "
                              "backdrop is drawn on (640 x 480): it fits ",
                          0),
            0u)
      << problem;
  const std::size_t fitting =
      CharactersThatFit(title, [](const std::string& text) { return BannerPixels(text) <= 616; });
  EXPECT_LT(fitting, title.size());
  EXPECT_LE(BannerPixels(title.substr(0, fitting)), 616);
  EXPECT_GT(BannerPixels(title.substr(0, fitting + 1)), 616);
  EXPECT_NE(problem.find(FitWords(fitting, 45)), std::string::npos) << problem;
  EXPECT_EQ(FitWords(34, 42), "it fits 34 characters like these; 42 given");
}

TEST(CharactersThatFit, RepeatsTheSampleAndStopsAtTheFirstThatDoesNotFit) {
  const auto upToFive = [](const std::string& text) { return text.size() <= 5; };
  EXPECT_EQ(CharactersThatFit("abcdefgh", upToFive), 5u);
  EXPECT_EQ(CharactersThatFit("abc", upToFive), 3u);  // no more than the sample
  EXPECT_EQ(CharactersThatFit("", upToFive), 0u);
  EXPECT_EQ(CharactersThatFit("abc", [](const std::string&) { return false; }), 0u);
}

}  // namespace
