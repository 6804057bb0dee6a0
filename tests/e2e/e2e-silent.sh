#!/bin/sh
# Unattended runs under Wine, with no robot: setup.exe started with /S, /D= and /LOG= on a
# medium mapped as drive D:, then the outcome checked in the session's prefix.
#
#   e2e-silent.sh STATE PACKED_DIR WORK MODE
#
# MODE install: exit 0, the product's files in the destination given, the help file, the
#   registry values (DisplayName, UnInstallString, QuietUninstallString), the shortcut and a
#   log that names each file placed and each value written;
# MODE missing-volume: the medium without its first volume: exit 1, nothing placed or
#   registered, the log naming the volume;
# MODE remove: the silent install, then UnInstal.Exe /S /LOG=: exit 0, and once the copy that
#   removes UnInstal.Exe has ended, nothing of the product is left;
# MODE full-install, full-remove: the same for a packing of tests/profiles/full-entry.ini
#   (UninstallEntry = full, Company, Version, both links, RememberDestination = yes): every
#   value of the full entry and RegDir, each with its line in the log; the removal deletes them
#   all, the uninstall key and the remembered keys below HKEY_CURRENT_USER with them.
# The classic modes check that none of the full entry's values and no RegDir were written.
set -eu
[ $# -eq 4 ] || { echo "usage: $0 STATE PACKED_DIR WORK MODE" >&2; exit 2; }
state=$1 packed=$2 work=$3 mode=$4
. "$(dirname "$0")/../support/wine-helpers.sh"
wine_environment "$state"
cpu=$(cat "$state/cpu")
drive_c="$WINEPREFIX/drive_c"

dest='C:\Silent Morvelane'
dest_host="$drive_c/Silent Morvelane"
log_host="$drive_c/silent-setup.log"
remove_log_host="$drive_c/silent-remove.log"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvelane'
# As the setup's log names the key.
logged_key='HKLM\Software\microsoft\windows\currentversion\uninstall\Morvelane'
remembered_key='HKCU\Software\Quillatern'
entry=classic
case "$mode" in
  full-*) entry=full mode=${mode#full-} ;;
esac
# The values that only the full entry writes.
full_values="DisplayIcon InstallLocation EstimatedSize InstallDate NoModify NoRepair Publisher
DisplayVersion URLInfoAbout HelpLink"

failures=0
fail() {
  echo "e2e-silent: FAILED: $*" >&2
  failures=$((failures + 1))
}
wine_quiet() { taskset -c "$cpu" "$wine" "$@" </dev/null 2>/dev/null; }
reg_value() {
  wine_quiet reg query "$1" /v "$2" | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
programs_folder() {
  folder=$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Programs)
  [ -n "$folder" ] && wine_quiet winepath -u "$folder"
}
log_has() {
  tr -d '\r' <"$1" | grep -qF -- "$2" || fail "the log $1 lacks: $2"
}
clean() {
  rm -rf "${drive_c:?}/Silent Morvelane" "$log_host" "$remove_log_host"
  rm -f "$drive_c/windows/help/MORVELANE.HLP"
  links=$(programs_folder || true)
  [ -z "$links" ] || rm -f "$links/Morvelane.LNK"
  wine_quiet reg delete "$key" /f >/dev/null || true
  wine_quiet reg delete "$remembered_key" /f >/dev/null || true
}
key_exists() { wine_quiet reg query "$1" >/dev/null; }
# expect_value KEY NAME DATA: the value NAME of KEY is DATA, as `reg query` prints it.
expect_value() {
  shown=$(reg_value "$1" "$2")
  [ "$shown" = "$3" ] || fail "$2 is '$shown', not '$3'"
}
# The KB that the files placed take, rounded up: what EstimatedSize counts.
placed_kb() {
  bytes=0
  for file in "$dest_host/Morvelane.Exe" "$dest_host/MORVLIB1.DLL" "$dest_host/UnInstal.Exe" \
    "$drive_c/windows/help/MORVELANE.HLP"; do
    bytes=$((bytes + $(stat -c %s "$file")))
  done
  echo $(((bytes + 1023) / 1024))
}
# check_full_entry DAY_BEFORE DAY_AFTER: every value of the full entry, RegDir and their log
# lines; InstallDate is one of the two days that Wine's clock may have given during the run.
check_full_entry() {
  expect_value "$key" DisplayIcon "$dest\Morvelane.Exe,0"
  expect_value "$key" InstallLocation "$dest"
  expect_value "$key" EstimatedSize "$(printf '0x%x' "$(placed_kb)")"
  date_shown=$(reg_value "$key" InstallDate)
  [ "$date_shown" = "$1" ] || [ "$date_shown" = "$2" ] ||
    fail "InstallDate is '$date_shown', not $1"
  expect_value "$key" NoModify 0x1
  expect_value "$key" NoRepair 0x1
  expect_value "$key" Publisher 'Quillatern Software Ltd.'
  expect_value "$key" DisplayVersion 2.5.1.7
  expect_value "$key" URLInfoAbout https://example.com/morvelane
  expect_value "$key" HelpLink https://example.com/morvelane/help
  expect_value "$remembered_key\Morvelane" RegDir "$dest"
  [ -f "$log_host" ] || return 0
  log_has "$log_host" "Registry $logged_key: DisplayIcon = $dest\Morvelane.Exe,0"
  log_has "$log_host" "Registry $logged_key: InstallLocation = $dest"
  log_has "$log_host" "Registry $logged_key: EstimatedSize = $(placed_kb) (DWORD)"
  log_has "$log_host" "Registry $logged_key: InstallDate = $date_shown"
  log_has "$log_host" "Registry $logged_key: NoModify = 1 (DWORD)"
  log_has "$log_host" "Registry $logged_key: NoRepair = 1 (DWORD)"
  log_has "$log_host" "Registry $logged_key: Publisher = Quillatern Software Ltd."
  log_has "$log_host" "Registry $logged_key: DisplayVersion = 2.5.1.7"
  log_has "$log_host" "Registry $logged_key: URLInfoAbout = https://example.com/morvelane"
  log_has "$log_host" "Registry $logged_key: HelpLink = https://example.com/morvelane/help"
  log_has "$log_host" "Registry HKCU\Software\Quillatern\Morvelane: RegDir = $dest"
}
check_classic_entry() {
  for name in $full_values; do
    [ -z "$(reg_value "$key" "$name")" ] || fail "the classic entry has $name"
  done
  [ -z "$(reg_value "$remembered_key\Morvelane" RegDir)" ] || fail "RegDir was written"
}

rm -rf "$work" && mkdir -p "$work/medium"
cp "$packed"/* "$work/medium/"
[ "$mode" != missing-volume ] || rm -f "$work/medium/Morvelane.001"
clean
ln -sfn "$work/medium" "$WINEPREFIX/dosdevices/d:"

day_before=$(date +%Y%m%d)
status=0
taskset -c "$cpu" "$wine" 'D:\setup.exe' /S '/LOG=C:\silent-setup.log' "/D=$dest" \
  </dev/null >"$work/wine.log" 2>&1 || status=$?
day_after=$(date +%Y%m%d)
[ -f "$log_host" ] && cp "$log_host" "$work/setup.log"

if [ "$mode" = missing-volume ]; then
  [ "$status" -eq 1 ] || fail "exit code $status, not 1"
  [ ! -e "$dest_host/Morvelane.Exe" ] || fail "the main program was placed"
  [ ! -e "$dest_host/Morvelane._QL" ] || fail "the joined archive was left"
  [ ! -e "$drive_c/windows/help/MORVELANE.HLP" ] || fail "the help file was placed"
  [ -z "$(reg_value "$key" DisplayName)" ] || fail "the product was registered"
  [ -f "$log_host" ] && log_has "$log_host" 'The volume D:\Morvelane.001 is missing'
  [ -f "$log_host" ] || fail "no log"
else
  [ "$status" -eq 0 ] || fail "the silent install ended with $status"
  for name in Morvelane.Exe MORVLIB1.DLL UnInstal.Exe; do
    [ -f "$dest_host/$name" ] || fail "$name is not in the destination"
  done
  [ -f "$drive_c/windows/help/MORVELANE.HLP" ] || fail "the help file is not in place"
  [ ! -e "$dest_host/Morvelane._QL" ] || fail "the joined archive was left"
  [ "$(reg_value "$key" DisplayName)" = Morvelane ] || fail "DisplayName is not Morvelane"
  [ "$(reg_value "$key" UnInstallString)" = "\"$dest\\UnInstal.Exe\"" ] ||
    fail "UnInstallString is $(reg_value "$key" UnInstallString)"
  [ "$(reg_value "$key" QuietUninstallString)" = "\"$dest\\UnInstal.Exe\" /S" ] ||
    fail "QuietUninstallString is $(reg_value "$key" QuietUninstallString)"
  if [ "$entry" = full ]; then
    check_full_entry "$day_before" "$day_after"
  else
    check_classic_entry
  fi
  links=$(programs_folder || true)
  [ -n "$links" ] && [ -f "$links/Morvelane.LNK" ] || fail "no shortcut in the Programs folder"
  if [ -f "$log_host" ]; then
    log_has "$log_host" "Placed $dest\\MORVLIB1.DLL ("
    log_has "$log_host" "QuietUninstallString = \"$dest\\UnInstal.Exe\" /S"
    log_has "$log_host" "Exit code 0"
  else
    fail "no log"
  fi
fi

if [ "$mode" = remove ] && [ "$failures" -eq 0 ]; then
  status=0
  taskset -c "$cpu" "$wine" "$dest\\UnInstal.Exe" /S '/LOG=C:\silent-remove.log' \
    </dev/null >>"$work/wine.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the silent removal ended with $status"
  # The copy that deletes UnInstal.Exe and the folder runs on after the uninstaller's end.
  tries=0
  while [ -e "$dest_host" ] && [ $tries -lt 60 ]; do sleep 0.5; tries=$((tries + 1)); done
  [ ! -e "$dest_host" ] || fail "the install folder is left: $(ls "$dest_host")"
  [ ! -e "$drive_c/windows/help/MORVELANE.HLP" ] || fail "the help file is left"
  ! key_exists "$key" || fail "the uninstall key is left: $(wine_quiet reg query "$key")"
  ! key_exists "$remembered_key" || fail "$remembered_key is left"
  links=$(programs_folder || true)
  [ -z "$links" ] || [ ! -e "$links/Morvelane.LNK" ] || fail "the shortcut is left"
  [ -f "$remove_log_host" ] && log_has "$remove_log_host" "Morvelane has been removed."
  [ -f "$remove_log_host" ] || fail "no removal log"
fi

clean
[ "$failures" -eq 0 ] || { cat "$work/setup.log" 2>/dev/null >&2 || true; exit 1; }
echo "e2e-silent: $mode ($entry entry) passed"
