#!/usr/bin/env bash
# Fuzzes the LZH codec: builds the fuzz preset's decoder harness and runs it.
#   tests/lzh/fuzz/run-fuzz.sh [SECONDS] [libFuzzer options...]
# SECONDS defaults to 60; further options go to libFuzzer (-jobs=4, -runs=100000, ...). The
# corpus and any crash go to build/fuzz/fuzz-work/lzh_fuzz; replay a crash with
# build/fuzz/tests/lzh/fuzz/lzh_fuzz CRASH_FILE.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
shift || true
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target lzh_fuzz
exec scripts/run-fuzzer.sh "$root/build/fuzz/tests/lzh/fuzz/lzh_fuzz" \
  "$root/build/fuzz/fuzz-work/lzh_fuzz" "$seconds" "$root/tests/lzh/fuzz/seeds" \
  -- -max_len=70000 "$@"
