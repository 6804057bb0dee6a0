// The dialogs' font by the product's code page, and how wide a text is in it.
//
// The setup program's dialogs ask for MS Sans Serif 8. Windows makes a dialog's font with the
// system's own character set, and the single-byte code pages (874, 1250 to 1258) each have
// MS Sans Serif in their script, with the Western one's sizes: their dialogs keep it. It has
// no Chinese, Japanese or Korean glyphs, so a product of 932, 936, 949 or 950 gets its
// script's dialog font, 9 points: MS UI Gothic (932), SimSun (936), Gulim (949), PMingLiU
// (950). At 96 dots an inch those are 12 pixels high and about 6 wide on average, the dialog
// base unit of MS Sans Serif 8: the templates' sizes keep their meaning in pixels.
//
// The width estimate: a dialog unit is 1.5 pixels across and a line 8 units high. In MS Sans
// Serif each character takes its width rounded to a few classes (2 pixels for i, l, j and
// punctuation up to 9 for M and W); the Latin letters of the 9-point fonts of the double-byte
// code pages are of about the same widths and take the same classes. There a character of two
// bytes (a kanji, a hangul syllable, a full-width kana) is square, as wide as the font is
// high, 12 pixels, and any other character above ASCII (a half-width kana) half of that, 6
// pixels. Words are wrapped at spaces into lines no wider than the control.
#pragma once

#include <cstdint>
#include <string>

#include "base/code_page.h"
#include "pe/dialog_template.h"

// The typeface and size of the dialogs of a product in the code page.
struct DialogFont {
  std::u16string typeface;
  std::uint16_t pointSize = 0;
};

DialogFont DialogFontFor(CodePage codePage);

// Gives a dialog that names its font (DS_SETFONT) the font of the code page; one that names
// none keeps the system's.
void StampDialogFont(pe::Dialog& dialog, CodePage codePage);

// The estimated width in pixels of a text of the code page in that code page's dialog font.
int TextPixelWidth(const std::string& text, CodePage codePage);

// Whether text (in the code page) fits a static control of width x height dialog units in
// the code page's dialog font.
bool TextFitsControl(const std::string& text, int width, int height,
                     CodePage codePage = kWesternCodePage);
