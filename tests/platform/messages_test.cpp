// Messages on both backends: the order of a dialog's life (WM_INITDIALOG, the command that
// ENTER, ESC or the close box gives, WM_DESTROY), edit controls at WM_SETTEXT and WM_GETTEXT,
// and the thread's queue with PostMessageA, PeekMessageA and WM_QUIT. The input is posted as
// the keyboard and the close box would post it, so the real dialog manager handles it too.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/windowing.h"

#if !defined(_WIN32)
#include "platform/sim/machine.h"
#endif

using namespace winapi;

namespace {

// One recorded message. A code of 0 for messages without a command lets whole lists be compared
// with ==.
struct Event {
  UINT message;
  int code;  // the command of WM_COMMAND and WM_SYSCOMMAND; 0 otherwise
  bool operator==(const Event& other) const {
    return message == other.message && code == other.code;
  }
};

// Lets a failed comparison print the events readably. The stream is set back to decimal after the
// message, or the code and later numbers would come out in hexadecimal.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << "{0x" << std::hex << event.message << std::dec << ", " << event.code << "}";
}

enum class Input { kEnter, kEscape, kCloseBox, kPostedOk };

// What the dialog procedure of one test does and saw.
struct DialogRun {
  Input input = Input::kEnter;
  std::vector<Event> events;
  bool controlsAtInit = false;
};

DialogRun* current = nullptr;  // the run whose dialog is up; set by each test

// Posts the input instead of sending it, because it is called within WM_INITDIALOG: the message
// waits in the queue until the dialog's own loop takes it.
void Send(HWND dialog, Input input) {
  HWND edit = GetDlgItem(dialog, 104);
  switch (input) {
    // The key goes to the edit control, as it would with the focus there, and the dialog manager
    // has to turn it into a command.
    case Input::kEnter: PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001); break;
    case Input::kEscape: PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001); break;
    case Input::kCloseBox: PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    // Skips the keyboard and the button; the low word carries the id that RecordingProc reads.
    case Input::kPostedOk: PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); break;
  }
}

// Records the messages of a page's life; ends the dialog with the command's id, and calls
// EndDialog(0) at WM_DESTROY as the pages do.
INT_PTR WINAPI_CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // The dialog is started with parameter 0, so the run is reached through the global, which must
  // be set before the dialog opens.
  DialogRun& run = *current;
  switch (message) {
    case WM_INITDIALOG:
      run.events.push_back({message, 0});
      run.controlsAtInit =
          GetDlgItem(dialog, 1) && GetDlgItem(dialog, 2) && GetDlgItem(dialog, 104);
      Send(dialog, run.input);
      return TRUE;
    case WM_COMMAND:
      // Other commands, such as an edit control's notifications, are taken but not recorded, so
      // the expected lists hold only the command that ends the dialog.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        run.events.push_back({message, LOWORD(wParam)});
        EndDialog(dialog, LOWORD(wParam));
      }
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off before the
      // comparison.
      if ((wParam & 0xFFF0) == SC_CLOSE)
        run.events.push_back({message, static_cast<int>(SC_CLOSE)});
      // FALSE leaves the message to the default handling, which makes WM_CLOSE of it; FALSE at
      // WM_CLOSE in turn leads to the Cancel command. Returning TRUE would break that chain.
      return FALSE;
    case WM_CLOSE: run.events.push_back({message, 0}); return FALSE;
    case WM_DESTROY:
      run.events.push_back({message, 0});
      // The result was fixed by the EndDialog at WM_COMMAND, and this late call with 0 must not
      // replace it. The test checks that the id still comes back.
      EndDialog(dialog, 0);
      return FALSE;
    default: return FALSE;
  }
}

class MessagesTest : public ::testing::Test {
 protected:
  // The run is a local of the test body and is gone by now, so the pointer must not outlast it.
  void TearDown() override { current = nullptr; }
#if !defined(_WIN32)
  sim::Machine machine;
  // Declared after the machine, so it ends before the machine it refers to is destroyed.
  sim::MachineScope scope{machine};
#endif
};

struct OrderCase {
  const char* name;
  Input input;
  std::vector<Event> expected;
  INT_PTR result;
};

TEST_F(MessagesTest, DialogLifeComesInWindowsOrder) {
  const std::vector<OrderCase> cases = {
      {"ENTER presses the default button",
       Input::kEnter,
       {{WM_INITDIALOG, 0}, {WM_COMMAND, IDOK}, {WM_DESTROY, 0}},
       IDOK},
      {"ESC is Cancel",
       Input::kEscape,
       {{WM_INITDIALOG, 0}, {WM_COMMAND, IDCANCEL}, {WM_DESTROY, 0}},
       IDCANCEL},
      {"the close box becomes WM_CLOSE, then Cancel",
       Input::kCloseBox,
       {{WM_INITDIALOG, 0},
        {WM_SYSCOMMAND, static_cast<int>(SC_CLOSE)},
        {WM_CLOSE, 0},
        {WM_COMMAND, IDCANCEL},
        {WM_DESTROY, 0}},
       IDCANCEL},
      {"a posted command",
       Input::kPostedOk,
       {{WM_INITDIALOG, 0}, {WM_COMMAND, IDOK}, {WM_DESTROY, 0}},
       IDOK},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRun run;
    run.input = c.input;
    current = &run;
    // Returns only when the dialog has ended, so the run is complete when it is checked.
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "Main", nullptr, RecordingProc, 0);
    EXPECT_EQ(result, c.result) << "EndDialog at WM_DESTROY leaves the result alone";
    EXPECT_TRUE(run.controlsAtInit) << "the controls exist at WM_INITDIALOG";
    EXPECT_EQ(run.events, c.expected);
  }
}

// A procedure that sets an edit control's text at WM_INITDIALOG and reads it back.
struct TextCase {
  const char* templateName;
  int id;
  const char* text;
  // Counts the NUL too: size 5 leaves room for "ABCD", size 1 for no character at all.
  WPARAM bufferSize;
  const char* expected;
  LRESULT expectedCount;
};

struct TextRun {
  const TextCase* textCase = nullptr;
  std::string read;
  // No text length can be -1, so this value shows that the procedure never read the control.
  LRESULT count = -1;
};

INT_PTR WINAPI_CALLBACK TextProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  // lParam is the pointer given to DialogBoxParamA only at WM_INITDIALOG; with other messages it
  // means something else and must not be cast.
  if (message != WM_INITDIALOG) return FALSE;
  auto& run = *reinterpret_cast<TextRun*>(lParam);
  const TextCase& c = *run.textCase;
  SendDlgItemMessageA(dialog, c.id, WM_SETTEXT, std::strlen(c.text),
                      reinterpret_cast<LPARAM>(c.text));
  char buffer[256];
  // The filling makes a missing NUL visible: the text would run on into "#" characters. The NUL in
  // the last byte ends the reading in any case, and no row passes a size above 255.
  std::memset(buffer, '#', sizeof buffer);
  buffer[255] = '\0';
  run.count =
      SendDlgItemMessageA(dialog, c.id, WM_GETTEXT, c.bufferSize, reinterpret_cast<LPARAM>(buffer));
  run.read = buffer;
  // Ends the dialog while it is still being set up. The caller expects this 1, which differs from
  // the values that DialogBoxParamA gives when it fails.
  EndDialog(dialog, 1);
  return TRUE;
}

TEST_F(MessagesTest, EditControlsKeepTextAsWindowsDoes) {
  // The rows hold bare pointers into this string, so it has to outlive them.
  static const std::string kLong(200, 'x');
  const std::vector<TextCase> cases = {
      {"Main", 104, "c:\\program files\\morvelane", 255, "C:\\PROGRAM FILES\\MORVELANE", 26},
      {"Group", 102, "Tools and Games", 255, "Tools and Games", 15},
      {"Group", 102, "ABCDEFGHIJ", 5, "ABCD", 4},
      {"Group", 102, "ABCDEFGHIJ", 11, "ABCDEFGHIJ", 10},
      {"Group", 102, "ABCDEFGHIJ", 1, "", 0},
      // WM_SETTEXT is not held to the visible width, typing is.
      {"Group", 102, kLong.c_str(), 255, kLong.c_str(), 200},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(c.templateName) + " " + c.text + " size " +
                 std::to_string(c.bufferSize));
    TextRun run;
    run.textCase = &c;
    ASSERT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), c.templateName, nullptr, TextProc,
                              reinterpret_cast<LPARAM>(&run)),
              1);
    EXPECT_EQ(run.count, c.expectedCount);
    EXPECT_EQ(run.read, c.expected);
  }
}

// Null except while the queue test pumps, and RecordingWindowProc records nothing then.
std::vector<UINT>* windowMessages = nullptr;

LRESULT WINAPI_CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // Leaves out the system's own messages, such as those of creating the window, so that only the
  // posted ones are compared.
  if (message >= WM_USER && windowMessages) windowMessages->push_back(message);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MessagesTest, PostedMessagesComeInOrderAndWmQuitIsAThreadMessage) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RecordingWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "MessagesTestWindow";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "MessagesTestWindow", "hidden", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<UINT> seen;
  windowMessages = &seen;
  for (UINT message : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) PostMessageA(window, message, 0, 0);
  // Without a window the message goes to the thread's queue; the 7 is the exit code, looked for
  // again below.
  PostMessageA(nullptr, WM_QUIT, 7, 0);
  MSG msg{};
  bool quit = false;
  // A null window filter takes messages of the thread's windows and of the thread itself. The loop
  // ends when the queue is empty, not at WM_QUIT.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      EXPECT_EQ(msg.hwnd, nullptr);
      EXPECT_EQ(msg.wParam, 7u);
      // WM_QUIT has no window to be dispatched to, so the loop goes on to whatever is left.
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Reset before the window is destroyed and before the local list goes out of scope.
  windowMessages = nullptr;
  EXPECT_TRUE(quit);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the pump empties the queue";
  PostMessageA(nullptr, WM_QUIT, 0, 0);
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "PM_NOREMOVE left it";
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_TRUE(DestroyWindow(window));
}

// Never calls EndDialog, so the dialog can end only through the WM_QUIT that waits in the queue.
INT_PTR WINAPI_CALLBACK QuitProc(HWND, UINT message, WPARAM, LPARAM) {
  if (current && (message == WM_INITDIALOG || message == WM_DESTROY))
    current->events.push_back({message, 0});
  return message == WM_INITDIALOG;
}

// A WM_QUIT that a dialog's loop meets ends the loop and is posted again; without EndDialog
// the dialog's result is IDOK.
TEST_F(MessagesTest, WmQuitEndsAModalLoopAndStaysPosted) {
  DialogRun run;
  current = &run;
  // Posted before the dialog opens, so the dialog's loop is certain to meet it.
  PostMessageA(nullptr, WM_QUIT, 3, 0);
  EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), "Group", nullptr, QuitProc, 0), IDOK);
  EXPECT_EQ(run.events, (std::vector<Event>{{WM_INITDIALOG, 0}, {WM_DESTROY, 0}}));
  MSG msg{};
  // The filter admits WM_QUIT alone, and the 3 shows that the exit code survived being posted
  // again.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessagesTest, SystemMetricsOfTheClassicFrame) {
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  // The screen's size depends on the machine, so it is only checked to be positive.
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
}

}  // namespace
