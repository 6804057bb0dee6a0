#!/usr/bin/env bash
# What the built setup.exe holds and what a packed copy weighs (bench/image_report.py): its
# sections, its largest functions, its code and unwind tables by where the code comes from,
# and the sample Morvelane packed with the uninstaller.
#   bench/image_report.sh [BUILD] [SETUP_PACK]
# BUILD is a win32 build folder (build/win32), SETUP_PACK the host's setup-pack
# (build/host/tools/pack/setup-pack). The setup program is linked once more without -s, by the
# build's own link command, into a scratch folder, so that its symbols can be read; the build
# itself is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}
pack=${2:-build/host/tools/pack/setup-pack}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

link=$(cd "$build" && ninja -t commands driver/setup.exe | tail -1)
link=${link#: && }
link=${link%% && :*}
link=$(sed -e 's/ -s / /' -e "s| -o driver/setup.exe | -o $scratch/setup-symbols.exe |" \
  -e 's| -Wl,--out-implib,driver/libsetup.dll.a||' <<<"$link")
(cd "$build" && eval "$link")

packed=()
product=$build/sample/product
if [ -x "$pack" ] && [ -f "$product/Morvelane.Exe" ]; then
  "$pack" pack --setup "$build/driver/setup.exe" --main "$product/Morvelane.Exe" \
    --file "$product/MORVELANE.HLP" --file "$product/MORVLIB1.DLL" \
    --profile profile/morvelane.ini --uninstaller --out "$scratch/packed" >/dev/null 2>&1
  packed=("$scratch/packed/setup.exe")
fi
python3 bench/image_report.py "$build/driver/setup.exe" "$scratch/setup-symbols.exe" "${packed[@]}"
