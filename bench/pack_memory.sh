#!/usr/bin/env bash
# Peak memory (maximum resident set size) of setup-pack pack and extract for a 10 MB and a
# 100 MB product: it must not grow with the product's size.
#   bench/pack_memory.sh [BUILD_DIR]      (default build/host)
set -euo pipefail
build=${1:-build/host}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for mb in 10 100; do
  "$build/bench/pack_bench" make-product "$work/in$mb" "$mb"
  files=()
  for f in "$work/in$mb"/FILE*.DAT; do files+=(--file "$f"); done
  /usr/bin/time -f "%M %e" -o "$work/pack.time" "$build/tools/pack/setup-pack" pack \
    --setup "$work/in$mb/SETUP.EXE" --main "$work/in$mb/MAIN.EXE" "${files[@]}" \
    --out "$work/out$mb" >/dev/null 2>&1
  /usr/bin/time -f "%M %e" -o "$work/extract.time" "$build/tools/pack/setup-pack" extract \
    "$work/out$mb/SETUP.EXE" "$work/extracted$mb" >/dev/null
  read -r pack_kb pack_s <"$work/pack.time"
  read -r extract_kb extract_s <"$work/extract.time"
  echo "$mb MB product: pack max RSS ${pack_kb} KB (${pack_s} s), extract max RSS ${extract_kb} KB (${extract_s} s)"
  rm -rf "$work/in$mb" "$work/out$mb" "$work/extracted$mb"
done
