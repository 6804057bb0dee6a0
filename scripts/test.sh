#!/usr/bin/env bash
# Sets up what is missing, builds the presets and runs every test:
#   host       unit and scenario tests against the simulated Windows
#   host-asan  the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   win32      the Windows build (the product): its tests run under Wine on a private Xvfb
#              display, in a 32-bit prefix, on a host that runs 32-bit programs
#   win64      the same backend, logic and tests as 64-bit programs: their tests run under
#              wine64 in a 64-bit prefix where win32's cannot (some virtual machines run no
#              32-bit programs at all)
#   fuzz       the libFuzzer harnesses, each fuzzing for a bounded time (with clang++), each
#              counted as one test
# and the house rules (scripts/lint.sh: the naming rule and the layout) and the toolkit's
# package built and used from a scratch root (scripts/package.sh), each counted as one test.
# Both Windows builds are always built; the tests of one of them run. A line "windows tests:"
# says which ran (win32, win64 or none) and why, above the last line "tests: N passed, N failed".
# With Wine installed but neither architecture able to run, the script fails.
#
#   SETUP_WINDOWS_TESTS="win32 win64" scripts/test.sh
#       runs the tests of both Windows builds, or of the one named ("none": neither); a named
#       build that this host cannot run is a failure. Unset or empty: the choice above.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1

jobs=$(nproc)
passed=0
failed=0
status=0

session=tests/wine/wine-session.sh

# Chooses the Windows tests to run: sets windows_tests (a list of presets) and windows_why.
choose_windows_tests() {
  windows_tests=""
  if [ -n "${SETUP_WINDOWS_TESTS:-}" ]; then
    for arch in $SETUP_WINDOWS_TESTS; do
      case "$arch" in
        win32 | win64) windows_tests="$windows_tests $arch" ;;
        none) ;;
        *)
          echo "SETUP_WINDOWS_TESTS: unknown build '$arch': give win32, win64, both or none"
          exit 2
          ;;
      esac
    done
    windows_tests=${windows_tests# }
    windows_why="chosen by SETUP_WINDOWS_TESTS=\"$SETUP_WINDOWS_TESTS\""
    return
  fi
  if ! command -v wine >/dev/null && ! command -v wineserver >/dev/null; then
    windows_why="Wine is not installed"
    return
  fi
  local why32 why64
  if why32=$(sh "$session" usable win32 2>&1); then
    windows_tests=win32
    windows_why="this host runs Wine's 32-bit programs"
  elif why64=$(sh "$session" usable win64 2>&1); then
    windows_tests=win64
    windows_why="${why32#wine-session: }; wine64 runs the 64-bit build"
  else
    windows_why="Wine is installed, but this host can run neither build: ${why32#wine-session: };"
    windows_why="$windows_why ${why64#wine-session: }"
    status=1
  fi
}

# Runs the preset's tests and adds their counts to the totals.
run_tests() {
  local preset=$1 log=build/$1/ctest.log
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  local summary total bad
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$summary" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    status=1
  fi
}

choose_windows_tests
for preset in host host-asan win32 win64; do
  echo "== $preset"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; }; then
    echo "build of $preset failed"
    status=1
    continue
  fi
  case "$preset" in
    win32 | win64)
      case " $windows_tests " in
        *" $preset "*) ;;
        *)
          echo "$preset is built; its tests are not run"
          continue
          ;;
      esac
      if ! why=$(sh "$session" usable "$preset" 2>&1); then
        echo "$preset: its tests cannot run on this host: ${why#wine-session: }"
        windows_why="$windows_why; but $preset cannot run here: ${why#wine-session: }"
        status=1
        continue
      fi
      ;;
  esac
  run_tests "$preset"
done
echo "windows tests: ${windows_tests:-none} ($windows_why)"

# The house rules, names and layout (scripts/lint.sh), counted as one test.
echo "== lint"
if bash scripts/lint.sh; then
  passed=$((passed + 1))
else
  echo "lint: the sources break the house rules (scripts/lint.sh --fix mends most)"
  failed=$((failed + 1))
  status=1
fi

# The toolkit's Debian package, built from the two builds above and used from a scratch root
# (scripts/package.sh, tests/package/package_test.sh), counted as one test.
echo "== package"
if SETUP_PACKAGE_JOBS=$jobs bash scripts/package.sh build/package; then
  passed=$((passed + 1))
else
  echo "package: the toolkit's package cannot be built or used (scripts/package.sh)"
  failed=$((failed + 1))
  status=1
fi

# The fuzz preset, when clang++ is there: each harness fuzzes for SETUP_FUZZ_SECONDS (20 by
# default).
if command -v clang++ >/dev/null; then
  echo "== fuzz"
  if cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs"; then
    run_tests fuzz
  else
    echo "build of fuzz failed"
    status=1
  fi
else
  echo "fuzz tests not run: no clang++"
fi
echo "tests: $passed passed, $failed failed"
exit $status
