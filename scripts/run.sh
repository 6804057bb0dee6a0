#!/usr/bin/env bash
# The main job: set up what is missing, build the Windows setup program and the Linux tools
# (both builds pack the sample product Morvelane), then install the sample end to end: under
# Wine when it is there (a private prefix on a private Xvfb display, played by the robot),
# otherwise in setup-sim. A host that runs no 32-bit programs installs the 64-bit build's
# setup under wine64 instead, when it can run that. It says where the installed files, the
# registry values and the screenshots are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs"
cmake --preset host >/dev/null && cmake --build --preset host -j "$jobs"
echo
echo "Windows build (setup program, tests): $root/build/win32"
echo "Linux build (tools, simulator, tests): $root/build/host"
echo "Packed sample product: $root/build/win32/sample-packed (Windows), $root/build/host/sample-packed (simulator)"

scenario="$root/tests/scenarios/typical.scn"

# install_under_wine ARCH: the sample of the build of that name (win32 or win64) in a prefix
# of the same architecture.
install_under_wine() {
  local arch=$1 build="$root/build/$1"
  local state="$build/run-session" work="$build/run-install"
  echo
  echo "Installing the sample under Wine, $arch ($scenario)"
  sh tests/wine/wine-session.sh start "$state" "$arch" </dev/null
  local status=0
  sh tests/e2e/e2e-case.sh tests/wine/wine-session.sh "$state" \
    "$build/tests/robot/robot.exe" "$build/sample-packed" \
    "$build/sample/product" "$scenario" 0 "$work" \
    "installed:Program Files/MORVELANE" \
    'uninstall:"C:\PROGRAM FILES\MORVELANE\UnInstal.Exe"' link:Morvelane.LNK launched \
    </dev/null || status=$?
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvelane'
  echo "Installed files: $state/prefix/drive_c/Program Files/MORVELANE"
  ls -l "$state/prefix/drive_c/Program Files/MORVELANE" "$state/prefix/drive_c/windows/help/MORVELANE.HLP" || true
  echo "Registry values ($key, in $state/prefix/system.reg):"
  sh tests/wine/wine-session.sh run "$state" reg query "$key" </dev/null 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *\(DisplayName\|UnInstallString\)/  \1/p' || true
  echo "Screenshot of the backdrop with the first page: $work/destination-page.png"
  sh tests/wine/wine-session.sh stop "$state" </dev/null >/dev/null
  return $status
}

install_in_simulator() {
  local work="$root/build/host/run-install"
  echo
  echo "Wine cannot run here: installing the sample in setup-sim ($scenario)"
  rm -rf "$work"
  mkdir -p "$work/c/Program Files" "$work/c/WINDOWS/HELP" "$work/c/WINDOWS/Start Menu/Programs" "$work/d"
  cp "$root/build/host/sample-packed/"* "$work/d/"
  # The values a Windows installation has: the program files and the Programs folder.
  cat >"$work/registry.txt" <<'EOF'
[HKEY_LOCAL_MACHINE\software\microsoft\windows\CurrentVersion]
"ProgramFilesDir"=sz:"C:\Program Files"
[HKEY_CURRENT_USER\Software\microsoft\windows\currentversion\explorer\Shell Folders]
"programs"=sz:"C:\WINDOWS\Start Menu\Programs"
EOF
  local status=0
  "$root/build/host/tools/sim/setup-sim" --setup 'D:\SETUP.EXE' --drive "C=$work/c" \
    --drive "D=$work/d" --registry "$work/registry.txt" --scenario "$scenario" \
    --transcript "$work/transcript.txt" || status=$?
  echo "Exit code: $status"
  echo "Installed files (drive C:): $work/c/Program Files/MORVELANE"
  ls -l "$work/c/Program Files/MORVELANE" "$work/c/WINDOWS/HELP" "$work/c/WINDOWS/Start Menu/Programs" || true
  echo "Registry values: $work/registry.txt"
  grep -E 'DisplayName|UnInstallString' "$work/registry.txt" || true
  echo "Transcript of the run: $work/transcript.txt"
  return $status
}

# The 64-bit build is made only when it is the one that can run.
if [ -f build/win32/sample-packed/setup.exe ] && sh tests/wine/wine-session.sh usable win32; then
  install_under_wine win32
elif sh tests/wine/wine-session.sh usable win64 &&
  cmake --preset win64 >/dev/null && cmake --build --preset win64 -j "$jobs"; then
  echo "Windows build, 64-bit (setup program under wine64): $root/build/win64"
  install_under_wine win64
else
  install_in_simulator
fi
