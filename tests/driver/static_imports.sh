#!/bin/sh
# Holds setup.exe and UnInstal.Exe to their static imports: kernel32 and msvcrt, which Windows
# takes from the system folder (known DLLs), and nothing else. Every other DLL is delay-loaded
# after the entry point has limited the search to the system folder
# (platform/win32/system_dlls_only.cpp); a DLL in the import table would be resolved before
# that, and taken from the program's folder.
#
#   static_imports.sh OBJDUMP IMAGE...
set -eu
[ $# -ge 2 ] || { echo "usage: $0 OBJDUMP IMAGE..." >&2; exit 2; }
objdump=$1
shift

failures=0
for image in "$@"; do
  imports=$("$objdump" -p "$image" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr A-Z a-z | sort |
    tr '\n' ' ')
  if [ "$imports" = "kernel32.dll msvcrt.dll " ]; then
    echo "$(basename "$image"): imports $imports"
  else
    echo "FAIL: $(basename "$image") imports $imports(expected kernel32.dll msvcrt.dll only)" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
