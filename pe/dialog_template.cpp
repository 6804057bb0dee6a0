/*
 * Converts dialog templates between their bytes and the Dialog structure, and control classes
 * between names and ordinals. ParseDialog pulls the fields one after another through a
 * TemplateReader, which holds the position, and DialogBytes writes them in the same order. A field
 * added or moved in one of the two has to change in the other. Both align controls relative to the
 * start of their byte vector, so the template must begin at byte 0.
 */
#include "pe/dialog_template.h"

#include <cctype>

#include "pe/pe_error.h"

namespace pe {

namespace {

// The predefined control classes in the order of their ordinals, from 0x80.
const char* const kPredefinedNames[] = {"BUTTON",  "EDIT",      "STATIC",
                                        "LISTBOX", "SCROLLBAR", "COMBOBOX"};
constexpr std::uint16_t kFirstPredefined = 0x80;
constexpr std::uint16_t kPredefinedCount = 6;

constexpr std::uint16_t kOrdinalMark = 0xFFFF;

// A cursor over the template's bytes. It keeps a reference, so the vector must outlive it, and a
// number read past the end throws before the position moves.
class TemplateReader {
 public:
  explicit TemplateReader(const Bytes& bytes) : bytes_(bytes) {}

  std::uint16_t Word() {
    std::uint16_t value = Read16(bytes_, at_, "the dialog template");
    at_ += 2;
    return value;
  }
  std::uint32_t Dword() {
    std::uint32_t value = Read32(bytes_, at_, "the dialog template");
    at_ += 4;
    return value;
  }
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  std::u16string Text() {
    std::u16string text;
    // The closing 0 unit is consumed but not stored. A text without one runs on until Word throws.
    for (std::uint16_t unit = Word(); unit != 0; unit = Word()) text.push_back(unit);
    return text;
  }
  NameOrOrdinal Either() {
    // The first unit is only looked at, not consumed, because without the mark it already belongs
    // to the text. The units FFFF 0082 give ordinal 0x82, and a lone 0 gives an empty text.
    std::uint16_t first = Read16(bytes_, at_, "the dialog template");
    if (first == kOrdinalMark) {
      at_ += 2;
      return {Word(), {}};
    }
    return {std::nullopt, Text()};
  }
  Bytes Take(std::size_t count) {
    // AlignToDword can leave the position beyond the end, so that is tested before the unsigned
    // subtraction.
    if (at_ > bytes_.size() || bytes_.size() - at_ < count)
      throw PeError("the dialog template is cut short");
    Bytes taken(bytes_.begin() + at_, bytes_.begin() + at_ + count);
    at_ += count;
    return taken;
  }
  void AlignToDword() { at_ = AlignUp(at_, 4); }

 private:
  const Bytes& bytes_;
  std::size_t at_ = 0;
};

void AppendEither(Bytes& bytes, const NameOrOrdinal& value) {
  // The ordinal wins when both members are set; the text is then not written.
  if (value.ordinal) {
    Append16(bytes, kOrdinalMark);
    Append16(bytes, *value.ordinal);
  } else {
    AppendText(bytes, value.text);
  }
}

void AppendBox(Bytes& bytes, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  // Negative values keep their two's complement bits: -2 is written as 0xFFFE.
  for (std::int16_t value : {x, y, w, h}) Append16(bytes, static_cast<std::uint16_t>(value));
}

}  // namespace

NameOrOrdinal ControlClass(const std::string& name) {
  std::string upper;
  // The unsigned char keeps bytes above 0x7F in the range that std::toupper accepts. The
  // upper-case copy serves only the comparison, and an unknown class keeps its own spelling.
  for (unsigned char c : name) upper.push_back(static_cast<char>(std::toupper(c)));
  for (std::uint16_t i = 0; i < kPredefinedCount; ++i) {
    if (upper == kPredefinedNames[i]) return {static_cast<std::uint16_t>(kFirstPredefined + i), {}};
  }
  return {std::nullopt, Widen(name)};
}

std::string ClassName(const NameOrOrdinal& windowClass) {
  const std::optional<std::uint16_t>& ordinal = windowClass.ordinal;
  if (ordinal && *ordinal >= kFirstPredefined && *ordinal < kFirstPredefined + kPredefinedCount)
    return kPredefinedNames[*ordinal - kFirstPredefined];
  return Narrow(windowClass.text);
}

std::optional<std::uint16_t> PredefinedClass(const NameOrOrdinal& windowClass) {
  if (windowClass.ordinal) return windowClass.ordinal;
  // A class given as text goes through the same table, so "Static" yields 0x82 just as the ordinal
  // does.
  return ControlClass(Narrow(windowClass.text)).ordinal;
}

Dialog ParseDialog(const Bytes& bytes) {
  TemplateReader in(bytes);
  Dialog dialog;
  dialog.style = in.Dword();
  // An extended template starts with the words 1 and 0xFFFF, which a classic reading would take
  // for the style 0xFFFF0001.
  if ((dialog.style & 0xFFFF) == 1 && dialog.style >> 16 == kOrdinalMark) {
    throw PeError("the dialog template is an extended one (DIALOGEX), which is not read");
  }
  dialog.exStyle = in.Dword();
  // The count stands before the position and size. It only drives the loop below; DialogBytes
  // takes it from controls.size() instead.
  std::uint16_t count = in.Word();
  dialog.x = in.Short();
  dialog.y = in.Short();
  dialog.width = in.Short();
  dialog.height = in.Short();
  dialog.menu = in.Either();
  dialog.windowClass = in.Either();
  dialog.title = in.Text();
  // Without this style bit the font fields are absent, and reading them would eat into the first
  // control.
  if (dialog.style & kDsSetFont) {
    dialog.pointSize = in.Word();
    dialog.typeface = in.Text();
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    // The padding belongs in front of each control, so none is expected after the last one.
    in.AlignToDword();
    DialogControl control;
    control.style = in.Dword();
    control.exStyle = in.Dword();
    control.x = in.Short();
    control.y = in.Short();
    control.width = in.Short();
    control.height = in.Short();
    control.id = in.Word();
    control.windowClass = in.Either();
    control.text = in.Either();
    // The word holds the number of bytes that follow it, not counting itself; 0 gives empty data.
    control.creationData = in.Take(in.Word());
    dialog.controls.push_back(std::move(control));
  }
  return dialog;
}

Bytes DialogBytes(const Dialog& dialog) {
  // The count field has 16 bits, so 65536 controls would be written as 0.
  if (dialog.controls.size() > 0xFFFF) throw PeError("a dialog holds at most 65535 controls");
  Bytes out;
  Append32(out, dialog.style);
  Append32(out, dialog.exStyle);
  Append16(out, static_cast<std::uint32_t>(dialog.controls.size()));
  AppendBox(out, dialog.x, dialog.y, dialog.width, dialog.height);
  AppendEither(out, dialog.menu);
  AppendEither(out, dialog.windowClass);
  AppendText(out, dialog.title);
  if (dialog.style & kDsSetFont) {
    Append16(out, dialog.pointSize);
    AppendText(out, dialog.typeface);
  }
  for (const DialogControl& control : dialog.controls) {
    PadTo(out, 4);
    Append32(out, control.style);
    Append32(out, control.exStyle);
    AppendBox(out, control.x, control.y, control.width, control.height);
    Append16(out, control.id);
    AppendEither(out, control.windowClass);
    AppendEither(out, control.text);
    Append16(out, static_cast<std::uint32_t>(control.creationData.size()));
    out.insert(out.end(), control.creationData.begin(), control.creationData.end());
  }
  return out;
}

}  // namespace pe
