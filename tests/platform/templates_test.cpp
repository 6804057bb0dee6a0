// The page templates as the resources hold them, on both backends: the compiled templates
// (windres in the Windows build, the simulated resources read from the same setup.rc on
// Linux) field by field against the tables, and the dialogs that DialogBoxParamA makes of them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/resources.h"
#include "platform/windowing.h"
#include "tests/platform/dialog_bytes.h"
#include "tests/platform/template_tables.h"

#if !defined(_WIN32)
#include "platform/sim/machine.h"
#endif

using namespace winapi;
using template_tables::ControlRow;
using template_tables::TemplateRow;

namespace {

// Checks the table's rows in two ways. On the byte path a template is found, loaded, locked and
// parsed, then compared in its stored form. On the live path DialogBoxParamA creates the page,
// CheckingProc notes mismatches in a LiveCheck while the controls exist, and the test reports them
// once the dialog has ended. Names that must be absent, the logo and the icon depend on no row, so
// they have a fixture without parameters.
std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// On Linux the simulated Windows; on Windows the real one.
class ResourcesTest : public ::testing::TestWithParam<TemplateRow> {
#if !defined(_WIN32)
  // The machine must stand before the scope that refers to it: members are destroyed in reverse
  // order, so the scope ends while its machine still exists.
  sim::Machine machine_;
  sim::MachineScope scope_{machine_};
#endif
};

// Throws instead of asserting, since ASSERT macros cannot be used in a function that returns a
// value; the exception fails the test and names the template. The resource's size goes to the
// parser along with the bytes.
dialog_bytes::Dialog LoadTemplate(const char* name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, RT_DIALOG);
  if (!found) throw std::runtime_error(std::string("no template ") + name);
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) throw std::runtime_error(std::string("template not loaded: ") + name);
  return dialog_bytes::Parse(LockResource(loaded), SizeofResource(module, found));
}

TEST_P(ResourcesTest, CompiledTemplateIsTheTable) {
  const TemplateRow& row = GetParam();
  dialog_bytes::Dialog dialog = LoadTemplate(row.name);
  EXPECT_EQ(dialog.style, row.style);
  EXPECT_EQ(dialog.exStyle, 0u);
  EXPECT_EQ(dialog.x, row.x);
  EXPECT_EQ(dialog.y, row.y);
  EXPECT_EQ(dialog.width, row.width);
  EXPECT_EQ(dialog.height, row.height);
  EXPECT_FALSE(dialog.hasMenu);
  EXPECT_FALSE(dialog.hasClass);
  EXPECT_EQ(dialog.caption, row.caption);
  EXPECT_EQ(dialog.fontPointSize, row.fontPointSize);
  EXPECT_EQ(dialog.fontFace, row.fontFace);
  // Stops here on a different count, because the loop indexes both lists with the same i.
  ASSERT_EQ(dialog.controls.size(), row.controls.size());
  for (std::size_t i = 0; i < row.controls.size(); ++i) {
    const dialog_bytes::Control& control = dialog.controls[i];
    const ControlRow& expected = row.controls[i];
    SCOPED_TRACE("control " + std::to_string(expected.id));
    EXPECT_EQ(control.id, expected.id);
    EXPECT_EQ(control.className, expected.className);
    EXPECT_EQ(control.text, expected.text);
    // The stored style still has WS_BORDER on edit fields, so nothing is masked here, unlike in
    // CheckControls.
    EXPECT_EQ(control.style, expected.style);
    EXPECT_EQ(control.exStyle, 0u);
    EXPECT_EQ(control.x, expected.x);
    EXPECT_EQ(control.y, expected.y);
    EXPECT_EQ(control.width, expected.width);
    EXPECT_EQ(control.height, expected.height);
  }
}

// Looks up three spellings of a name, for example "IProgress", "iprogress" and "IPROGRESS".
TEST_P(ResourcesTest, FoundWhateverTheCaseOfItsName) {
  HMODULE module = GetModuleHandleA(nullptr);
  std::string name = GetParam().name;
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(FindResourceA(module, name.c_str(), RT_DIALOG), nullptr);
  EXPECT_NE(FindResourceA(module, lower.c_str(), RT_DIALOG), nullptr);
  EXPECT_NE(FindResourceA(module, Upper(name).c_str(), RT_DIALOG), nullptr);
  // The type is part of the lookup, so a right name under a wrong type must give null.
  EXPECT_EQ(FindResourceA(module, name.c_str(), RT_BITMAP), nullptr) << "a template is no bitmap";
}

// What the dialog procedure sees at WM_INITDIALOG of a page made from the template.
struct LiveCheck {
  // Not owned; the row has to outlive the modal dialog.
  const TemplateRow* row = nullptr;
  std::string caption;
  std::vector<std::string> failures;
  // Tells a dialog without mismatches from one whose WM_INITDIALOG never came, as both leave the
  // failure list empty.
  bool checked = false;
};

// Adds one entry per mismatch and goes on, so a single run shows all differing controls. Only a
// missing control skips its remaining checks, which need a window handle.
void CheckControls(HWND dialog, LiveCheck& check) {
  for (const ControlRow& expected : check.row->controls) {
    HWND control = GetDlgItem(dialog, expected.id);
    std::string where = "control " + std::to_string(expected.id) + ": ";
    if (!control) {
      check.failures.push_back(where + "missing");
      continue;
    }
    // Serves for the class name and then for the text. It is longer than the table's longest text;
    // a window text that did not fit would be cut and so reported as different.
    char text[512] = {};
    GetClassNameA(control, text, sizeof text);
    if (Upper(text) != expected.className) check.failures.push_back(where + "class " + text);
    GetWindowTextA(control, text, sizeof text);
    if (std::string(text) != expected.text) check.failures.push_back(where + "text " + text);
    // Brings a sign-extended id back to the table's form: -1 & 0xFFFF is 65535.
    if ((GetWindowLongA(control, GWL_ID) & 0xFFFF) != expected.id)
      check.failures.push_back(where + "id");
    // A dialog turns an edit field's WS_BORDER into a client edge.
    DWORD style = expected.style;
    if (std::string(expected.className) == "EDIT") style &= ~WS_BORDER;
    if (static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) != style) {
      check.failures.push_back(where + "style " +
                               std::to_string(GetWindowLongA(control, GWL_STYLE)));
    }
  }
}

// The lParam of WM_INITDIALOG is the last argument of DialogBoxParamA, here the address of the
// test's LiveCheck. Other messages may arrive earlier without it, so they return 0 for the default
// handling before the cast.
INT_PTR WINAPI_CALLBACK CheckingProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  LiveCheck& check = *reinterpret_cast<LiveCheck*>(lParam);
  char caption[256] = {};
  GetWindowTextA(dialog, caption, sizeof caption);
  check.caption = caption;
  CheckControls(dialog, check);
  check.checked = true;
  // Ends the dialog from within its own initialisation, so the test needs no user input. 42
  // becomes the result of DialogBoxParamA and cannot be mistaken for its failure values 0 and -1.
  EndDialog(dialog, 42);
  return 1;
}

TEST_P(ResourcesTest, DialogHasTheTemplatesControls) {
  LiveCheck check;
  check.row = &GetParam();
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), GetParam().name, nullptr,
                                   CheckingProc, reinterpret_cast<LPARAM>(&check));
  EXPECT_EQ(result, 42);
  // Without this an unchecked dialog would pass the loop below with an empty list.
  ASSERT_TRUE(check.checked);
  EXPECT_EQ(check.caption, GetParam().caption);
  for (const std::string& failure : check.failures) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Pages, ResourcesTest, ::testing::ValuesIn(template_tables::Templates()),
                         [](const ::testing::TestParamInfo<TemplateRow>& info) {
                           // The name becomes part of the test's name, so a new row needs a unique
                           // one made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

class OtherResourcesTest : public ::testing::Test {
#if !defined(_WIN32)
  sim::Machine machine_;
  sim::MachineScope scope_{machine_};
#endif
};

TEST_F(OtherResourcesTest, MissingNamesAreNotFound) {
  HMODULE module = GetModuleHandleA(nullptr);
  // One letter longer than "Main", so a lookup that compared only the beginning would be caught.
  EXPECT_EQ(FindResourceA(module, "Mains", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceA(module, "", RT_DIALOG), nullptr);
  EXPECT_EQ(LoadBitmapA(module, "logos"), nullptr);
  // No dialog is created, so CheckingProc never gets to dereference the 0 passed as its LiveCheck.
  EXPECT_EQ(DialogBoxParamA(module, "Nothing", nullptr, CheckingProc, 0), -1);
}

// The logo: 204 x 66 pixels of 4 bits, found as "logo" and "LOGO".
TEST_F(OtherResourcesTest, LogoIsA204By66BitmapOf4Bits) {
  HMODULE module = GetModuleHandleA(nullptr);
  for (const char* name : {"logo", "LOGO", "Logo"}) {
    const handles::Bitmap logo(LoadBitmapA(module, name));
    EXPECT_TRUE(logo.IsOpen()) << name;
  }
  HRSRC found = FindResourceA(module, "logo", RT_BITMAP);
  ASSERT_NE(found, nullptr);
  const auto* info = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(info, nullptr);
  // Reads count bytes as a little-endian number, starting from the highest. The width's bytes CC
  // 00 00 00 stay 0 for three rounds and end as 0xCC, which is 204.
  auto little = [info](int at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | info[at + i];
    return value;
  };
  // A bitmap resource has no BITMAPFILEHEADER, so offset 0 is already the info header, which
  // begins with its own size.
  EXPECT_EQ(little(0, 4), 40u);   // BITMAPINFOHEADER
  EXPECT_EQ(little(4, 4), 204u);  // width
  EXPECT_EQ(little(8, 4), 66u);   // height
  EXPECT_EQ(little(14, 2), 4u);   // bits per pixel
  EXPECT_NE(FindResourceA(module, "mainicon", RT_GROUP_ICON), nullptr);
}

}  // namespace
