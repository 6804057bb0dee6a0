#!/bin/sh
# A private Wine session for the Windows build's tests: its own prefix, HOME and Xvfb display
# inside STATE_DIR, with one wineserver kept running between the test programs. ARCH is the
# build's: win32 (the default) makes a 32-bit prefix for 32-bit programs, win64 a 64-bit
# prefix run by wine64 for 64-bit programs (with "C:\Program Files" as their program files).
#
#   wine-session.sh start STATE_DIR [ARCH] [LOCALE]
#                                             fresh prefix, display and wineserver (boot ~10-20 s)
#   wine-session.sh run STATE_DIR EXE [ARGS]  run a Windows console program in the session;
#                                             its output is printed and its exit code returned
#   wine-session.sh stop STATE_DIR            end the wineserver and the Xvfb; files stay
#   wine-session.sh usable [ARCH]             exit 0 when this host can run a session of ARCH,
#                                             or say why not and exit 1
#
# LOCALE (such as de_DE, ru_RU or ja_JP) runs the session's programs in that locale: Wine takes
# the system's ANSI and OEM code pages from it (de_DE 1252, ru_RU 1251, ja_JP 932). The
# locale's UTF-8 form is built with localedef into STATE_DIR/locales, which LOCPATH names for
# every program of the session; the system's own locales stay as they are.
#
# The session keeps its architecture in STATE_DIR/arch and the Wine loader that runs its
# programs in STATE_DIR/wine. Several `run` may go at once (ctest -j): each is an ordinary
# client of the one wineserver. Wine and its server run pinned to one processor, which makes
# their round trips far cheaper.
set -eu

usage() {
  echo "usage: $0 start STATE_DIR [win32|win64] [LOCALE] | run STATE_DIR EXE [ARGS...] |" \
    "stop STATE_DIR | usable [win32|win64]" >&2
  exit 2
}

fail() {
  echo "wine-session: $*" >&2
  exit 1
}

check_arch() {
  case "$1" in
    win32 | win64) ;;
    *) echo "wine-session: unknown architecture '$1': give win32 or win64" >&2; usage ;;
  esac
}

# The Wine loader of the architecture, or nothing. Debian keeps the 32-bit one as
# /usr/lib/wine/wine and the 64-bit one as /usr/lib/wine/wine64 (its /usr/bin/wine runs
# whichever is there); elsewhere they are wine and wine64 on the PATH.
wine_loader() {
  name=wine
  [ "$1" = win32 ] || name=wine64
  if [ -x /usr/lib/wine/wine ] || [ -x /usr/lib/wine/wine64 ]; then
    [ ! -x "/usr/lib/wine/$name" ] || echo "/usr/lib/wine/$name"
  else
    command -v "$name" || true
  fi
}

# Wine of the architecture and Xvfb must be installed, and the host must run them. Some
# virtual machines run no 32-bit programs at all ("Exec format error"); with wine64 installed
# `wineserver` is the 64-bit server, so the 32-bit side is probed through its own loader and
# server.
usable() {
  bits=32 package=wine32
  [ "$1" = win32 ] || bits=64 package=wine64
  command -v wineserver >/dev/null || fail "Wine is not installed"
  loader=$(wine_loader "$1")
  [ -n "$loader" ] || fail "Wine's $bits-bit loader is not installed ($package)"
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  out=$("$loader" --version 2>&1) || fail "this host cannot run Wine's $bits-bit loader: $out"
  server=wineserver
  [ ! -x "/usr/lib/wine/wineserver$bits" ] || server=/usr/lib/wine/wineserver$bits
  out=$("$server" --version 2>&1) || fail "this host cannot run Wine's $bits-bit server: $out"
}

if [ "${1:-}" = usable ]; then
  [ $# -le 2 ] || usage
  arch=${2:-win32}
  check_arch "$arch"
  usable "$arch"
  exit 0
fi

[ $# -ge 2 ] || usage
command=$1
state=$2
shift 2
[ -n "$state" ] || usage
mkdir -p "$state"
state=$(cd "$state" && pwd)

# The processors this process may run on, one a line ("0-3,8" gives 0 1 2 3 8).
allowed_cpus() {
  sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' |
    while IFS=- read -r low high; do seq "$low" "${high:-$low}"; done
}

# One processor for the session: sessions on different displays get different ones.
session_cpu() {
  count=$(allowed_cpus | wc -l)
  allowed_cpus | sed -n "$(($1 % count + 1))p"
}

. "$(dirname "$0")/../support/wine-helpers.sh"

session_environment() {
  wine_environment "$state"
  unset WINELOADERNOEXEC 2>/dev/null || true
  cpu=$(cat "$state/cpu")
}

# Starts Xvfb on the first free display number from 90 on; leaves its number and pid.
start_display() {
  n=90
  while [ $n -lt 300 ]; do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$state/xvfb.log" 2>&1 &
      pid=$!
      waited=0
      while [ $waited -lt 100 ]; do
        if [ -e "/tmp/.X11-unix/X$n" ]; then
          echo "$n" >"$state/display"
          echo "$pid" >"$state/xvfb.pid"
          return 0
        fi
        kill -0 "$pid" 2>/dev/null || break  # lost the number to another starter: next one
        sleep 0.1
        waited=$((waited + 1))
      done
      kill "$pid" 2>/dev/null || true
    fi
    n=$((n + 1))
  done
  fail "no free X display number between 90 and 299 (see $state/xvfb.log)"
}

stop_display() {
  [ -f "$state/xvfb.pid" ] || return 0
  pid=$(cat "$state/xvfb.pid")
  # Only our own Xvfb: a pid that has been reused by another program is left alone.
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "Xvfb" ]; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$state/xvfb.pid"
}

# Builds the locale LOCALE.UTF-8 into STATE_DIR/locales and notes it in STATE_DIR/locale.
make_locale() {
  case "$1" in
    [a-z][a-z]_[A-Z][A-Z]) ;;
    *) fail "unknown locale '$1': give one such as de_DE, ru_RU or ja_JP" ;;
  esac
  command -v localedef >/dev/null || fail "localedef is not installed (package locales)"
  [ -f "/usr/share/i18n/locales/$1" ] || fail "no source of the locale $1 (package locales)"
  mkdir -p "$state/locales"
  # localedef exits 1 after mere warnings; the locale is usable once its LC_CTYPE is there.
  localedef -i "$1" -f UTF-8 "$state/locales/$1.UTF-8" >"$state/localedef.log" 2>&1 ||
    [ -f "$state/locales/$1.UTF-8/LC_CTYPE" ] ||
    fail "localedef could not build $1.UTF-8 (see $state/localedef.log)"
  echo "$1" >"$state/locale"
}

start() {
  [ $# -le 2 ] || usage
  arch=${1:-win32}
  check_arch "$arch"
  stop_session_quietly
  rm -rf "$state/prefix" "$state/locales" "$state/locale"
  mkdir -p "$state/home" "$state/prefix"
  [ $# -lt 2 ] || make_locale "$2"
  echo "$arch" >"$state/arch"
  loader=$(wine_loader "$arch")
  [ -n "$loader" ] || fail "no Wine loader for $arch (see '$0 usable $arch')"
  echo "$loader" >"$state/wine"
  start_display
  session_cpu "$(cat "$state/display")" >"$state/cpu"
  session_environment
  began=$(date +%s)
  # The server and the programs that wineboot leaves running must not hold the caller's output
  # open: a caller that reads it through a pipe (ctest) would wait for them forever.
  taskset -c "$cpu" wineserver -p </dev/null >"$state/wineserver.log" 2>&1 ||
    fail "wineserver did not start (see $state/wineserver.log)"
  timeout 240 taskset -c "$cpu" "$wine" wineboot -i </dev/null >"$state/wineboot.log" 2>&1 ||
    fail "wineboot -i failed (see $state/wineboot.log)"
  # Without a window manager every hidden or destroyed window would stall for 2 s.
  timeout 60 taskset -c "$cpu" "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    </dev/null >>"$state/wineboot.log" 2>&1 || fail "wine reg add failed (see $state/wineboot.log)"
  echo "wine-session: $arch prefix booted in $(($(date +%s) - began)) s on display $DISPLAY," \
    "cpu $cpu$([ ! -f "$state/locale" ] || echo ", locale $LANG")"
}

stop_session_quietly() {
  if [ -d "$state/prefix" ]; then
    WINEPREFIX="$state/prefix" wineserver -k 2>/dev/null || true
  fi
  stop_display
}

run() {
  [ $# -ge 1 ] || usage
  [ -f "$state/display" ] && [ -d "$state/prefix" ] && [ -f "$state/wine" ] ||
    fail "no session in $state: run '$0 start $state' first"
  session_environment
  # The program's output goes through a file of its own and is printed when it ends: a helper
  # that Wine starts on the way (explorer, services) keeps the file open, not the caller's pipe.
  output=$(mktemp "$state/run.XXXXXX")
  status=0
  taskset -c "$cpu" "$wine" "$@" </dev/null >"$output" 2>&1 || status=$?
  cat "$output"
  rm -f "$output"
  exit $status
}

case "$command" in
  start) start "$@" ;;
  run) run "$@" ;;
  stop)
    stop_session_quietly
    echo "wine-session: stopped"
    ;;
  *) usage ;;
esac
