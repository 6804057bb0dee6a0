// Dialog templates in the classic DLGTEMPLATE layout (what a resource compiler writes for a
// DIALOG statement): the header, the menu, class and title, the font when DS_SETFONT is set,
// and each control's DLGITEMTEMPLATE on a 4-byte boundary with its class, its text and its
// creation data. The extended layout (DIALOGEX) is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pe/bytes.h"

namespace pe {

constexpr std::uint32_t kDsSetFont = 0x40;

// A menu, class or control text: a number (ordinal) or a string; an empty string with no
// ordinal is "none" (written as one 0 unit, the same as an empty string).
struct NameOrOrdinal {
  std::optional<std::uint16_t> ordinal;
  std::u16string text;
};

struct DialogControl {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::uint16_t id = 0;
  NameOrOrdinal windowClass;
  NameOrOrdinal text;
  Bytes creationData;
};

struct Dialog {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, width = 0, height = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  std::u16string title;
  std::uint16_t pointSize = 0;  // with typeface, when style has DS_SETFONT
  std::u16string typeface;
  std::vector<DialogControl> controls;
};

// The class of a control named in a script: the predefined ones (BUTTON, EDIT, STATIC,
// LISTBOX, SCROLLBAR, COMBOBOX, in any case) as their ordinals 0x80 to 0x85, others by name.
NameOrOrdinal ControlClass(const std::string& name);
// The other way: a predefined class's ordinal as its name ("STATIC"), any other class as it
// is written.
std::string ClassName(const NameOrOrdinal& windowClass);

// The ordinal of a control's class whether it is written as one or by name (a resource
// compiler writes the class of a CONTROL statement by name): 0x82 for STATIC; nullopt for
// other classes.
std::optional<std::uint16_t> PredefinedClass(const NameOrOrdinal& windowClass);

// Throws PeError for bytes that are not a whole classic template.
Dialog ParseDialog(const Bytes& bytes);
Bytes DialogBytes(const Dialog& dialog);

}  // namespace pe
