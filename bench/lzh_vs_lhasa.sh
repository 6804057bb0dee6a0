#!/usr/bin/env bash
# Times our LZH decoder against Debian's lhasa on the same stream, in one run:
#   bench/lzh_vs_lhasa.sh [BUILD_DIR] [RUNS] [CORPUS_CASE]
# BUILD_DIR is a host build with setup-pack (default build/host), RUNS the rounds (default 7),
# CORPUS_CASE the input (default big, ~24 MiB). The input is made by the corpus generator,
# encoded by setup-pack at the default level, and wrapped as the one member of a -lh1-
# archive for lhasa. Each round runs both, one after the other:
#   ours:  setup-pack lzh decode SIZE stream out   (one byte per source/target call)
#   lhasa: lha xqfw=DIR archive                    (extracts the member to a file)
# Both outputs are compared with the input; the report gives the best, median and worst wall
# and processor times of each, and lhasa's processor time over ours: best against best, and
# round by round.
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

"$root/bench/lzh_wrap_lh1.py" "$input" "$work/stream.lzh" "$work/archive.lzh"

# Each run's wall time and processor time (user + system): on a shared machine the processor
# time varies less. Each round's ratio is taken too, as both ran one after the other.
TIMEFORMAT='%R %U %S'
timed() { { time "$@" >/dev/null; } 2>&1 | awk '{printf "%s %.3f", $1, $2 + $3}'; }
ours_wall=(); ours_cpu=(); theirs_wall=(); theirs_cpu=(); ratios=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/x" && mkdir -p "$work/x"
  read -r ow oc <<<"$(timed "$pack" lzh decode "$size" "$work/stream.lzh" "$work/ours.bin")"
  read -r tw tc <<<"$(timed lha xqfw="$work/x" "$work/archive.lzh")"
  ours_wall+=("$ow"); ours_cpu+=("$oc"); theirs_wall+=("$tw"); theirs_cpu+=("$tc")
  ratios+=("$(echo "scale=3; $tc / $oc" | bc)")
done
cmp "$work/ours.bin" "$input"
cmp "$work/x/member.bin" "$input"

stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "%.3f %.3f %.3f", v[1], v[int((NR+1)/2)], v[NR]}'; }
report() {
  local label=$1; shift
  read -r best median worst <<<"$(stats "$@")"
  echo "$label best $best s, median $median s, worst $worst s"
}
echo "input: $name, $size bytes; stream $(stat -c %s "$work/stream.lzh") bytes; $runs rounds"
report "ours  (setup-pack lzh decode) wall:" "${ours_wall[@]}"
report "ours                          cpu: " "${ours_cpu[@]}"
report "lhasa (lha x, -lh1-)          wall:" "${theirs_wall[@]}"
report "lhasa                         cpu: " "${theirs_cpu[@]}"
read -r ob _ _ <<<"$(stats "${ours_cpu[@]}")"
read -r tb _ _ <<<"$(stats "${theirs_cpu[@]}")"
read -r rlow rmedian rhigh <<<"$(stats "${ratios[@]}")"
echo "outputs equal the input; lhasa / ours, processor time: best against best $(echo "scale=2; $tb / $ob" | bc)x;" \
  "round by round: median ${rmedian}x, lowest ${rlow}x, highest ${rhigh}x"
