#!/usr/bin/env bash
# Counts the instructions our codec and lhasa execute on the same input, under callgrind:
#   bench/lzh_instructions.sh [BUILD_DIR] [MIB] [CORPUS_CASE]
# BUILD_DIR is a Release host build with setup-pack (default build/rel), MIB how much of the
# front of the input to take (default 3), CORPUS_CASE the input (default big). On a shared
# machine wall times drift by tens of percent within minutes; instruction counts do not, so
# they tell whether a change to the codec did less work. They are no speed: a mispredicted
# branch or a cache miss costs many instructions' time, and lhasa runs fewer, dearer ones.
# Reports instructions per input byte for encoding at both levels, for our decoding
# (setup-pack lzh decode, one byte per source/target call) and for lhasa extracting the
# same stream wrapped as -lh1-, and lhasa's count over ours.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/rel}" && pwd)
mib=${2:-3}
name=${3:-big}
pack=$build/tools/pack/setup-pack
work=$build/lzh-instructions
corpus=$build/lzh-corpus
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
command -v lha >/dev/null || { echo "lhasa (lha) is not installed" >&2; exit 1; }
[ -x "$pack" ] || { echo "no $pack: build setup-pack first" >&2; exit 1; }
mkdir -p "$work" "$corpus"

[ -f "$corpus/$name.bin" ] || python3 "$root/tests/lzh/corpus/make_inputs.py" "$corpus" "$name"
head -c $((mib * 1024 * 1024)) "$corpus/$name.bin" >"$work/input.bin"
size=$(stat -c %s "$work/input.bin")

# The instructions one command executes, itself and all it calls.
count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            awk '/Collected :/ {print $4}'; }
per_byte() { echo "scale=1; $1 / $size" | bc; }

encode=$(count "$pack" lzh encode "$work/input.bin" "$work/stream.lzh")
encode_best=$(count "$pack" lzh encode --best "$work/input.bin" "$work/best.lzh")
decode=$(count "$pack" lzh decode "$size" "$work/stream.lzh" "$work/ours.bin")
cmp <(head -c "$size" "$work/ours.bin") "$work/input.bin"
"$root/bench/lzh_wrap_lh1.py" "$work/input.bin" "$work/stream.lzh" "$work/archive.lzh"
rm -rf "$work/x" && mkdir -p "$work/x"
lhasa=$(count lha xqfw="$work/x" "$work/archive.lzh")
cmp "$work/x/member.bin" "$work/input.bin"

echo "input: the first $size bytes of $name; stream $(stat -c %s "$work/stream.lzh") bytes," \
  "--best $(stat -c %s "$work/best.lzh") bytes"
echo "encode (default)  $(per_byte "$encode") instructions per byte"
echo "encode --best     $(per_byte "$encode_best") instructions per byte"
echo "decode (ours)     $(per_byte "$decode") instructions per byte"
echo "decode (lhasa)    $(per_byte "$lhasa") instructions per byte"
echo "outputs equal the input; lhasa / ours, instructions: $(echo "scale=2; $lhasa / $decode" | bc)x"
