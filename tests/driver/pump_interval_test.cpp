// The unpacking page with a pump interval (InstallProfile.PumpInterval): with N > 0 it looks
// at the message queue after the first byte and then only once N ms have passed on the
// machine's clock, and the user is still answered: Cancel and its question, and a WM_QUIT,
// which the pump drops. With 0 it pumps after every byte and never reads the clock. The
// simulated clock moves 1 ms each time it is read, and only the unpacking page reads it, so
// with N > 0 the page reads it once per byte and pumps once every N bytes.
#include <cstdint>

#include "tests/driver/setup_run_fixture.h"

namespace setup_run {
namespace {

namespace fs = std::filesystem;

const std::string kDefaultDir = "C:\\PROGRAM FILES\\MORVELANE";
const char* const kUnattended =
    "on \"Destination Directory\"\nclick 1\non \"Program Group\"\nclick 1\n"
    "box \"Morvelane has been successfully installed.\" no\n";
const char* const kCancelConfirmed =
    "on \"Destination Directory\"\nclick 1\n"
    "box \"Do you really want to terminate the Setup program?\" yes\n"
    "box \"The Installation process has been terminated.\" ok\n";
const char* const kCancelAnsweredNo =
    "on \"Destination Directory\"\nclick 1\n"
    "box \"Do you really want to terminate the Setup program?\" no\n"
    "on \"Program Group\"\nclick 1\nbox \"Morvelane has been successfully installed.\" no\n";

// Looks at the queue besides the unpacking page's pumps: the modal loops of the pages and
// boxes, the joining page's pump after each block and the pumps that find the meter's paint
// for the operator: about 180 in these runs, against 35 441 pumps every 10 ms.
constexpr std::uint64_t kOtherPeeks = 1000;

InstallProfileRecord ProfileWithInterval(std::int32_t interval) {
  InstallProfileRecord profile = ProfileStartValues();
  profile.PumpInterval = interval;
  return profile;
}

// The bytes that the unpacking page hands the decoder: the whole joined archive.
std::uint64_t ArchiveBytes() { return fs::file_size(SamplePackedDir() / "Morvelane.001"); }

struct PumpCase {
  const char* name;
  std::int32_t interval;
  winapi::DWORD clockStart;  // near 2^32 the clock wraps during the run
};

class PumpIntervalTest : public SetupRunTest, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(PumpIntervalTest, PumpsOnceTheIntervalHasPassed) {
  const PumpCase& c = GetParam();
  machine.clock.now = c.clockStart;
  RunWithProfile(kUnattended, ProfileWithInterval(c.interval));
  ASSERT_EQ(exitCode, 0) << errors << transcript;
  ExpectProductInstalled(kDefaultDir);
  const std::uint64_t bytes = ArchiveBytes();
  const std::uint64_t peeks = machine.desktop.PeekCalls();
  if (c.interval == 0) {
    EXPECT_EQ(machine.clock.reads, 0u);
    EXPECT_GE(peeks, bytes);
    return;
  }
  // One reading per byte delivered; the decoder may leave the last bytes of the archive.
  EXPECT_LE(machine.clock.reads, bytes);
  EXPECT_GE(machine.clock.reads, bytes - 2);
  const std::uint64_t pumps = bytes / static_cast<std::uint64_t>(c.interval);
  EXPECT_GE(peeks, pumps);
  EXPECT_LE(peeks, pumps + kOtherPeeks);
}

INSTANTIATE_TEST_SUITE_P(Intervals, PumpIntervalTest,
                         ::testing::Values(PumpCase{"EveryByte", 0, 0},
                                           PumpCase{"Every10ms", 10, 0},
                                           PumpCase{"Every10msAcrossTheWrap", 10, 0xFFFFFF00u},
                                           PumpCase{"EverySecond", 1000, 0}),
                         [](const ::testing::TestParamInfo<PumpCase>& info) {
                           return info.param.name;
                         });

// The user is answered with an interval as without one.
class PumpIntervalAnswersTest : public SetupRunTest,
                                public ::testing::WithParamInterface<std::int32_t> {
 protected:
  // Does `act` on the unpacking page once, when its meter shows 40 % or more.
  void AtUnpacking40Percent(std::function<bool(const sim::WindowView&)> act) {
    watcher = [this, act](const sim::Screen& screen) {
      if (!acted && UnpackingPercent(screen) >= 40) acted = act(*screen.Top());
    };
  }
  bool acted = false;
};

TEST_P(PumpIntervalAnswersTest, CancelConfirmedStopsTheRun) {
  AtUnpacking40Percent(
      [this](const sim::WindowView& page) { return machine.desktop.input.Click(page.window, 2); });
  RunWithProfile(kCancelConfirmed, ProfileWithInterval(GetParam()));
  ASSERT_TRUE(acted);
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_TRUE(TranscriptHas("answer yes")) << transcript;
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane._QL"));
  EXPECT_FALSE(Exists(kDefaultDir + "\\Morvelane.Exe"));
  EXPECT_FALSE(Exists(kDefaultDir + "\\Uninstal.exe"));
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "<absent>");
  EXPECT_EQ(machine.files.OpenHandleCount(), 0u);
}

TEST_P(PumpIntervalAnswersTest, CancelAnsweredNoGoesOnToTheEnd) {
  AtUnpacking40Percent(
      [this](const sim::WindowView& page) { return machine.desktop.input.Click(page.window, 2); });
  RunWithProfile(kCancelAnsweredNo, ProfileWithInterval(GetParam()));
  ASSERT_TRUE(acted);
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  EXPECT_TRUE(TranscriptHas("answer no")) << transcript;
  ExpectProductInstalled(kDefaultDir);
  EXPECT_EQ(RegistryString(kUninstallKey, "DisplayName"), "Morvelane");
}

// A WM_QUIT that reached a later page's modal loop would end that page; the pump drops it.
TEST_P(PumpIntervalAnswersTest, QuitWhileUnpackingIsDropped) {
  AtUnpacking40Percent([](const sim::WindowView&) {
    return winapi::PostMessageA(nullptr, winapi::WM_QUIT, 0, 0) != 0;
  });
  RunWithProfile(kUnattended, ProfileWithInterval(GetParam()));
  ASSERT_TRUE(acted);
  EXPECT_EQ(exitCode, 0) << errors << transcript;
  ExpectProductInstalled(kDefaultDir);
  EXPECT_EQ(machine.shell.links.size(), 1u);
  EXPECT_EQ(machine.desktop.QueuedMessages(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Intervals, PumpIntervalAnswersTest, ::testing::Values(0, 10, 1000));

}  // namespace
}  // namespace setup_run
