/*
 * Picks a dialog font for a code page and estimates whether a text fits a control drawn in it.
 * TextFitsControl wraps the text word by word, taking its widths from TextPixelWidth, which adds
 * up one width class for each character.
 */
#include "tools/pack/dialog_font.h"

#include <algorithm>

namespace {

constexpr int kLineHeight = 8;  // dialog units: one line of the dialog font
constexpr int kPixelsPerFourUnits = 6;
constexpr int kSquarePixels = 12;  // a double-byte character of a 9-point font
constexpr int kHalfWidthPixels = 6;

bool HasDoubleByteCharacters(CodePage codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// The width of a character in pixels of MS Sans Serif 8, by classes.
int WesternPixelWidth(unsigned char c) {
  static const std::string kNarrow = "ijl.,:;'!|";
  static const std::string kThin = "frtI-()[] \"/";
  static const std::string kWide = "mwMW@";
  if (kNarrow.find(static_cast<char>(c)) != std::string::npos) return 2;
  if (kThin.find(static_cast<char>(c)) != std::string::npos) return 3;
  if (kWide.find(static_cast<char>(c)) != std::string::npos) return 9;
  if (c >= 'A' && c <= 'Z') return 7;
  return 5;
}

std::string ReplaceLineBreaks(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\r\n") == 0) {
      out += '\n';
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

}  // namespace

DialogFont DialogFontFor(CodePage codePage) {
  switch (codePage) {
    case 932: return {u"MS UI Gothic", 9};
    case 936: return {u"SimSun", 9};
    case 949: return {u"Gulim", 9};
    case 950: return {u"PMingLiU", 9};
    default: return {u"MS Sans Serif", 8};
  }
}

void StampDialogFont(pe::Dialog& dialog, CodePage codePage) {
  if ((dialog.style & pe::kDsSetFont) == 0) return;
  const DialogFont font = DialogFontFor(codePage);
  dialog.typeface = font.typeface;
  dialog.pointSize = font.pointSize;
}

int TextPixelWidth(const std::string& text, CodePage codePage) {
  int width = 0;
  const bool squareFont = HasDoubleByteCharacters(codePage);
  for (std::size_t at = 0; at < text.size();) {
    // Steps by whole characters, so the second byte of a pair is never measured as a letter of its
    // own.
    const std::size_t length = CharacterLength(codePage, text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    if (length == 2)
      width += kSquarePixels;
    else if (squareFont && byte >= 0x80)
      width += kHalfWidthPixels;
    else
      width += WesternPixelWidth(byte);
    at += length;
  }
  return width;
}

// Converts the control to pixels and whole lines, then wraps greedily and compares line counts. A
// control of 100 x 20 units gives 150 pixels and 2 lines; one lower than 8 units still counts as
// one line.
bool TextFitsControl(const std::string& text, int width, int height, CodePage codePage) {
  const int maxPixels = width * kPixelsPerFourUnits / 4;
  const int maxLines = std::max(1, height / kLineHeight);
  const int spacePixels = TextPixelWidth(" ", codePage);
  int lines = 0;
  // Each paragraph (between line breaks) wraps on its own.
  const std::string rest = ReplaceLineBreaks(text);
  // The <= lets an empty last paragraph count: empty text takes one line, and "a" followed by a
  // line break takes two.
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = std::min(rest.find('\n', start), rest.size());
    const std::string paragraph = rest.substr(start, end - start);
    int line = 0;
    ++lines;
    for (std::size_t word = 0; word < paragraph.size();) {
      const std::size_t space = std::min(paragraph.find(' ', word), paragraph.size());
      const int wordPixels = TextPixelWidth(paragraph.substr(word, space - word), codePage);
      // Words are not broken, so one wider than the control fails at once, however many lines are
      // free.
      if (wordPixels > maxPixels) return false;
      // A space is charged only between words on the same line; a word moved to the next line
      // starts without it.
      const int withSpace = line == 0 ? wordPixels : line + spacePixels + wordPixels;
      if (withSpace > maxPixels) {
        ++lines;
        line = wordPixels;
      } else {
        line = withSpace;
      }
      word = space + 1;
    }
    start = end + 1;
  }
  return lines <= maxLines;
}
