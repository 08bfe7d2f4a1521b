#!/usr/bin/env bash
# An example program built against the installed package, through its CMake
# package and through pkg-config alone, each run on the headless platform on
# both window-system sides with every Tahoma of the machine hidden from
# fontconfig: the program drives its own window and checks what it sees
# (signals, captions, pixels, what assistive technologies see).
#
#   run.sh BUILD_DIR EXAMPLE [WAYS]
#
# WAYS: "cmake pkg-config" unless given (a QML program is built with CMake
# alone, which compiles its QML files into it).
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A session's runtime folder, as a desktop gives one.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
status=0
for way in ${3:-cmake pkg-config}; do
  prog=$("$here/build.sh" "$1" "$work" "$2" "$way")
  for side in x11 wayland; do
    echo "built through $way, $side side:"
    # The lines the program prints for each signal are for the end-to-end
    # scripts; the check's own lines stay.
    QT_QPA_PLATFORM=offscreen VY_WINDOW_SYSTEM=$side FONTCONFIG_FILE="$here/../fonts-without-tahoma.conf" \
      "$prog" --check 2>"$work/console.log" | grep -v '^\(currentChanged\|clicked\|hovered\|view\|geometry\) ' ||
      status=1
    # Nothing on the console but the headless platform's notices of what it
    # does not keep (stacking, masks, size hints).
    if grep -v '^This plugin does not support' "$work/console.log"; then
      echo "FAILED: the program wrote the lines above to the console"
      status=1
    fi
  done
done
exit "$status"
