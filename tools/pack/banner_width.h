// Whether the backdrop's banner title fits the smallest screen that the backdrop is drawn on,
// and the limits that messages about too long texts give.
//
// The backdrop draws BannerTitle in Times New Roman, bold italic, 44 pixels high, from 22
// pixels right of the screen's left edge, its shadow 2 pixels further. The smallest screen a
// setup program is run on is 640 x 480 (VGA), which leaves the title 616 pixels. The estimate
// takes each character's width in that font, rounded up to one of a few classes, so that a
// title it passes is not cut off.
#pragma once

#include <cstddef>
#include <string>

constexpr int kSmallestScreenWidth = 640;
constexpr int kSmallestScreenHeight = 480;
constexpr int kBannerLeft = 24;  // the shadow's left edge

// The estimated width of text (UTF-16, as Windows draws it) as the banner draws it, in pixels.
int BannerPixels(const std::u16string& text);

// Empty when title fits; otherwise what is wrong with the limit, as "is about 700 pixels
// wide, but the banner has 616 on the smallest screen the backdrop is drawn on (640 x 480):
// it fits 34 characters like these; 42 given".
std::string BannerTitleProblem(const std::u16string& title);

// "it fits N characters like these; M given", for a text of `given` characters.
std::string FitWords(std::size_t fitting, std::size_t given);
