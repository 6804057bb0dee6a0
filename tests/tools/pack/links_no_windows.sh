#!/bin/sh
# Fails when one of the given programs holds code of the Windows layer, real or simulated:
# the packer and profile-gen link only the pure libraries.
#   links_no_windows.sh PROGRAM...
status=0
for program in "$@"; do
  symbols=$(nm -C "$program" | grep -E ' (sim|winapi)::' | head -n 5)
  if [ -n "$symbols" ]; then
    echo "$program links the Windows layer, for example:"
    echo "$symbols"
    status=1
  fi
done
exit $status
