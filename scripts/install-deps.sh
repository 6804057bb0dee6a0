#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine, when it is missing.
# Runs apt-get as root, or through sudo for another user.
set -euo pipefail

packages=(cmake g++ make ninja-build libcli11-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32 xvfb
          xdotool imagemagick lhasa fonts-wine fonts-liberation python3)
# The 64-bit Windows build and wine64, which runs its tests where 32-bit programs cannot run.
packages+=(g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine64)
# clang and its libFuzzer runtime, for the fuzz preset; clang-tidy and clang-format for the
# house rules that scripts/lint.sh checks.
packages+=(clang libclang-rt-dev clang-tidy clang-format)
# mtools and xorriso write the floppy images and the CD image of `Disks = images`; the tests
# put the volumes onto freshly formatted images with them, to prove that they fit.
packages+=(mtools xorriso)
# osslsigncode and openssl sign the test products under a certificate made at test time;
# xmllint reads the stamped manifests.
packages+=(osslsigncode openssl libxml2-utils)
# The sources of the de_DE, ru_RU and ja_JP locales, which the Wine tests build with localedef
# into a folder of their own (Wine takes the system's code page from the locale), and iconv
# for what Wine's console programs print in the locale's OEM code page.
packages+=(locales libc-bin)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
# wine32 is an i386 package; the tests make their 32-bit prefixes with WINEARCH=win32.
$sudo dpkg --add-architecture i386
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
