#!/usr/bin/env bash
# Times our LZH decoder against Debian's lhasa on the same stream, in one run:
#   bench/lzh_vs_lhasa.sh [BUILD_DIR] [RUNS] [CORPUS_CASE]
# BUILD_DIR is a host build with setup-pack (default build/host), RUNS the rounds (default 7),
# CORPUS_CASE the input (default big, ~24 MiB). The input is made by the corpus generator,
# encoded by setup-pack at the default level, and wrapped as the one member of a -lh1-
# archive for lhasa. Each round runs both, one after the other:
#   ours:  setup-pack lzh decode SIZE stream out   (one byte per ReadProc/WriteProc call)
#   lhasa: lha xqfw=DIR archive                    (extracts the member to a file)
# Both outputs are compared with the input; the report gives the best and the median time of
# each and the ratio of the best times.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/host}" && pwd)
runs=${2:-7}
name=${3:-big}
pack=$build/tools/pack/setup-pack
work=$build/lzh-vs-lhasa
corpus=$build/lzh-corpus
mkdir -p "$work" "$corpus"
command -v lha >/dev/null || { echo "lhasa (lha) is not installed" >&2; exit 1; }
[ -x "$pack" ] || { echo "no $pack: build setup-pack first" >&2; exit 1; }

input=$corpus/$name.bin
[ -f "$input" ] || python3 "$root/tests/lzh/corpus/make_inputs.py" "$corpus" "$name"
size=$(stat -c %s "$input")
"$pack" lzh encode "$input" "$work/stream.lzh"

# The archive: a level-0 header (method -lh1-, sizes, the CRC-16 of the original), the stream,
# and the 0 byte that ends the archive.
python3 - "$input" "$work/stream.lzh" "$work/archive.lzh" <<'PY'
import struct, sys
def crc16(data):
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
        table.append(c)
    c = 0
    for b in data:
        c = (c >> 8) ^ table[(c ^ b) & 0xFF]
    return c
original = open(sys.argv[1], 'rb').read()
stream = open(sys.argv[2], 'rb').read()
name = b'member.bin'
body = (b'-lh1-' + struct.pack('<III', len(stream), len(original), 0x58210000) +
        bytes([0x20, 0, len(name)]) + name + struct.pack('<H', crc16(original)))
open(sys.argv[3], 'wb').write(bytes([len(body), sum(body) & 0xFF]) + body + stream + b'\0')
PY

now() { date +%s.%N; }
ours=()
theirs=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/x" && mkdir -p "$work/x"
  t0=$(now); "$pack" lzh decode "$size" "$work/stream.lzh" "$work/ours.bin"; t1=$(now)
  lha xqfw="$work/x" "$work/archive.lzh"; t2=$(now)
  ours+=("$(echo "$t1 - $t0" | bc)")
  theirs+=("$(echo "$t2 - $t1" | bc)")
done
cmp "$work/ours.bin" "$input"
cmp "$work/x/member.bin" "$input"

stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "%.3f %.3f", v[1], v[int((NR+1)/2)]}'; }
read -r ours_best ours_median <<<"$(stats "${ours[@]}")"
read -r theirs_best theirs_median <<<"$(stats "${theirs[@]}")"
echo "input: $name, $size bytes; stream $(stat -c %s "$work/stream.lzh") bytes; $runs rounds"
echo "ours  (setup-pack lzh decode): best ${ours_best} s, median ${ours_median} s"
echo "lhasa (lha x, -lh1-):          best ${theirs_best} s, median ${theirs_median} s"
echo "outputs equal the input; lhasa / ours (best times): $(echo "scale=2; $theirs_best / $ours_best" | bc)x"
