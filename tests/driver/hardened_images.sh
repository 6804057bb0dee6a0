#!/bin/sh
# Reads the protections of the Windows build's images from their headers (objdump; no
# program is run, so no Wine is needed): setup.exe and UnInstal.Exe as linked, and both as a
# product carries them, stamped by setup-pack (which rewrites their resources).
#
#   hardened_images.sh OBJDUMP BITS SETUP_PACK SETUP_EXE UNINSTALLER MAIN_EXE ICON WORK_DIR
#
# BITS is 32 or 64. Each image must carry, in its optional header's DllCharacteristics,
# DYNAMIC_BASE (ASLR), NX_COMPAT (DEP) and TERMINAL_SERVER_AWARE, and HIGH_ENTROPY_VA when
# 64-bit; hold a .reloc section, without which ASLR cannot move it; and import nothing of
# GCC's libssp (its guard is seeded through advapi32's CryptGenRandom; the programs seed
# their own from kernel32).
set -eu

[ $# -eq 8 ] || {
  echo "usage: $0 OBJDUMP BITS SETUP_PACK SETUP_EXE UNINSTALLER MAIN_EXE ICON WORK_DIR" >&2
  exit 2
}
objdump=$1 bits=$2 setup_pack=$3 setup_exe=$4 uninstaller=$5 main_exe=$6 icon=$7 work=$8

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check IMAGE: every protection above, each missing one named.
check() {
  image=$1
  headers=$("$objdump" -p "$image") || {
    fail "$image: objdump cannot read it"
    return
  }
  value=$(printf '%s\n' "$headers" | sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\)$/\1/p')
  if [ -z "$value" ]; then
    fail "$image: no DllCharacteristics in its optional header"
    return
  fi
  flags=$((0x$value))
  wanted="0x0040:DYNAMIC_BASE 0x0100:NX_COMPAT 0x8000:TERMINAL_SERVER_AWARE"
  [ "$bits" = 64 ] && wanted="$wanted 0x0020:HIGH_ENTROPY_VA"
  for flag in $wanted; do
    bit=${flag%%:*} name=${flag#*:}
    [ $((flags & bit)) -ne 0 ] || fail "$image: DllCharacteristics 0x$value lacks $name ($bit)"
  done
  "$objdump" -h "$image" | grep -q '[[:space:]]\.reloc[[:space:]]' ||
    fail "$image: no .reloc section, so ASLR cannot move it"
  if printf '%s\n' "$headers" | grep -q 'CryptGenRandom'; then
    fail "$image: imports CryptGenRandom: libssp's stack guard was linked, not the program's own"
  fi
  echo "$image: DllCharacteristics 0x$value"
}

check "$setup_exe"
check "$uninstaller"

# Both as stamped for another product, with the product's icon.
rm -rf "$work"
mkdir -p "$work"
"$setup_pack" pack --setup "$setup_exe" --main "$main_exe" --uninstaller --icon "$icon" \
  --out "$work/packed" >/dev/null
"$setup_pack" extract "$work/packed/$(basename "$setup_exe")" "$work/unpacked" >/dev/null
check "$work/packed/$(basename "$setup_exe")"
check "$work/unpacked/UnInstal.Exe"

[ "$failures" -eq 0 ] || {
  echo "$failures protection(s) missing" >&2
  exit 1
}
