#!/usr/bin/env bash
# Runs one libFuzzer harness of the fuzz build for a bounded time, as its test does:
#   scripts/run-fuzzer.sh FUZZER WORKDIR SECONDS [SEED_DIR...] [-- LIBFUZZER_OPTION...]
# The corpus grows in WORKDIR/corpus (kept from run to run), the seed folders are only read,
# and a crash, leak or sanitizer report is kept as WORKDIR/crash-* (or leak-*, timeout-*):
# replay it with FUZZER FILE. Further options go to libFuzzer, for example -jobs=4 or
# -runs=1000000. Exits 0 when the time ran out without a finding, non-zero after one.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 FUZZER WORKDIR SECONDS [SEED_DIR...] [-- LIBFUZZER_OPTION...]" >&2
  exit 2
fi
fuzzer=$(realpath "$1")  # the run works in WORKDIR: paths given relative stay right
work=$2
seconds=$3
shift 3
seeds=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  seeds+=("$(realpath "$1")")
  shift
done
[ $# -eq 0 ] || shift
mkdir -p "$work/corpus"
cd "$work"
exec "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" \
  "$@" corpus "${seeds[@]}"
