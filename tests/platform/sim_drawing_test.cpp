// The simulated drawing: counted objects and device contexts, the rules Windows keeps about
// selected objects, and the drawing log; the shell's records and the link file; the reading
// of resource scripts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/sim/machine.h"
#include "platform/sim/resource_script.h"
#include "tests/support/test_machine.h"

using namespace winapi;
using sim::DrawCall;
using sim::DrawKind;
using sim::GdiKind;

namespace {

// Makes Win32 drawing, window, shell and text-conversion calls on a simulated machine, then reads
// the machine's own records, such as live object counts, the drawing log and the saved links, to
// see what the calls did. The resource script tests need no machine: they hand script text to the
// parser and inspect the returned structure or the error it throws. The drawing tests share a
// fixture that holds a machine and its scope, and the shell tests take theirs from the test
// support code. Order matters within a drawing test: an object must leave its context before it
// can be deleted, and a context goes back the way it was obtained.
class SimDrawingTest : public ::testing::Test {
 protected:
  int Alive(GdiKind kind) { return machine.drawing.Alive(kind); }
  sim::Machine machine;
  // Declared after machine so that it is built once the machine exists and destroyed before it.
  // Swapping the two members would hand the scope an object not yet constructed.
  sim::MachineScope scope{machine};
};

TEST_F(SimDrawingTest, ObjectsAreCountedUntilDeleted) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  HFONT font = CreateFontA(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  EXPECT_EQ(Alive(GdiKind::kPen), 1);
  EXPECT_EQ(Alive(GdiKind::kBrush), 1);
  EXPECT_EQ(Alive(GdiKind::kFont), 1);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(machine.drawing.AliveDeviceContexts(), 1);
  // SelectObject returns the object it displaces. It is kept because putting it back is what takes
  // the new pen out of the context.
  HGDIOBJ oldPen = SelectObject(dc, pen);
  ASSERT_NE(oldPen, nullptr);
  EXPECT_FALSE(DeleteObject(pen)) << "still selected";
  EXPECT_EQ(Alive(GdiKind::kPen), 1);
  EXPECT_EQ(SelectObject(dc, oldPen), AsGdiObject(pen));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(font)) << "deleted twice";
  // Comes after the refused second deletion of the font, so a count lowered twice would give -1
  // here instead of 0.
  EXPECT_EQ(Alive(GdiKind::kPen) + Alive(GdiKind::kBrush) + Alive(GdiKind::kFont), 0);
  // The context came from GetDC(nullptr), so a release naming some window is refused with 0 and
  // leaves it alive for the proper release that follows.
  EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(std::uintptr_t{8}), dc), 0) << "not that window's";
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  EXPECT_EQ(machine.drawing.AliveDeviceContexts(), 0);
}

// Draws three things with a chosen pen, brush, font and text mode, and checks that the log entries
// carry those settings along with the coordinates.
TEST_F(SimDrawingTest, LogHoldsEachDrawingWithWhatItDrewWith) {
  // The title "page" is the name under which the desktop snapshot is searched further down.
  HWND window = CreateWindowExA(0, "STATIC", "page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
  HDC dc = GetDC(window);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HFONT arial = CreateFontA(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldPen = SelectObject(dc, red);
  HGDIOBJ oldBrush = SelectObject(dc, white);
  HGDIOBJ oldFont = SelectObject(dc, arial);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  // Drops whatever the setup above may have logged, so that entries 0 to 2 are exactly the three
  // calls below.
  machine.drawing.ClearLog();
  // Right and bottom edges are exclusive, so 5 to 6 is a single row of pixels, 300 wide.
  RECT row{0, 5, 300, 6};
  // FillRect takes its brush as an argument, while Rectangle uses the selected pen and brush. Here
  // both brushes are the same white one.
  FillRect(dc, &row, white);
  Rectangle(dc, 10, 20, 130, 30);
  TextOutA(dc, 120, 17, "50%", 3);
  const std::vector<DrawCall>& log = machine.drawing.Log();
  // An ASSERT, because the checks below index up to log[2] and would read past the end of a
  // shorter log.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, DrawKind::kFillRect);
  EXPECT_EQ(log[0].rect.top, 5);
  EXPECT_EQ(log[0].rect.bottom, 6);
  EXPECT_EQ(log[0].brushColor, RGB(255, 255, 255));
  EXPECT_EQ(log[0].window, window);
  EXPECT_EQ(log[1].kind, DrawKind::kRectangle);
  EXPECT_EQ(log[1].rect.right, 130);
  EXPECT_EQ(log[1].penColor, RGB(255, 0, 0));
  EXPECT_EQ(log[1].brushColor, RGB(255, 255, 255));
  EXPECT_EQ(log[2].kind, DrawKind::kTextOut);
  EXPECT_EQ(log[2].text, "50%");
  EXPECT_EQ(log[2].at.x, 120);
  EXPECT_EQ(log[2].at.y, 17);
  EXPECT_EQ(log[2].font.face, "Arial");
  EXPECT_EQ(log[2].font.height, 16);
  EXPECT_EQ(log[2].bkMode, TRANSPARENT);
  EXPECT_EQ(log[2].textColor, RGB(0, 0, 0));
  EXPECT_EQ(machine.drawing.LastText(window), "50%");
  EXPECT_EQ(machine.desktop.Snapshot().Find("page")->lastText, "50%");
  // Putting the original objects back takes the three created here out of the context. While they
  // are selected, the deletions in the loop would be refused.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  for (HGDIOBJ object : {AsGdiObject(red), AsGdiObject(white), AsGdiObject(arial)}) {
    EXPECT_TRUE(DeleteObject(object));
  }
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  DestroyWindow(window);
}

// Takes a bitmap from loading through a memory context to the screen, and checks that it stays
// undeletable until the memory context holding it is gone.
TEST_F(SimDrawingTest, LogoGoesThroughAMemoryContext) {
  HBITMAP logo = LoadBitmapA(GetModuleHandleA(nullptr), "logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(Alive(GdiKind::kBitmap), 1);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(SelectObject(screen, logo), nullptr) << "a bitmap goes into memory contexts only";
  HDC memory = CreateCompatibleDC(screen);
  HDC other = CreateCompatibleDC(screen);
  // A new memory context already holds a default bitmap, so a successful selection returns that
  // one and a null result means refusal.
  ASSERT_NE(SelectObject(memory, logo), nullptr);
  EXPECT_EQ(SelectObject(other, logo), nullptr) << "one memory context at a time";
  EXPECT_FALSE(DeleteObject(logo));
  EXPECT_TRUE(BitBlt(screen, 410, 696, 204, 66, memory, 0, 0, SRCCOPY));
  // A reference into the log's vector, so it has to be read before anything more is drawn: a
  // growing vector may move its entries.
  const DrawCall& blit = machine.drawing.Log().back();
  EXPECT_EQ(blit.kind, DrawKind::kBitBlt);
  EXPECT_EQ(blit.sourceBitmap, logo);
  EXPECT_EQ(blit.rect.left, 410);
  // BitBlt takes a width and a height, but the log keeps edges: top 696 plus height 66 gives
  // bottom 762.
  EXPECT_EQ(blit.rect.bottom, 696 + 66);
  EXPECT_EQ(blit.rop, SRCCOPY);
  // The logo is still selected here. Deleting the context releases it, so no old bitmap has to be
  // put back first.
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_FALSE(DeleteDC(screen)) << "GetDC's context goes back with ReleaseDC";
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DeleteObject(logo)) << "free once its context is gone";
  EXPECT_EQ(machine.drawing.AliveDeviceContexts(), 0);
}

// Uses the TestMachine of the support code because the link test needs a path on a simulated drive
// to save to and read from.
class SimShellTest : public ::testing::Test {
 protected:
  test_support::TestMachine machine;
  sim::Shell& Shell() { return machine.Machine().shell; }
};

// Follows a shortcut from creation to disk: fill in the link object, ask the same object for its
// file interface, save, then check both the shell's record and the written file.
TEST_F(SimShellTest, LinkObjectRecordsAndWritesTheShortcut) {
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                             reinterpret_cast<LPVOID*>(&link)),
            S_OK);
  link->SetPath("C:\\Program Files\\Morvelane\\Morvelane.Exe");
  link->SetWorkingDirectory("C:\\Program Files\\Morvelane");
  link->SetShowCmd(SW_SHOWNORMAL);
  IPersistFile* file = nullptr;
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
  std::string path = machine.Path("Tools.LNK");
  // With an explicit length MultiByteToWideChar writes no terminator. The zero fill and the limit
  // of 254 out of 255 units keep a final 0 in place for Save.
  WCHAR wide[255] = {};
  int units =
      MultiByteToWideChar(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), wide, 254);
  EXPECT_EQ(units, static_cast<int>(path.size()));
  EXPECT_EQ(file->Save(wide, FALSE), S_OK);
  // QueryInterface added a reference of its own, so both pointers must be released before the live
  // count can reach 0. The record in links outlives the object.
  file->Release();
  link->Release();
  EXPECT_EQ(Shell().liveLinkObjects, 0);
  ASSERT_EQ(Shell().links.size(), 1u);
  EXPECT_EQ(Shell().links[0].workingDirectory, "C:\\Program Files\\Morvelane");
  EXPECT_EQ(Shell().links[0].showCmd, SW_SHOWNORMAL);
  EXPECT_EQ(Shell().links[0].savedTo, std::vector<std::string>{path});
  HANDLE written = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(written, INVALID_HANDLE_VALUE);
  char text[512] = {};
  DWORD read = 0;
  // Reads at most one byte less than the buffer holds, so the zero fill ends the text and the
  // std::string below stops inside the array.
  ReadFile(written, text, sizeof text - 1, &read, nullptr);
  CloseHandle(written);
  EXPECT_NE(std::string(text).find("Target=C:\\Program Files\\Morvelane\\Morvelane.Exe\r\n"),
            std::string::npos);
}

TEST_F(SimShellTest, OtherClassesAndInjectedFailuresGiveNoObject) {
  // Starts out non-null so that the null check below proves the refused call cleared it.
  void* object = reinterpret_cast<void*>(1);
  // An interface id stands where the class id belongs, which gives a class that nobody registered.
  EXPECT_EQ(
      CoCreateInstance(IID_IPersistFile, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object),
      REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // Makes a request that is otherwise valid fail with this code.
  Shell().createResult = E_FAIL;
  EXPECT_EQ(
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object),
      E_FAIL);
  EXPECT_TRUE(Shell().links.empty());
}

TEST_F(SimShellTest, ShellExecuteIsRecorded) {
  HINSTANCE result = ShellExecuteA(nullptr, nullptr, "C:\\Program Files\\Morvelane\\Morvelane.Exe",
                                   nullptr, "C:\\Program Files\\Morvelane", SW_SHOW);
  // ShellExecute reports success as a value above 32. The HINSTANCE is just a number to compare,
  // not a module to use.
  EXPECT_GT(reinterpret_cast<std::intptr_t>(result), 32);
  ASSERT_EQ(Shell().executed.size(), 1u);
  // The null verb of the call is recorded as an empty string.
  EXPECT_EQ(Shell().executed[0].verb, "");
  EXPECT_EQ(Shell().executed[0].file, "C:\\Program Files\\Morvelane\\Morvelane.Exe");
  EXPECT_EQ(Shell().executed[0].directory, "C:\\Program Files\\Morvelane");
  EXPECT_EQ(Shell().executed[0].showCmd, SW_SHOW);
}

TEST_F(SimDrawingTest, MultiByteToWideCharCountsAndRefusesShortBuffers) {
  WCHAR wide[4] = {};
  // A length of -1 means zero-terminated input, and the terminator is counted: three letters plus
  // one gives 4. An output size of 0 asks for the needed length without writing.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  // Five units do not fit into four, so the result is 0 rather than a partial count.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcde", 5, wide, 4), 0);
  // Byte 0x80 becomes U+20AC, which simply widening the bytes would get wrong, while 0xE9 keeps
  // its value.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80\xE9", 2, wide, 4), 2);
  EXPECT_EQ(wide[0], u'\u20AC');
  EXPECT_EQ(wide[1], u'\u00E9');
}

struct ScriptCase {
  const char* text;
  const char* error;  // nullptr: reads
};

TEST(ResourceScriptTest, RefusesWhatItCannotReadWithTheLine) {
  const ScriptCase cases[] = {
      {"A DIALOG 1, 2, 3, 4\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n",
       "test.rc:2: unknown style name WS_NOSUCH"},
      {"A DIALOG 1, 2, 3, 4\nBEGIN\n  PUSHBUTTON \"OK\", 1, 2, 3, 4, 5\nEND\n",
       "test.rc:3: expected a CONTROL statement"},
      {"A DIALOG 1, 2, 3, 4\nMENU M\nBEGIN\nEND\n",
       "test.rc:2: dialog option MENU is not supported"},
      {"A DIALOG 1, 2, 3\nBEGIN\nEND\n", "test.rc:2: expected ','"},
      {"A DIALOG 1, 2, 3, 4\nCAPTION \"open\nBEGIN\nEND\n", "test.rc:2: unterminated string"},
      {"1 VERSIONINFO\nFILEVERSION 1, 2, 3, 4, 5\nBEGIN\nEND\n",
       "test.rc:2: a version has at most four numbers"},
      {"1 VERSIONINFO\nFILEDATE 0, 0\nBEGIN\nEND\n",
       "test.rc:2: version option FILEDATE is not supported"},
      {"1 VERSIONINFO\nBEGIN\n BLOCK \"040904E4\"\n BEGIN\n END\n BLOCK \"040704B0\"\n",
       "test.rc:6: a second string table is not supported"},
      {"1 VERSIONINFO\nBEGIN\n VALUE \"Comments\", 7\nEND\n",
       "test.rc:3: VALUE Comments takes a quoted text"},
      {"1 VERSIONINFO\nBEGIN\n VALUE \"Translation\", 0x409\nEND\n", "test.rc:4: expected ','"},
      {"1 VERSIONINFO\nBEGIN\n LINE \"x\"\nEND\n", "test.rc:3: expected BLOCK, VALUE or END"},
      {"1 VERSIONINFO\nBEGIN\n BLOCK \"StringFileInfo\"\n BEGIN\n", "test.rc:5: missing END"},
      {"1 VERSIONINFO\nBEGIN\nEND\n2 VERSIONINFO\nBEGIN\nEND\n",
       "test.rc:4: a second VERSIONINFO is not supported"},
  };
  for (const ScriptCase& c : cases) {
    try {
      sim::ParseResourceScript(c.text, "test.rc");
      // Reached when no error was thrown. ADD_FAILURE records that and lets the remaining cases
      // run.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const sim::ResourceScriptError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

TEST(ResourceScriptTest, CaptionAndFontAddTheirStylesAsTheResourceCompilerDoes) {
  sim::ResourceScript script = sim::ParseResourceScript(
      "#include <winresrc.h>\n// comment\nA DIALOG 1, 2, 3, 4\nCAPTION \"Say \"\"hi\"\"\"\n"
      "FONT 8, \"MS Sans Serif\"\nBEGIN\n  CONTROL \"x\", -1, \"STATIC\", NOT WS_VISIBLE | 7, 1, "
      "2, 3, 4\nEND\n"
      "B DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"
      "1 VERSIONINFO\nFILEVERSION 1, 0, 0, 0\nBEGIN\n BLOCK \"x\"\n BEGIN\n VALUE \"a\", \"b\"\n "
      "END\nEND\n"
      "LOGO BITMAP \"logo.bmp\"\n1 24 \"setup.manifest\"\n",
      "test.rc");
  ASSERT_EQ(script.dialogs.size(), 2u);
  const pe::Dialog& first = script.dialogs[0].dialog;
  EXPECT_EQ(script.dialogs[0].name, "A");
  EXPECT_EQ(first.title, u"Say \"hi\"");
  // The script has no STYLE statement, so the dialog starts with the three styles that the second
  // dialog shows alone. CAPTION adds WS_CAPTION and FONT adds DS_SETFONT.
  EXPECT_EQ(first.style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(first.pointSize, 8);
  EXPECT_EQ(first.typeface, u"MS Sans Serif");
  // The id is kept in 16 bits, so -1 reads back as 0xFFFF.
  EXPECT_EQ(first.controls[0].id, 0xFFFF);
  // NOT WS_VISIBLE contributes no bit, which leaves just the 7.
  EXPECT_EQ(first.controls[0].style, 7u);
  EXPECT_EQ(first.controls[0].windowClass.ordinal, std::optional<std::uint16_t>(0x82))
      << "STATIC as its ordinal, as the resource compiler writes it";
  EXPECT_EQ(script.dialogs[1].dialog.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
  // Only the BITMAP statement gives an entry here. The statement with the numeric type 24 is read
  // without adding one.
  ASSERT_EQ(script.files.size(), 1u);
  EXPECT_EQ(script.files[0].fileName, "logo.bmp");
  ASSERT_TRUE(script.versionInfo.has_value()) << "a block of strings at any depth";
  // Block "x" stands directly inside VERSIONINFO with no StringFileInfo around it, and still
  // becomes the string table.
  EXPECT_EQ(script.versionInfo->tableKey, u"x");
  EXPECT_EQ(script.versionInfo->Get(u"a"), u"b");
}

TEST(ResourceScriptTest, ReadsTheVersionInformationAsTheResourceCompilerDoes) {
  sim::ResourceScript script = sim::ParseResourceScript(
      "1 VERSIONINFO\nFILEVERSION 1, 2, 3, 4\nPRODUCTVERSION 5, 6\nFILEFLAGSMASK 0x3fL\n"
      "FILEFLAGS 0x1 | 0x2\nFILEOS 0x40004\nFILETYPE 0x1\nFILESUBTYPE 0x0\nBEGIN\n"
      "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040904E4\"\n    BEGIN\n"
      "      VALUE \"CompanyName\", \"Quillatern\"\n"
      "      VALUE \"FileDescription\", \"Say \"\"hi\"\"\"\n    END\n  END\n"
      "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1252, 0x407, 1200\n"
      "  END\nEND\n",
      "test.rc");
  ASSERT_TRUE(script.versionInfo.has_value());
  const pe::VersionInfo& info = *script.versionInfo;
  EXPECT_EQ(info.fileVersion, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
  // The script gives just 5 and 6; the two missing numbers are filled with 0.
  EXPECT_EQ(info.productVersion, (std::array<std::uint16_t, 4>{5, 6, 0, 0})) << "the rest 0";
  EXPECT_EQ(info.fileFlagsMask, 0x3Fu);
  // The script writes 0x1 | 0x2, which is combined into one value.
  EXPECT_EQ(info.fileFlags, 0x3u);
  EXPECT_EQ(info.fileOs, 0x40004u);
  EXPECT_EQ(info.fileType, 0x1u);
  EXPECT_EQ(info.fileSubtype, 0x0u);
  EXPECT_EQ(info.tableKey, u"040904E4");
  ASSERT_EQ(info.strings.size(), 2u);
  EXPECT_EQ(info.Get(u"CompanyName"), u"Quillatern");
  // Read by position, which shows that the strings keep the order of the script.
  EXPECT_EQ(info.strings[1].second, u"Say \"hi\"");
  using Translation = std::pair<std::uint16_t, std::uint16_t>;
  // The numbers are taken in pairs of language and code page, so four numbers give two entries. A
  // lone 0x409 is the "expected ','" case of the refusal test.
  EXPECT_EQ(info.translations, (std::vector<Translation>{{0x409, 1252}, {0x407, 1200}}));
  EXPECT_TRUE(script.dialogs.empty());
}

TEST(ResourceScriptTest, GivesNoVersionInformationWithoutAVersioninfoStatement) {
  sim::ResourceScript script = sim::ParseResourceScript("LOGO BITMAP \"logo.bmp\"\n", "test.rc");
  EXPECT_FALSE(script.versionInfo.has_value());
}

}  // namespace
