// The progress meter in the simulated Windows: its geometry from the frame control and the
// metrics, the rounding of the fill edge and the percentage, when it paints and what, the
// centring and KeepGoing at set-up, the tear-down's restoring and freeing; and the pump.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/setup_state.h"
#include "pages/progress_meter.h"
#include "platform/gdi.h"
#include "platform/sim/machine.h"
#include "platform/windowing.h"

namespace {

using namespace winapi;

// Drives the progress meter on a simulated machine and reads the results back from its drawing
// log, its object counts and its message queue. A test makes a page with a frame control, sets the
// meter up on it, sends it amounts done and tears it down again. LastPercent, MeterGeometry and
// SetupState lie outside the fixture, so the tests set what they depend on before they update the
// meter. The log grows with each drawing call, and tests clear it where they want to see only what
// comes next.
HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)); }

// A page at (100, 50), 300 x 120 pixels without a frame, whose control 101 lies at (11, 40)
// of its client area, 243 x 20: with the classic metrics MeterLeft 10 and MeterRight 249.
class MeterTest : public ::testing::Test {
 protected:
  MeterTest() {
    SetupState.ScreenWidth = 1024;
    SetupState.ScreenHeight = 768;
    // Starts at 0 so that the 1 found after MeterSetUp can only come from the set-up.
    SetupState.KeepGoing = 0;
    UseMetrics(1, 1, 19);
  }
  // The last percentage outlives the machine; left alone, it could keep the first update of a
  // later test from painting.
  ~MeterTest() override { LastPercent() = 0; }

  void UseMetrics(int borderWidth, int borderHeight, int captionHeight) {
    machine.desktop.metrics.borderWidth = borderWidth;
    machine.desktop.metrics.borderHeight = borderHeight;
    machine.desktop.metrics.captionHeight = captionHeight;
  }

  HWND MakePage() {
    HWND page = CreateWindowExA(0, "STATIC", "Please Stand By...", WS_POPUP | WS_VISIBLE, 100, 50,
                                300, 120, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "STATIC", "frame", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 11, 40, 243, 20,
                    page, ControlId(101), nullptr, nullptr);
    return page;
  }

  // Sets the meter up on a fresh page and forgets the set-up's own drawing.
  HWND SetUpPage() {
    HWND page = MakePage();
    MeterSetUp(page);
    machine.drawing.ClearLog();
    return page;
  }

  // Gives copies in drawing order, so a result stays valid when the log is cleared or grows
  // afterwards.
  std::vector<sim::DrawCall> Calls(sim::DrawKind kind) const {
    std::vector<sim::DrawCall> calls;
    for (const sim::DrawCall& call : machine.drawing.Log()) {
      if (call.kind == kind) calls.push_back(call);
    }
    return calls;
  }

  // Counts the kinds of object the meter makes. The stock objects of a device context are not in
  // the count, which is why it can fall to 0 after the tear-down.
  int AliveObjects() const {
    return machine.drawing.Alive(sim::GdiKind::kPen) + machine.drawing.Alive(sim::GdiKind::kBrush) +
           machine.drawing.Alive(sim::GdiKind::kFont);
  }

  sim::Machine machine;
  // Built from machine, so it must be declared after it; being destroyed first, it never outlasts
  // the machine it refers to.
  sim::MachineScope scope{machine};
};

TEST_F(MeterTest, GeometryComesFromTheFrameThePageAndTheMetrics) {
  // The left edge is the control's 11 less the border width: 10, then 9. The top is its 40 less
  // caption and border height: 40 - 19 - 1 = 20, then 40 - 24 - 3 = 13. The other edges and the
  // text move along with these two, while the span stays 240.
  const struct {
    int border, borderHeight, caption;
    ProgressMeterGeometry g;
  } cases[] = {
      {1, 1, 19, {10, 20, 249, 36, 240, 119, 20}},
      {2, 3, 24, {9, 13, 248, 29, 240, 118, 13}},
  };
  for (const auto& c : cases) {
    // The metrics have to be in place before MeterSetUp, which works the geometry out; changing
    // them later would not test it.
    UseMetrics(c.border, c.borderHeight, c.caption);
    HWND page = MakePage();
    MeterSetUp(page);
    const ProgressMeterGeometry& g = MeterGeometry();
    EXPECT_EQ(g.MeterLeft, c.g.MeterLeft) << c.caption;
    EXPECT_EQ(g.MeterTop, c.g.MeterTop) << c.caption;
    EXPECT_EQ(g.MeterRight, c.g.MeterRight) << c.caption;
    EXPECT_EQ(g.MeterBottom, c.g.MeterBottom) << c.caption;
    EXPECT_EQ(g.MeterSpan, c.g.MeterSpan) << c.caption;
    EXPECT_EQ(g.TextLeft, c.g.TextLeft) << c.caption;
    EXPECT_EQ(g.TextTop, c.g.TextTop) << c.caption;
    MeterTearDown(page);
    DestroyWindow(page);
  }
}

TEST_F(MeterTest, SetUpCentresThePageAndRaisesKeepGoing) {
  HWND page = MakePage();
  MeterSetUp(page);
  RECT outer{};
  GetWindowRect(page, &outer);
  // The page was made at (100, 50), so 362 and 324 show that it was moved.
  EXPECT_EQ(outer.left, 1024 / 2 - 300 / 2);
  EXPECT_EQ(outer.top, 768 / 2 - 120 / 2);
  EXPECT_EQ(outer.right - outer.left, 300);
  EXPECT_EQ(SetupState.KeepGoing, 1);
  MeterTearDown(page);
}

TEST_F(MeterTest, HalfOfTheWholePaintsRedToTheMiddleThenWhiteThenTheText) {
  HWND page = SetUpPage();
  // No real percentage equals -1, so the next update is sure to paint.
  LastPercent() = -1;
  MeterUpdate(550000, 1100000, true);
  const auto rects = Calls(sim::DrawKind::kRectangle);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].rect.left, 10);
  EXPECT_EQ(rects[0].rect.top, 20);
  // Half of the span of 240 is 120, and 120 + MeterLeft 10 = 130. The white part starts at the
  // same edge, so no gap is left between the two.
  EXPECT_EQ(rects[0].rect.right, 130);
  EXPECT_EQ(rects[0].rect.bottom, 36);
  EXPECT_EQ(rects[0].brushColor, RGB(255, 0, 0));
  EXPECT_EQ(rects[0].penColor, RGB(255, 0, 0));
  EXPECT_EQ(rects[1].rect.left, 130);
  EXPECT_EQ(rects[1].rect.right, 249);
  EXPECT_EQ(rects[1].brushColor, RGB(255, 255, 255));
  EXPECT_EQ(rects[1].penColor, RGB(255, 255, 255));
  const sim::DrawCall& last = machine.drawing.Log().back();
  ASSERT_EQ(last.kind, sim::DrawKind::kTextOut);  // drawn over both parts
  EXPECT_EQ(last.text, "50%");
  EXPECT_EQ(last.at.x, 119);
  EXPECT_EQ(last.at.y, 20);
  EXPECT_EQ(last.textColor, RGB(0, 0, 0));
  EXPECT_EQ(last.bkMode, TRANSPARENT);
  EXPECT_EQ(last.font.face, "Arial");
  EXPECT_EQ(last.font.height, 16);
  EXPECT_EQ(last.font.weight, FW_DONTCARE);
  EXPECT_EQ(LastPercent(), 50);
  MeterTearDown(page);
}

TEST_F(MeterTest, EdgeAndPercentRoundToNearestWithHalvesToEven) {
  // Binary fractions, so that the halves are exact: span 240, MeterLeft 10.
  const struct {
    std::int32_t done, whole, edge;
    const char* text;
  } cases[] = {
      {0, 1100000, 10, "0%"},
      {7, 100, 27, "7%"},  // 16.8 -> 17
      {1, 8, 40, "12%"},   // 12.5 -> 12
      {3, 8, 100, "38%"},  // 37.5 -> 38
      {5, 8, 160, "62%"},  // 62.5 -> 62
      {1, 32, 18, "3%"},   // edge 7.5 -> 8
      {3, 32, 32, "9%"},   // edge 22.5 -> 22
      {1100000, 1100000, 250, "100%"},
  };
  HWND page = SetUpPage();
  for (const auto& c : cases) {
    // Makes each case paint whatever the one before it left behind.
    LastPercent() = -1;
    machine.drawing.ClearLog();
    MeterUpdate(c.done, c.whole, true);
    const auto rects = Calls(sim::DrawKind::kRectangle);
    const auto texts = Calls(sim::DrawKind::kTextOut);
    ASSERT_EQ(rects.size(), 2u) << c.done << "/" << c.whole;
    ASSERT_EQ(texts.size(), 1u) << c.done << "/" << c.whole;
    EXPECT_EQ(rects[0].rect.right, c.edge) << c.done << "/" << c.whole;
    EXPECT_EQ(rects[1].rect.left, c.edge) << c.done << "/" << c.whole;
    EXPECT_EQ(texts[0].text, c.text) << c.done << "/" << c.whole;
  }
  MeterTearDown(page);
}

TEST_F(MeterTest, PaintsOnlyWhenThePercentageChanges) {
  HWND page = SetUpPage();
  LastPercent() = -1;
  MeterUpdate(0, 256, true);  // -1 makes even 0 % paint
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut).size(), 1u);
  MeterUpdate(1, 256, true);  // 0.39 % is still 0 %
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut).size(), 1u);
  MeterUpdate(32, 256, true);  // 12.5 % rounds to the even 12 %
  MeterUpdate(31, 256, true);  // 12.1 %: 12 % again
  ASSERT_EQ(Calls(sim::DrawKind::kTextOut).size(), 2u);
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut)[1].text, "12%");
  MeterUpdate(33, 256, true);  // 12.9 % rounds to 13 %
  ASSERT_EQ(Calls(sim::DrawKind::kTextOut).size(), 3u);
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut)[2].text, "13%");
  // Three paintings of two rectangles each: the updates that drew no text drew no bar either.
  EXPECT_EQ(Calls(sim::DrawKind::kRectangle).size(), 6u);
  EXPECT_EQ(LastPercent(), 13);
  MeterTearDown(page);
}

TEST_F(MeterTest, StartsFromThePercentageLeftByTheLastPage) {
  HWND page = SetUpPage();
  LastPercent() = 100;  // a join that ended at 100 %
  MeterUpdate(1000, 1000, false);
  EXPECT_TRUE(machine.drawing.Log().empty());
  // The test is for a different percentage, not a higher one, so falling from 100 to 0 paints.
  MeterUpdate(0, 1000, false);
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut).at(0).text, "0%");
  MeterTearDown(page);
}

TEST_F(MeterTest, LimitKeepsPercentagesAboveAHundredFromBeingPainted) {
  HWND page = SetUpPage();
  LastPercent() = 98;
  MeterUpdate(1210000, 1100000, true);
  EXPECT_TRUE(machine.drawing.Log().empty());
  // A refused percentage is not remembered either. Had 110 been stored here, the unlimited update
  // below would find it unchanged only if nothing else had been painted in between.
  EXPECT_EQ(LastPercent(), 98);
  MeterUpdate(1100000, 1100000, true);
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut).at(0).text, "100%");
  MeterUpdate(1210000, 1100000, false);  // without the limit 110 % is painted
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut).at(1).text, "110%");
  EXPECT_EQ(LastPercent(), 110);
  MeterTearDown(page);
}

// Far beyond the whole the fill edge and the percentage leave the 32-bit range: they are
// worked out in 64 bits and painted held at its top (span 240, MeterLeft 10).
TEST_F(MeterTest, DoneFarBeyondTheWholeIsHeldWithinThirtyTwoBits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The edge is 10 + 240 * done for a whole of 1. For 8947848 that is 2147483530, which still
  // fits; one more gives 2147483770, so the edge is held at kMax. The percentage is held on its
  // own: 20000000 gives 2000000000, which fits although its edge does not, and only kMax goes
  // over. With the limit on, nothing is painted and the -1 stays.
  const struct {
    std::int32_t done, whole;
    bool limit, painted;
    std::int32_t edge;
    const char* text;
    std::int32_t percent;
  } cases[] = {
      {20000000, 1, true, false, 0, "", -1},
      {kMax, 1, true, false, 0, "", -1},
      {8947848, 1, false, true, 2147483530, "894784800%", 894784800},  // the last edge that fits
      {8947849, 1, false, true, kMax, "894784900%", 894784900},
      {20000000, 1, false, true, kMax, "2000000000%", 2000000000},
      {kMax, 1, false, true, kMax, "2147483647%", kMax},
  };
  HWND page = SetUpPage();
  for (const auto& c : cases) {
    LastPercent() = -1;
    machine.drawing.ClearLog();
    MeterUpdate(c.done, c.whole, c.limit);
    const auto rects = Calls(sim::DrawKind::kRectangle);
    const auto texts = Calls(sim::DrawKind::kTextOut);
    EXPECT_EQ(LastPercent(), c.percent) << c.done << " limit " << c.limit;
    if (!c.painted) {
      EXPECT_TRUE(machine.drawing.Log().empty()) << c.done << " limit " << c.limit;
      continue;
    }
    ASSERT_EQ(rects.size(), 2u) << c.done;
    ASSERT_EQ(texts.size(), 1u) << c.done;
    EXPECT_EQ(rects[0].rect.left, 10) << c.done;
    EXPECT_EQ(rects[0].rect.right, c.edge) << c.done;
    EXPECT_EQ(rects[1].rect.left, c.edge) << c.done;
    EXPECT_EQ(rects[1].rect.right, 249) << c.done;
    EXPECT_EQ(texts[0].text, c.text) << c.done;
  }
  MeterTearDown(page);
}

TEST_F(MeterTest, PaintingMakesNoObjects) {
  HWND page = SetUpPage();
  const int objects = AliveObjects();
  // A pen and a brush for each of red and white, and the font.
  EXPECT_EQ(objects, 5);
  LastPercent() = -1;
  for (int done = 0; done <= 100; ++done) MeterUpdate(done, 100, true);
  // Each step is a new percentage from 0 to 100, so all 101 updates paint, and they do so with the
  // objects made at set-up.
  EXPECT_EQ(Calls(sim::DrawKind::kTextOut).size(), 101u);
  EXPECT_EQ(AliveObjects(), objects);
  MeterTearDown(page);
}

TEST_F(MeterTest, TearDownPutsThePreviousObjectsBackAndFreesAllFive) {
  HWND page = MakePage();
  // The objects that a fresh device context of the page holds.
  HDC probe = GetDC(page);
  // SelectObject returns the object it replaces, so putting a new one in is how the test learns
  // the handle that was there before.
  HGDIOBJ pen = SelectObject(probe, CreatePen(PS_SOLID, 1, 0));
  HGDIOBJ brush = SelectObject(probe, CreateSolidBrush(0));
  HGDIOBJ font = SelectObject(probe, CreateFontA(8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "X"));
  // Selecting the old object returns the temporary one, which is then out of the context and can
  // be deleted. Afterwards no object of the probe is left to disturb the counts.
  DeleteObject(SelectObject(probe, pen));
  DeleteObject(SelectObject(probe, brush));
  DeleteObject(SelectObject(probe, font));
  ReleaseDC(page, probe);
  // Counted after the probe is released, so that this is the number to return to.
  const int contexts = machine.drawing.AliveDeviceContexts();

  MeterSetUp(page);
  MeterUpdate(1, 2, true);
  EXPECT_EQ(AliveObjects(), 5);
  // Drops the selections made while painting; the three found below belong to the tear-down alone.
  machine.drawing.ClearLog();
  MeterTearDown(page);

  const auto selects = Calls(sim::DrawKind::kSelectObject);
  ASSERT_EQ(selects.size(), 3u);
  EXPECT_EQ(selects[0].object, font);
  EXPECT_EQ(selects[1].object, pen);
  EXPECT_EQ(selects[2].object, brush);
  EXPECT_EQ(AliveObjects(), 0);
  EXPECT_EQ(machine.drawing.AliveDeviceContexts(), contexts);
}

// Counts what reaches a window's procedure.
struct Received {
  // Static because a window procedure is a plain function with no object to write to. The list is
  // therefore shared, and a test has to clear it first.
  static inline std::vector<UINT> messages;
  static LRESULT WINAPI_CALLBACK Procedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    // Leaves out the system's own messages, such as those sent when a window is created or
    // destroyed, so that the list holds just what the test posted.
    if (message >= WM_USER) messages.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
  }
};

TEST_F(MeterTest, PumpDispatchesEverythingWaitingAndDropsQuit) {
  WNDCLASSA counting{};
  counting.lpfnWndProc = Received::Procedure;
  counting.lpszClassName = "Counting";
  RegisterClassA(&counting);
  HWND window = CreateWindowExA(0, "Counting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  Received::messages.clear();
  PostMessageA(window, WM_USER + 1, 0, 0);
  // One quit message is addressed to the window and one, below, to the thread. Each has a normal
  // message after it, so a pump that stopped at either would leave something in the queue and miss
  // a number in the list.
  PostMessageA(window, WM_QUIT, 0, 0);
  PostMessageA(window, WM_USER + 2, 0, 0);
  PostMessageA(nullptr, WM_QUIT, 0, 0);
  PostMessageA(window, WM_USER + 3, 0, 0);
  PumpMessages();
  EXPECT_EQ(Received::messages, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(machine.desktop.QueuedMessages(), 0u);
  MSG message;
  // The quit must not come back either: a later message loop would end at once if the pump had
  // posted it again.
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(window);
}

}  // namespace
