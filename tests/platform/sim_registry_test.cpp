// What only the simulated registry has: access restrictions set by tests, the registry text
// file, key handles counted, injected failures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/sim/machine.h"

using namespace winapi;

namespace {

// Each test gets a machine of its own, so keys, restrictions and injected failures set in one test
// can't reach the next. The members depend on their order: machine is built first, then made
// current by scope, and it outlives both scope and tree. The winapi calls and the direct calls on
// tree therefore work on the same registry.
class SimRegistryTest : public ::testing::Test {
 protected:
  sim::Machine machine;
  sim::MachineScope scope{machine};
  sim::RegistryTree& tree = machine.registry;

  // Gives back only the result code. A key that opens is closed at once, so the helper leaves no
  // handle behind.
  LONG Open(HKEY root, const char* path, REGSAM access) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(root, path, 0, access, &key);
    if (result == ERROR_SUCCESS) RegCloseKey(key);
    return result;
  }
  // RegCreateKeyExA opens a key that already exists, so success here doesn't tell whether the key
  // is new.
  LONG Create(HKEY root, const char* path, REGSAM access) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr);
    if (result == ERROR_SUCCESS) RegCloseKey(key);
    return result;
  }
};

TEST_F(SimRegistryTest, RestrictedKeyRefusesFullAccessButReads) {
  // With the path alone given, the restriction still lets KEY_READ through and covers no key
  // below. The path is in lower case while the calls further down use mixed case, so the match
  // must ignore case.
  tree.RestrictAccess("HKLM\\software\\microsoft\\windows");
  // The tree's own CreateKey isn't held to the restriction: it makes a subkey where the program's
  // call, at the end of this test, is refused.
  tree.CreateKey("HKLM\\software\\microsoft\\windows\\CurrentVersion");
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows", KEY_ALL_ACCESS),
            LONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows", KEY_READ),
            LONG(ERROR_SUCCESS));
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows", KEY_ALL_ACCESS),
            LONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(
      Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", KEY_ALL_ACCESS),
      LONG(ERROR_SUCCESS))
      << "the restriction covers the key alone";
  // KEY_READ is asked for on purpose: the refusal comes from the parent key, not from the access
  // wanted on the new one.
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\New", KEY_READ),
            LONG(ERROR_ACCESS_DENIED))
      << "no new key below a key that refuses creating subkeys";
}

TEST_F(SimRegistryTest, RestrictionMayCoverEveryKeyBelow) {
  // The second argument is the access still granted, the third extends the restriction to the keys
  // below. Those keys are made only afterwards, so it must hold for later keys too.
  tree.RestrictAccess("HKCU\\Software\\Locked", KEY_READ, true);
  tree.CreateKey("HKCU\\Software\\Locked\\Deep\\Deeper");
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Locked\\Deep\\Deeper", KEY_ALL_ACCESS),
            LONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Locked\\Deep\\Deeper", KEY_READ),
            LONG(ERROR_SUCCESS));
  EXPECT_EQ(Create(HKEY_CURRENT_USER, "Software\\Locked\\Deep\\Other", KEY_ALL_ACCESS),
            LONG(ERROR_ACCESS_DENIED));
  tree.ClearRestrictions();
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Locked\\Deep\\Deeper", KEY_ALL_ACCESS),
            LONG(ERROR_SUCCESS));
}

TEST_F(SimRegistryTest, TextLoadsAndSavesEveryKindOfValue) {
  // Backslashes and inner quotes stand unescaped in this format: a string runs to the last quote
  // of its line, so "say "hi"" gives say "hi".
  const std::string text =
      "# the machine's defaults\n"
      "[HKEY_LOCAL_MACHINE\\software\\microsoft\\windows\\CurrentVersion]\n"
      "\"ProgramFilesDir\"=sz:\"C:\\Program Files\"\n"
      "\"Quoted\"=sz:\"say \"hi\"\"\n"
      "\"Template\"=expand_sz:\"%SystemRoot%\\x\"\n"
      "\"Count\"=dword:0000002a\n"
      "\"Blob\"=hex:01,02,ff\n"
      "\"Odd\"=hex(7):61,00,00\n"
      "\"NoNul\"=hex(1):61,62\n"
      "@=sz:\"\"\n"
      "[HKEY_CURRENT_USER\\Software\\Empty]\n";
  tree.Load(text, "machine.reg");
  EXPECT_EQ(tree.String("HKLM\\SOFTWARE\\Microsoft\\Windows\\currentversion", "programfilesdir"),
            "C:\\Program Files");
  EXPECT_EQ(tree.String("HKLM\\software\\microsoft\\windows\\CurrentVersion", "Quoted"),
            "say \"hi\"");
  // A dword is written as a hex number but stored with its lowest byte first: 0000002a becomes 2a
  // 00 00 00.
  EXPECT_EQ(tree.Value("HKLM\\software\\microsoft\\windows\\CurrentVersion", "Count")->data,
            (std::vector<BYTE>{0x2a, 0, 0, 0}));
  // The number in hex(N) is the registry type itself; 7 is REG_MULTI_SZ.
  EXPECT_EQ(tree.Value("HKLM\\software\\microsoft\\windows\\CurrentVersion", "Odd")->type,
            REG_MULTI_SZ);
  // The @ line sets the value with the empty name. An empty sz text still stores one byte, its
  // closing NUL.
  EXPECT_EQ(tree.Value("HKLM\\software\\microsoft\\windows\\CurrentVersion", "")->data,
            std::vector<BYTE>{0});
  EXPECT_TRUE(tree.KeyExists("HKEY_CURRENT_USER\\Software\\Empty"));
  sim::Machine copy;
  copy.registry.Load(tree.Save(), "saved");
  // Two saved texts are compared, not the saved text with the input, so Save is free to choose its
  // own order and spelling.
  EXPECT_EQ(copy.registry.Save(), tree.Save()) << "saving and loading keeps everything";
  // The sz form adds a NUL, so Save has to write these two bytes in a form that keeps them exact.
  EXPECT_EQ(
      copy.registry.Value("HKLM\\software\\microsoft\\windows\\CurrentVersion", "NoNul")->data,
      (std::vector<BYTE>{'a', 'b'}));
}

TEST_F(SimRegistryTest, TextThatDoesNotParseNamesItsLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"\"A\"=sz:\"x\"\n", "bad.reg:1: a value line before the first [key] line"},
      {"[HKCU\\X]\n\"A\"=dword:12345678\n\"B\"=dword:123456789\n",
       "bad.reg:3: expected at most 8 hex digits"},
      {"[HKCU\\X\n", "bad.reg:1: a key line must end with ']'"},
      {"[NOROOT\\X]\n", "bad.reg:1: registry key path NOROOT\\X does not start with a root"},
      {"[HKCU\\X]\n\n\"A\"=qword:1\n", "bad.reg:3: unknown value type 'qword'"},
      {"[HKCU\\X]\n\"A\"=hex:1,2\n", "bad.reg:2: bytes must be pairs of hex digits"},
      {"[HKCU\\X]\n\"A\"=sz:x\n", "bad.reg:2: a string must stand in double quotes"},
      {"[HKCU\\X]\nA=sz:\"x\"\n", "bad.reg:2: expected \"name\"=type:data"},
  };
  for (const Case& c : cases) {
    try {
      tree.Load(c.text, "bad.reg");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const sim::RegistryFileError& error) {
      // rfind with position 0 matches only at the start, so the error may say more after the
      // expected message.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST_F(SimRegistryTest, KeyHandlesAreCountedAndDeletedKeysReportIt) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Q", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            LONG(ERROR_SUCCESS));
  EXPECT_EQ(tree.OpenKeyCount(), 1u);
  EXPECT_EQ(tree.OpenKeyPaths().front(), "HKEY_CURRENT_USER\\Software\\Q");
  // The key is deleted while its handle is open. The handle stays counted and must still be
  // closed, but a write through it reports the deletion.
  tree.DeleteKey("HKCU\\Software\\Q");
  const BYTE data[] = {0};
  EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_SZ, data, 1), LONG(ERROR_KEY_DELETED));
  EXPECT_EQ(RegCloseKey(key), LONG(ERROR_SUCCESS));
  EXPECT_EQ(tree.OpenKeyCount(), 0u);
  EXPECT_EQ(RegCloseKey(key), LONG(ERROR_INVALID_HANDLE));
}

// Windows keeps a string value's bytes as given; Wine adds a NUL when reading one without.
TEST_F(SimRegistryTest, StringWithoutNulReadsBackExactly) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\S", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            LONG(ERROR_SUCCESS));
  const BYTE text[] = {'a', 'b', 'c'};
  ASSERT_EQ(RegSetValueExA(key, "NoNul", 0, REG_SZ, text, 3), LONG(ERROR_SUCCESS));
  BYTE buffer[8] = {};
  DWORD size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExA(key, "NoNul", nullptr, nullptr, buffer, &size), LONG(ERROR_SUCCESS));
  // size goes in as the buffer's 8 bytes and comes back as the bytes stored; an added NUL would
  // make it 4.
  EXPECT_EQ(size, 3u);
  RegCloseKey(key);
}

TEST_F(SimRegistryTest, InjectedFailureRefusesTheChosenWrite) {
  machine.failures.Inject({"RegSetValueExA", ERROR_ACCESS_DENIED, "\\Uninstall\\"});
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Uninstall\\Morvelane", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            LONG(ERROR_SUCCESS));
  const BYTE data[] = {'x', 0};
  EXPECT_EQ(RegSetValueExA(key, "DisplayName", 0, REG_SZ, data, 2), LONG(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(tree.Value("HKCU\\Software\\Uninstall\\Morvelane", "DisplayName").has_value());
  // The same call now succeeds: the injected failure was used up by the first write.
  EXPECT_EQ(RegSetValueExA(key, "DisplayName", 0, REG_SZ, data, 2), LONG(ERROR_SUCCESS));
  RegCloseKey(key);
}

// On code page 932 the key 表計算ソフト is one key, though the second bytes of 表 and ソ are
// 0x5C, a backslash in ASCII, and its second bytes are no letters to turn to upper case: 計
// (0x8C 0x76) is not 個 (0x8C 0x56). The tree is read so outside the program's calls too.
TEST_F(SimRegistryTest, KeyNamesAreReadByTheCharactersOfTheCodePage) {
  machine.settings.ansiCodePage = 932;
  // Six characters of two bytes each; the first and the fourth end in 0x5C.
  const std::string name = "\x95\x5C\x8C\x76\x8E\x5A\x83\x5C\x83\x74\x83\x67";
  const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (uninstall + "\\" + name).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            LONG(ERROR_SUCCESS));
  const BYTE data[] = {'x', 0};
  EXPECT_EQ(RegSetValueExA(key, "DisplayName", 0, REG_SZ, data, 2), LONG(ERROR_SUCCESS));
  RegCloseKey(key);

  // A path split at each 0x5C byte would list a subkey named by the lone byte 0x95 here instead of
  // the whole name.
  EXPECT_EQ(tree.SubkeyNames("HKLM\\" + uninstall), std::vector<std::string>{name});
  EXPECT_EQ(tree.String("HKLM\\" + uninstall + "\\" + name, "DisplayName"), "x");
  EXPECT_FALSE(tree.KeyExists("HKLM\\" + uninstall + "\\\x95\x5C\x8C\x56"));
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, (uninstall + "\\\x95").c_str(), KEY_READ),
            LONG(ERROR_FILE_NOT_FOUND))
      << "the lead byte alone names no key";
}

}  // namespace
