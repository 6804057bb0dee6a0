#!/usr/bin/env bash
# Builds the LZH fuzz target with clang (libFuzzer + AddressSanitizer) and runs it.
#   tests/lzh/fuzz/run-fuzz.sh [SECONDS] [libFuzzer options...]
# The build goes to build/lzh-fuzz; crashes are written there too.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=$root/build/lzh-fuzz
seconds=${1:-60}
shift || true
mkdir -p "$out/corpus"
flags="-std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -I$root -I$out"
# The records need the profile's start values; an empty set suffices for the codec.
cat > "$out/profile_values.cpp" <<'CPP'
#include "core/setup_state.h"
InstallProfileRecord ProfileStartValues() { return {}; }
CPP
clang++ $flags -o "$out/lzh_fuzz" "$root/tests/lzh/fuzz/lzh_fuzz.cpp" \
  "$root/lzh/model.cpp" "$root/lzh/decoder.cpp" \
  "$root/lzh/decoder_fast.cpp" "$root/lzh/match_finder.cpp" \
  "$root/lzh/encoder.cpp" "$root/core/setup_state.cpp" "$out/profile_values.cpp"
cd "$out"
./lzh_fuzz -max_total_time="$seconds" -max_len=70000 -artifact_prefix="$out/" "$@" corpus
