#!/bin/sh
# What one PumpMessages with an empty queue costs under Wine, and one GetTickCount (what the
# unpacking page pays per byte with a pump interval), with Wine and its server pinned to
# processor 0 and unpinned: runs wine_pump.exe (bench/wine_pump.cpp) three times each.
#
#   bench/wine-pump.sh WINE_PUMP_EXE [CALLS [STATE_DIR]]
#
# WINE_PUMP_EXE comes from the Windows build (build/win32/bench/wine_pump.exe). Without
# STATE_DIR a private Wine session is booted in a temporary folder (tests/wine/wine-session.sh)
# and stopped at the end; with it, that session's prefix and display are used and left up.
# Each case starts its own wineserver, so that the server runs where its first client runs.
# PIN_CPU=N pins to processor N instead of 0 (for a machine whose processor 0 is busy).
set -eu
[ $# -ge 1 ] || { echo "usage: $0 WINE_PUMP_EXE [CALLS [STATE_DIR]]" >&2; exit 2; }
exe=$1
calls=${2:-200000}
root="$(cd "$(dirname "$0")/.." && pwd)"
session="$root/tests/wine/wine-session.sh"
. "$root/tests/support/wine-helpers.sh"

if [ $# -ge 3 ]; then
  state=$3
  own_session=""
else
  state=$(mktemp -d)
  own_session=yes
  sh "$session" start "$state" >/dev/null </dev/null 2>&1 || { echo "wine-pump: no Wine session" >&2; exit 1; }
fi

wine_environment "$state"

# measure LABEL COMMAND-PREFIX...: three runs, each with a fresh wineserver.
measure() {
  label=$1
  shift
  for run in 1 2 3; do
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    "$@" "$wine" "$exe" "$calls" </dev/null 2>/dev/null | tr -d '\r' |
      while IFS= read -r line; do printf '%-11s run %s: %s\n' "$label" "$run" "$line"; done
  done
}

measure "pinned:${PIN_CPU:-0}" taskset -c "${PIN_CPU:-0}"
measure unpinned env
wineserver -k 2>/dev/null || true
if [ -n "$own_session" ]; then
  sh "$session" stop "$state" >/dev/null 2>&1 || true
  rm -rf "$state"
fi
