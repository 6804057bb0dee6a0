#!/bin/sh
# The sample, packed and then signed, installed under Wine: a certificate made by openssl for
# this run signs a copy of the packed setup.exe with osslsigncode; osslsigncode verify must
# accept it and setup-pack verify call it sound; then e2e-case.sh installs it.
#
#   signed-case.sh SETUP_PACK PACKED_DIR WORK E2E_CASE_ARGUMENTS...
#
# E2E_CASE_ARGUMENTS are e2e-case.sh's own, with the packed folder left out: the signed copy's
# folder (WORK/signed) takes its place.
set -eu
[ $# -ge 4 ] || { echo "usage: $0 SETUP_PACK PACKED_DIR WORK E2E_CASE_ARGUMENTS..." >&2; exit 2; }
pack=$1 packed=$2 work=$3
shift 3

rm -rf "$work/signed" "$work/key.pem" "$work/cert.pem"
mkdir -p "$work/signed"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Tester \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 ||
  { echo "signed: openssl cannot make a certificate" >&2; exit 1; }
for file in "$packed"/*; do
  [ "$(basename "$file")" = setup.exe ] || cp "$file" "$work/signed/"
done
osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" \
  -in "$packed/setup.exe" -out "$work/signed/setup.exe" >/dev/null ||
  { echo "signed: osslsigncode cannot sign $packed/setup.exe" >&2; exit 1; }
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed/setup.exe" >/dev/null ||
  { echo "signed: osslsigncode verify refuses the signed setup.exe" >&2; exit 1; }
"$pack" verify "$work/signed/setup.exe" ||
  { echo "signed: setup-pack verify calls the signed setup.exe unsound" >&2; exit 1; }

session=$1 state=$2 robot=$3
shift 3
exec sh "$(dirname "$0")/e2e-case.sh" "$session" "$state" "$robot" "$work/signed" "$@"
