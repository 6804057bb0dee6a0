#!/usr/bin/env bash
# The main job: set up what is missing, build the Windows setup program and the Linux tools,
# and say where the results are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs"
cmake --preset host >/dev/null && cmake --build --preset host -j "$jobs"
echo
echo "Windows build (setup program, tests): $(pwd)/build/win32"
echo "Linux build (tools, simulator, tests): $(pwd)/build/host"
