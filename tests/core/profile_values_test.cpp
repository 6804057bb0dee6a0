// The start values of the two records: InstallProfile holds what the build's profile file says,
// the Morvelane profile holds the product's values, and SetupState starts empty.
#include <gtest/gtest.h>

#include "base/profile_file.h"
#include "core/setup_state.h"

namespace {

// Compares every field of two profiles, naming the one that differs.
void ExpectSameProfile(const InstallProfileRecord& actual, const InstallProfileRecord& expected) {
// The # operator turns the field's name into text for the failure message. EXPECT_EQ carries on
// after a mismatch, so one run reports all the compared fields that differ.
#define EXPECT_FIELD(name) EXPECT_EQ(actual.name, expected.name) << #name
  EXPECT_FIELD(GradientStartColor);
  EXPECT_FIELD(GradientEndColor);
  EXPECT_FIELD(BannerColor);
  EXPECT_FIELD(BannerTitle);
  EXPECT_FIELD(NoticeLine);
  EXPECT_FIELD(ProductName);
  EXPECT_FIELD(MainExeName);
  EXPECT_FIELD(GroupName);
  EXPECT_FIELD(DefaultInstallDir);
  EXPECT_FIELD(VolumeCount);
  EXPECT_FIELD(FirstVolumeName);
  EXPECT_FIELD(JoinedArchiveName);
  EXPECT_FIELD(ExpectedJoinedSize);
  EXPECT_FIELD(PumpInterval);
  EXPECT_FIELD(RememberedDirKey);
  EXPECT_FIELD(RememberedDirSubkey);
  EXPECT_FIELD(ProgramFilesFolder);
  EXPECT_FIELD(ExitConfirmText);
  EXPECT_FIELD(AbortedText);
  EXPECT_FIELD(WrongDiskText);
  EXPECT_FIELD(FinishedTextPrefix);
#undef EXPECT_FIELD
}

TEST(ProfileStartValues, AreTheBuildProfilesValues) {
  // This reads the live global record, so it also fails if anything earlier in the same process
  // changed InstallProfile and did not put it back.
  ExpectSameProfile(InstallProfile, LoadProfile(SETUP_BUILD_PROFILE));
  ExpectSameProfile(ProfileStartValues(), LoadProfile(SETUP_BUILD_PROFILE));
}

// The expected values are written out by hand instead of being read from a file, so an accidental
// edit of the product's profile shows up here. A deliberate change there has to be repeated in
// this list.
TEST(MorvelaneProfile, HoldsTheProductsValues) {
  InstallProfileRecord expected;
  expected.GradientStartColor = 0xFF0000;  // blue, in the high byte of a COLORREF
  expected.GradientEndColor = 0x000000;
  expected.BannerColor = 0x00FFFF;  // yellow: red and green
  expected.BannerTitle = "Morvelane Installation";
  expected.NoticeLine = "(c) 1994-1997 Quillatern Software Ltd.";
  expected.ProductName = "Morvelane";
  expected.MainExeName = "Morvelane.Exe";
  expected.GroupName = "Morvelane";
  expected.DefaultInstallDir = "C:\\Program Files\\Morvelane";
  expected.VolumeCount = 1;
  expected.FirstVolumeName = "Morvelane.001";
  expected.JoinedArchiveName = "Morvelane._QL";
  expected.ExpectedJoinedSize = 1100000;
  expected.PumpInterval = 0;  // the sample pumps after every byte
  expected.RememberedDirKey = "Software\\Quillatern";
  expected.RememberedDirSubkey = "Morvelane";
  expected.ProgramFilesFolder = "Morvelane";
  expected.ExitConfirmText = "Do you really want to terminate the Setup program?";
  expected.AbortedText = "The Installation process has been terminated.";
  expected.WrongDiskText =
      "This is not the appropriate disk.\r\nPlease insert the correct disk and Press Enter";
  expected.FinishedTextPrefix =
      "Morvelane has been successfully installed.\r\n\r\nDo you wish to run ";

  // The path is a macro of its own, separate from SETUP_BUILD_PROFILE, so this test checks the
  // same product whichever profile the build uses.
  const InstallProfileRecord morvelane = LoadProfile(SETUP_MORVELANE_PROFILE);
  ExpectSameProfile(morvelane, expected);
  // Counted by hand: 34 characters up to and including the space before "Ltd.", then 4 more.
  EXPECT_EQ(morvelane.NoticeLine.size(), 38u);
  // The prefix must keep its trailing space through loading, because the product name is joined on
  // directly; without it the question would read "runMorvelane?".
  EXPECT_EQ(morvelane.FinishedTextPrefix + morvelane.ProductName + "?",
            "Morvelane has been successfully installed.\r\n\r\nDo you wish to run Morvelane?");
}

// These are the values before any setup step has run, so the test holds only while nothing earlier
// in the process leaves SetupState changed.
TEST(SetupStateStartValues, AreEmptyExceptTheFileOpenMode) {
  // Mode 2 opens files for both reading and writing; zero would mean read only, which is why this
  // field does not start at zero like the others.
  EXPECT_EQ(SetupState.FileOpenMode, 2);
  EXPECT_EQ(SetupState.SourceDir, "");
  EXPECT_EQ(SetupState.InstallDir, "");
  // Every character is checked, not just the text up to the first zero, so bytes left behind a
  // terminator would show too.
  for (char c : SetupState.WindowsDir) EXPECT_EQ(c, '\0');
  EXPECT_EQ(SetupState.UnpackedSize, 0);
  EXPECT_TRUE(SetupState.Manifest.empty());
  EXPECT_EQ(SetupState.KeepGoing, 0);
  EXPECT_EQ(SetupState.ScreenWidth, 0);
  EXPECT_EQ(SetupState.ScreenHeight, 0);
  EXPECT_EQ(SetupState.BackdropWindow, nullptr);
  EXPECT_EQ(SetupState.LogoBitmap, nullptr);
  EXPECT_EQ(SetupState.InputBuffer, nullptr);
  EXPECT_EQ(SetupState.OutputBuffer, nullptr);
  EXPECT_EQ(SetupState.UnpackReadProc, nullptr);
  EXPECT_EQ(SetupState.UnpackWriteProc, nullptr);
}

}  // namespace
