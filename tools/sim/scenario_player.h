// The scenario player: the simulated operator that plays a scenario (tools/sim/scenario.h).
//
// The simulation hands it the screen at every idle turn. It does the steps in order: `on`
// waits until the top window has the caption and makes it the window later steps act on;
// `set`, `click` and `close` act on that window once it is the top one again; `box` waits for
// a message box on top whose text begins with the step's text and presses the answer; `at
// percent N` waits until the meter has painted N% or more into that window (its last drawn
// text); `snapshot` is noted in the transcript only. A step that waits more than the bound of
// idle turns, or while the program waits for the user with nothing else to come, fails the run
// with a ScenarioFailure naming the step and what was on the screen instead.
//
// The scenario's texts are UTF-8; they reach the program as the machine's ANSI windows hold
// them (ansi_text.h): typed, and looked for in captions and boxes, in the machine's code page.
#pragma once

#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>

#include "base/code_page.h"
#include "platform/sim/operator.h"
#include "tools/sim/scenario.h"

namespace scenario {

// An unmet step: what() names the scenario, the step and the screen.
class ScenarioFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScenarioPlayer : public sim::Operator {
 public:
  static constexpr int kDefaultTurnBound = 10000;

  // transcript, when given, gets one line for each step done.
  explicit ScenarioPlayer(Scenario script, std::ostream* transcript = nullptr,
                          int turnBound = kDefaultTurnBound);

  bool Act(const sim::Screen& screen, sim::Input& input) override;
  [[noreturn]] void Stuck(const sim::Screen& screen, const std::string& waiting) override;

  // Whether every step was done.
  bool Finished() const { return next_ >= script_.steps.size(); }
  // Throws ScenarioFailure naming the first step not done, for a program that ended early.
  void RequireFinished(int exitCode) const;

 private:
  enum class Outcome { kWaiting, kMet, kActed };

  Outcome TryStep(const Step& step, const sim::Screen& screen, sim::Input& input);
  Outcome AnswerBox(const Step& step, const sim::Screen& screen, sim::Input& input);
  const sim::WindowView* CurrentOnTop(const sim::Screen& screen) const;
  const std::string& Shown(const Step& step);
  void Done(const Step& step, const std::string& how);
  [[noreturn]] void Fail(const std::string& why, const sim::Screen& screen) const;

  Scenario script_;
  std::ostream* transcript_;
  int turnBound_;
  std::size_t next_ = 0;            // the step being waited for
  int turnsWaited_ = 0;             // idle turns spent on it
  winapi::HWND current_ = nullptr;  // the window of the last `on` step
  std::string shown_;               // the text of step shownStep_ in shownCodePage_
  std::size_t shownStep_ = static_cast<std::size_t>(-1);
  CodePage shownCodePage_ = 0;
};

// One line per visible window, topmost first: caption, kind, and its message or control texts.
std::string DescribeScreen(const sim::Screen& screen);

}  // namespace scenario
