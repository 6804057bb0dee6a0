// What one PumpMessages costs in the simulated Windows when nothing is waiting: the working
// pages call it once per block read (joining) and once per byte delivered to the decoder
// (unpacking), so its empty-queue cost bounds the unpacking page's speed.
#include <benchmark/benchmark.h>

#include <string>

#include "core/setup_state.h"
#include "driver/backdrop.h"
#include "pages/progress_meter.h"
#include "platform/gdi.h"
#include "platform/sim/machine.h"
#include "platform/windowing.h"

namespace {

using namespace winapi;

// A machine with no window at all.
void BM_PumpMessagesEmptyQueue(benchmark::State& state) {
  sim::Machine machine;
  sim::MachineScope scope(machine);
  for (auto _ : state) PumpMessages();
}
BENCHMARK(BM_PumpMessagesEmptyQueue);

// The backdrop is up and painted, as during a real run.
void BM_PumpMessagesWithBackdrop(benchmark::State& state) {
  sim::Machine machine;
  sim::MachineScope scope(machine);
  SetupState.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  SetupState.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  WNDCLASSA backdropClass{};
  backdropClass.lpfnWndProc = BackdropWndProc;
  backdropClass.lpszClassName = "QLSetUp";
  RegisterClassA(&backdropClass);
  SetupState.BackdropWindow = CreateWindowExA(0, "QLSetUp", "Installation", WS_POPUP | WS_VISIBLE,
                                              0, 0, SetupState.ScreenWidth, SetupState.ScreenHeight,
                                              nullptr, nullptr, nullptr, nullptr);
  PumpMessages();  // the first paint
  for (auto _ : state) PumpMessages();
  DestroyWindow(SetupState.BackdropWindow);
  PumpMessages();
  SetupState.BackdropWindow = nullptr;
}
BENCHMARK(BM_PumpMessagesWithBackdrop);

// An operator is installed, as under setup-sim: with nothing changing on the screen it is
// asked once, not at every call.
class IdleOperator : public sim::Operator {
 public:
  bool Act(const sim::Screen&, sim::Input&) override { return false; }
  void Stuck(const sim::Screen&, const std::string&) override {}
};

void BM_PumpMessagesWithOperator(benchmark::State& state) {
  sim::Machine machine;
  IdleOperator idle;
  machine.desktop.SetOperator(&idle);
  sim::MachineScope scope(machine);
  for (auto _ : state) PumpMessages();
}
BENCHMARK(BM_PumpMessagesWithOperator);

}  // namespace

BENCHMARK_MAIN();
