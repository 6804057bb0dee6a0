#!/bin/sh
# One end-to-end case under Wine: the packed setup program on a medium mapped as drive D:,
# played by the robot through a scenario, then the outcome checked in the session's prefix.
#
#   e2e-case.sh SESSION STATE ROBOT PACKED_DIR PRODUCT_DIR SCENARIO EXPECTED WORK CHECK...
#
# Arguments before the checks prepare the run: without:NAME leaves NAME off the medium (a
# snapshot step "insert-NAME" of the scenario puts it on: a disk inserted while the program
# asks for it); truncate:NAME cuts NAME on the medium to half its size, shorten:NAME:N cuts N
# bytes off its end, spoil:NAME changes the 64 bytes in its middle; regdir:DIR remembers DIR as
# "RegDir" (an empty DIR gives an empty value); earlier:DIR puts the main program of an
# earlier install, a Morvelane.Exe of known text, into DIR (a path below drive_c);
# remove-with:SCENARIO:EXIT runs the installed uninstaller (C:\Program Files\MORVELANE\
# UnInstal.Exe) after the install, played by the robot through SCENARIO, which must end with
# EXIT, and waits until the copy that it starts to remove its file and folder has ended;
# userfile:PATH writes one file of the user's own at PATH below drive_c before that, and
# readonly:PATH makes the file at PATH read-only; again-with:SCENARIO:EXIT then puts back a
# copy of the uninstaller kept from before its run and plays SCENARIO against it;
# plant-old-copies writes a file of known text at each name the uninstaller's copy once had in
# the temporary folder (UnInstal-<process id>.Exe, for the process ids Wine gives: multiples of
# 4 from 32, reused).
# timeout:SECONDS gives each step of the scenario that long (the robot's 20 s otherwise).
# plant:DLL:NAMES puts copies of the marker DLL DLL (tests/e2e/marker_dll.cpp), one for each
# of the comma-separated NAMES as NAME.dll, beside setup.exe on the medium, into the product's
# folder (made before the run) and into the temporary folder, and runs the robot, the setup
# program and the uninstaller with Wine preferring a native DLL of each name ("NAMES=n,b"),
# as Windows would take one from those folders for a name outside its known DLLs.
# SESSION is tests/wine/wine-session.sh and STATE its state folder; PACKED_DIR holds setup.exe
# and its volumes, PRODUCT_DIR the product's own files and, for a product other than the
# sample, its description product.env (see the sample's values below). Before the run the traces of earlier
# cases are removed from the prefix (the destinations, the help file, the links, the registry
# keys); the cases of one session therefore run one at a time. A snapshot "NAME" step of the
# scenario becomes WORK/NAME.png. Each CHECK is one word and its arguments after a colon:
#   installed:DIR       the product's files in DIR (a path below drive_c) and the help file
#   absent:PATH         nothing at PATH below drive_c
#   kept:DIR            DIR still holds the earlier install's main program, unchanged
#   uninstall:DATA      "UnInstallString" is DATA, and "DisplayName" is the product's name
#   unregistered        no uninstall key for the product
#   link:NAME           the Programs folder holds NAME, a shortcut to the main program
#   nolink              the Programs folder holds no shortcut of the product
#   launched            the setup program left a program running, and the product's window
#                       came up (it is then closed)
#   notlaunched         the setup program left no program running, and no window of the
#                       product came up
#   said:TEXT           a message box that the robot answered held TEXT
#   page:TEXT           a page that an `on` step found held TEXT in the robot's line for it,
#                       'page "CAPTION" ID="TEXT"...' (its edit fields and static texts)
#   logo:SHOT:BMP       the screenshot SHOT shows the bitmap BMP where the backdrop puts its
#                       logo (204 x 66 pixels, centred, 72 pixels above the bottom)
#   present:PATH        something at PATH below drive_c
#   nolinkfile:NAME     the Programs folder holds no NAME
#   private-copy        the temporary folder holds one new folder UnInstal-<16 hex digits>,
#                       which holds nothing but the uninstaller's copy (UnInstal.Exe, the
#                       same as the installed one), and no other UnInstal-* entry
#   restart-delete      that copy and then its folder are left to be deleted at the next start
#   planted-intact      each file of plant-old-copies is still there, unchanged
#   nomarker            no program loaded a DLL that plant: put down (no NAME.dll.loaded)
set -eu
[ $# -ge 8 ] || { echo "usage: $0 SESSION STATE ROBOT PACKED_DIR PRODUCT_DIR SCENARIO EXPECTED WORK CHECK..." >&2; exit 2; }
session=$1 state=$2 robot=$3 packed=$4 product=$5 scenario=$6 expected=$7 work=$8
shift 8

failures=0
fail() {
  echo "e2e: FAILED: $*" >&2
  failures=$((failures + 1))
}

[ -d "$state/prefix" ] && [ -f "$state/display" ] && [ -f "$state/wine" ] ||
  { echo "e2e: no Wine session in $state" >&2; exit 1; }
. "$(dirname "$0")/../support/wine-helpers.sh"
# The session's architecture and loader: a 64-bit robot and setup run in a 64-bit prefix.
wine_environment "$state"
cpu=$(cat "$state/cpu")
drive_c="$WINEPREFIX/drive_c"

# The product as the checks know it: its name, main program, the files it carries into the
# destination and into the help folder, the joined archive, and the folders and shortcuts
# that its runs may leave behind (below drive_c, in the Programs folder).
product_name=Morvelane
main_exe=Morvelane.Exe
carried="Uninstal.exe MORVLIB1.DLL"
help_files=MORVELANE.HLP
joined_archive=Morvelane._QL
product_folder="Program Files/MORVELANE"
product_links="Morvelane.LNK Tools.LNK .LNK"
if [ -f "$product/product.env" ]; then . "$product/product.env"; fi
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_name"

wine_quiet() { taskset -c "$cpu" "$wine" "$@" </dev/null 2>/dev/null; }

# The data of a registry value as `wine reg query` prints it, or nothing: in UTF-8, converted
# from the system's OEM code page in which Wine's console programs write (850 in de_DE, 866 in
# ru_RU, 932 in ja_JP), so that names in the product's script compare with the checks' own.
reg_value() {
  wine_quiet reg query "$1" /v "$2" | from_console | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

oem_code_page=$(wine_quiet reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' \
  /v OEMCP | tr -d '\r' | sed -n 's/^ *OEMCP *REG_SZ *\([0-9][0-9]*\)$/\1/p')
from_console() {
  if [ -n "$oem_code_page" ]; then iconv -c -f "CP$oem_code_page" -t UTF-8; else cat; fi
}

pending_deletes() {
  wine_quiet reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations
}

# The entries of the pending list that lie in the private folder NAME, in their order, each
# from NAME on: "NAME\UnInstal.Exe NAME" when the copy asked for both.
pending_copy_deletes() {
  pending_deletes | tr -d '\r' | grep -oE "$1(\\\\[A-Za-z.]+)?" | tr '\n' ' ' |
    sed 's/ $//'
}

# The temporary folder that Wine gives the session's programs, as a host path.
temp_folder() {
  folder=$(wine_quiet cmd /c 'echo %TEMP%' | tr -d '\r')
  [ -n "$folder" ] && wine_quiet winepath -u "$folder"
}

planted_text="planted at the copy's old name"
plant_old_copies() {
  id=32
  while [ $id -le 4096 ]; do
    printf '%s' "$planted_text" >"$temp/UnInstal-$id.Exe"
    id=$((id + 4))
  done
}

# The private folder of the uninstaller's copy: the one entry UnInstal-<16 hex digits> in the
# temporary folder (nothing when there is none).
private_folder() {
  find "$temp" -mindepth 1 -maxdepth 1 -type d -name 'UnInstal-*' |
    grep -E '/UnInstal-[0-9A-F]{16}$' || true
}

programs_folder() {
  folder=$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Programs)
  [ -n "$folder" ] && wine_quiet winepath -u "$folder"
}

product_windows() { xdotool search --name "^$product_name\$" 2>/dev/null || true; }

clean_prefix() {
  for dir in "$product_folder" "Program Files/MORVELANE" "Program Files/Morvelane" NEWDIR NEW \
    MORVDIR TOOLS; do
    rm -rf "${drive_c:?}/$dir"
  done
  for name in $help_files; do rm -f "$drive_c/windows/help/$name"; done
  rm -rf "$drive_c"/users/*/Temp/UnInstal-* "$drive_c"/users/*/AppData/Local/Temp/UnInstal-*
  for dir in "$drive_c" "$drive_c/Program Files"; do  # destinations at a root
    for name in "$main_exe" $carried "$joined_archive"; do rm -f "$dir/$name"; done
  done
  links=$(programs_folder || true)
  if [ -n "$links" ]; then
    for name in $product_links; do rm -f "$links/$name"; done
  fi
  wine_quiet reg delete "$uninstall_key" /f >/dev/null || true
  wine_quiet reg delete "${uninstall_key%\\*}\\Brindlewick Atlas" /f >/dev/null || true
  wine_quiet reg delete 'HKCU\Software\Quillatern' /f >/dev/null || true
  remove_planted
}

# The DLLs that plant: put down and their markers, listed in STATE/planted, go.
remove_planted() {
  [ -f "$state/planted" ] || return 0
  while IFS= read -r file; do rm -f "$file" "$file.loaded"; done <"$state/planted"
  rm -f "$state/planted"
}

# The host path of the session's temporary folder (%TEMP%).
temp_folder() {
  wine_quiet winepath -u "$(wine_quiet cmd /c echo %TEMP% | tr -d '\r')"
}

# Copies the marker DLL under each planted name into the folder $1, listed in STATE/planted.
plant_in() {
  mkdir -p "$1"
  for name in $(echo "$planted_names" | tr ',' ' '); do
    cp "$planted_dll" "$1/$name.dll"
    echo "$1/$name.dll" >>"$state/planted"
  done
}

# The number of pixels in which the screenshot SHOT shows other than the bitmap BMP where the
# backdrop puts its logo (204 x 66 pixels, centred, 72 pixels above the bottom); nothing when
# there is no screenshot.
logo_differing() {
  size=$(identify -format '%w %h' "$1" 2>/dev/null) || return 0
  x=$((${size% *} / 2 - 102)) y=$((${size#* } - 72))
  convert "$1" -crop "204x66+$x+$y" +repage "$work/logo-shown.png"
  compare -metric AE "$work/logo-shown.png" "$2" null: 2>&1 || true
}

# Photographs the screen as WORK/NAME.png. The program has taken every message (the robot saw
# to it) but Wine may not have shown its last drawing yet: a shot that a logo check names is
# taken again until it shows the logo, for half the step's time at most.
photograph() {
  logo=""
  for shot in $logo_shots; do [ "${shot%%:*}" != "$1" ] || logo=${shot#*:}; done
  until_time=$(($(date +%s) + step_seconds / 2))
  while :; do
    import -display "$DISPLAY" -window root "$work/$1.png" ||
      echo "e2e: the screenshot $1 failed" >&2
    if [ -z "$logo" ] || [ "$(logo_differing "$work/$1.png" "$logo")" = 0 ] ||
      [ "$(date +%s)" -ge "$until_time" ]; then
      return 0
    fi
    sleep 0.25
  done
}

# What the robot asks for: a volume inserted ("insert-NAME"), or a photograph of the screen.
answer_request() {
  case "$1" in
    insert-*) cp "$(packed_file "${1#insert-}")" "$work/medium/" ;;
    *) photograph "$1" ;;
  esac
}

# Changes each of the 64 bytes in the middle of a file (b becomes b + 1, modulo 256).
spoil() {
  middle=$(($(stat -c %s "$1") / 2 - 32))
  dd if="$1" bs=1 skip="$middle" count=64 status=none | LC_ALL=C tr '\000-\377' '\001-\377\000' |
    dd of="$1" bs=1 seek="$middle" conv=notrunc status=none
}

# A packing that build laid on disks holds DISK1/ ... DISKn/: the medium takes every disk's
# files from there, so the disks are proved to hold what the setup program asks for.
packed_files() {
  if [ -d "$packed/DISK1" ]; then
    echo "$packed"/DISK*/*
  else
    echo "$packed"/*
  fi
}

# Where the packing holds the file NAME: on its disk, or in the packed folder.
packed_file() {
  for file in $(packed_files); do
    [ "$(basename "$file")" = "$1" ] && echo "$file" && return
  done
  echo "$packed/$1"
}

# Plays the scenario with the robot and answers its requests.
play() {
  rm -rf "$work"
  mkdir -p "$work/medium"
  # shellcheck disable=SC2046 # the packed files' paths hold no blanks
  cp $(packed_files) "$work/medium/"
  for name in $left_off; do rm -f "$work/medium/$name"; done
  for name in $cut_short; do
    truncate -s "$(($(stat -c %s "$work/medium/$name") / 2))" "$work/medium/$name"
  done
  for name_and_count in $shortened; do
    name=${name_and_count%%:*}
    truncate -s "-${name_and_count#*:}" "$work/medium/$name"
  done
  for name in $spoiled; do spoil "$work/medium/$name"; done
  if [ -n "$planted_dll" ]; then
    plant_in "$work/medium"
    plant_in "$drive_c/$product_folder"
    plant_in "$(temp_folder)"
  fi
  ln -sfn "$work/medium" "$WINEPREFIX/dosdevices/d:"
  WINEDLLOVERRIDES=$robot_overrides taskset -c "$cpu" "$wine" "$robot" --timeout "$step_seconds" \
    --snapshot-dir "$(windows_path "$work")" \
    "$(windows_path "$scenario")" 'D:\setup.exe' >"$work/robot.log" 2>&1 </dev/null &
  robot_pid=$!
  serve_robot_requests "$robot_pid" "$work" answer_request
  status=0
  wait "$robot_pid" || status=$?
  cat "$work/robot.log"
  [ "$status" -eq "$expected" ] || fail "exit code $status, expected $expected"
}

# Runs the installed uninstaller through the scenario of remove-with:.
play_uninstaller() {
  if [ -n "$user_file" ]; then printf '%s' "my own notes" >"$drive_c/$user_file"; fi
  if [ -n "$read_only" ]; then chmod a-w "$drive_c/$read_only"; fi
  uninstaller="$drive_c/Program Files/MORVELANE/UnInstal.Exe"
  [ -f "$uninstaller" ] || { fail "no uninstaller was installed"; return 0; }
  cp "$uninstaller" "$work/UnInstal.Exe"
  run_uninstaller "$remove_with" uninstaller
}

# Plays SCENARIO:EXIT ($1) against the installed uninstaller, its output in WORK/$2.log. The
# robot also waits for the copy of the uninstaller that removes its file and folder once the
# uninstaller has ended (and then has its own file deleted at the next start).
run_uninstaller() {
  status=0
  WINEDLLOVERRIDES=$robot_overrides taskset -c "$cpu" "$wine" "$robot" --wait-for-started \
    "$(windows_path "${1%:*}")" \
    'C:\Program Files\MORVELANE\UnInstal.Exe' >"$work/$2.log" 2>&1 </dev/null || status=$?
  cat "$work/$2.log"
  [ "$status" -eq "${1##*:}" ] || fail "the uninstaller's exit code $status, expected ${1##*:}"
}

# Puts back the copy of the uninstaller kept before its run and plays again-with:.
play_uninstaller_again() {
  mkdir -p "$drive_c/Program Files/MORVELANE"
  cp "$work/UnInstal.Exe" "$drive_c/Program Files/MORVELANE/UnInstal.Exe"
  run_uninstaller "$again_with" uninstaller-again
}

same_file() { cmp -s "$1" "$2" || fail "$1 differs from $2 (or is missing)"; }

check() {
  word=${1%%:*}
  argument=${1#*:}
  case "$word" in
    installed)
      for name in "$main_exe" $carried; do same_file "$drive_c/$argument/$name" "$product/$name"; done
      for name in $help_files; do same_file "$drive_c/windows/help/$name" "$product/$name"; done
      [ ! -e "$drive_c/$argument/$joined_archive" ] || fail "the joined archive was left in $argument" ;;
    absent) [ ! -e "$drive_c/$argument" ] || fail "$argument exists" ;;
    kept)
      [ "$(cat "$drive_c/$argument/$main_exe" 2>/dev/null)" = "$earlier_text" ] ||
        fail "the earlier install's $main_exe in $argument is gone or changed" ;;
    uninstall)
      [ "$(reg_value "$uninstall_key" DisplayName)" = "$product_name" ] ||
        fail "DisplayName is not $product_name"
      data=$(reg_value "$uninstall_key" UnInstallString)
      [ "$data" = "$argument" ] || fail "UnInstallString is '$data', expected '$argument'" ;;
    unregistered)
      ! wine_quiet reg query "$uninstall_key" >/dev/null || fail "the uninstall key exists" ;;
    link)
      file="$(programs_folder)/$argument"
      [ -f "$file" ] || fail "no shortcut $file"
      grep -aq "$main_exe" "$file" 2>/dev/null || fail "$file does not point at $main_exe" ;;
    nolink)
      folder=$(programs_folder || true)
      [ -z "$(find "$folder" -maxdepth 2 -iname '*.lnk' -newer "$work/robot.log" 2>/dev/null)" ] ||
        fail "a shortcut was written" ;;
    launched)
      grep -q "$left_running" "$work/robot.log" || fail "the setup program started nothing"
      # The product runs; its window comes up in the step's time.
      waited=0
      while [ -z "$(product_windows)" ] && [ $waited -lt $((step_seconds * 5)) ]; do
        sleep 0.2
        waited=$((waited + 1))
      done
      windows=$(product_windows)
      [ -n "$windows" ] || fail "the product was not started"
      for window in $windows; do xdotool windowkill "$window" 2>/dev/null || true; done ;;
    notlaunched)
      ! grep -q "$left_running" "$work/robot.log" || fail "the setup program started a program"
      [ -z "$(product_windows)" ] || fail "the product was started" ;;
    said) cat "$work"/*.log | grep -qF "$argument" || fail "no box said '$argument'" ;;
    page)
      grep '^robot: page ' "$work/robot.log" | grep -qF -- "$argument" ||
        fail "no page showed '$argument'" ;;
    logo)
      shot="$work/${argument%%:*}.png"
      [ -f "$shot" ] || { fail "no screenshot $shot"; return; }
      differing=$(logo_differing "$shot" "${argument#*:}")
      [ "$differing" = 0 ] || fail "the logo differs from ${argument#*:} in $differing pixels" ;;
    present) [ -e "$drive_c/$argument" ] || fail "$argument is missing" ;;
    private-copy)
      folder=$(private_folder)
      [ "$(printf '%s\n' "$folder" | grep -c .)" = 1 ] ||
        { fail "no one private folder of the uninstaller's copy in $temp: '$folder'"; return; }
      [ "$(ls -A "$folder")" = UnInstal.Exe ] || fail "$folder holds $(ls -A "$folder" | xargs)"
      same_file "$folder/UnInstal.Exe" "$work/UnInstal.Exe"
      others=$(find "$temp" -mindepth 1 -maxdepth 1 -name 'UnInstal-*' ! -path "$folder" \
        ! -name 'UnInstal-*.Exe' | xargs)
      [ -z "$others" ] || fail "the temporary folder holds $others" ;;
    restart-delete)
      # The copy asks for it right after it has removed the folder: its file, then its folder.
      name=$(basename "$(private_folder)")
      expected="$name\\UnInstal.Exe $name"
      waited=0
      until [ "$(pending_copy_deletes "$name")" = "$expected" ] || [ $waited -ge 10 ]; do
        sleep 0.2
        waited=$((waited + 1))
      done
      [ "$(pending_copy_deletes "$name")" = "$expected" ] ||
        fail "not left to be deleted at the next start: $expected (the list: $(pending_deletes))" ;;
    planted-intact)
      id=32
      while [ $id -le 4096 ]; do
        [ "$(cat "$temp/UnInstal-$id.Exe" 2>/dev/null)" = "$planted_text" ] ||
          { fail "the planted UnInstal-$id.Exe was changed or removed"; return; }
        id=$((id + 4))
      done ;;
    nomarker)
      loaded=$(sed 's/$/.loaded/' "$state/planted" | while IFS= read -r m; do
        [ ! -e "$m" ] || echo "$m ($(cat "$m"))"; done)
      [ -z "$loaded" ] || fail "planted DLLs were loaded: $loaded" ;;
    nolinkfile)
      [ ! -e "$(programs_folder)/$argument" ] || fail "the shortcut $argument is still there" ;;
    *) fail "unknown check '$1'" ;;
  esac
}

left_off=""
cut_short=""
shortened=""
spoiled=""
remembered=""
earlier_dir=""
remove_with=""
user_file=""
read_only=""
again_with=""
plant_old=""
earlier_text="the main program of an earlier install"
step_seconds=20
planted_dll=""
planted_names=""
left_running="^robot: the program left [0-9]* started programs running"
logo_shots=""
for c in "$@"; do
  case "$c" in logo:*) logo_shots="$logo_shots ${c#logo:}" ;; esac
done
while [ $# -gt 0 ]; do
  case "$1" in
    without:*) left_off="$left_off ${1#without:}" ;;
    truncate:*) cut_short="$cut_short ${1#truncate:}" ;;
    shorten:*) shortened="$shortened ${1#shorten:}" ;;
    spoil:*) spoiled="$spoiled ${1#spoil:}" ;;
    regdir:*) remembered=$1 ;;
    earlier:*) earlier_dir=${1#earlier:} ;;
    remove-with:*) remove_with=${1#remove-with:} ;;
    userfile:*) user_file=${1#userfile:} ;;
    readonly:*) read_only=${1#readonly:} ;;
    again-with:*) again_with=${1#again-with:} ;;
    plant-old-copies) plant_old=yes ;;
    timeout:*) step_seconds=${1#timeout:} ;;
    plant:*)
      planted=${1#plant:}
      planted_dll=${planted%:*} planted_names=${planted##*:} ;;
    *) break ;;
  esac
  shift
done
robot_overrides=$WINEDLLOVERRIDES
[ -z "$planted_names" ] || robot_overrides="$WINEDLLOVERRIDES;$planted_names=n,b"
clean_prefix
temp=$(temp_folder)
[ -d "$temp" ] || { echo "e2e: no temporary folder ($temp)" >&2; exit 1; }
if [ -n "$plant_old" ]; then plant_old_copies; fi
if [ -n "$remembered" ]; then
  wine_quiet reg add 'HKCU\Software\Quillatern\Morvelane' /v RegDir /d "${remembered#regdir:}" /f >/dev/null
fi
if [ -n "$earlier_dir" ]; then
  mkdir -p "$drive_c/$earlier_dir"
  printf '%s' "$earlier_text" >"$drive_c/$earlier_dir/$main_exe"
fi
play
if [ -n "$remove_with" ]; then play_uninstaller; fi
if [ -n "$again_with" ]; then play_uninstaller_again; fi
for c in "$@"; do check "$c"; done
remove_planted
[ "$failures" -eq 0 ] || exit 1
echo "e2e: $(basename "$scenario") done"
