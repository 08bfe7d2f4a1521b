#!/usr/bin/env bash
# The Qt example built against the installed package, through its CMake
# package and through pkg-config alone, each run on the headless platform with
# every Tahoma of the machine hidden from fontconfig: the program drives its
# own window and checks what it sees (signals, captions, what assistive
# technologies see).
#
#   run.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for way in cmake pkg-config; do
  echo "built through $way:"
  prog=$("$here/build.sh" "$1" "$work" "$way")
  QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$here/../fonts-without-tahoma.conf" "$prog" --check | grep -v '^currentChanged \|^clicked \|^hovered ' || status=1
done
exit "$status"
