// Registry strings on either backend, inside the test's scratch key (and a key of the same
// unique name below HKEY_LOCAL_MACHINE\Software\SetupTests, removed at the end).
#include "core/registry_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/errors.h"
#include "tests/support/test_machine.h"

namespace {

using namespace winapi;

// Checks ReadRegistryString and WriteRegistryString against direct registry calls. SetRaw plants
// exact bytes for the reader, while RawValue and KeyExists show what a read or write left behind,
// so a fault shared by reader and writer cannot hide. Keys lie on the scratch key's path, and a
// test that names a machine key gets its path from MachineKey, which also arms the removal in
// TearDown. The last test stands apart from the fixture and covers how a RegistryKey holds, hands
// over and closes its key.
class RegistryStrings : public test_support::MachineTest {
 protected:
  void TearDown() override {
    if (usedMachineKey_) test_support::RemoveKeyTree(HKEY_LOCAL_MACHINE, machine.ScratchKeyPath());
  }

  // A key path below the scratch key.
  std::string UserKey(const std::string& relative) const {
    return machine.ScratchKeyPath() + "\\" + relative;
  }
  // A key path below HKEY_LOCAL_MACHINE that is removed when the test ends. Its path is the
  // scratch key's path, so its copy under HKEY_CURRENT_USER goes with the scratch key.
  std::string MachineKey(const std::string& relative) {
    // Set before the path is handed out, so TearDown removes the machine tree even when an
    // assertion ends the test early.
    usedMachineKey_ = true;
    return machine.ScratchKeyPath() + "\\" + relative;
  }

  // Sets a value with exactly these bytes below the scratch key.
  void SetRaw(const std::string& relative, const char* name, DWORD type, const void* data,
              DWORD size) {
    HKEY created = nullptr;
    // Creates missing parent keys and opens the key if it exists, so several calls can fill the
    // same key. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, UserKey(relative).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    const handles::RegistryKey key(created);
    // The size is the caller's, so a value can lack its NUL or carry bytes after one.
    EXPECT_EQ(RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }

  static bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    // Opens rather than creates, or the check would itself make the key it asks about. Every
    // failure counts as absent, a refused access too.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const handles::RegistryKey opened(key);
    return true;
  }

  // The type and bytes of a value.
  static std::string RawValue(HKEY root, const std::string& path, const char* name, DWORD* type) {
    HKEY opened = nullptr;
    // Failures come back as marker texts, so a failed comparison shows which step went wrong. On
    // this path the type keeps the caller's value.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return "(no key)";
    const handles::RegistryKey key(opened);
    char data[256];
    // In: the room in the buffer; out: the bytes stored. A value over 256 bytes does not fit and
    // ends up as "(no value)".
    DWORD size = sizeof data;
    const LONG result =
        RegQueryValueExA(key.Get(), name, nullptr, type, reinterpret_cast<BYTE*>(data), &size);
    // Built from the size and not as a C string, so that NULs in the data are kept and counted.
    return result == ERROR_SUCCESS ? std::string(data, size) : "(no value)";
  }

 private:
  bool usedMachineKey_ = false;
};

TEST_F(RegistryStrings, ReadsStringValuesUnexpandedAndCutAtTheFirstNul) {
  const char expand[] = "%SystemRoot%\\x";
  // sizeof counts the closing NUL: 14 characters and one NUL make 15 bytes.
  SetRaw("Maker\\Product", "Expand", REG_EXPAND_SZ, expand, sizeof expand);
  SetRaw("Maker\\Product", "Plain", REG_SZ, "C:\\Apps", 8);
  // Six bytes: a, b, NUL, c, d and the literal's own NUL. The text must end at the first one.
  SetRaw("Maker\\Product", "TwoParts", REG_SZ, "ab\0cd", 6);
  // Three bytes and no NUL, so the reader has to find the end from the size.
  SetRaw("Maker\\Product", "NoNul", REG_SZ, "xyz", 3);
  SetRaw("Maker\\Product", "Empty", REG_SZ, "", 0);
  SetRaw("Maker\\Product", "Ansi", REG_SZ, "Caf\xE9", 5);
  SetRaw("Maker\\Product", "Number", REG_DWORD, "\x2a\0\0\0", 4);
  SetRaw("Maker\\Product", "Binary", REG_BINARY, "abc", 3);
  // The default differs from the empty string, so the "Empty" row proves that an empty value
  // counts as present. Values of another type are treated like missing ones.
  const struct {
    const char* name;
    const char* expected;
  } table[] = {{"Expand", "%SystemRoot%\\x"},
               {"Plain", "C:\\Apps"},
               {"TwoParts", "ab"},
               {"NoNul", "xyz"},
               {"Empty", ""},
               {"Ansi", "Caf\xE9"},
               {"Number", "(default)"},
               {"Binary", "(default)"},
               {"Missing", "(default)"}};
  for (const auto& row : table) {
    EXPECT_EQ(
        ReadRegistryString({HKEY_CURRENT_USER, UserKey("Maker"), "Product", row.name}, "(default)"),
        row.expected)
        << row.name;
  }
}

TEST_F(RegistryStrings, MissingUserKeysGiveTheDefaultAndTheKeyIsCreated) {
  EXPECT_EQ(ReadRegistryString({HKEY_CURRENT_USER, UserKey("Maker"), "Product", "RegDir"}, ""), "");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, UserKey("Maker")));            // the first key, created
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, UserKey("Maker\\Product")));  // only opened
}

TEST_F(RegistryStrings, MachineReadOpensTheUserFirstKeyAndNeverCreatesMachineKeys) {
  const std::string machineKey = MachineKey("Windows");
  EXPECT_EQ(
      ReadRegistryString(UserKey("Maker"),
                         {HKEY_LOCAL_MACHINE, machineKey, "CurrentVersion", "ProgramFilesDir"},
                         "C:\\Program Files"),
      "C:\\Program Files");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, UserKey("Maker")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, machineKey));
  // A read leaves no copy of the machine path under the user's root; a machine write does, as the
  // write test below shows.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, machineKey));
}

TEST_F(RegistryStrings, WritesAStringWithItsNulCountedAndReadsItBack) {
  const RegistryValuePath where{HKEY_CURRENT_USER, UserKey("Maker\\Uninstall"), "Tern",
                                "DisplayName"};
  WriteRegistryString(where, "Tern 2.0");
  // Starts as something other than REG_SZ, so a read that stores no type cannot pass the check
  // below.
  DWORD type = REG_NONE;
  EXPECT_EQ(RawValue(HKEY_CURRENT_USER, UserKey("Maker\\Uninstall\\Tern"), "DisplayName", &type),
            std::string("Tern 2.0", 9));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(ReadRegistryString(where, "(default)"), "Tern 2.0");
  WriteRegistryString(where, "");  // overwritten; an empty text is one NUL
  EXPECT_EQ(RawValue(HKEY_CURRENT_USER, UserKey("Maker\\Uninstall\\Tern"), "DisplayName", &type),
            std::string(1, '\0'));
}

TEST_F(RegistryStrings, MachineWriteCreatesTheKeysAndTheSameKeyPathForTheUser) {
  const std::string machineKey = MachineKey("Uninstall");
  WriteRegistryString({HKEY_LOCAL_MACHINE, machineKey, "Tern", "UnInstallString"},
                      "C:\\Program Files\\Tern\\UnInstal.Exe");
  DWORD type = REG_NONE;
  // 34 characters and the NUL give 35 bytes.
  EXPECT_EQ(RawValue(HKEY_LOCAL_MACHINE, machineKey + "\\Tern", "UnInstallString", &type),
            std::string("C:\\Program Files\\Tern\\UnInstal.Exe", 35));
  EXPECT_EQ(type, REG_SZ);
  // The key path was opened under HKEY_CURRENT_USER first, created there; the product's
  // subkey was not.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, machineKey));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, machineKey + "\\Tern"));
  // Here the user key opened first is the scratch key itself, which differs from the key path the
  // write used; the value must still come from the machine key.
  EXPECT_EQ(ReadRegistryString(machine.ScratchKeyPath(),
                               {HKEY_LOCAL_MACHINE, machineKey, "Tern", "UnInstallString"}, ""),
            "C:\\Program Files\\Tern\\UnInstal.Exe");
}

TEST(RegistryKey, HoldsNoKeyWhenOpeningFailsAndMovesItsKey) {
  // Declared before the keys, so it is destroyed after them.
  test_support::TestMachine machine;
  handles::RegistryKey missing =
      OpenRegistryKey(HKEY_CURRENT_USER, machine.ScratchKeyPath() + "\\None");
  EXPECT_FALSE(missing.IsOpen());
  handles::RegistryKey created =
      CreateRegistryKey(HKEY_CURRENT_USER, machine.ScratchKeyPath() + "\\New");
  ASSERT_TRUE(created.IsOpen());
  handles::RegistryKey moved = std::move(created);
  // Looking at the moved-from object is intended: it must have given up its key, or two objects
  // would own one handle.
  EXPECT_FALSE(created.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  // The handle must still work after the move. Two bytes are "x" and its NUL.
  EXPECT_EQ(RegSetValueExA(moved.Get(), "V", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
            ERROR_SUCCESS);
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
}

}  // namespace
