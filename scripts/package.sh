#!/usr/bin/env bash
# Builds both sides (the Linux tools with the host preset, setup.exe and UnInstal.Exe with the
# win32 preset) and writes the toolkit's Debian package, then tests it from a scratch root
# (tests/package/package_test.sh):
#   scripts/package.sh [OUTDIR]      the package goes to OUTDIR (build/package by default)
# The package holds setup-pack and setup-sim in /usr/bin, setup.exe, UnInstal.Exe and the
# sample scenarios in /usr/share/setup-toolkit, a man page for each tool and the README; it
# depends on mtools and xorriso, which build's disk images need.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-build/package}")
jobs=${SETUP_PACKAGE_JOBS:-4}
bash scripts/install-deps.sh

cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs" --target setup-pack setup-sim
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs" --target setup uninstaller

name=setup-toolkit
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
chmod 755 "$stage"
trap 'rm -rf "$stage"' EXIT
share=$stage/usr/share

install -D -m 755 -s build/host/tools/pack/setup-pack "$stage/usr/bin/setup-pack"
install -D -m 755 -s build/host/tools/sim/setup-sim "$stage/usr/bin/setup-sim"
install -D -m 644 build/win32/driver/setup.exe "$share/$name/setup.exe"
install -D -m 644 build/win32/uninstaller/UnInstal.Exe "$share/$name/UnInstal.Exe"
install -d "$share/$name/scenarios"
install -m 644 tests/scenarios/*.scn "$share/$name/scenarios/"
for page in setup-pack setup-sim; do
  install -D -m 644 "scripts/man/$page.1" "$share/man/man1/$page.1"
  gzip -9n "$share/man/man1/$page.1"
done
install -D -m 644 README.md "$share/doc/$name/README.md"

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: $arch
Maintainer: Setup toolkit maintainers <setup-toolkit@localhost>
Depends: libc6, libstdc++6, libgcc-s1, mtools, xorriso
Recommends: osslsigncode
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Section: devel
Priority: optional
Description: single-file setup programs for classic 32-bit Windows software
 setup-pack packs a product into compressed volumes and a stamped copy of the
 toolkit's setup.exe, signs it, lays it out on floppy or CD images, and lists,
 verifies and extracts packed setups; setup-sim runs the setup program's logic
 in a simulated Windows.
CONTROL

mkdir -p "$out"
deb=$out/${name}_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "wrote $deb ($(stat -c %s "$deb") bytes)"
bash "$root/tests/package/package_test.sh" "$deb"
