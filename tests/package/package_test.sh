#!/usr/bin/env bash
# The toolkit's Debian package installed into a scratch root (dpkg -x) and used from there,
# outside the source tree: it holds what it must and depends on mtools and xorriso; a project
# written by its setup-pack names no Setup and takes the installed setup.exe; the product packs
# onto disk folders, verifies, and installs from disk 1 in the installed setup-sim.
#   tests/package/package_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package test: $*" >&2
  exit 1
}

dpkg -x "$deb" "$scratch/root"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in mtools xorriso; do
  [[ ",$depends," == *", $needed,"* || ",$depends," == *",$needed,"* ]] ||
    fail "Depends lacks $needed: $depends"
done
usr=$scratch/root/usr
for file in bin/setup-pack bin/setup-sim share/setup-toolkit/setup.exe \
  share/setup-toolkit/UnInstal.Exe share/man/man1/setup-pack.1.gz share/man/man1/setup-sim.1.gz \
  share/doc/setup-toolkit/README.md share/setup-toolkit/scenarios/typical.scn; do
  [ -f "$usr/$file" ] || fail "missing /usr/$file"
done
man -l "$usr/share/man/man1/setup-pack.1.gz" 2>&1 | grep -q "setup-pack - pack" ||
  fail "the setup-pack man page does not read"

pack=$usr/bin/setup-pack
project=$scratch/mines
mkdir -p "$project/bin"
cd "$project"
head -c 300000 /dev/urandom >bin/MINES.EXE
head -c 50000 /dev/zero >bin/HELP.HLP
"$pack" new mines.ini --name "Pebblefield Mines" --company "Harrowgate Games" \
  --main bin/MINES.EXE >/dev/null
grep -q "^# Setup = " mines.ini || fail "the new project names a Setup of its own"
sed -i 's|^# File = bin/HELP.HLP|File = bin/HELP.HLP|;
        s|^VolumeSize = .*|VolumeSize = 2.88M\nDisks = folders|' mines.ini
"$pack" build mines.ini >build.txt 2>&1 || fail "build failed: $(cat build.txt)"
grep -q "DISK1: setup.exe" build.txt || fail "the summary lists no disk: $(cat build.txt)"
"$pack" verify dist/setup.exe >/dev/null || fail "verify failed"
"$pack" list dist/setup.exe | grep -q UnInstal.Exe || fail "the installed uninstaller is not carried"
cmp -s <(head -c 2 dist/setup.exe) <(printf MZ) || fail "dist/setup.exe is no program"

mkdir -p "c/Program Files" c/WINDOWS/HELP
# The installed typical scenario, with this product's last box.
sed 's|^box "Morvelane has been successfully installed."|box "Pebblefield Mines has been successfully installed."|' \
  "$usr/share/setup-toolkit/scenarios/typical.scn" >typical.scn
"$usr/bin/setup-sim" --setup 'D:\setup.exe' --drive C="$project/c" --drive D="$project/dist/DISK1" \
  --registry "$project/registry.txt" \
  --scenario typical.scn --transcript run.txt \
  >/dev/null 2>&1 || fail "the installed setup-sim did not install from DISK1: $(cat run.txt)"
# The main program is installed under the profile's MainExeName, the uninstaller beside it.
find c -type f -exec cmp -s {} bin/MINES.EXE \; -print | grep -q . ||
  fail "the main program is not installed"
find c -name UnInstal.Exe | grep -q . || fail "the uninstaller is not installed"
echo "package test: passed ($deb)"
