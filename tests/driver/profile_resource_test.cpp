// The resource "PROFILE" that the build compiles into the program holds the build's profile,
// read back whole by ReadProfileResource: on Linux from the simulated Windows' embedded
// script, under Wine from the resources windres compiled into this test program.
#include <gtest/gtest.h>

#include "base/profile_file.h"
#include "driver/profile_resource.h"
#include "tests/support/test_machine.h"

namespace {

class ProfileResourceTest : public test_support::MachineTest {};

TEST_F(ProfileResourceTest, HoldsTheBuildsProfile) {
  const InstallProfileRecord read = ReadProfileResource();
  EXPECT_EQ(ProfileAsText(read), ProfileAsText(ProfileStartValues()));
  EXPECT_FALSE(read.ProductName.empty());
}

TEST_F(ProfileResourceTest, StartUpAssignsItToInstallProfile) {
  InstallProfile = InstallProfileRecord{};
  bool shown = false;
  ASSERT_TRUE(LoadInstallProfile([&](const std::string&) { shown = true; }));
  EXPECT_FALSE(shown);
  EXPECT_EQ(ProfileAsText(InstallProfile), ProfileAsText(ProfileStartValues()));
}

}  // namespace
