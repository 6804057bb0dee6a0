#!/bin/sh
# Proves that the Windows build's images depend on their sources alone: configures a second
# build of the same sources in another folder, builds only the images' targets there and
# compares each image of both builds byte for byte. Each image must also carry the expected
# link time stamp in its PE file header and name no folder of either build.
#
#   reproducible_images.sh SOURCE_DIR BUILD_DIR OTHER_DIR EPOCH "TARGET..." "IMAGE..." \
#                          [CMAKE_ARG...]
#
# EPOCH is the build's SETUP_SOURCE_DATE_EPOCH (empty: none, the stamp is 0); the second
# build is configured with the same. IMAGE is a path relative to a build folder.
# The CMAKE_ARGs configure the second build as the first (generator, toolchain, build type).
set -eu

[ $# -ge 6 ] || {
  echo "usage: $0 SOURCE_DIR BUILD_DIR OTHER_DIR EPOCH \"TARGET...\" \"IMAGE...\"" \
    "[CMAKE_ARG...]" >&2
  exit 2
}
source_dir=$1 build_dir=$2 other_dir=$3 epoch=$4 targets=$5 images=$6
shift 6

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The unsigned little-endian 32-bit value at byte OFFSET of FILE.
read_u32() {
  od -An -v -tu1 -j "$2" -N4 "$1" | {
    read -r b0 b1 b2 b3
    echo $((b0 | b1 << 8 | b2 << 16 | b3 << 24))
  }
}

# The PE file header's TimeDateStamp: 8 bytes past the "PE\0\0" signature, whose offset the
# DOS header keeps at 0x3c.
time_date_stamp() {
  read_u32 "$1" $(($(read_u32 "$1" 60) + 8))
}

# The folders that must not occur in an image, each on a line of its own: both builds', the
# sources', and a build folder's path relative to the sources.
build_paths() {
  printf '%s\n' "$source_dir" "$build_dir" "$other_dir"
  case "$build_dir" in
    "$source_dir"/*) printf '%s\n' "${build_dir#"$source_dir"/}/" ;;
  esac
}

check_image() {
  file=$1
  [ -f "$file" ] || {
    fail "$file was not built"
    return
  }
  stamp=$(time_date_stamp "$file")
  [ "$stamp" -eq "$expected_stamp" ] ||
    fail "$file: TimeDateStamp $stamp in the PE file header, expected $expected_stamp"
  while IFS= read -r path; do
    if grep -a -F -q -e "$path" "$file"; then
      fail "$file names the folder $path"
    fi
  done <<EOF
$(build_paths)
EOF
}

# Compares IMAGE of both builds and names the first offset at which they differ.
compare_image() {
  first=$build_dir/$1 second=$other_dir/$1
  if difference=$(cmp "$first" "$second" 2>&1); then
    echo "same bytes: $1 ($(wc -c <"$first") bytes)"
    return
  fi
  # cmp counts bytes from 1; it names no byte when one image is a beginning of the other.
  byte=$(echo "$difference" | sed -n 's/.* differ: byte \([0-9]*\),.*/\1/p')
  count=$(cmp -l "$first" "$second" 2>/dev/null | wc -l)
  sizes="sizes $(wc -c <"$first") and $(wc -c <"$second")"
  if [ -n "$byte" ]; then
    fail "$1 differs between the builds from offset $(printf '0x%x' $((byte - 1)))" \
      "on ($count bytes differ; $sizes)"
  else
    fail "$1 differs between the builds: $difference ($sizes)"
  fi
}

expected_stamp=$(((${epoch:-0}) & 0xffffffff))

rm -rf "$other_dir"
mkdir -p "$other_dir"
log=$other_dir/build.log
# The second build takes the stamp from its configuration alone, as the first may have.
# shellcheck disable=SC2086 # TARGETS is a list of names.
if ! env -u SOURCE_DATE_EPOCH cmake -S "$source_dir" -B "$other_dir" \
  -DSETUP_SOURCE_DATE_EPOCH="$epoch" "$@" >"$log" 2>&1 ||
  ! env -u SOURCE_DATE_EPOCH cmake --build "$other_dir" -j 4 --target $targets >>"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "FAIL: the second build in $other_dir failed" >&2
  exit 1
fi

for image in $images; do
  check_image "$build_dir/$image"
  check_image "$other_dir/$image"
  if [ -f "$build_dir/$image" ] && [ -f "$other_dir/$image" ]; then
    compare_image "$image"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the second build stays in $other_dir" >&2
  exit 1
fi
rm -rf "$other_dir"
echo "the images are reproducible"
