#!/usr/bin/env bash
# Builds the LZH fuzz target (lzh_fuzz.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, from the codec's sources alone, and runs it:
#   tests/lzh/fuzz/run-fuzz.sh [SECONDS] [libFuzzer options...]
# SECONDS is how long to fuzz (default 60); further options go to libFuzzer, for example
# -jobs=4 or -runs=100000. The build, the growing corpus and any crash go to build/lzh-fuzz;
# run ./build/lzh-fuzz/lzh_fuzz CRASH_FILE to replay a crash.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=$root/build/lzh-fuzz
seconds=${1:-60}
shift || true
mkdir -p "$out/corpus"
flags="-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -I$root"
clang++ $flags -o "$out/lzh_fuzz" "$root/tests/lzh/fuzz/lzh_fuzz.cpp" "$root"/lzh/*.cpp
cd "$out"
./lzh_fuzz -max_total_time="$seconds" -max_len=70000 -artifact_prefix="$out/" "$@" corpus
