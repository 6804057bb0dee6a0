#include "tools/pack/banner_width.h"

namespace {

// Times New Roman bold italic drawn 44 pixels high has an em of some 40 pixels; the widths
// are in fortieths of it, each class rounded up.
constexpr int kEmPixels = 40;

// Latin, Greek and Cyrillic letters beyond ASCII: capitals and small letters as their ASCII
// kin, the widest (as M and m) apart; anything else between the two.
int LetterFortieths(char16_t c) {
  switch (c) {
    case 0x00C6:
    case 0x0152:
    case 0x0416:
    case 0x0428:
    case 0x0429:
    case 0x042E: return 38;
    case 0x00E6:
    case 0x0153:
    case 0x0436:
    case 0x043C:
    case 0x0448:
    case 0x0449:
    case 0x044E: return 30;
    default: break;
  }
  const bool capital =
      (c >= 0x00C0 && c <= 0x00DE) || (c >= 0x0391 && c <= 0x03A9) || (c >= 0x0400 && c <= 0x042F);
  const bool small =
      (c >= 0x00DF && c <= 0x00FF) || (c >= 0x03AC && c <= 0x03CE) || (c >= 0x0430 && c <= 0x045F);
  return capital ? 29 : small ? 21 : 27;
}

int Fortieths(char16_t c) {
  switch (c) {
    case u' ': return 10;
    case u'i':
    case u'j':
    case u'l':
    case u't':
    case u'f':
    case u'I':
    case u'J':
    case u'.':
    case u',':
    case u';':
    case u':':
    case u'\'':
    case u'!':
    case u'|':
    case u'(':
    case u')':
    case u'-': return 13;
    case u'm':
    case u'w': return 30;
    case u'M':
    case u'W': return 38;
    default: break;
  }
  if (c >= u'A' && c <= u'Z') return 29;
  if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return 21;
  if (c < 0x80) return 30;                    // the other symbols: as wide as a capital, and more
  if (c >= 0xFF61 && c <= 0xFF9F) return 21;  // half-width katakana
  if (c >= 0x1100) return 40;                 // ideographs, kana, Hangul: a whole em
  return LetterFortieths(c);
}

}  // namespace

int BannerPixels(const std::u16string& text) {
  int fortieths = 0;
  for (char16_t c : text) fortieths += Fortieths(c);
  return (fortieths * kEmPixels + 39) / 40;
}

std::string FitWords(std::size_t fitting, std::size_t given) {
  return "it fits " + std::to_string(fitting) + " characters like these; " + std::to_string(given) +
         " given";
}

std::string BannerTitleProblem(const std::u16string& title) {
  const int room = kSmallestScreenWidth - kBannerLeft;
  const int pixels = BannerPixels(title);
  if (pixels <= room) return "";
  std::size_t fitting = 0;
  while (fitting < title.size() && BannerPixels(title.substr(0, fitting + 1)) <= room) ++fitting;
  return "is about " + std::to_string(pixels) + " pixels wide, but the banner has " +
         std::to_string(room) + " on the smallest screen the backdrop is drawn on (" +
         std::to_string(kSmallestScreenWidth) + " x " + std::to_string(kSmallestScreenHeight) +
         "): " + FitWords(fitting, title.size());
}
