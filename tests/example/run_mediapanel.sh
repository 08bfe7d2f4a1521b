#!/usr/bin/env bash
# The media-panel example built against the installed package, through its
# CMake package and through pkg-config alone, each run on the headless
# platform on both window-system sides, with every Tahoma of the machine
# hidden: the program drives its own panel and checks what it sees.
#
#   run_mediapanel.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for way in cmake pkg-config; do
  prog=$("$here/build_mediapanel.sh" "$1" "$work" "$way")
  for side in x11 wayland; do
    echo "built through $way, $side side:"
    QT_QPA_PLATFORM=offscreen VY_WINDOW_SYSTEM=$side FONTCONFIG_FILE="$here/../fonts-without-tahoma.conf" \
      "$prog" --check | grep -v '^clicked \|^view ' || status=1
  done
done
exit "$status"
