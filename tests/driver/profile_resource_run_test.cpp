// The profile that the setup program reads from its own resource "PROFILE" at start-up, in
// whole runs in the simulated Windows: another product's profile put there is the one the run
// uses, and a resource that is missing, cannot be loaded or is no usable profile ends the run
// with a box that says why and exit code 1, before any page or file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/profile_file.h"
#include "driver/profile_resource.h"
#include "platform/resources.h"
#include "tests/driver/setup_run_fixture.h"

namespace setup_run {
namespace {

using winapi::RT_RCDATA;

void PutText(sim::Machine& machine, const std::string& text) {
  machine.resources.Put(kProfileResourceName, RT_RCDATA,
                        std::vector<unsigned char>(text.begin(), text.end()));
}

class ProfileResourceRunTest : public SetupRunTest {};

// The packed sample carries the build's profile with the joined size of its volumes, which
// setup-pack stamped in place of the nominal one.
TEST_F(ProfileResourceRunTest, TheStampedProfileIsTheResourcesAndDrivesTheRun) {
  Run("final-no.scn");
  EXPECT_EQ(exitCode, 0) << transcript;
  ExpectProductInstalled("C:\\PROGRAM FILES\\MORVELANE");
  EXPECT_EQ(InstallProfile.ProductName, ProfileStartValues().ProductName);
  EXPECT_EQ(static_cast<std::uintmax_t>(InstallProfile.ExpectedJoinedSize),
            std::filesystem::file_size(Host("D:\\Morvelane.001")));
}

TEST_F(ProfileResourceRunTest, AnotherProfileInTheResourceIsTheOneTheRunUses) {
  PutOnMedium(ThreeVolumesPackedDir());
  PutText(machine, ReadHostFile(ProfileDir() / "three-volumes.ini"));
  Run("final-no.scn");
  EXPECT_EQ(exitCode, 0) << transcript;
  ExpectProductInstalled("C:\\PROGRAM FILES\\MORVELANE");
  EXPECT_EQ(InstallProfile.VolumeCount, 3);
  EXPECT_EQ(InstallProfile.FirstVolumeName, "Morvelane.003");  // all three were joined
}

TEST_F(ProfileResourceRunTest, TextsOfTheResourceReachTheUser) {
  InstallProfileRecord profile = ProfileStartValues();
  profile.FinishedTextPrefix = "All done.\r\n\r\nStart ";
  PutText(machine, ProfileAsText(profile));
  Run("on \"Destination Directory\"\nclick 1\non \"Program Group\"\nclick 1\n"
      "box \"All done.\" no\n");
  EXPECT_EQ(exitCode, 0) << transcript;
  EXPECT_TRUE(
      TranscriptHas("box \"Morvelane\" \"All done.\\r\\n\\r\\nStart Morvelane?\" "
                    "buttons &Yes &No"))
      << transcript;
}

struct BrokenResource {
  const char* name;
  std::function<void(sim::Machine&)> spoil;
  const char* reason;  // the line of the box that says what is wrong
};

class BrokenProfileResource : public SetupRunTest,
                              public ::testing::WithParamInterface<BrokenResource> {};

TEST_P(BrokenProfileResource, EndsTheRunWithABoxAndExitCodeOne) {
  GetParam().spoil(machine);
  Run("box \"This setup program cannot read its installation profile\" ok\n");
  EXPECT_EQ(exitCode, 1);
  const std::string box = std::string("box \"Setup Error\" \"This setup program cannot read its ") +
                          "installation profile:\\n" + GetParam().reason +
                          "\\nThe file is damaged; obtain a new copy of it.\" buttons OK";
  EXPECT_TRUE(TranscriptHas(box)) << transcript;
  EXPECT_EQ(transcript.find("page "), std::string::npos) << "no page may open: " << transcript;
  EXPECT_FALSE(Exists("C:\\PROGRAM FILES\\MORVELANE"));
  EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BrokenProfileResource,
    ::testing::Values(
        BrokenResource{"Missing", [](sim::Machine& m) { m.resources.Remove("PROFILE", RT_RCDATA); },
                       "SETUP.EXE:PROFILE: the program carries no profile resource (RCDATA "
                       "PROFILE)"},
        BrokenResource{"NotLoadable",
                       [](sim::Machine& m) { m.resources.FailLoading("PROFILE", RT_RCDATA); },
                       "SETUP.EXE:PROFILE: the resource cannot be loaded"},
        BrokenResource{"Empty", [](sim::Machine& m) { PutText(m, ""); },
                       "SETUP.EXE:PROFILE: the resource cannot be loaded"},
        BrokenResource{
            "UnknownKey",
            [](sim::Machine& m) {
              PutText(m, "# a profile\r\nVolumes = 2\r\n" + ProfileAsText(ProfileStartValues()));
            },
            "SETUP.EXE:PROFILE:2: unknown key Volumes: the nearest known key is VolumeCount"},
        BrokenResource{"KeyMissing",
                       [](sim::Machine& m) { PutText(m, "ProductName = \"Tern\"\r\n"); },
                       "SETUP.EXE:PROFILE:1: missing key BannerColor"}),
    [](const ::testing::TestParamInfo<BrokenResource>& info) { return info.param.name; });

}  // namespace
}  // namespace setup_run
