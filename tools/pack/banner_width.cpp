#include "tools/pack/banner_width.h"

#include <cctype>

namespace {

// Times New Roman bold italic drawn 44 pixels high has an em of some 40 pixels; the widths
// are in fortieths of it, each class rounded up.
constexpr int kEmPixels = 40;

int Fortieths(unsigned char c) {
  switch (c) {
    case ' ': return 10;
    case 'i':
    case 'j':
    case 'l':
    case 't':
    case 'f':
    case 'I':
    case 'J':
    case '.':
    case ',':
    case ';':
    case ':':
    case '\'':
    case '!':
    case '|':
    case '(':
    case ')':
    case '-': return 13;
    case 'm':
    case 'w': return 30;
    case 'M':
    case 'W': return 38;
    default: break;
  }
  if (std::isupper(c)) return 29;
  if (std::islower(c) || std::isdigit(c)) return 21;
  return 30;  // symbols and letters outside ASCII: as wide as a capital, and a little more
}

}  // namespace

int BannerPixels(const std::string& text) {
  int fortieths = 0;
  for (unsigned char c : text) fortieths += Fortieths(c);
  return (fortieths * kEmPixels + 39) / 40;
}

std::size_t CharactersThatFit(const std::string& sample,
                              const std::function<bool(const std::string&)>& fits) {
  if (sample.empty()) return 0;
  std::size_t count = 0;
  std::string text;
  while (count < sample.size()) {
    text += sample[count % sample.size()];
    if (!fits(text)) break;
    ++count;
  }
  return count;
}

std::string FitWords(std::size_t fitting, std::size_t given) {
  return "it fits " + std::to_string(fitting) + " characters like these; " + std::to_string(given) +
         " given";
}

std::string BannerTitleProblem(const std::string& title) {
  const int room = kSmallestScreenWidth - kBannerLeft;
  const int pixels = BannerPixels(title);
  if (pixels <= room) return "";
  const std::size_t fitting = CharactersThatFit(
      title, [room](const std::string& text) { return BannerPixels(text) <= room; });
  return "is about " + std::to_string(pixels) + " pixels wide, but the banner has " +
         std::to_string(room) + " on the smallest screen the backdrop is drawn on (" +
         std::to_string(kSmallestScreenWidth) + " x " + std::to_string(kSmallestScreenHeight) +
         "): " + FitWords(fitting, title.size());
}
