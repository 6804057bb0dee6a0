/*
 * Plays a parsed scenario against the simulated screen, one Act call for each idle turn. Act tries
 * the step at next_ through TryStep, which reports that it must wait, is met without input, or has
 * sent input; Done then moves on to the next step. An on step stores its window in current_, and
 * the set, click, close and at percent steps wait until that window is on top. Whatever cannot go
 * on ends in a ScenarioFailure that names the step or says that all are done.
 */
#include "tools/sim/scenario_player.h"

#include <utility>

#include "platform/sim/machine.h"
#include "tools/sim/ansi_text.h"

namespace scenario {
namespace {

// The percentage in a meter text such as "42%", or -1 when the text is not one.
int PercentIn(const std::string& text) {
  // Five characters leave at most four digits, so std::stoi cannot overflow. The -1 lies below
  // every percentage, so even at percent 0 waits until a meter text has been painted.
  if (text.size() < 2 || text.size() > 5 || text.back() != '%') return -1;
  const std::string digits = text.substr(0, text.size() - 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

std::string DescribeWindow(const sim::WindowView& w) {
  std::string out = "\"" + OneLine(w.caption) + "\"";
  if (w.messageBox) return out + " (message box) text \"" + OneLine(w.message) + "\"";
  out += " (" + w.className + (w.enabled ? "" : ", disabled") + ")";
  for (const sim::ControlView& c : w.controls) {
    // Buttons and empty controls are left out to keep the failure message short.
    if (c.className != "BUTTON" && !c.text.empty()) {
      out += " " + std::to_string(c.id) + "=\"" + OneLine(c.text) + "\"";
    }
  }
  if (!w.lastText.empty()) out += " drew \"" + OneLine(w.lastText) + "\"";
  return out;
}

}  // namespace

std::string DescribeScreen(const sim::Screen& screen) {
  if (screen.windows.empty()) return "no window";
  std::string out;
  // Each window starts with a line break, so the list stands below the message it is appended to.
  for (const sim::WindowView& w : screen.windows) out += "\n  " + DescribeWindow(w);
  return out;
}

// The transcript may be null, and then nothing is written. Only the pointer is kept, so the stream
// must outlive the player.
ScenarioPlayer::ScenarioPlayer(Scenario script, std::ostream* transcript, int turnBound)
    : script_(std::move(script)), transcript_(transcript), turnBound_(turnBound) {}

// Returns true when input was sent, false when the step must wait or none is left. Steps met
// without input run on in the same turn, so an on step and the click after it can both happen in
// one call.
bool ScenarioPlayer::Act(const sim::Screen& screen, sim::Input& input) {
  while (!Finished()) {
    const Step& step = script_.steps[next_];
    const Outcome outcome = TryStep(step, screen, input);
    if (outcome == Outcome::kWaiting) {
      // Counts the turns of this step alone, since Done sets the count to zero. With a bound of 3,
      // three turns may pass waiting and the fourth fails.
      if (++turnsWaited_ > turnBound_) {
        Fail("not met within " + std::to_string(turnBound_) + " idle turns", screen);
      }
      return false;
    }
    Done(step, step.kind == StepKind::kSnapshot
                   ? "(noted only: the simulation takes no pictures)"
                   : "after " + std::to_string(turnsWaited_) + " idle turns");
    if (outcome == Outcome::kActed) return true;  // let the program answer first
  }
  return false;
}

void ScenarioPlayer::Stuck(const sim::Screen& screen, const std::string& waiting) {
  // Has to come before Fail, which reads the step at next_ and needs one to be left.
  if (Finished()) {
    throw ScenarioFailure(script_.name + ": every step is done, but the program waits for " +
                          waiting + "; on the screen: " + DescribeScreen(screen));
  }
  Fail("not met, and the program waits for " + waiting, screen);
}

void ScenarioPlayer::RequireFinished(int exitCode) const {
  if (Finished()) return;
  throw ScenarioFailure(script_.name + ": " + DescribeStep(script_.steps[next_]) +
                        ": not met: the program ended with exit code " + std::to_string(exitCode));
}

// A window that is not there yet means waiting, as it may still come. Input that the right window
// refuses fails at once through Fail, which throws and never returns here.
ScenarioPlayer::Outcome ScenarioPlayer::TryStep(const Step& step, const sim::Screen& screen,
                                                sim::Input& input) {
  const sim::WindowView* top = screen.Top();
  switch (step.kind) {
    case StepKind::kOn:
      // The whole caption must match, unlike a box text, where the beginning is enough.
      if (!top || top->caption != Shown(step)) return Outcome::kWaiting;
      current_ = top->window;
      return Outcome::kMet;
    case StepKind::kSet:
      if (!CurrentOnTop(screen)) return Outcome::kWaiting;
      if (!input.TypeUnicode(current_, step.id, Shown(step), Utf16TextOf(step.text))) {
        Fail("there is no edit control", screen);
      }
      return Outcome::kActed;
    case StepKind::kClick:
      if (!CurrentOnTop(screen)) return Outcome::kWaiting;
      if (!input.Click(current_, step.id)) Fail("there is no enabled button", screen);
      return Outcome::kActed;
    case StepKind::kClose:
      if (!CurrentOnTop(screen)) return Outcome::kWaiting;
      if (!input.Close(current_)) Fail("the window has no close box", screen);
      return Outcome::kActed;
    case StepKind::kBox: return AnswerBox(step, screen, input);
    case StepKind::kAtPercent: {
      const sim::WindowView* page = CurrentOnTop(screen);
      // Asks for the percentage or more because the meter can jump: a change from 38% to 45% meets
      // at percent 40.
      return page && PercentIn(page->lastText) >= step.percent ? Outcome::kMet : Outcome::kWaiting;
    }
    case StepKind::kSnapshot: return Outcome::kMet;
  }
  return Outcome::kWaiting;
}

// Needs no on step before it and leaves current_ alone, so once the box is gone the following
// steps act on the same dialog as before.
ScenarioPlayer::Outcome ScenarioPlayer::AnswerBox(const Step& step, const sim::Screen& screen,
                                                  sim::Input& input) {
  const sim::WindowView* top = screen.Top();
  if (!top || !top->messageBox || !StartsWith(top->message, Shown(step))) return Outcome::kWaiting;
  if (!input.Click(top->window, AnswerButton(step.answer))) {
    Fail(std::string("the box has no ") + AnswerName(step.answer) + " button", screen);
  }
  return Outcome::kActed;
}

// The step's text as the machine's ANSI windows hold it, converted once for each step.
const std::string& ScenarioPlayer::Shown(const Step& step) {
  const CodePage codePage = sim::SystemCodePage();
  // The cache goes by next_ and not by the step passed in, so step must be the one at next_. The
  // returned reference holds until a later call converts another text.
  if (shownStep_ != next_ || shownCodePage_ != codePage) {
    shown_ = AnsiTextOf(step.text, codePage);
    shownStep_ = next_;
    shownCodePage_ = codePage;
  }
  return shown_;
}

// The window of the last `on` step, when it is the one that input goes to.
const sim::WindowView* ScenarioPlayer::CurrentOnTop(const sim::Screen& screen) const {
  const sim::WindowView* top = screen.Top();
  return top && top->window == current_ ? top : nullptr;
}

// The caller builds how from turnsWaited_ before the count is cleared here.
void ScenarioPlayer::Done(const Step& step, const std::string& how) {
  if (transcript_) *transcript_ << DescribeStep(step) << ": done " << how << "\n";
  ++next_;
  turnsWaited_ = 0;
}

// Names the step at next_, so it may be called only while a step is left and before Done has moved
// on.
void ScenarioPlayer::Fail(const std::string& why, const sim::Screen& screen) const {
  throw ScenarioFailure(script_.name + ": " + DescribeStep(script_.steps[next_]) + ": " + why +
                        "; on the screen: " + DescribeScreen(screen));
}

}  // namespace scenario
