#!/usr/bin/env bash
# Checks the house rules on the C++ sources: the naming rule of .clang-tidy
# (readability-identifier-naming, over the host build's compile commands) and the layout of
# .clang-format.
#   scripts/lint.sh         report what breaks them, exit 1 if anything does
#   scripts/lint.sh --fix   rewrite the sources to follow them (names first, then layout)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
fix=false
[ "${1:-}" = --fix ] && fix=true

cmake --preset host >/dev/null && cmake --build --preset host >/dev/null || exit 1
# Windows' own declarations (platform/*.h) keep Windows' names, so they are not checked.
filter="^$root/(base|core|formats|lzh|pe|payload|pages|driver|uninstaller|tools|tests|bench|resources|sample|platform/sim)/"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/support/gtest/')
status=0
if $fix; then
  run-clang-tidy -p build/host -quiet -fix -header-filter="$filter" "$filter" >/dev/null
  # clang-tidy 14 turns the capture default of a lambda ([&]) into a renamed variable's name.
  python3 scripts/restore-captures.py
  clang-format -i "${sources[@]}"
else
  run-clang-tidy -p build/host -quiet -header-filter="$filter" "$filter" 2>/dev/null |
    grep 'warning:' && status=1
  clang-format --dry-run -Werror "${sources[@]}" || status=1
fi
exit $status
