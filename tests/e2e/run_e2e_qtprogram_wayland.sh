#!/usr/bin/env bash
# End-to-end test of the Qt example program (examples/qtwidgets), built
# against the installed package, on a private Wayland compositor (weston
# inside Xvfb), as a Wayland client with no X display.
#
#   run_e2e_qtprogram_wayland.sh BUILD_DIR
#
# Installs the library from BUILD_DIR into a scratch prefix, builds the
# example against it, runs it with every Tahoma of the machine hidden from
# fontconfig, drives it with xdotool and checks what it reports on stdout and
# the pixels weston shows. Weston places the window where it likes: it is
# found by the plain background of its central widget, which shows all round
# its edges. Prints one line per check and "N passed, M failed"; exits
# non-zero when a check fails. Everything it starts is stopped on exit.
set -u

BUILD=${1:?usage: run_e2e_qtprogram_wayland.sh BUILD_DIR}
BUILD=$(readlink -f "$BUILD")
HERE=$(dirname "$(readlink -f "$0")")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-qtprogram-wayland.XXXXXX")
# shellcheck source=tools/westonsession.sh
. "$HERE/../../tools/westonsession.sh"
require_tools e2e-qtprogram-wayland Xvfb xdpyinfo weston weston-screenshooter xdotool convert od awk cmake
WHO=e2e-qtprogram-wayland
# shellcheck source=tests/e2e/wayland.sh
. "$HERE/wayland.sh"
# shellcheck source=tests/e2e/qtprogram.sh
. "$HERE/qtprogram.sh"

if ! PROG=$("$HERE/../example/build.sh" "$BUILD" "$WORK" qtwidgets); then
  echo "$WHO: the example did not build against the installed package" >&2
  exit 2
fi

start_compositor 1

OUT="$WORK/out.log"
# Its console, for the notes of failed checks.
"${WAYLAND_CLIENT[@]}" QT_WAYLAND_DISABLE_WINDOWDECORATION=1 FONTCONFIG_FILE="$HERE/../fonts-without-tahoma.conf" \
  "$PROG" >"$OUT" 2>"$WORK/vydemo.log" &
APP_PID=$! APP_STATUS=''
WESTON_CLIENT_PIDS+=("$APP_PID")
park_pointer
park() { park_pointer; }

WINDOW_SEEN=''
window_found() {
  local box
  ! ended && layout_printed && shoot || return 1
  box=$(colour_box '200 216 176') || { WINDOW_SEEN='no pixels of the window background'; return 1; }
  read -r WX WY _ _ <<<"$box"
  WINDOW_SEEN="window at $WX,$WY"
}
if wait_until 20 window_found; then
  pass "the program's window shows, found by its background ($WINDOW_SEEN)"
else
  fail "the program's window shows, found by its background" "$WINDOW_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi
at() { echo "$((WX + $1)) $((WY + $2))"; }

drive

check_close_button

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" = 0 ]
