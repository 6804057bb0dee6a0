// The scenario player in the simulated Windows: against the demo (the backdrop with the "Main"
// page) and against a small working page with the meter; steps met, and the message of a step
// that is not.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/setup_state.h"
#include "pages/progress_meter.h"
#include "platform/resources.h"
#include "platform/sim/machine.h"
#include "platform/windowing.h"
#include "tools/sim/demo.h"
#include "tools/sim/scenario.h"
#include "tools/sim/scenario_player.h"
#include "tools/sim/sim_run.h"

namespace {

using namespace winapi;
using scenario::ParseScenario;
using scenario::ScenarioFailure;
using scenario::ScenarioPlayer;

// The counting page's caption and its question, 8-bit text of the machine's code page.
std::string countingCaption = "Please Stand By...";
std::string countingQuestion = "Stop counting?";

class PlayerTest : public ::testing::Test {
 protected:
  ~PlayerTest() override {
    SetupState.InstallDir.clear();
    LastPercent() = 0;
    countingCaption = "Please Stand By...";
    countingQuestion = "Stop counting?";
  }

  // Plays the scenario against the program in the current machine; the program's result.
  int Play(const std::string& text, INT_PTR (*program)(), int turnBound = 500) {
    // The player is kept in a member because the desktop receives only a bare pointer to it and
    // uses it during the whole run. It must be registered before the program starts, as the
    // program returns only when its dialogs are over.
    player = std::make_unique<ScenarioPlayer>(ParseScenario(text, "t.scn"), &transcript, turnBound);
    sim::CurrentMachine().desktop.SetOperator(player.get());
    const int result = static_cast<int>(program());
    // A program can end while steps are still left. This call turns that into a ScenarioFailure,
    // and the result is passed along so the message can name the exit code.
    player->RequireFinished(result);
    return result;
  }

  // The failure that playing the scenario ends with.
  std::string FailureOf(const std::string& text, INT_PTR (*program)(), int turnBound = 500) {
    // The failure may come while the program is still waiting for input or from the final check in
    // Play; both arrive here as the same exception. When nothing is thrown, the test is marked as
    // failed and the empty string makes the caller's searches for a message fail as well.
    try {
      Play(text, program, turnBound);
    } catch (const ScenarioFailure& e) {
      return e.what();
    }
    ADD_FAILURE() << "the scenario played without a failure:\n" << text;
    return {};
  }

  sim::Machine machine;
  // Declared after the machine so that it is built later and destroyed earlier; the scope never
  // refers to a machine that is gone.
  sim::MachineScope scope{machine};
  std::unique_ptr<ScenarioPlayer> player;
  std::ostringstream transcript;
};

INT_PTR Demo() { return RunDemo(); }

// A working page on the "IProgress" template: counts to 1000 with the meter, pumping after
// each step; Cancel asks and, on Yes, stops the count. Its result is KeepGoing.
constexpr UINT WM_STARTWORK = 32000;

INT_PTR WINAPI_CALLBACK CountingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetWindowTextA(page, countingCaption.c_str());
    MeterSetUp(page);
    PostMessageA(page, WM_STARTWORK, 0, 0);
  } else if (message == WM_STARTWORK) {
    for (int done = 0; done <= 1000 && SetupState.KeepGoing; ++done) {
      MeterUpdate(done, 1000, true);
      PumpMessages();
    }
    MeterTearDown(page);
    EndDialog(page, SetupState.KeepGoing);
    return 1;
  } else if ((message == WM_COMMAND || message == WM_SYSCOMMAND) && LOWORD(wParam) == IDCANCEL) {
    if (MessageBoxA(nullptr, countingQuestion.c_str(), "Exit", MB_YESNO) == IDYES) {
      SetupState.KeepGoing = 0;
    }
  }
  return 0;
}

INT_PTR CountingPage() {
  return DialogBoxParamA(GetModuleHandleA(nullptr), "IProgress", nullptr, CountingPageProc, 0);
}

// The No answer returns to the same page, which is why the script waits for "Destination
// Directory" a second time before it types. Button 2 is Cancel and button 1 is OK; the box step
// gives only the beginning of the question.
TEST_F(PlayerTest, AnswersTheCancelQuestionThenAcceptsATypedDestination) {
  EXPECT_EQ(Play("on \"Destination Directory\"\n"
                 "snapshot \"first page\"\n"
                 "click 2\n"
                 "box \"Do you really want to terminate\" no\n"
                 "on \"Destination Directory\"\n"
                 "set 104 \"d:\\games\\morv\"\n"
                 "click 1\n",
                 Demo),
            1);
  EXPECT_TRUE(player->Finished());
  EXPECT_EQ(SetupState.InstallDir, "D:\\GAMES\\MORV");  // the edit control is ES_UPPERCASE
  EXPECT_NE(transcript.str().find("line 4: box \"Do you really want to terminate\" no: done"),
            std::string::npos)
      << transcript.str();
}

// The scenario is UTF-8; the demo's ANSI edit control gets the code page's bytes, and "?" for
// a character that the code page lacks, as on Windows.
TEST_F(PlayerTest, TypesTheDestinationInTheMachinesCodePage) {
  const struct {
    CodePage codePage;
    const char* typed;
    const char* installDir;
  } cases[] = {
      {1252, "d:\\spiele\\übersicht",
       "D:\\SPIELE\\\xDC"
       "BERSICHT"},
      {1251, "d:\\игры", "D:\\\xC8\xC3\xD0\xDB"},
      {1251, "d:\\zähler", "D:\\Z?HLER"},
      // 表 is 0x95 0x5C: its second byte is a backslash, and it stays one character.
      {932, "d:\\表\\a", "D:\\\x95\\\\A"},
      {932, "d:\\Ж", "D:\\\x84\x47"},
      {1252, "d:\\Ж", "D:\\?"},
  };
  for (const auto& c : cases) {
    machine.settings.ansiCodePage = c.codePage;
    EXPECT_EQ(
        Play(std::string("on \"Destination Directory\"\nset 104 \"") + c.typed + "\"\nclick 1\n",
             Demo),
        1)
        << c.typed;
    EXPECT_EQ(SetupState.InstallDir, c.installDir) << c.codePage << " " << c.typed;
  }
}

// Captions and box texts are looked for as the machine shows them.
TEST_F(PlayerTest, FindsCaptionsAndBoxesInTheMachinesCodePage) {
  machine.settings.ansiCodePage = 1251;
  countingCaption = "\xCF\xEE\xE4\xEE\xE6\xE4\xE8\xF2\xE5";  // Подождите
  countingQuestion = "\xD1\xF2\xEE\xEF?";                    // Стоп?
  const int result = Play(
      "on \"Подождите\"\n"
      "click 2\n"
      "box \"Стоп\" yes\n",
      CountingPage);
  EXPECT_EQ(result, 0);
}

// Closing the window raises the same question as the Cancel button. After Yes the page ends with 0
// and no directory is stored.
TEST_F(PlayerTest, YesToTheCancelQuestionEndsThePage) {
  EXPECT_EQ(Play("on \"Destination Directory\"\nclose\nbox \"Do you really\" yes\n", Demo), 0);
  EXPECT_TRUE(SetupState.InstallDir.empty());
}

TEST_F(PlayerTest, AtPercentWaitsForTheMeterThenCancels) {
  EXPECT_EQ(Play("on \"Please Stand By...\"\n"
                 "at percent 40\n"
                 "click 2\n"
                 "box \"Stop counting?\" yes\n",
                 CountingPage),
            0);
  // The count may move on between the moment the step is met and the moment the answer stops it,
  // so a range is checked. Staying below 100 proves that the work was really cut short.
  EXPECT_GE(LastPercent(), 40);
  EXPECT_LT(LastPercent(), 100);
}

// Nobody cancels here, so the result is 1, and the last percentage is still readable after the
// page has closed.
TEST_F(PlayerTest, AtPercentAHundredLetsTheWorkFinish) {
  EXPECT_EQ(Play("on \"Please Stand By...\"\nat percent 100\n", CountingPage), 1);
  EXPECT_EQ(LastPercent(), 100);
}

// Each row lists up to three pieces that must occur somewhere in the message; an empty string is
// found in any text and merely fills the slot. The rows range from a page or box that does not
// match, over a missing button or edit control, to a program that ends too early or still waits
// after the last step.
TEST_F(PlayerTest, UnmetStepsNameTheStepAndTheScreen) {
  const struct {
    const char* text;
    const char* expected[3];
  } cases[] = {
      {"on \"Program Group\"\n",
       {"t.scn: line 1: on \"Program Group\": not met, and the program waits for",
        "on the screen: ",
        "\"Destination Directory\" (#32770) 104=\"C:\\PROGRAM FILES\\MORVELANE\""}},
      {"on \"Destination Directory\"\nclick 2\nbox \"Morvelane has\" ok\n",
       {"t.scn: line 3: box \"Morvelane has\" ok: not met",
        "\"Exit Morvelane\" (message box) text \"Do you really want to terminate the Setup "
        "program?\"",
        "\"Destination Directory\""}},
      {"on \"Destination Directory\"\nclick 2\nbox \"Do you really\" ok\n",
       {"t.scn: line 3: box \"Do you really\" ok: the box has no ok button", "Exit Morvelane", ""}},
      {"on \"Destination Directory\"\nset 1 \"x\"\n",
       {"t.scn: line 2: set 1 \"x\": there is no edit control", "Destination Directory", ""}},
      {"on \"Destination Directory\"\nclick 1\non \"Program Group\"\n",
       {"t.scn: line 3: on \"Program Group\": not met: the program ended with exit code 1", "",
        ""}},
      {"on \"Destination Directory\"\n",
       {"t.scn: every step is done, but the program waits for", "Destination Directory", ""}},
  };
  for (const auto& c : cases) {
    // This machine hides the fixture's one, and Play picks it up through CurrentMachine. Each row
    // thus starts with an empty screen, whatever dialogs the failed run before it left open.
    sim::Machine machine;
    sim::MachineScope scope(machine);
    const std::string failure = FailureOf(c.text, Demo);
    for (const char* part : c.expected) {
      EXPECT_NE(failure.find(part), std::string::npos) << "want: " << part << "\ngot: " << failure;
    }
  }
}

TEST_F(PlayerTest, AStepThatWaitsTooLongFailsAfterItsBound) {
  // The page paints 101 percentages while it pumps; a bound of 50 turns runs out first.
  const std::string failure =
      FailureOf("on \"Please Stand By...\"\nat percent 100\n", CountingPage, 50);
  EXPECT_NE(failure.find("t.scn: line 2: at percent 100: not met within 50 idle turns; "
                         "on the screen: "),
            std::string::npos)
      << failure;
  EXPECT_NE(failure.find("\"Please Stand By...\" (#32770)"), std::string::npos) << failure;
}

// The arguments come without a program name, so the empty list in the first row stands for a call
// with no options at all.
TEST(SimDemo, CommandLineErrorsAreExplained) {
  const struct {
    std::vector<const char*> args;
    int code;
    const char* message;
  } cases[] = {
      {{}, 2, "sim-demo: --scenario FILE is missing"},
      {{"--scenario"}, 2, "sim-demo: --scenario wants a value"},
      {{"--scenario", "a", "--screen", "800"},
       2,
       "sim-demo: --screen wants WIDTHxHEIGHT in pixels, such as 1024x768, not '800'"},
      {{"--scenario", "a", "--turns", "0"}, 2, "sim-demo: --turns wants a number from 1 to 100000"},
      {{"--frobnicate"}, 2, "sim-demo: unknown argument '--frobnicate'"},
      {{"--scenario", "/nonexistent/a.scn"},
       2,
       "sim-demo: /nonexistent/a.scn: cannot read the scenario file"},
      {{"--help"}, 0, ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(simrun::SimDemoMain(static_cast<int>(c.args.size()), c.args.data(), out, err),
              c.code);
    // Searching backwards from position 0 tests whether the output begins with the message; more
    // text may follow it. For --help the expected message is empty, so this check always holds and
    // the usage text on the other stream is what counts.
    EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    if (c.code == 0) {
      EXPECT_NE(out.str().find("usage: sim-demo --scenario FILE"), std::string::npos);
    }
  }
}

TEST(SimDemo, ParsesTheScreenSize) {
  const char* args[] = {"--screen", "640x480", "--scenario", "x.scn", "--transcript", "t.txt"};
  // The count must match the six entries above, since the array has no terminating null pointer.
  const simrun::SimOptions options = simrun::ParseSimOptions(6, args);
  EXPECT_EQ(options.screenWidth, 640);
  EXPECT_EQ(options.screenHeight, 480);
  EXPECT_EQ(options.scenarioPath, "x.scn");
  EXPECT_EQ(options.transcriptPath, "t.txt");
}

}  // namespace
