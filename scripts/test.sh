#!/usr/bin/env bash
# Sets up what is missing, builds the three presets and runs every test:
#   host       unit and scenario tests against the simulated Windows
#   host-asan  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   win32      the Windows build; its tests run under Wine on a private Xvfb display, on a
#              host that can run Wine (one that runs no 32-bit programs builds it only)
#   fuzz       the libFuzzer harnesses, each fuzzing for a bounded time (with clang++)
# Ends with one line "tests: N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1

jobs=$(nproc)
passed=0
failed=0
status=0
not_run=""
for preset in host host-asan win32; do
  echo "== $preset"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; }; then
    echo "build of $preset failed"
    status=1
    continue
  fi
  if [ "$preset" = win32 ] && ! sh tests/wine/wine-session.sh usable; then
    echo "win32 is built, but its tests are not run: this host cannot run them"
    not_run="win32 (this host cannot run Wine)"
    continue
  fi
  log=build/$preset/ctest.log
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$summary" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    status=1
  fi
done

# The fuzz preset, when clang++ is there: each harness fuzzes for SETUP_FUZZ_SECONDS (20 by
# default) and counts as one test.
if command -v clang++ >/dev/null; then
  echo "== fuzz"
  if cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs"; then
    log=build/fuzz/ctest.log
    ctest --preset fuzz -j "$jobs" 2>&1 | tee "$log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    fuzz_passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log")
    fuzz_failed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* (Failed|Exception|Timeout|Not Run)' "$log")
    passed=$((passed + fuzz_passed))
    failed=$((failed + fuzz_failed))
  else
    echo "build of fuzz failed"
    status=1
  fi
else
  not_run="${not_run:+$not_run, }fuzz (no clang++)"
fi

[ -z "$not_run" ] || echo "tests not run: $not_run"
echo "tests: $passed passed, $failed failed"
exit $status
