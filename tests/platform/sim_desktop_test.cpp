// The simulated desktop: metrics set by a test, dialog units turned into pixels, the operator
// and its input (typing, clicks, the close box, keys, message box answers), painting, owners
// disabled by modal loops, and templates taken away.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pe/dialog_template.h"
#include "pe/minimal_image.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "platform/resources.h"
#include "platform/sim/machine.h"
#include "platform/windowing.h"

using namespace winapi;

namespace {

// An operator that plays a list of steps, one per idle turn; a step returns false to wait.
class ScriptedOperator : public sim::Operator {
 public:
  using Step = std::function<bool(const sim::Screen&, sim::Input&)>;
  // Steps are consumed strictly in order, and next_ points at the one still to be played. An empty
  // list makes an operator that never acts, which the tests of idle loops use.
  explicit ScriptedOperator(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Counts each call before looking at the script, so asked also includes turns on which nothing
  // was done. A step that returns false stays current and is tried again at the next call. Once
  // the list is used up, the answer is false from then on.
  bool Act(const sim::Screen& screen, sim::Input& input) override {
    ++asked;
    if (next_ >= steps_.size()) return false;
    if (!steps_[next_](screen, input)) return false;
    ++next_;
    return true;
  }
  // Called when a modal loop has nothing left to wait for. The exception leaves through
  // DialogBoxParamA or MessageBoxA into the test, so a script that is too short ends the test with
  // the name of the waiting window and does not hang it.
  void Stuck(const sim::Screen&, const std::string& waiting) override {
    throw std::runtime_error("stuck: " + waiting);
  }
  // True only when each step has returned true. Tests check it to show that the dialog did not end
  // before the whole script was played.
  bool Done() const { return next_ == steps_.size(); }
  int asked = 0;

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// Gives each test a simulated machine of its own, so classes, resources, settings and windows
// changed by one test do not reach the next.
class SimDesktopTest : public ::testing::Test {
 protected:
  // Runs a modal dialog from a template of the program's module and returns what the procedure
  // gave to EndDialog, or -1 when the template cannot be found. Unless the procedure ends the
  // dialog by itself, an operator must be installed first.
  INT_PTR Run(const char* name, DLGPROC proc, HWND owner = nullptr, LPARAM param = 0) {
    return DialogBoxParamA(GetModuleHandleA(nullptr), name, owner, proc, param);
  }
  sim::Machine machine;
  // Declared after machine because it refers to it: members are built in this order and destroyed
  // in reverse, so the scope ends while the machine still exists.
  sim::MachineScope scope{machine};
};

TEST_F(SimDesktopTest, ScreenSizeIsWhatTheTestSets) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  machine.desktop.SetScreenSize(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  // The caption height does not follow the screen size. The rectangles expected in
  // DialogUnitsBecomePixelsOfTheClassicFont count on these 19 pixels.
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
}

struct RectCase {
  const char* templateName;
  int id;  // 0: the dialog itself
  // In screen coordinates, as GetWindowRect gives them, for controls as well as for the dialog.
  RECT expected;
};

// A dialog procedure is a plain function and cannot capture anything, so the test passes its case
// and its result list through these two pointers. Both must be set before Run.
std::vector<RECT>* rectsSeen = nullptr;
const RectCase* rectCase = nullptr;

// Measures during WM_INITDIALOG, when the controls already exist, and ends the dialog there. The
// modal loop therefore never waits for input, and the test needs no operator.
INT_PTR WINAPI_CALLBACK RectProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  RECT rect{};
  GetWindowRect(rectCase->id ? GetDlgItem(dialog, rectCase->id) : dialog, &rect);
  rectsSeen->push_back(rect);
  EndDialog(dialog, 1);
  return TRUE;
}

// 6 x 13 pixels per 4 x 8 dialog units, rounded; a 3-pixel frame and a 19-pixel caption.
TEST_F(SimDesktopTest, DialogUnitsBecomePixelsOfTheClassicFont) {
  // The button with id 1 shows the rounding: 84 x 6 / 4 = 126, plus client left 9, is 135; 82 x 13
  // / 8 = 133.25 becomes 133, plus client top 31, is 164. Its width 53 x 6 / 4 = 79.5 becomes 80
  // and its height 22.75 becomes 23, which gives right 215 and bottom 187. For the dialog itself
  // the frame and caption lie outside the client: 9 - 3 = 6 and 31 - 3 - 19 = 9.
  const RectCase cases[] = {
      {"Main", 0, {6, 9, 435, 214}},        // client 9, 31 and 423 x 180
      {"Main", 1, {135, 164, 215, 187}},    // 84, 82, 53 x 14 units
      {"IProgress", 0, {6, 58, 303, 210}},  // client 9, 80 and 291 x 127
      {"IProgress", 101, {32, 121, 278, 141}}, {"Group", 102, {26, 96, 269, 116}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(std::string(c.templateName) + " " + std::to_string(c.id));
    std::vector<RECT> seen;
    rectsSeen = &seen;
    rectCase = &c;
    ASSERT_EQ(Run(c.templateName, RectProc), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].left, c.expected.left);
    EXPECT_EQ(seen[0].top, c.expected.top);
    EXPECT_EQ(seen[0].right, c.expected.right);
    EXPECT_EQ(seen[0].bottom, c.expected.bottom);
  }
}

// A page like the destination page: OK reads the edit control and ends with 1, Cancel asks
// and ends with 0 on Yes.
struct PageRun {
  // The edit control of the "Main" template; tests that run "Group" set 102 before they start the
  // dialog.
  int editId = 104;
  std::string accepted;
  std::u16string acceptedWide;  // the same control read as UTF-16
  // Counts the times that the exit question was put, whichever way it was answered.
  int questions = 0;
};
// The run that PageProc reads and fills. It points at a local of the test, so a test sets it
// before each dialog that uses PageProc.
PageRun* page = nullptr;

INT_PTR WINAPI_CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetFocus(GetDlgItem(dialog, page->editId));
    // FALSE tells the dialog manager that the procedure has set the focus itself; TRUE would let
    // it move the focus to its own first choice.
    return FALSE;
  }
  // Other messages, and those below that match neither id, get FALSE and so the default handling.
  // That handling is what turns the close box into an IDCANCEL command, so closing and Escape
  // arrive at the same branch.
  if (message != WM_COMMAND && message != WM_SYSCOMMAND) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    char text[256] = {};
    // The count of 255 includes the terminating NUL, so the text always fits the 256 bytes with
    // room to spare.
    SendDlgItemMessageA(dialog, page->editId, WM_GETTEXT, 255, reinterpret_cast<LPARAM>(text));
    page->accepted = text;
    WCHAR wide[256] = {};
    GetDlgItemTextW(dialog, page->editId, wide, 256);
    page->acceptedWide = wide;
    EndDialog(dialog, 1);
  } else if (LOWORD(wParam) == IDCANCEL) {
    ++page->questions;
    // MessageBoxA runs a modal loop of its own inside this call, and the operator's next steps are
    // played there. On No nothing ends, and the page goes on waiting.
    if (MessageBoxA(nullptr, "Really?", "Exit Morvelane", MB_YESNO) == IDYES) EndDialog(dialog, 0);
  }
  return FALSE;
}

// Builds a step that types into a control of whichever window is on top. The arguments are
// captured by value because the step runs later, inside the modal loop. With no window on top it
// returns false and so waits.
ScriptedOperator::Step TypeInto(int id, std::string text) {
  return [id, text](const sim::Screen& screen, sim::Input& input) {
    return screen.Top() && input.Type(screen.Top()->window, id, text);
  };
}
// Like TypeInto, but hands over the text twice: as code page bytes and as the UTF-16 that was
// really typed.
ScriptedOperator::Step TypeUnicodeInto(int id, std::string text, std::u16string typed) {
  return [id, text, typed](const sim::Screen& screen, sim::Input& input) {
    return screen.Top() && input.TypeUnicode(screen.Top()->window, id, text, typed);
  };
}
ScriptedOperator::Step PressKey(WPARAM key) {
  return [key](const sim::Screen& screen, sim::Input& input) {
    return screen.Top() && input.Key(screen.Top()->window, key);
  };
}
// Waits until the top window carries this caption, so the click cannot land on the page underneath
// before its message box has opened.
ScriptedOperator::Step ClickOn(const std::string& caption, int id) {
  return [caption, id](const sim::Screen& screen, sim::Input& input) {
    const sim::WindowView* top = screen.Top();
    return top && top->caption == caption && input.Click(top->window, id);
  };
}
ScriptedOperator::Step CloseTop() {
  return [](const sim::Screen& screen, sim::Input& input) {
    return screen.Top() && input.Close(screen.Top()->window);
  };
}

struct TypingCase {
  const char* templateName;
  int editId;
  std::string typed;
  std::string accepted;
};

// In "Main" the edit turns the text to capitals, in "Group" it keeps the case. Neither scrolls, so
// both drop what no longer fits: of 100 letters typed, 363 pixels keep 59 (354 pixels) and 243
// pixels keep 39 (234 pixels).
TEST_F(SimDesktopTest, TypingFollowsTheEditStylesAndEnterAccepts) {
  const std::string longText(100, 'q');
  const TypingCase cases[] = {
      {"Main", 104, "d:\\games\\", "D:\\GAMES\\"},
      // 242 units are 363 pixels: 59 characters of 6 pixels inside border and margins.
      {"Main", 104, longText, std::string(59, 'Q')},
      {"Group", 102, "Tools", "Tools"},
      {"Group", 102, longText, std::string(39, 'q')},  // 162 units, 243 pixels
  };
  for (const TypingCase& c : cases) {
    // The inner parentheses make a std::string first; without them two character pointers would be
    // added, which does not compile.
    SCOPED_TRACE(c.templateName + (" " + c.typed));
    PageRun run;
    run.editId = c.editId;
    page = &run;
    // Enter works as the default button: PageProc receives IDOK, stores the text and ends with 1.
    ScriptedOperator user({TypeInto(c.editId, c.typed), PressKey(VK_RETURN)});
    machine.desktop.SetOperator(&user);
    EXPECT_EQ(Run(c.templateName, PageProc), 1);
    EXPECT_EQ(run.accepted, c.accepted);
    EXPECT_TRUE(user.Done());
  }
}

struct UnicodeTypingCase {
  const char* templateName;
  int editId;
  std::string text;  // what the scenario player hands over: the typed text in code page 1251
  std::u16string typed;
  std::string accepted;
  std::u16string acceptedWide;
};

// The edit keeps the UTF-16 typed, cased and cut as its text: a character that code page 1251
// lacks reads as "?" through WM_GETTEXT and as itself through GetDlgItemTextW.
TEST_F(SimDesktopTest, TypedUnicodeIsReadBackAsTyped) {
  machine.settings.ansiCodePage = 1251;
  const std::u16string longTyped = u"\u00FC" + std::u16string(99, u'q');
  const UnicodeTypingCase cases[] = {
      {"Main", 104, "c:\\?ber\xE4", u"c:\\\u00FCber\u0434", "C:\\?BER\xC4", u"C:\\\u00FCBER\u0414"},
      {"Group", 102, "?" + std::string(99, 'q'), longTyped, "?" + std::string(38, 'q'),
       longTyped.substr(0, 39)},
      {"Group", 102, "\xC4?", u"\u0414\U0001F600", "\xC4?", u"\u0414\U0001F600"},
  };
  for (const UnicodeTypingCase& c : cases) {
    SCOPED_TRACE(c.templateName + (" " + c.text));
    PageRun run;
    run.editId = c.editId;
    page = &run;
    ScriptedOperator user({TypeUnicodeInto(c.editId, c.text, c.typed), PressKey(VK_RETURN)});
    machine.desktop.SetOperator(&user);
    EXPECT_EQ(Run(c.templateName, PageProc), 1);
    EXPECT_EQ(run.accepted, c.accepted);
    EXPECT_EQ(run.acceptedWide, c.acceptedWide);
    EXPECT_TRUE(user.Done());
  }
}

// Text typed through the code page alone reads back as its UTF-16 conversion.
TEST_F(SimDesktopTest, TextTypedInTheCodePageReadsBackConverted) {
  machine.settings.ansiCodePage = 1251;
  PageRun run;
  run.editId = 102;
  page = &run;
  ScriptedOperator user(
      {TypeUnicodeInto(102, "?", u"\u00FC"), TypeInto(102, "\xC4?"), PressKey(VK_RETURN)});
  machine.desktop.SetOperator(&user);
  EXPECT_EQ(Run("Group", PageProc), 1);
  EXPECT_EQ(run.accepted, "\xC4?");
  EXPECT_EQ(run.acceptedWide, u"\u0414?");
  EXPECT_TRUE(user.Done());
}

TEST_F(SimDesktopTest, CloseBoxAndEscapeAskAndMessageBoxesAreAnswered) {
  PageRun run;
  page = &run;
  sim::WindowView box;
  // The close box opens the question, No returns to the page, Escape opens it again and Yes ends
  // the page with 0: two questions in four steps. The second and fourth steps run while PageProc
  // is still inside MessageBoxA.
  ScriptedOperator user({CloseTop(),
                         [&box](const sim::Screen& screen, sim::Input& input) {
                           if (!screen.Top()) return false;
                           // Copied, because the box is gone by the time the test looks at its
                           // caption and buttons.
                           box = *screen.Top();
                           return box.messageBox && input.Click(box.window, IDNO);
                         },
                         PressKey(VK_ESCAPE), ClickOn("Exit Morvelane", IDYES)});
  machine.desktop.SetOperator(&user);
  EXPECT_EQ(Run("Main", PageProc), 0);
  EXPECT_EQ(run.questions, 2);
  EXPECT_EQ(box.caption, "Exit Morvelane");
  EXPECT_EQ(box.message, "Really?");
  ASSERT_NE(box.Control(IDYES), nullptr);
  ASSERT_NE(box.Control(IDNO), nullptr);
  EXPECT_EQ(box.Control(IDOK), nullptr);
  EXPECT_EQ(machine.desktop.WindowCount(), 0) << "every dialog and box is destroyed";
}

TEST_F(SimDesktopTest, OperatorSeesTheDialogAsTheTemplateMadeIt) {
  sim::Screen seen;
  ScriptedOperator user({[&seen](const sim::Screen& screen, sim::Input& input) {
    // The copied screen keeps the views of the windows after the dialog is destroyed, so the
    // checks below can run when the loop is over.
    seen = screen;
    return input.Click(screen.Top()->window, IDOK);
  }});
  machine.desktop.SetOperator(&user);
  PageRun run;
  run.editId = 102;
  page = &run;
  Run("Group", PageProc);
  ASSERT_NE(seen.Top(), nullptr);
  const sim::WindowView& top = *seen.Top();
  EXPECT_EQ(top.caption, "DIALOG_1");
  EXPECT_EQ(top.className, "#32770");
  ASSERT_EQ(top.controls.size(), 4u);
  EXPECT_EQ(top.controls[2].id, 102);
  EXPECT_EQ(top.controls[2].className, "EDIT");
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(top.controls[3].text.rfind("Please enter the name", 0), 0u);
  EXPECT_EQ(seen.Find("DIALOG_1"), seen.Top());
}

// With an empty script the loop calls Stuck, whose exception carries the title of the dialog and
// the name of its template in capitals.
TEST_F(SimDesktopTest, ModalLoopWithNothingToComeReportsTheWaitingDialog) {
  ScriptedOperator idle({});
  machine.desktop.SetOperator(&idle);
  PageRun run;
  page = &run;
  try {
    Run("Main", PageProc);
    FAIL() << "the loop returned";
  } catch (const std::runtime_error& stuck) {
    EXPECT_EQ(std::string(stuck.what()), "stuck: the dialog \"Installation\" (template \"MAIN\")");
  }
}

TEST_F(SimDesktopTest, ModalLoopWithoutOperatorAborts) {
  PageRun run;
  page = &run;
  // The dialog runs in a child process, so the abort does not end the test program. The expected
  // text is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(Run("Group", PageProc),
               "the dialog \"DIALOG_1\" \\(template \"GROUP\"\\) waits for input that never comes "
               "\\(no operator is installed\\)");
}

// A pump that finds no message gives the operator a turn, but only if something has changed since
// the last one. A thousand idle pumps ask once; creating a window is a change and brings exactly
// one more question.
TEST_F(SimDesktopTest, PumpAsksTheOperatorOnlyAfterAChange) {
  ScriptedOperator watcher({});
  machine.desktop.SetOperator(&watcher);
  MSG msg{};
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(watcher.asked, 1);
  HWND window =
      CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 1000; ++i) PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(watcher.asked, 2);
  DestroyWindow(window);
}

// A window of its own class that counts its WM_PAINTs, as the backdrop would.
int paints = 0;
// Passing WM_PAINT on to DefWindowProcA matters: it validates the window, and without that the
// same paint would come again at each pump.
LRESULT WINAPI_CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++paints;
  return DefWindowProcA(window, message, wParam, lParam);
}

// Makes a visible window over the whole screen, so that whatever closes above it uncovers it and
// causes a new paint. The screen size is read at this moment, and later changes do not resize the
// window.
HWND MakeBackdrop() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.lpszClassName = "QLSetUp";
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, "QLSetUp", "Installation", WS_POPUP | WS_VISIBLE, 0, 0,
                         GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                         nullptr, nullptr, nullptr);
}

TEST_F(SimDesktopTest, OwnerPaintsInTheModalLoopAndIsDisabledWhileThePageRuns) {
  paints = 0;
  HWND backdrop = MakeBackdrop();
  // This and paintsBeforeInput start with values that fail the checks below, so the test cannot
  // pass if the operator's step never ran.
  bool ownerEnabledDuringPage = true;
  int paintsBeforeInput = -1;
  ScriptedOperator user({[&](const sim::Screen& screen, sim::Input& input) {
    ownerEnabledDuringPage = IsWindowEnabled(backdrop) != FALSE;
    paintsBeforeInput = paints;
    return input.Click(screen.Top()->window, IDOK);
  }});
  machine.desktop.SetOperator(&user);
  PageRun run;
  page = &run;
  EXPECT_EQ(paints, 0) << "no paint before a loop runs";
  EXPECT_EQ(Run("Main", PageProc, backdrop), 1);
  // The loop delivers the pending paint before it asks the operator. The count goes from 0 to 1
  // inside the loop and to 2 once the page has gone.
  EXPECT_EQ(paintsBeforeInput, 1);
  EXPECT_FALSE(ownerEnabledDuringPage);
  EXPECT_TRUE(IsWindowEnabled(backdrop));
  // The page is gone: the backdrop is uncovered and paints at the next pump.
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, backdrop);
  DispatchMessageA(&msg);
  EXPECT_EQ(paints, 2);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "DefWindowProcA validated it";
}

TEST_F(SimDesktopTest, ClosingAWindowDestroysIt) {
  HWND backdrop = MakeBackdrop();
  // Only posted, so nothing happens until the loop below dispatches it. DefWindowProcA, reached
  // through CountingProc, then closes and destroys the window.
  PostMessageA(backdrop, WM_SYSCOMMAND, SC_CLOSE, 0);
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(IsWindow(backdrop));
}

TEST_F(SimDesktopTest, MessageBoxKeysFollowItsButtons) {
  struct BoxCase {
    UINT type;
    ScriptedOperator::Step step;
    int expected;
  };
  // Enter takes the first button, here OK or Yes. A box with only OK answers IDOK even to Escape,
  // and the close box counts as Cancel where there is one.
  const BoxCase cases[] = {
      {MB_OK, PressKey(VK_ESCAPE), IDOK},           {MB_OK, PressKey(VK_RETURN), IDOK},
      {MB_YESNO, PressKey(VK_RETURN), IDYES},       {MB_OKCANCEL, CloseTop(), IDCANCEL},
      {MB_YESNO, ClickOn("Morvelane", IDNO), IDNO},
  };
  for (const BoxCase& c : cases) {
    ScriptedOperator user({c.step});
    machine.desktop.SetOperator(&user);
    EXPECT_EQ(
        MessageBoxA(nullptr, "Morvelane has been successfully installed.", "Morvelane", c.type),
        c.expected);
  }
}

// The box has no owner, yet the backdrop is disabled: MB_TASKMODAL reaches the top-level windows
// of the thread, and they are enabled again after the answer.
TEST_F(SimDesktopTest, TaskModalBoxDisablesEveryWindowUntilAnswered) {
  HWND backdrop = MakeBackdrop();
  bool enabledDuringBox = true;
  ScriptedOperator user({[&](const sim::Screen& screen, sim::Input& input) {
    enabledDuringBox = IsWindowEnabled(backdrop) != FALSE;
    return input.Click(screen.Top()->window, IDOK);
  }});
  machine.desktop.SetOperator(&user);
  EXPECT_EQ(
      MessageBoxA(nullptr, "Exception", "Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL),
      IDOK);
  EXPECT_FALSE(enabledDuringBox);
  EXPECT_TRUE(IsWindowEnabled(backdrop));
}

TEST_F(SimDesktopTest, TakenAwayTemplatesAreMissing) {
  HMODULE module = GetModuleHandleA(nullptr);
  // Resource names match in either case: removing "MAIN" also hides "Main".
  EXPECT_TRUE(machine.resources.Remove("MAIN", RT_DIALOG));
  EXPECT_EQ(FindResourceA(module, "Main", RT_DIALOG), nullptr);
  // Without a template no window is made and PageProc is never called, so page need not be set
  // here.
  EXPECT_EQ(Run("Main", PageProc), -1);
  EXPECT_FALSE(machine.resources.Remove("Main", RT_DIALOG)) << "already gone";
  // A different failure from Remove: FindResourceA still finds the resource, and only LoadResource
  // returns null.
  EXPECT_TRUE(machine.resources.FailLoading("group", RT_DIALOG));
  HRSRC group = FindResourceA(module, "Group", RT_DIALOG);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(LoadResource(module, group), nullptr);
  EXPECT_TRUE(machine.resources.Remove("logo", RT_BITMAP));
  EXPECT_EQ(LoadBitmapA(module, "logo"), nullptr);
}

TEST_F(SimDesktopTest, DataResourcesAreTheirBytesAndCanBeReplaced) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC profile = FindResourceA(module, "profile", RT_RCDATA);
  ASSERT_NE(profile, nullptr) << "the script's PROFILE RCDATA statement";
  const std::string embedded(static_cast<const char*>(LockResource(LoadResource(module, profile))),
                             SizeofResource(module, profile));
  EXPECT_NE(embedded.find("ProductName"), std::string::npos) << embedded;
  EXPECT_EQ(FindResourceA(module, "PROFILE", RT_DIALOG), nullptr) << "only as data";

  // Put keeps the handle that was found before, so the program's HRSRC stays usable and leads to
  // the new bytes and the new size.
  machine.resources.Put("PROFILE", RT_RCDATA, {'a', 'b'});
  EXPECT_EQ(FindResourceA(module, "PROFILE", RT_RCDATA), profile) << "replaced in its place";
  EXPECT_EQ(SizeofResource(module, profile), 2u);
  // The length is given because resource data has no terminating NUL.
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(module, profile))), 2),
            "ab");
  EXPECT_TRUE(machine.resources.Remove("PROFILE", RT_RCDATA));
  EXPECT_EQ(FindResourceA(module, "PROFILE", RT_RCDATA), nullptr);
  machine.resources.Put("PROFILE", RT_RCDATA, {'c'});
  EXPECT_NE(FindResourceA(module, "PROFILE", RT_RCDATA), nullptr) << "present again";
  machine.resources.Put("EXTRA", RT_RCDATA, {'d'});
  HRSRC extra = FindResourceA(module, "extra", RT_RCDATA);
  ASSERT_NE(extra, nullptr) << "made when there was none";
  EXPECT_EQ(SizeofResource(module, extra), 1u);
}

// A DIB header of a width x height bitmap of 8 bits per pixel (no pixels: only measured).
pe::Bytes DibHeader(int width, int height) {
  pe::Bytes dib(40, 0);
  const std::uint32_t fields[] = {40, static_cast<std::uint32_t>(width),
                                  static_cast<std::uint32_t>(height)};
  for (int i = 0; i < 3; ++i) {
    // Writes each field with its lowest byte first. A height of 40 is field 2, so byte 8 becomes
    // 0x28 and bytes 9 to 11 stay 0.
    for (int b = 0; b < 4; ++b) dib[4 * i + b] = static_cast<std::uint8_t>(fields[i] >> (8 * b));
  }
  // Planes and bits per pixel are 16-bit fields; both values are below 256, so setting the low
  // byte is enough.
  dib[12] = 1;  // planes
  dib[14] = 8;  // bits per pixel
  return dib;
}

TEST_F(SimDesktopTest, ResourcesOfAProgramImageTakeThePlaceOfTheScripts) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC mainResource = FindResourceA(module, "MAIN", RT_DIALOG);
  const auto* templateBytes =
      static_cast<const std::uint8_t*>(LockResource(LoadResource(module, mainResource)));
  pe::Dialog main = pe::ParseDialog(
      pe::Bytes(templateBytes, templateBytes + SizeofResource(module, mainResource)));
  // Starts from the program's own template and changes one text, so the later checks can tell the
  // image's MAIN from the script's. MAIN has to be read before UseImageResources replaces it.
  main.controls.back().text.text = pe::Widen("Where should Corvane Atlas go?");

  pe::ResourceTree tree;
  tree.Put(pe::ResourceId::Number(pe::kRtDialog), pe::ResourceId::Named("MAIN"),
           pe::DialogBytes(main));
  tree.Put(pe::ResourceId::Number(pe::kRtBitmap), pe::ResourceId::Named("LOGO"),
           DibHeader(120, 40));
  tree.Put(pe::ResourceId::Number(pe::kRtRcData), pe::ResourceId::Named("PROFILE"), {'x', 'y'});
  // These three bytes do not stop the image from being taken over, while the same bytes as a
  // dialog are refused in ADamagedTemplateOfAnImageIsRefused.
  tree.Put(pe::ResourceId::Number(pe::kRtVersion), pe::ResourceId::Number(1), {1, 2, 3});
  // The tree is written into a small image and read back, so the resources take the route through
  // the file format and not straight from memory.
  const pe::ResourceTree read =
      pe::ReadResources(pe::WriteResources(pe::MinimalImage(false, 16), tree));
  // Removed beforehand to show that taking over an image also clears earlier removals: PROFILE is
  // found again below with the image's bytes.
  EXPECT_TRUE(machine.resources.Remove("PROFILE", RT_RCDATA));
  machine.resources.UseImageResources(read);

  const sim::NamedDialog* named = machine.resources.FindDialog("main");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->name, "MAIN");
  const pe::Dialog& dialog = named->dialog;
  EXPECT_EQ(dialog.title, u"Installation");
  ASSERT_EQ(dialog.controls.size(), 4u);
  EXPECT_EQ(pe::ClassName(dialog.controls[0].windowClass), "BUTTON") << "a predefined class";
  EXPECT_EQ(dialog.controls[2].style & ES_UPPERCASE, static_cast<DWORD>(ES_UPPERCASE));
  EXPECT_EQ(dialog.controls[3].text.text, u"Where should Corvane Atlas go?");
  EXPECT_EQ(dialog.controls[3].id, 0xFFFF);
  // The image's resources replace the whole set and are not merged with it, so a dialog that only
  // the script had is no longer found.
  EXPECT_EQ(FindResourceA(module, "GROUP", RT_DIALOG), nullptr) << "the image has none";

  const sim::BitmapResource* logo = machine.resources.FindBitmap("logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->width, 120);
  EXPECT_EQ(logo->height, 40);
  EXPECT_EQ(logo->bitsPerPixel, 8);

  HRSRC profile = FindResourceA(module, "PROFILE", RT_RCDATA);
  ASSERT_NE(profile, nullptr) << "what was removed is forgotten";
  ASSERT_EQ(SizeofResource(module, profile), 2u);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(module, profile))), 2),
            "xy");
}

// A template's UTF-16 texts, as setup-pack stamps them, reach the program's ANSI windows in
// the machine's code page, and as "?" for each character that the code page cannot hold.
TEST_F(SimDesktopTest, TemplateTextsArriveInTheMachinesCodePage) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC mainResource = FindResourceA(module, "MAIN", RT_DIALOG);
  const auto* templateBytes =
      static_cast<const std::uint8_t*>(LockResource(LoadResource(module, mainResource)));
  pe::Dialog main = pe::ParseDialog(
      pe::Bytes(templateBytes, templateBytes + SizeofResource(module, mainResource)));
  main.title = u"Установка";
  main.controls.back().text.text = u"Куда установить – Ёж?";
  pe::ResourceTree tree;
  tree.Put(pe::ResourceId::Number(pe::kRtDialog), pe::ResourceId::Named("MAIN"),
           pe::DialogBytes(main));
  // Loaded once for both cases. The texts stay in UTF-16 in the resources and are converted only
  // later, under the code page that each pass sets.
  machine.resources.UseImageResources(
      pe::ReadResources(pe::WriteResources(pe::MinimalImage(false, 16), tree)));

  struct Case {
    CodePage codePage;
    std::string caption, text;
  };
  for (const Case& c :
       {Case{1251, "\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0",
             "\xCA\xF3\xE4\xE0 \xF3\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC \x96 \xA8\xE6?"},
        Case{1252, "?????????", "???? ?????????? \x96 ???"}}) {
    machine.settings.ansiCodePage = c.codePage;
    sim::Screen seen;
    ScriptedOperator user({[&seen](const sim::Screen& screen, sim::Input& input) {
      seen = screen;
      return input.Click(screen.Top()->window, IDOK);
    }});
    machine.desktop.SetOperator(&user);
    PageRun run;
    page = &run;
    Run("Main", PageProc);
    // Takes the operator off the desktop while it still exists, since it ends with this pass; the
    // next pass installs its own.
    machine.desktop.SetOperator(nullptr);
    ASSERT_NE(seen.Top(), nullptr) << c.codePage;
    EXPECT_EQ(seen.Top()->caption, c.caption) << c.codePage;
    EXPECT_EQ(seen.Top()->controls.back().text, c.text) << c.codePage;
  }
}

TEST_F(SimDesktopTest, ADamagedTemplateOfAnImageIsRefused) {
  pe::ResourceTree tree;
  tree.Put(pe::ResourceId::Number(pe::kRtDialog), pe::ResourceId::Named("MAIN"), {1, 2, 3});
  // The refusal must come before anything is replaced: after the exception the script's MAIN can
  // still be found.
  EXPECT_THROW(machine.resources.UseImageResources(tree), pe::PeError);
  EXPECT_NE(machine.resources.FindDialog("MAIN"), nullptr) << "the resources stay as they were";
}

}  // namespace
