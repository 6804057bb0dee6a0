# Shell helpers for the scripts that drive programs in a Wine session of
# tests/wine/wine-session.sh; sourced (POSIX sh), never run:
#   . "$root/tests/support/wine-helpers.sh"

# wine_environment STATE: exports the session's prefix, HOME, architecture (win32 unless the
# session says otherwise), display, locale (when the session has one: LANG, LC_ALL and the
# LOCPATH of its private locales) and Wine's quiet settings, and sets `wine` to the session's
# loader, for the wine commands that follow.
wine_environment() {
  WINEARCH=win32
  [ -f "$1/arch" ] && WINEARCH=$(cat "$1/arch")
  wine=wine
  [ -f "$1/wine" ] && wine=$(cat "$1/wine")
  export WINEPREFIX="$1/prefix" HOME="$1/home" WINEDEBUG=-all WINEARCH
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ -f "$1/locale" ]; then
    LOCPATH="$1/locales" LANG="$(cat "$1/locale").UTF-8"
    export LOCPATH LANG LC_ALL="$LANG"
  fi
  if [ -f "$1/display" ]; then
    DISPLAY=":$(cat "$1/display")"
    export DISPLAY
  fi
}

# windows_path PATH: the host path as the session shows it, on drive Z: (the host's root).
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# serve_robot_requests PID WORK HANDLER: while the process PID (the robot) runs, calls
# HANDLER NAME for each request WORK/NAME.request that the robot leaves (its `snapshot` steps)
# and then removes the request, which lets the robot go on.
serve_robot_requests() {
  while kill -0 "$1" 2>/dev/null; do
    for request in "$2"/*.request; do
      [ -e "$request" ] || continue
      "$3" "$(basename "$request" .request)"
      rm -f "$request"
    done
    sleep 0.1
  done
}
