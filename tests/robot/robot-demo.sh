#!/bin/sh
# Plays a scenario with the robot against a program in the Wine session, photographs the
# screen whenever the robot asks (its `snapshot` steps), and checks the exit code.
#
#   robot-demo.sh SESSION STATE ROBOT PROGRAM SCENARIO EXPECTED WORK_DIR ARTIFACT_DIR
#
# SESSION is tests/wine/wine-session.sh and STATE its state folder (the session's display
# number is in STATE/display). A snapshot "NAME" becomes ARTIFACT_DIR/NAME.png; the picture
# must be the whole 1024 x 768 screen with the backdrop's gradient at (5, 300).
set -eu
[ $# -eq 8 ] || { echo "usage: $0 SESSION STATE ROBOT PROGRAM SCENARIO EXPECTED WORK_DIR ARTIFACT_DIR" >&2; exit 2; }
session=$1 state=$2 robot=$3 program=$4 scenario=$5 expected=$6 work=$7 artifacts=$8

fail() {
  echo "robot-demo: $*" >&2
  exit 1
}

. "$(dirname "$0")/../support/wine-helpers.sh"

# The pixel at (5, 300) of a picture, as convert gives it.
pixel_at_gradient() { convert "$1" -format '%[pixel:p{5,300}]' info: 2>/dev/null || true; }

is_gradient_row_300() {
  case "$1" in
    "srgb(0,0,155)" | "rgb(0,0,155)") return 0 ;;
    *) return 1 ;;
  esac
}

# Photographs the screen for the robot's snapshot NAME. The program has taken every message
# (the robot saw to it) but Wine may not have shown its last drawing yet: the shot is taken
# again until it shows the backdrop's gradient, for 10 s at most.
photograph() {
  until_time=$(($(date +%s) + 10))
  while :; do
    DISPLAY=$display import -window root "$artifacts/$1.png" ||
      echo "robot-demo: the screenshot $1 failed" >&2
    is_gradient_row_300 "$(pixel_at_gradient "$artifacts/$1.png")" ||
      [ "$(date +%s)" -ge "$until_time" ] && break
    sleep 0.25
  done
  photographed="$photographed $1"
}

mkdir -p "$work" "$artifacts"
rm -f "$work"/*.request "$work/robot.log"
display=":$(cat "$state/display")" || fail "no Wine session in $state"

"$session" run "$state" "$robot" --snapshot-dir "$(windows_path "$work")" \
  "$(windows_path "$scenario")" "$(windows_path "$program")" >"$work/robot.log" 2>&1 &
robot_pid=$!

photographed=""
serve_robot_requests "$robot_pid" "$work" photograph
status=0
wait "$robot_pid" || status=$?
cat "$work/robot.log"

for name in $photographed; do
  picture="$artifacts/$name.png"
  [ -s "$picture" ] || fail "no screenshot $picture"
  size=$(identify -format '%w x %h' "$picture")
  [ "$size" = "1024 x 768" ] || fail "$picture is $size, not the 1024 x 768 screen"
  # Row 300 of the profile's blue-to-black gradient: 255 - 300 / 3.
  pixel=$(pixel_at_gradient "$picture")
  is_gradient_row_300 "$pixel" ||
    fail "$picture shows $pixel at (5, 300), not the backdrop's srgb(0,0,155)"
  echo "robot-demo: screenshot $picture"
done
[ "$status" -eq "$expected" ] || fail "exit code $status, expected $expected"
echo "robot-demo: $(basename "$scenario") done, exit code $status"
