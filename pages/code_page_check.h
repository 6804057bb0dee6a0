// What an ANSI page cannot trust in the text of its edit controls. Windows hands an ANSI
// program an edit control's text converted into the system's code page, and for many a
// character that the code page lacks it gives a best-fit letter ("Ubersicht" for "Übersicht")
// instead of "?": a folder of another name would be made without a word. The pages therefore
// read the text a second time as the control holds it, in UTF-16, and refuse it when a
// character of it has no form in the code page.
#pragma once

#include <string>

#include "platform/windowing.h"

// "U+00DC" for the first character of the dialog item's text that the system's code page
// cannot hold (converted with no best fit); empty when the code page holds every one.
std::string FirstUnheldCharacter(winapi::HWND page, int id);

// Shows the setup's CharacterNotInCodePage box, owned by the page and captioned with the
// product's name, when the item's text holds such a character, and gives true; false, with no
// box, otherwise.
bool RefusedForUnheldCharacter(winapi::HWND page, int id);
