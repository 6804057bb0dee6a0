// The four page templates as the pages need them: styles, position and size in dialog units,
// caption, font and the controls in template order. Both backends' tests hold their templates
// against these rows.
#pragma once

#include <string>
#include <vector>

#include "platform/windowing.h"

namespace template_tables {

using namespace winapi;

// Holds the expected dialogs as plain data: a row describes one dialog and owns the vector of its
// controls, and Templates() hands out the whole set by reference. The tests walk the controls by
// index, so their order counts as much as their values. Styles are complete masks compared for
// equality, so one extra or absent bit is a mismatch.
struct ControlRow {
  // 0xFFFF is -1 cut to 16 bits. A reader that gets the id sign-extended must mask it with 0xFFFF
  // first, since -1 and 65535 differ as ints.
  int id;  // as a 16-bit item id
  // In upper case, because the live check raises the window's class name before it compares.
  const char* className;
  const char* text;
  int x, y, width, height;
  DWORD style;
};

// The rows fill these fields by position, so swapping two fields of the same type would still
// compile and quietly change what each number means.
struct TemplateRow {
  const char* name;  // as the driver asks for it
  DWORD style;
  int x, y, width, height;
  const char* caption;
  int fontPointSize;
  const char* fontFace;
  std::vector<ControlRow> controls;
};

// DS_SETFONT announces that a point size and a face name follow the caption in the binary
// template.
constexpr DWORD kPage =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The rows are built on the first call and live until the program ends, so references to them stay
// valid.
inline const std::vector<TemplateRow>& Templates() {
  static const std::vector<TemplateRow> kRows = {
      {"Main",
       kPage,
       6,
       19,
       282,
       111,
       "Installation",
       8,
       "MS Sans Serif",
       {{1, "BUTTON", "OK", 84, 82, 53, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {2, "BUTTON", "Cancel", 144, 82, 53, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
        {104, "EDIT", "", 20, 53, 242, 13, kChild | WS_BORDER | WS_TABSTOP | ES_UPPERCASE},
        {0xFFFF, "STATIC",
         "Please enter the drive and directory folder where you would like Morvelane to be "
         "located. To accept the default drive and directory simply press ENTER.",
         23, 11, 236, 33, kChild | WS_GROUP | SS_LEFT}}},
      {"IProgress",
       kPage,
       6,
       49,
       194,
       78,
       "Progress",
       8,
       "MS Sans Serif",
       {{2, "BUTTON", "Cancel", 68, 55, 57, 14, kChild | BS_PUSHBUTTON},
        {101, "STATIC", "frame", 15, 25, 164, 12, kChild | SS_BLACKFRAME},
        {0xFFFF, "STATIC", "Installing the Morvelane files.", 16, 9, 160, 8,
         kChild | WS_GROUP | SS_LEFT}}},
      {"Progress",
       kPage,
       6,
       49,
       194,
       84,
       "Progress",
       8,
       "MS Sans Serif",
       {{2, "BUTTON", "Cancel", 68, 60, 57, 14, kChild | BS_PUSHBUTTON},
        {101, "STATIC", "frame", 15, 25, 164, 12, kChild | SS_BLACKFRAME},
        {0xFFFF, "STATIC", "Uncompressing the Morvelane files:", 16, 9, 160, 8,
         kChild | WS_GROUP | SS_LEFT}}},
      {"Group",
       kPage,
       6,
       15,
       184,
       95,
       "DIALOG_1",
       8,
       "MS Sans Serif",
       {{1, "BUTTON", "OK", 50, 73, 39, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {2, "BUTTON", "Cancel", 93, 73, 41, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
        {102, "EDIT", "", 11, 44, 162, 12, kChild | WS_BORDER | WS_TABSTOP},
        {101, "STATIC",
         "Please enter the name of the program group that you would like Morvelane to use. To "
         "accept the default, simply press ENTER.",
         12, 9, 160, 25, kChild | WS_GROUP | SS_LEFT}}},
  };
  return kRows;
}

}  // namespace template_tables
