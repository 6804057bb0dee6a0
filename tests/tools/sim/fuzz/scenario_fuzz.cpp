// libFuzzer target for the scenario reader: any text parses to steps or is refused with
// ScenarioError, and each step of a scenario that parses can be described.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/sim/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const scenario::Scenario script = scenario::ParseScenario(text, "fuzz.scn");
    for (const scenario::Step& step : script.steps) {
      (void)scenario::DescribeStep(step);
      (void)scenario::OneLine(step.text);
    }
  } catch (const scenario::ScenarioError&) {
  }
  return 0;
}
