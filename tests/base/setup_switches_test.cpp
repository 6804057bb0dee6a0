// The setup program's and the uninstaller's switches, read from whole command lines.
#include "base/setup_switches.h"

#include <gtest/gtest.h>

namespace {

// Runs whole command lines, program path included, through the setup reader, the uninstaller
// reader and the helper that strips the path, and checks what comes back. Setup lines are rows in
// a table, and one parameterized test compares every field of the result with its row. The
// uninstaller and the helper have plain tests with their lines written inline.
struct SetupCase {
  const char* line;
  // True once anything follows the program path, even a word that is refused, such as quiet.
  bool given;
  bool silent;
  bool allUsers;
  bool help;
  const char* destination;
  const char* group;
  const char* logFile;
  const char* sourceDir;
  const char* problem;  // a part of the reason, or "" when the line can be used
};

// An unquoted /D= value runs to the end of the line, inner blanks kept and trailing ones dropped,
// so /S has to come before it. With quotes round the value or the whole switch, the value ends at
// the quote and a later /S still counts. /S=1 reports a problem yet still sets silent.
const SetupCase kSetupCases[] = {
    {"\"D:\\SETUP.EXE\"", false, false, false, false, "", "", "", "", ""},
    {"D:\\SETUP.EXE   ", false, false, false, false, "", "", "", "", ""},
    {"\"D:\\My Setup\\SETUP.EXE\" /S", true, true, false, false, "", "", "", "", ""},
    {"SETUP.EXE -s", true, true, false, false, "", "", "", "", ""},
    {"SETUP.EXE /s /allusers", true, true, true, false, "", "", "", "", ""},
    {"SETUP.EXE /?", true, false, false, true, "", "", "", "", ""},
    {"SETUP.EXE /S /D=C:\\Program Files\\Morvelane Two  ", true, true, false, false,
     "C:\\Program Files\\Morvelane Two", "", "", "", ""},
    {"SETUP.EXE /d=\"C:\\A B\" /S", true, true, false, false, "C:\\A B", "", "", "", ""},
    {"SETUP.EXE \"/D=C:\\A B\" /S", true, true, false, false, "C:\\A B", "", "", "", ""},
    {"SETUP.EXE /GROUP=\"My Tools\" /LOG=setup.log", true, false, false, false, "", "My Tools",
     "setup.log", "", ""},
    {"SETUP.EXE -Source=E:\\disks /log=\"C:\\logs\\a b.txt\"", true, false, false, false, "", "",
     "C:\\logs\\a b.txt", "E:\\disks", ""},
    {"SETUP.EXE /X", true, false, false, false, "", "", "", "", "The switch /X is not known."},
    {"SETUP.EXE quiet", true, false, false, false, "", "", "", "",
     "The word quiet is not a switch"},
    {"SETUP.EXE /LOG", true, false, false, false, "", "", "", "", "/LOG needs a value"},
    {"SETUP.EXE /GROUP= /S", true, true, false, false, "", "", "", "", "/GROUP= needs a value"},
    {"SETUP.EXE /D=", true, false, false, false, "", "", "", "", "/D= needs a value"},
    {"SETUP.EXE /S=1", true, true, false, false, "", "", "", "", "/S=1 takes no value"},
    // A problem early on leaves the later switches read, /S and /LOG among them.
    {"SETUP.EXE /Q /S /LOG=x.log", true, true, false, false, "", "", "x.log", "",
     "The switch /Q is not known."},
};

class SetupSwitchTable : public testing::TestWithParam<SetupCase> {};

TEST_P(SetupSwitchTable, ReadsTheLine) {
  const SetupCase& c = GetParam();
  const SetupSwitches read = ReadSetupSwitches(c.line);
  EXPECT_EQ(read.given, c.given);
  EXPECT_EQ(read.silent, c.silent);
  EXPECT_EQ(read.allUsers, c.allUsers);
  EXPECT_EQ(read.help, c.help);
  EXPECT_EQ(read.destination, c.destination);
  EXPECT_EQ(read.group, c.group);
  EXPECT_EQ(read.logFile, c.logFile);
  EXPECT_EQ(read.sourceDir, c.sourceDir);
  // An empty string is found in any text, so a usable line needs an exact comparison; the search
  // below would pass whatever the problem said.
  if (*c.problem == '\0') {
    EXPECT_EQ(read.problem, "");
  } else {
    // find yields only a position, so the full reason is streamed out for a failing row.
    EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
  }
}

// Each row becomes a test numbered by its place in the array, so a row inserted midway renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Lines, SetupSwitchTable, testing::ValuesIn(kSetupCases));

TEST(UninstallSwitches, SilentWithLog) {
  // The quoted path holds a blank, which must not split it into a stray word.
  const UninstallSwitches read =
      ReadUninstallSwitches("\"C:\\Program Files\\Morvelane\\UnInstal.Exe\" /S /LOG=C:\\u.log");
  EXPECT_TRUE(read.given);
  EXPECT_TRUE(read.silent);
  EXPECT_EQ(read.logFile, "C:\\u.log");
  EXPECT_EQ(read.problem, "");
}

TEST(UninstallSwitches, RefusesTheSetupsSwitches) {
  const UninstallSwitches read = ReadUninstallSwitches("UnInstal.Exe /S /D=C:\\X");
  EXPECT_TRUE(read.silent);
  // The message repeats the whole word, value included, and the /S before it still counts.
  EXPECT_EQ(read.problem, "The switch /D=C:\\X is not known.");
}

TEST(UninstallSwitches, NoneGiven) {
  const UninstallSwitches read = ReadUninstallSwitches("\"C:\\P\\UnInstal.Exe\"");
  EXPECT_FALSE(read.given);
  EXPECT_FALSE(read.silent);
}

TEST(ArgumentsAfterProgram, DropsThePathAndBlanks) {
  // The blanks after the path and at the end go, while the one between the switches stays.
  EXPECT_EQ(ArgumentsAfterProgram("\"C:\\A B\\SETUP.EXE\"  /S /D=C:\\X "), "/S /D=C:\\X");
  EXPECT_EQ(ArgumentsAfterProgram("SETUP.EXE"), "");
}

}  // namespace
