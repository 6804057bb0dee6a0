// The top-level error report: its text, the program's name in it, and the guard that entry
// points run their body in.
#include "core/error_report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/file_layer.h"
#include "tests/support/test_machine.h"

namespace {

// Only printed, never read through. A fixed value makes the expected digits known: in a 64-bit
// program ten zeros come before 401A2C.
const void* const kAddress = reinterpret_cast<const void*>(std::uintptr_t{0x00401A2C});

// As many digits as a pointer has: 00401A2C in a 32-bit program.
const std::string kAddressText = std::string(2 * sizeof(void*) - 6, '0') + "401A2C";

TEST(FormatErrorReport, FillsTheTemplateAndEndsTheMessageWithAPeriod) {
  const struct {
    const char* message;
    // The period is added only if the message does not already end in one. An empty message
    // becomes a lone period, and a period before a line break does not count as the ending.
    const char* ending;
  } table[] = {{"File not found", "File not found."},
               {"Failed to set data for 'DisplayName'", "Failed to set data for 'DisplayName'."},
               {"Disk full.", "Disk full."},
               {"", "."},
               {"Two lines.\nSecond", "Two lines.\nSecond."}};
  for (const auto& row : table) {
    EXPECT_EQ(FormatErrorReport("EInOutError", "SETUP.EXE", kAddress, row.message),
              "Exception EInOutError in module SETUP.EXE at " + std::string(kAddressText) + ".\n" +
                  row.ending);
  }
}

// The module's name as the report shows it: the program's own file name without directory.
std::string ProgramName() {
#if defined(_WIN32)
  char path[winapi::MAX_PATH + 1] = {};
  // The returned length bounds the string. The call fills path before the string's constructor
  // reads it, because arguments are evaluated first.
  const std::string full(path, winapi::GetModuleFileNameA(nullptr, path, winapi::MAX_PATH));
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
  // kept.
  return full.substr(full.find_last_of("\\:") + 1);
#else
  return "SETUP.EXE";  // the simulated program is C:\SETUP\SETUP.EXE
#endif
}

class ErrorReport : public test_support::MachineTest {};

TEST_F(ErrorReport, NamesTheClassTheProgramTheAddressAndTheMessage) {
  // The code kDiskFull does not appear in the expected text; the report uses the message alone.
  const EInOutError error(kDiskFull, "Disk full", kAddress);
  EXPECT_EQ(ErrorReportText(error), "Exception EInOutError in module " + ProgramName() + " at " +
                                        kAddressText + ".\nDisk full.");
  // ProgramName is also part of the expected text above, so this check keeps an empty name from
  // passing unnoticed.
  EXPECT_NE(ProgramName().find('.'), std::string::npos);  // a file name, not empty
}

#if !defined(_WIN32)
TEST_F(ErrorReport, ModuleNameDropsADirectoryEndingInAColon) {
  // With no backslash in the name, the colon has to act as the separator.
  machine.Machine().settings.moduleFileName = "A:INSTALL.EXE";
  const ERegistryException error("Failed to create key Morvelane", kAddress);
  EXPECT_EQ(ErrorReportText(error), "Exception ERegistryException in module INSTALL.EXE at " +
                                        std::string(kAddressText) +
                                        ".\nFailed to create key Morvelane.");
}
#endif

TEST_F(ErrorReport, GuardGivesTheBodysResultWhenNothingIsRaised) {
  int shown = 0;
  const ShowReport show = [&](const std::string&) { ++shown; };
  EXPECT_EQ(RunGuarded([] { return 0; }, show), 0);
  // A result other than 0 shows that the guard hands the body's value on unchanged.
  EXPECT_EQ(RunGuarded([] { return 7; }, show), 7);
  EXPECT_EQ(shown, 0);
}

TEST_F(ErrorReport, GuardShowsTheReportOfARaisedErrorOnceAndGivesOne) {
  std::string shownText;
  int shown = 0;
  const int result = RunGuarded(
      [&]() -> int {
        // The file does not exist, so Open raises and the return below is not reached. The 1
        // expected later can only come from the guard.
        File::Open(machine.Path("MISSING.BIN"));
        return 0;
      },
      [&](const std::string& text) {
        shownText = text;
        ++shown;
      });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown, 1);
  // The address depends on where the code was loaded, so the text before it and the text after it
  // are compared separately.
  EXPECT_EQ(shownText.rfind("Exception EInOutError in module " + ProgramName() + " at ", 0), 0u)
      << shownText;
  const std::string ending = ".\nFile not found.";
  // Stops the test if the text is too short, as the unsigned subtraction below would wrap.
  ASSERT_GE(shownText.size(), ending.size());
  EXPECT_EQ(shownText.substr(shownText.size() - ending.size()), ending);
}

// A std::logic_error has to reach the caller with its type intact, and the show function fails the
// test if it is called at all.
TEST_F(ErrorReport, GuardLetsOtherExceptionsPass) {
  const ShowReport show = [](const std::string& text) { ADD_FAILURE() << "shown: " << text; };
  EXPECT_THROW(
      RunGuarded([]() -> int { throw std::logic_error("not an error of the setup"); }, show),
      std::logic_error);
}

}  // namespace
