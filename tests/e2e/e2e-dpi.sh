#!/bin/sh
# The backdrop at 150 % under Wine: setup.exe started from a medium mapped as D: in a private
# session (its own prefix and display), photographed once with LogPixels = 96 and once with
# LogPixels = 144 (HKEY_CURRENT_USER\Control Panel\Desktop, which Wine reads when its server
# starts), then the two pictures measured with ImageMagick:
#   - the banner title's bounding box (its pixels are the only ones with much red in the top
#     quarter: the gradient runs from blue to black) is about 1.5 times as wide and as high;
#   - the logo's bright parts, in the left half of the bottom rows (the notice lies to the
#     right), reach about 1.5 times as far left of the centre and are 1.5 times as high;
#   - the title is drawn sharp at its new size, not stretched: it has far fewer pixels of a
#     colour between the banner's, its shadow's and the gradient's than the 96-dpi title
#     enlarged by 150 % has.
#
#   e2e-dpi.sh SESSION STATE ARCH PACKED_DIR WORK
#
# SESSION is tests/wine/wine-session.sh; STATE the folder for the private session, ARCH its
# architecture (win32 or win64); PACKED_DIR holds setup.exe and its volumes.
set -eu
[ $# -eq 5 ] || { echo "usage: $0 SESSION STATE ARCH PACKED_DIR WORK" >&2; exit 2; }
session=$1 state=$2 arch=$3 packed=$4 work=$5

failures=0
fail() {
  echo "e2e-dpi: FAILED: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work/medium"
cp "$packed"/* "$work/medium/"
sh "$session" start "$state" "$arch" >"$work/session.log"
trap 'sh "$session" stop "$state" >>"$work/session.log" 2>&1 || true' EXIT
. "$(dirname "$0")/../support/wine-helpers.sh"
wine_environment "$state"
cpu=$(cat "$state/cpu")
ln -sfn "$work/medium" "$WINEPREFIX/dosdevices/d:"

wine_quiet() { taskset -c "$cpu" "$wine" "$@" </dev/null 2>/dev/null; }

# The bounding box "WxH+X+Y" of the pixels of the region GEOMETRY of SHOT whose red is above
# half; "0x0+..." when there is none.
red_box() {
  convert "$1" -crop "$2" +repage -channel R -separate +channel -threshold 50% -format '%@' info:
}
box_width() { echo "${1%%x*}"; }
box_height() { box=${1#*x} && echo "${box%%+*}"; }
box_left() { box=${1#*+} && echo "${box%%+*}"; }

# The number of pixels of the region GEOMETRY of SHOT (after the convert options that follow)
# that are neither the banner's yellow, nor black or blue with no red and green (the shadow
# and the gradient): the soft edge of the text.
in_between_pixels() {
  shot=$1 region=$2
  shift 2
  convert "$shot" -crop "$region" +repage "$@" \
    -fx '(r>0.98&&g>0.98&&b<0.02)||(r<0.02&&g<0.02)?0:1' -format '%[fx:round(mean*w*h)]' info:
}

screen_width=1024 screen_height=768
banner_region="${screen_width}x$((screen_height / 4))+0+0"
logo_region="$((screen_width / 2))x160+0+$((screen_height - 160))"

# photograph DPI: the backdrop at DPI dots per inch as WORK/backdrop-DPI.png. The program is
# photographed until the banner and the logo are there and two pictures in a row are the
# same (Wine may still be drawing), for 30 s at most; then the session's server is ended,
# which ends the program, so that the next server reads the next LogPixels.
photograph() {
  wine_quiet reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  wineserver -k 2>/dev/null || true
  taskset -c "$cpu" "$wine" 'D:\setup.exe' </dev/null >"$work/setup-$1.log" 2>&1 &
  setup_pid=$!
  shot="$work/backdrop-$1.png" previous="$work/previous-$1.png"
  rm -f "$shot" "$previous"
  until_time=$(($(date +%s) + 30))
  while [ "$(date +%s)" -lt "$until_time" ]; do
    sleep 0.5
    import -display "$DISPLAY" -window root "$shot" 2>/dev/null || continue
    if [ -f "$previous" ] && [ "$(box_width "$(red_box "$shot" "$banner_region")")" -gt 0 ] &&
      [ "$(box_width "$(red_box "$shot" "$logo_region")")" -gt 0 ] &&
      [ "$(compare -metric AE "$shot" "$previous" null: 2>&1 || true)" = 0 ]; then
      break
    fi
    cp "$shot" "$previous"
  done
  wineserver -k 2>/dev/null || true
  wait "$setup_pid" 2>/dev/null || true
  [ -f "$shot" ] || fail "no screenshot at $1 dpi"
}

# expect_scaled WHAT AT96 AT144: AT144 is 1.5 times AT96, give or take 10 %.
expect_scaled() {
  if [ "$2" -le 0 ] || [ $(($3 * 100)) -lt $(($2 * 135)) ] || [ $(($3 * 100)) -gt $(($2 * 165)) ]
  then
    fail "$1 is $2 pixels at 96 dpi and $3 at 144 dpi, not about 1.5 times as many"
  fi
}

photograph 96
photograph 144
if [ "$failures" -eq 0 ]; then
  normal="$work/backdrop-96.png" large="$work/backdrop-144.png"
  banner96=$(red_box "$normal" "$banner_region") banner144=$(red_box "$large" "$banner_region")
  logo96=$(red_box "$normal" "$logo_region") logo144=$(red_box "$large" "$logo_region")
  echo "e2e-dpi: banner $banner96 at 96 dpi, $banner144 at 144 dpi;" \
    "logo's left half $logo96 and $logo144"
  expect_scaled "the banner's width" "$(box_width "$banner96")" "$(box_width "$banner144")"
  expect_scaled "the banner's height" "$(box_height "$banner96")" "$(box_height "$banner144")"
  half=$((screen_width / 2))
  expect_scaled "the logo's reach left of the centre" "$((half - $(box_left "$logo96")))" \
    "$((half - $(box_left "$logo144")))"
  expect_scaled "the logo's height" "$(box_height "$logo96")" "$(box_height "$logo144")"
  sharp=$(in_between_pixels "$large" "$banner_region")
  stretched=$(in_between_pixels "$normal" "$banner_region" -resize 150% -crop "$banner_region" \
    +repage)
  echo "e2e-dpi: the title's in-between pixels: $sharp drawn at 144 dpi, $stretched stretched"
  [ $((sharp * 2)) -lt "$stretched" ] ||
    fail "the title at 144 dpi is as soft as a stretched one ($sharp against $stretched pixels)"
fi
[ "$failures" -eq 0 ] || exit 1
echo "e2e-dpi: passed"
