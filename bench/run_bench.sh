#!/usr/bin/env bash
# Figures of the whole setup run:
#  1. run_bench: the unattended run of a 100 MB product in setup-sim against cp of its volumes;
#  2. setup-sim's peak memory (maximum resident set size) for a 10 MB and a 100 MB product:
#     it must not grow with the product's size;
#  3. under Wine, when it is there: the typical run of the sample product by the robot with
#     setup_pump_timed.exe (the setup program with its PumpMessages calls timed), Wine pinned
#     to one processor: the seconds of the run and the share of the work spent in PumpMessages.
#
#   bench/run_bench.sh [HOST_BUILD [WIN32_BUILD]]     (build/host and build/win32 by default;
#                                                     a Release host build gives fair times)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=$(cd "${1:-$root/build/host}" && pwd)
win32=${2:-$root/build/win32}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$host/bench/run_bench"

for mb in 10 100; do
  "$host/bench/run_bench" pack "$work/p$mb" "$mb"
  mkdir -p "$work/c$mb/Program Files" "$work/c$mb/WINDOWS/HELP"
  printf 'on "Destination Directory"\nclick 1\non "Program Group"\nclick 1\nbox "Morvelane has been" no\n' \
    >"$work/unattended.scn"
  /usr/bin/time -f "%M %e" -o "$work/time$mb" "$host/tools/sim/setup-sim" --setup 'D:\SETUP.EXE' \
    --drive "C=$work/c$mb" --drive "D=$work/p$mb/packed" --scenario "$work/unattended.scn"
  read -r kb seconds <"$work/time$mb"
  echo "setup-sim, $mb MB product: max RSS $kb KB, $seconds s"
  rm -rf "$work/p$mb" "$work/c$mb"
done

if ! command -v wine >/dev/null || [ ! -f "$win32/bench/setup_pump_timed.exe" ]; then
  echo "Wine run skipped: no wine, or no $win32/bench/setup_pump_timed.exe"
  exit 0
fi
win32=$(cd "$win32" && pwd)
product="$win32/sample/product"
"$win32/host-pack/tools/pack/setup-pack" pack --setup "$win32/bench/setup_pump_timed.exe" \
  --main "$product/Morvelane.Exe" --file "$product/MORVELANE.HLP" --file "$product/Uninstal.exe" \
  --file "$product/MORVLIB1.DLL" --out "$work/timed" >/dev/null 2>&1
mv "$work/timed/setup_pump_timed.exe" "$work/timed/setup.exe"
state="$work/session"
sh "$root/tests/wine/wine-session.sh" start "$state" </dev/null >/dev/null
. "$root/tests/support/wine-helpers.sh"
SETUP_PUMP_REPORT=$(windows_path "$work/pump.txt")
export SETUP_PUMP_REPORT
began=$(date +%s.%N)
sh "$root/tests/e2e/e2e-case.sh" "$root/tests/wine/wine-session.sh" "$state" \
  "$win32/tests/robot/robot.exe" "$work/timed" "$product" "$root/tests/scenarios/final-no.scn" 0 \
  "$work/run" "installed:Program Files/MORVELANE" </dev/null >/dev/null || echo "the Wine run failed" >&2
ended=$(date +%s.%N)
sh "$root/tests/wine/wine-session.sh" stop "$state" </dev/null >/dev/null
awk -v whole="$(echo "$ended - $began" | bc)" '
  { value[$1] = $2 }
  END {
    printf "Wine, sample product (robot-driven, pinned): %.2f s for the case (cleaning and checks included)\n", whole
    printf "  working pages: %.3f s from the first to the last PumpMessages, %d calls, %.3f s inside (%.1f %%, %.2f us a call)\n",
           value["work_seconds"], value["pump_calls"], value["pump_seconds"],
           100 * value["pump_seconds"] / value["work_seconds"], 1e6 * value["pump_seconds"] / value["pump_calls"]
  }' "$work/pump.txt"
