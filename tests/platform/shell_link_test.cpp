// The link object read back, the system's texts of error codes, and the file copy of the
// process layer, on both backends: under Wine against the real shell and kernel32.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "tests/support/test_machine.h"

namespace {

using namespace winapi;

// Saves shell links and loads them back through COM, and checks message texts, file copying and
// the temp folder. The link fixture holds COM open for the whole test; NewLink creates an object,
// Wide turns a path into the form IPersistFile takes, and TargetOf joins the two to read a file
// with a new object. The process tests need no COM and use a plain fixture.
class ShellLinkTest : public test_support::MachineTest {
 protected:
  ShellLinkTest() { CoInitialize(nullptr); }
  // References held by a test body are locals and are gone before the fixture is destroyed, so COM
  // closes after them.
  ~ShellLinkTest() override { CoUninitialize(); }

  handles::ComReference<IShellLinkA> NewLink() {
    handles::ComReference<IShellLinkA> link;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               link.Out()),
              S_OK);
    return link;
  }

  static std::u16string Wide(const std::string& path) {
    WCHAR wide[MAX_PATH] = {};
    // Length -1 makes the count include the NUL, which is taken off below: "A.LNK" gives 6 units
    // and a string of 5. A failed conversion gives 0 and so an empty string.
    const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    return std::u16string(wide, units > 0 ? units - 1 : 0);
  }

  // Loads the file at path into a new link object; its GetPath, or nothing when Load fails.
  std::optional<std::string> TargetOf(const std::string& path) {
    handles::ComReference<IShellLinkA> link = NewLink();
    handles::ComReference<IPersistFile> file;
    // Both interfaces belong to one object, so what Load reads through file is what GetPath
    // returns through link.
    if (!link || link->QueryInterface(IID_IPersistFile, file.Out()) != S_OK) return std::nullopt;
    if (FAILED(file->Load(Wide(path).c_str(), STGM_READ))) return std::nullopt;
    char target[MAX_PATH] = {};
    if (FAILED(link->GetPath(target, sizeof target, nullptr, 0))) return std::nullopt;
    return std::string(target);
  }
};

TEST_F(ShellLinkTest, ASavedLinkLoadsWithItsTarget) {
  const std::string target = machine.Path("QUARRY.EXE");
  test_support::WriteWholeFile(target, "program");
  handles::ComReference<IShellLinkA> link = NewLink();
  ASSERT_TRUE(link);
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(machine.Root().c_str());
  handles::ComReference<IPersistFile> file;
  ASSERT_EQ(link->QueryInterface(IID_IPersistFile, file.Out()), S_OK);
  const std::string path = machine.Path("Quarry.LNK");
  ASSERT_EQ(file->Save(Wide(path).c_str(), FALSE), S_OK);

  // TargetOf starts from a new object, so the target can only have come out of the saved file.
  EXPECT_EQ(TargetOf(path), target);
}

TEST_F(ShellLinkTest, AFileThatIsNoLinkDoesNotLoad) {
  const std::string path = machine.Path("Broken.LNK");
  test_support::WriteWholeFile(path, "not a link at all");
  // A link object that could not be created would also give nothing, but then the expectation in
  // NewLink fails the test.
  EXPECT_FALSE(TargetOf(path));
  EXPECT_FALSE(TargetOf(machine.Path("Missing.LNK")));
}

class ProcessFilesTest : public test_support::MachineTest {};

TEST_F(ProcessFilesTest, KnownCodesHaveAWholeLineOfTextAndUnknownOnesNone) {
  for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    // Stops here on a short text, because length is unsigned and length - 2 would wrap round
    // below. The wording depends on the system, so only the line end is compared.
    ASSERT_GT(length, 2u) << code;
    EXPECT_EQ(std::string(text, length).substr(length - 2), "\r\n") << code;
  }
  char text[64] = {};
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           0x2A7F1, 0, text, sizeof text, nullptr),
            0u);
}

TEST_F(ProcessFilesTest, CopiesAFileAndKeepsAnExistingOneWhenAsked) {
  const std::string from = machine.Path("A.EXE");
  const std::string to = machine.Path("B.EXE");
  test_support::WriteWholeFile(from, "the program's bytes");
  ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE));
  EXPECT_EQ(test_support::ReadWholeFile(to), "the program's bytes");
  // The source changes first, so that an overwritten target would show.
  test_support::WriteWholeFile(from, "other bytes");
  EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(test_support::ReadWholeFile(to), "the program's bytes");
  // Overwriting is allowed here, which leaves the missing source as the only reason to fail.
  EXPECT_FALSE(CopyFileA(machine.Path("NONE.EXE").c_str(), to.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(ProcessFilesTest, TheTempFolderEndsWithABackslash) {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, sizeof folder);
  EXPECT_EQ(folder[length - 1], '\\');
  // On success the length leaves out the NUL, but for a short buffer it is the size needed with
  // the NUL: 8 for "C:\Temp\", then 9.
  EXPECT_EQ(GetTempPathA(1, folder), length + 1);
}

}  // namespace
