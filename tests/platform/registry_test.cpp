// The registry operations as the logic relies on them, in a scratch key; the same cases run
// against the simulated Windows and, under Wine, against the real one.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/support/test_machine.h"

using namespace winapi;
using test_support::MachineTest;

namespace {

// Checks registry calls by writing below a scratch key the fixture's machine supplies and reading
// the result back through handles. Create makes or opens a key and SetString stores text in it;
// the tests then query, enumerate, delete or reopen, and compare the code each call returns, since
// these functions report errors by return value. Tests close the handles they are given, and names
// are often repeated in another case to show that lookup ignores it.
class RegistryTest : public MachineTest {
 protected:
  // Creates or opens subKey below the scratch key.
  HKEY Create(const char* subKey, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    // An ASSERT cannot stand in a function that returns a value, so a failure is only recorded
    // here and the caller gets a null key.
    EXPECT_EQ(RegCreateKeyExA(machine.ScratchKey(), subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }

  void SetString(HKEY key, const char* name, const std::string& text) {
    // The size counts the terminating NUL, so "D:\Apps" is stored as 8 bytes. A failed ASSERT
    // leaves this helper only, not the test that called it.
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }
};

TEST_F(RegistryTest, CreateMakesMissingKeysOnTheWayThenOpensThem) {
  DWORD disposition = 0;
  HKEY key = Create("One\\Two", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  key = Create("ONE\\two", &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << "key names ignore case";
  RegCloseKey(key);
  HKEY opened = nullptr;
  // The parent opens by itself, which shows that creating "One\Two" in a single call made both
  // keys.
  EXPECT_EQ(RegOpenKeyExA(machine.ScratchKey(), "one", 0, KEY_READ, &opened), ERROR_SUCCESS);
  RegCloseKey(opened);
  // The same key is reached from the root by its full path, so the scratch handle and the scratch
  // path must name one place.
  std::string absolute = machine.ScratchKeyPath() + "\\One\\Two";
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, absolute.c_str(), 0, KEY_ALL_ACCESS, &opened),
            ERROR_SUCCESS);
  RegCloseKey(opened);
}

TEST_F(RegistryTest, OpeningAMissingKeyFails) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(machine.ScratchKey(), "Absent", 0, KEY_ALL_ACCESS, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(machine.ScratchKey(), "Absent\\Deeper", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, StringsReadBackWithTypeAndSize) {
  HKEY key = Create("Values");
  SetString(key, "RegDir", "D:\\Apps");
  DWORD type = 0, size = 0;
  // With no data buffer the call succeeds and gives only the type and the size, which is how a
  // caller learns how much to allocate.
  EXPECT_EQ(RegQueryValueExA(key, "regdir", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 8u) << "seven characters and the NUL";
  char buffer[32] = {};
  // The size goes in as the buffer's capacity and comes out as the bytes stored, so it is set
  // again before the query.
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExA(key, "RegDir", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "D:\\Apps");
  EXPECT_EQ(size, 8u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ShortBufferGivesMoreDataAndTheSizeNeeded) {
  HKEY key = Create("Values");
  SetString(key, "Long", "C:\\Program Files");
  char buffer[4];
  DWORD size = sizeof buffer, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Long", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_MORE_DATA);
  // Sixteen characters and the NUL make 17, reported although the buffer holds only 4.
  EXPECT_EQ(size, 17u);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndExactBytes) {
  HKEY key = Create("Typed");
  // The leading zero byte would cut the data short if it were handled as text.
  const BYTE binary[] = {0, 1, 2, 0xFF};
  const DWORD number = 0x12345678;
  struct Case {
    const char* name;
    DWORD type;
    const BYTE* data;
    DWORD size;
  } cases[] = {
      {"Expand", REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%X%"), 4},
      {"Binary", REG_BINARY, binary, 4},
      {"Number", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4},
      {"Empty", REG_SZ, nullptr, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, c.data, c.size), ERROR_SUCCESS) << c.name;
  }
  for (const Case& c : cases) {
    BYTE buffer[16] = {};
    DWORD type = 0, size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS)
        << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
    // A null pointer must not go to memcmp, even for zero bytes, so the empty value is checked by
    // its type and size alone.
    if (c.size > 0) {
      EXPECT_EQ(std::memcmp(buffer, c.data, c.size), 0) << c.name;
    }
  }
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingValueAndDeletedValue) {
  HKEY key = Create("Values");
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  SetString(key, "Soon", "gone");
  EXPECT_EQ(RegDeleteValueA(key, "SOON"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "Soon", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // Deleting is not idempotent: the second attempt reports the missing value.
  EXPECT_EQ(RegDeleteValueA(key, "Soon"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReadOnlyHandleCannotSetValues) {
  // The key is made first because RegOpenKeyExA creates nothing; the full-access handle is closed
  // so that the read-only one is tested alone.
  RegCloseKey(Create("ReadOnly"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(machine.ScratchKey(), "ReadOnly", 0, KEY_READ, &key), ERROR_SUCCESS);
  const BYTE data[] = {'x', 0};
  EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_SZ, data, 2), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryTest, SubkeysEnumerateAndDeleteLeafFirst) {
  RegCloseKey(Create("Parent\\Alpha"));
  RegCloseKey(Create("Parent\\Beta"));
  HKEY parent = Create("Parent");
  std::vector<std::string> names;
  char name[64];
  DWORD size = sizeof name;
  for (DWORD i = 0;
       RegEnumKeyExA(parent, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
       ++i) {
    EXPECT_EQ(size, std::strlen(name));
    names.push_back(name);
    // The call replaced the capacity with the name's length without NUL. After "Beta" that is 4,
    // too short for "Alpha", which needs 6, and the loop would end early.
    size = sizeof name;
  }
  // The order of enumeration is not promised, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
  size = sizeof name;
  // The loop stops at any error; index 2, one past the last subkey, shows that the end of the list
  // has a code of its own.
  EXPECT_EQ(RegEnumKeyExA(parent, 2, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  // RegDeleteKeyA removes only a key without subkeys, so children have to go before their parent.
  EXPECT_EQ(RegDeleteKeyA(parent, "Alpha"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExA(parent, "Alpha", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
}

}  // namespace
