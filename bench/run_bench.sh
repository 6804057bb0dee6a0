#!/usr/bin/env bash
# Figures of the whole setup run:
#  1. run_bench: the unattended run of a 100 MB product in setup-sim against cp of its volumes;
#  2. setup-sim's peak memory (maximum resident set size) for a 10 MB and a 100 MB product:
#     it must not grow with the product's size; and for the 100 MB product, side by side in
#     three rounds, the unattended setup-sim run against `setup-pack lzh decode` of its stream
#     to a file (the run should take at most 1.5 times as long);
#  3. under Wine, when it is there, Wine pinned to one processor: the typical run of the
#     sample product, then products of 3, 6 and 16 MB (tests/support/make_product.cpp), each
#     installed by the robot with the timed setup program (every PumpMessages call and the
#     decoding timed) with PumpInterval 0 and with 10, side by side: the seconds of each
#     install, how many times faster 10 is, and the share of the decoding spent inside
#     PumpMessages.
#
#   bench/run_bench.sh [HOST_BUILD [WIN32_BUILD]]     (build/host and build/win32 by default;
#                                                     a Release host build gives fair times)
# WINE_SIZES="3 6 16" chooses the products' sizes in megabytes; WINE_SIZES= skips them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=$(cd "${1:-$root/build/host}" && pwd)
win32=${2:-$root/build/win32}
sizes=${WINE_SIZES-3 6 16}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load at the start: $(uptime)"

"$host/bench/run_bench"

printf 'on "Destination Directory"\nclick 1\non "Program Group"\nclick 1\nbox "Morvelane has been" no\n' \
  >"$work/unattended.scn"

# compare_with_decoding PACKED DISK SIZE: three rounds, each the unattended run of PACKED onto
# a fresh DISK and then `setup-pack lzh decode` of its stream (SIZE bytes) to a file; every
# round's seconds and ratio, and the ratio of the best of each (on a shared machine the best
# is the least disturbed).
compare_with_decoding() {
  best_run="" best_decode=""
  for round in 1 2 3; do
    rm -rf "$2" && mkdir -p "$2/Program Files" "$2/WINDOWS/HELP"
    /usr/bin/time -f "%e" -o "$work/run-time" "$host/tools/sim/setup-sim" --setup 'D:\SETUP.EXE' \
      --drive "C=$2" --drive "D=$1" --scenario "$work/unattended.scn"
    /usr/bin/time -f "%e" -o "$work/decode-time" "$host/tools/pack/setup-pack" lzh decode "$3" \
      "$1/Morvelane.001" "$work/decoded"
    rm -f "$work/decoded"
    run=$(cat "$work/run-time") decode=$(cat "$work/decode-time")
    echo "  round $round: setup-sim run $run s, setup-pack lzh decode $decode s," \
      "ratio $(echo "scale=2; $run / $decode" | bc)"
    if [ -z "$best_run" ] || [ "$(echo "$run < $best_run" | bc)" = 1 ]; then best_run=$run; fi
    if [ -z "$best_decode" ] || [ "$(echo "$decode < $best_decode" | bc)" = 1 ]; then
      best_decode=$decode
    fi
  done
  echo "  best of three: the whole run takes $(echo "scale=2; $best_run / $best_decode" | bc)" \
    "times as long as decoding its stream alone"
}
for mb in 10 100; do
  "$host/bench/run_bench" pack "$work/p$mb" "$mb"
  mkdir -p "$work/c$mb/Program Files" "$work/c$mb/WINDOWS/HELP"
  /usr/bin/time -f "%M %e" -o "$work/time$mb" "$host/tools/sim/setup-sim" --setup 'D:\SETUP.EXE' \
    --drive "C=$work/c$mb" --drive "D=$work/p$mb/packed" --scenario "$work/unattended.scn"
  read -r kb seconds <"$work/time$mb"
  echo "setup-sim, $mb MB product: max RSS $kb KB, $seconds s"
  [ "$mb" = 100 ] && compare_with_decoding "$work/p$mb/packed" "$work/c$mb" $((mb * 1000000))
  rm -rf "$work/p$mb" "$work/c$mb"
done

if ! command -v wine >/dev/null || [ ! -f "$win32/bench/setup_pump_timed.exe" ]; then
  echo "Wine runs skipped: no wine, or no $win32/bench/setup_pump_timed.exe"
  exit 0
fi
win32=$(cd "$win32" && pwd)
state="$work/session"
sh "$root/tests/wine/wine-session.sh" start "$state" </dev/null >/dev/null
. "$root/tests/support/wine-helpers.sh"
SETUP_PUMP_REPORT=$(windows_path "$work/pump.txt")
export SETUP_PUMP_REPORT

# pack NAME TIMED_EXE PRODUCT_DIR: the product packed with one of the timed setup programs into
# $work/NAME, the setup program named setup.exe.
pack() {
  "$win32/host-pack/tools/pack/setup-pack" pack --setup "$win32/bench/$2" --main "$3/Morvelane.Exe" \
    --file "$3/MORVELANE.HLP" --file "$3/Uninstal.exe" --file "$3/MORVLIB1.DLL" \
    --out "$work/$1" >/dev/null 2>&1
  mv "$work/$1/$2" "$work/$1/setup.exe"
}

# install NAME PRODUCT_DIR LABEL: the robot's typical run of $work/NAME, the files checked
# against PRODUCT_DIR; sets `seconds` to the case's seconds (cleaning and checks included) and
# prints them with the timed program's figures after LABEL.
install() {
  rm -f "$work/pump.txt"
  began=$(date +%s.%N)
  sh "$root/tests/e2e/e2e-case.sh" "$root/tests/wine/wine-session.sh" "$state" \
    "$win32/tests/robot/robot.exe" "$work/$1" "$2" "$root/tests/scenarios/final-no.scn" 0 \
    "$work/run-$1" timeout:1800 "installed:Program Files/MORVELANE" </dev/null >/dev/null ||
    echo "the Wine run of $1 failed (see $work/run-$1/robot.log)" >&2
  ended=$(date +%s.%N)
  seconds=$(echo "$ended - $began" | bc)
  awk -v whole="$seconds" -v label="$3" '
    { value[$1] = $2 }
    END {
      printf "  %-18s %7.2f s for the case; working pages %7.2f s, %8d calls, %.2f us a call;",
             label, whole, value["work_seconds"], value["pump_calls"],
             1e6 * value["pump_seconds"] / value["pump_calls"]
      printf " decoding %7.2f s, %5.1f %% of it in PumpMessages (%d calls)\n",
             value["unpack_seconds"], 100 * value["unpack_pump_seconds"] / value["unpack_seconds"],
             value["unpack_pump_calls"]
    }' "$work/pump.txt"
}

product="$win32/sample/product"
pack sample setup_pump_timed.exe "$product"
echo "Wine, robot-driven, pinned to one processor:"
echo "sample product ($(stat -c %s "$work/sample/Morvelane.001") bytes packed):"
install sample "$product" "PumpInterval 0:"
for mb in $sizes; do
  mkdir -p "$work/product$mb"
  "$win32/host-tools/make-product" "$work/product$mb" "$mb"
  pack "every$mb" setup_pump_timed.exe "$work/product$mb"
  pack "interval$mb" setup_pump_timed_interval.exe "$work/product$mb"
  echo "$mb MB product ($(stat -c %s "$work/every$mb/Morvelane.001") bytes packed):"
  install "every$mb" "$work/product$mb" "PumpInterval 0:"
  every=$seconds
  install "interval$mb" "$work/product$mb" "PumpInterval 10:"
  echo "  PumpInterval 10 installs $(echo "scale=1; $every / $seconds" | bc) times faster"
  rm -rf "$work/product$mb" "$work/every$mb" "$work/interval$mb" "$work/run-every$mb" \
    "$work/run-interval$mb"
done
sh "$root/tests/wine/wine-session.sh" stop "$state" </dev/null >/dev/null
echo "load at the end: $(uptime)"
