// Registry strings against what only the simulated Windows can stage: keys that refuse
// access, injected failures, and counts of open key handles.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/registry_strings.h"
#include "tests/support/test_machine.h"

namespace {

using namespace winapi;

// WriteRegistryString takes the root as a handle and this path below it, while the simulated tree
// is asked by full path with the root's name in front. The two constants below must therefore end
// in this same path.
const char kUninstallKey[] = "Software\\microsoft\\windows\\currentversion\\uninstall";
const char kMachineUninstall[] =
    "HKEY_LOCAL_MACHINE\\Software\\microsoft\\windows\\currentversion\\uninstall";
const char kUserUninstall[] =
    "HKEY_CURRENT_USER\\Software\\microsoft\\windows\\currentversion\\uninstall";

// Each test arranges the simulated registry, calls the string functions and then looks at the tree
// or at the error raised. The fixture adds a check to all of them: the number of open keys after
// the test must equal the number before it, so a path that fails halfway must close its keys too.
class SimRegistry : public test_support::MachineTest {
 protected:
  // The count is compared with a starting value, so keys that are already open at set-up do not
  // matter.
  void SetUp() override { baselineKeys_ = Registry().OpenKeyCount(); }
  void TearDown() override {
    EXPECT_EQ(Registry().OpenKeyCount(), baselineKeys_) << "a key was left open";
  }
  sim::RegistryTree& Registry() { return machine.Machine().registry; }

 private:
  std::size_t baselineKeys_ = 0;
};

// The message of the registry error an operation raises.
template <typename Operation>
std::string RegistryFailureOf(Operation operation) {
  // Errors of another type are not caught and fail the test. When nothing is raised, the returned
  // words cannot match an expected message, so the comparison fails and shows why.
  try {
    operation();
  } catch (const ERegistryException& error) {
    return error.Message();
  }
  return "no error";
}

void WriteDisplayName() {
  WriteRegistryString({HKEY_LOCAL_MACHINE, kUninstallKey, "Morvelane", "DisplayName"}, "Morvelane");
}

TEST_F(SimRegistry, UninstallEntryIsWrittenUnderTheMachineKey) {
  WriteDisplayName();
  EXPECT_EQ(Registry().String(std::string(kMachineUninstall) + "\\Morvelane", "DisplayName"),
            "Morvelane");
  // A machine write also creates its first key under the current user, but the product's subkey
  // goes under the machine root alone.
  EXPECT_TRUE(Registry().KeyExists(kUserUninstall));
  EXPECT_FALSE(Registry().KeyExists(std::string(kUserUninstall) + "\\Morvelane"));
}

TEST_F(SimRegistry, RefusedUninstallKeyCreatesTheProductNowhere) {
  Registry().CreateKey(kMachineUninstall);
  // The key exists but grants read access only, which is not enough for a write. The failure must
  // stop the operation at this key; the checks below make sure the product's key was not created
  // under another parent instead.
  Registry().RestrictAccess(kMachineUninstall, KEY_READ);
  EXPECT_EQ(RegistryFailureOf(WriteDisplayName),
            std::string("Failed to create key ") + kUninstallKey);
  EXPECT_FALSE(Registry().KeyExists(std::string(kMachineUninstall) + "\\Morvelane"));
  EXPECT_FALSE(Registry().KeyExists("HKEY_LOCAL_MACHINE\\Morvelane"));
  EXPECT_FALSE(Registry().KeyExists("HKEY_CURRENT_USER\\Morvelane"));
  EXPECT_FALSE(Registry().KeyExists(std::string(kUserUninstall) + "\\Morvelane"));
  EXPECT_TRUE(Registry().KeyExists(kUserUninstall));  // the first key comes before the failure
}

// Here the uninstall key does not exist and cannot be created, unlike the test above, where it
// exists and refuses access. The caller gets the same message for both.
TEST_F(SimRegistry, UninstallKeyThatCannotBeCreatedIsAFailureToo) {
  Registry().RestrictAccess("HKEY_LOCAL_MACHINE\\Software", KEY_READ, true);
  EXPECT_EQ(RegistryFailureOf(WriteDisplayName),
            std::string("Failed to create key ") + kUninstallKey);
  EXPECT_FALSE(Registry().KeyExists(kMachineUninstall));
  EXPECT_FALSE(Registry().KeyExists("HKEY_LOCAL_MACHINE\\Morvelane"));
}

// The first key succeeds and the second step fails, so the message names the subkey alone and not
// the whole path.
TEST_F(SimRegistry, RefusedProductKeyNamesTheProduct) {
  Registry().RestrictAccess(std::string(kMachineUninstall) + "\\Morvelane", KEY_READ);
  EXPECT_EQ(RegistryFailureOf(WriteDisplayName), "Failed to create key Morvelane");
}

TEST_F(SimRegistry, ValueThatCannotBeSetNamesTheValue) {
  // The two numbers at the end let no call through first and then fail one. Both keys can be had,
  // so the error comes from setting the value, and its message names the value and not a key.
  machine.Machine().failures.Inject(
      {"RegSetValueExA", ERROR_ACCESS_DENIED, "uninstall\\Morvelane", 0, 1});
  EXPECT_EQ(RegistryFailureOf(WriteDisplayName), "Failed to set data for 'DisplayName'");
  EXPECT_EQ(Registry().String(std::string(kMachineUninstall) + "\\Morvelane", "DisplayName"),
            std::nullopt);
}

TEST_F(SimRegistry, UserFirstKeyThatCannotBeCreatedFailsAUserWrite) {
  Registry().RestrictAccess("HKEY_CURRENT_USER\\Software", KEY_READ, true);
  // In a user write the first key under the current user is the real target, so its failure is
  // raised. In a machine write it is a side step whose failure is ignored, as the second half
  // shows.
  EXPECT_EQ(RegistryFailureOf([] {
              WriteRegistryString({HKEY_CURRENT_USER, "Software\\Maker", "Tern", "V"}, "x");
            }),
            "Failed to create key Software\\Maker");
  // A machine write goes on without its user key.
  Registry().ClearRestrictions();
  Registry().RestrictAccess("HKEY_CURRENT_USER\\Software\\microsoft", KEY_READ, true);
  WriteDisplayName();
  EXPECT_EQ(Registry().String(std::string(kMachineUninstall) + "\\Morvelane", "DisplayName"),
            "Morvelane");
}

const RegistryValuePath kDisplayName{HKEY_LOCAL_MACHINE, kUninstallKey, "Morvelane", "DisplayName"};

// The function must not be inlined, or there would be no separate code whose start the address
// could be compared with. The path is a constant outside it, which keeps the body short.
[[gnu::noinline]] void WriteForAddress() { WriteRegistryString(kDisplayName, "Morvelane"); }

TEST_F(SimRegistry, ErrorCarriesTheAddressOfTheCaller) {
  machine.Machine().failures.Inject({"RegSetValueExA", ERROR_ACCESS_DENIED, "", 0, 1});
  try {
    WriteForAddress();
    FAIL() << "no error";
  } catch (const ERegistryException& error) {
    EXPECT_STREQ(error.ClassName(), "ERegistryException");
    const auto address = reinterpret_cast<std::uintptr_t>(error.Address());
    const auto caller = reinterpret_cast<std::uintptr_t>(&WriteForAddress);
    // The address is expected after the start of WriteForAddress and within 256 bytes of it, so it
    // points into the caller and not into the registry code. The function has to stay small for
    // this bound to hold.
    EXPECT_GT(address, caller);
    EXPECT_LT(address, caller + 256);
  }
}

// The destination page's two reads, as the page makes them.
const char kFirstKey[] = "Software\\Quillatern";
const char kProgramFiles[] = "HKEY_LOCAL_MACHINE\\software\\microsoft\\windows\\CurrentVersion";

// This form takes the user's first key as a separate argument in front of the machine path. The
// last argument is the default returned when the value cannot be read.
std::string ReadProgramFilesDir() {
  return ReadRegistryString(
      kFirstKey,
      {HKEY_LOCAL_MACHINE, "software\\microsoft\\windows", "CurrentVersion", "ProgramFilesDir"},
      "C:\\Program Files");
}

std::string ReadRegDir() {
  return ReadRegistryString({HKEY_CURRENT_USER, kFirstKey, "Morvelane", "RegDir"}, "");
}

TEST_F(SimRegistry, MachineReadGivesTheValueAndCreatesOnlyTheUserFirstKey) {
  Registry().SetString(kProgramFiles, "ProgramFilesDir", "D:\\Apps");
  EXPECT_EQ(ReadProgramFilesDir(), "D:\\Apps");
  EXPECT_TRUE(Registry().KeyExists("HKEY_CURRENT_USER\\Software\\Quillatern"));
  // A machine read creates the user key it was given and does not repeat the machine path under
  // the current user, as a machine write does.
  EXPECT_FALSE(Registry().KeyExists("HKEY_CURRENT_USER\\software\\microsoft\\windows"));
  EXPECT_FALSE(Registry().KeyExists("HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane"));
}

TEST_F(SimRegistry, MachineKeyWithoutFullAccessGivesTheDefault) {
  Registry().SetString(kProgramFiles, "ProgramFilesDir", "D:\\Apps");
  // Read access is not enough even for a read, because the keys are opened with more than that.
  // The test refuses the first key and then the subkey alone, clearing the restrictions in
  // between, so each step is shown to lead to the default by itself.
  Registry().RestrictAccess("HKEY_LOCAL_MACHINE\\software\\microsoft\\windows", KEY_READ);
  EXPECT_EQ(ReadProgramFilesDir(), "C:\\Program Files");
  Registry().ClearRestrictions();
  Registry().RestrictAccess(kProgramFiles, KEY_READ);  // the subkey alone
  EXPECT_EQ(ReadProgramFilesDir(), "C:\\Program Files");
}

// A refused user key does not disturb a machine read. A user read depends on that key but returns
// its default and raises nothing, unlike a user write.
TEST_F(SimRegistry, MachineReadWorksWhenTheUserFirstKeyIsRefused) {
  Registry().SetString(kProgramFiles, "ProgramFilesDir", "D:\\Apps");
  Registry().RestrictAccess("HKEY_CURRENT_USER\\Software", KEY_READ, true);
  EXPECT_EQ(ReadProgramFilesDir(), "D:\\Apps");
  EXPECT_EQ(ReadRegDir(), "");  // the user read's key cannot be had: the default
}

TEST_F(SimRegistry, UserReadGivesTheRememberedDirectory) {
  Registry().SetString("HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane", "RegDir", "E:\\MV");
  EXPECT_EQ(ReadRegDir(), "E:\\MV");
  // The same value now holds a number, so the read succeeds in finding it but must reject its
  // type.
  Registry().SetDword("HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane", "RegDir", 7);
  EXPECT_EQ(ReadRegDir(), "");  // not a string: the default
}

TEST_F(SimRegistry, QueryFailureGivesTheDefault) {
  Registry().SetString("HKEY_CURRENT_USER\\Software\\Quillatern\\Morvelane", "RegDir", "E:\\MV");
  // A read queries twice, first for the size and then for the data. The numbers let one call
  // through and fail the next, so the first read breaks off at its data and gives the default. The
  // injection is then used up, and the second read returns the stored directory.
  machine.Machine().failures.Inject({"RegQueryValueExA", ERROR_CANTREAD, "", 1, 1});
  EXPECT_EQ(ReadRegDir(), "");  // the size was had, the data not
  EXPECT_EQ(ReadRegDir(), "E:\\MV");
}

}  // namespace
