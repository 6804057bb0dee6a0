#!/bin/sh
# Runs a command and passes when it exits with the expected code.
#   expect-exit.sh CODE COMMAND [ARGS...]
expected=$1
shift
status=0
"$@" || status=$?
[ "$status" -eq "$expected" ] && exit 0
echo "expect-exit: '$*' exited with $status, expected $expected" >&2
exit 1
