// Reads a dialog template in the binary layout of DLGTEMPLATE, as LockResource gives it, so
// that tests can hold the compiled templates of either backend against the tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dialog_bytes {

struct Control {
  std::uint32_t style = 0, exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int id = 0;
  std::string className;  // predefined classes by name: "BUTTON", "EDIT", "STATIC"...
  std::string text;
};

struct Dialog {
  std::uint32_t style = 0, exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
  bool hasMenu = false, hasClass = false;
  std::string caption;
  int fontPointSize = 0;
  std::string fontFace;
  std::vector<Control> controls;
};

class Reader {
 public:
  Reader(const void* data, std::size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}

  std::uint32_t Word() { return Take(2); }
  std::uint32_t Dword() { return Take(4); }
  int Short() { return static_cast<std::int16_t>(Take(2)); }
  void AlignToDword() { pos_ = (pos_ + 3) & ~std::size_t{3}; }

  // A UTF-16 string with its NUL, kept to its low bytes (the templates' texts are ASCII).
  std::string Text() {
    std::string text;
    for (std::uint32_t unit = Word(); unit != 0; unit = Word()) text += static_cast<char>(unit);
    return text;
  }
  // A name or an ordinal (0xFFFF and a number); nothing when the first word is 0.
  std::string NameOrOrdinal(std::uint32_t& ordinal) {
    ordinal = 0;
    std::uint32_t first = Word();
    if (first == 0) return "";
    if (first == 0xFFFF) {
      ordinal = Word();
      return "";
    }
    std::string text(1, static_cast<char>(first));
    return text + Text();
  }

 private:
  std::uint32_t Take(int count) {
    if (pos_ + count > size_) throw std::runtime_error("dialog template ends early");
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | data_[pos_ + i];
    pos_ += count;
    return value;
  }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

inline std::string PredefinedClass(std::uint32_t ordinal) {
  const char* names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  return ordinal >= 0x80 && ordinal < 0x86 ? names[ordinal - 0x80] : "#" + std::to_string(ordinal);
}

inline Dialog Parse(const void* data, std::size_t size) {
  Reader in(data, size);
  Dialog dialog;
  dialog.style = in.Dword();
  dialog.exStyle = in.Dword();
  std::uint32_t count = in.Word();
  dialog.x = in.Short();
  dialog.y = in.Short();
  dialog.width = in.Short();
  dialog.height = in.Short();
  std::uint32_t ordinal = 0;
  dialog.hasMenu = !in.NameOrOrdinal(ordinal).empty() || ordinal != 0;
  dialog.hasClass = !in.NameOrOrdinal(ordinal).empty() || ordinal != 0;
  dialog.caption = in.Text();
  if (dialog.style & 0x40) {  // DS_SETFONT
    dialog.fontPointSize = static_cast<int>(in.Word());
    dialog.fontFace = in.Text();
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    in.AlignToDword();
    Control control;
    control.style = in.Dword();
    control.exStyle = in.Dword();
    control.x = in.Short();
    control.y = in.Short();
    control.width = in.Short();
    control.height = in.Short();
    control.id = static_cast<int>(in.Word());
    control.className = in.NameOrOrdinal(ordinal);
    if (ordinal) control.className = PredefinedClass(ordinal);
    control.text = in.NameOrOrdinal(ordinal);
    in.Word();  // size of the creation data: none in these templates
    dialog.controls.push_back(control);
  }
  return dialog;
}

}  // namespace dialog_bytes
