#!/usr/bin/env bash
# End-to-end test of the media-panel example program (examples/mediapanel, or
# the one EXAMPLE names: examples/mediapanel-qml looks and behaves the same),
# built against the installed package, on a private Wayland compositor
# (weston inside Xvfb) with one output of scale SCALE (1 unless given), over a
# window that reports the presses reaching it (vyunderlay).
#
#   run_e2e_mediapanel_wayland.sh BUILD_DIR PATH/TO/vyunderlay [SCALE [EXAMPLE]]
#
# Weston places the panel where it likes: it is found on the screen by its
# pixels. The playlist is a part of the panel's surface. Checked, in device
# pixels: the panel's size and its playlist's place, the plate's alpha over
# the window beneath, a click through the disc's hole and one on its ring, a
# drag of the surface and one in the size zone (the playlist with the
# panel, during and after each), the tabs (their captions drawn with every
# Tahoma of the machine hidden), the transport buttons and the close button;
# at scale 2, that the panel is composed in device pixels. Prints one line
# per check and "N passed, M failed"; exits non-zero when a check fails.
# Everything it starts is stopped on exit.
set -u

BUILD=${1:?usage: run_e2e_mediapanel_wayland.sh BUILD_DIR PATH/TO/vyunderlay [SCALE]}
UNDERLAY=${2:?usage: run_e2e_mediapanel_wayland.sh BUILD_DIR PATH/TO/vyunderlay [SCALE]}
SCALE=${3:-1}
EXAMPLE=${4:-mediapanel}
BUILD=$(readlink -f "$BUILD")
UNDERLAY=$(readlink -f "$UNDERLAY")
HERE=$(dirname "$(readlink -f "$0")")
[ -x "$UNDERLAY" ] || { echo "e2e-mediapanel-wayland: no underlay window program at $UNDERLAY" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-mediapanel-wayland.XXXXXX")
# shellcheck source=tools/westonsession.sh
. "$HERE/../../tools/westonsession.sh"
require_tools e2e-mediapanel-wayland Xvfb xdpyinfo weston weston-screenshooter xdotool convert od awk cmake
WHO=e2e-mediapanel-wayland
# shellcheck source=tests/e2e/wayland.sh
. "$HERE/wayland.sh"
# shellcheck source=tests/e2e/mediapanel.sh
. "$HERE/mediapanel.sh"

if ! PROG=$("$HERE/../example/build.sh" "$BUILD" "$WORK" "$EXAMPLE"); then
  echo "$WHO: the example did not build against the installed package" >&2
  exit 2
fi

start_compositor "$SCALE"
DPR=$SCALE
start_underlay
park() { park_pointer; }
# Weston draws its pointer into the screenshots.
POINTER_SHOWN=1
# The window beneath reports presses in pixels of the desktop.
presses_beneath() { awk -v D="$DPR" '$1 == "press" { print "press", $2 * D, $3 * D }' "$WORK/underlay.log"; }
# The press raised the window beneath; weston's window switcher brings the
# panel back over it.
bring_back() {
  xdotool key super+Tab
  wait_until 5 eval 'shoot && locate' || fail "weston's window switcher brings the panel back" "$LOCATE_SEEN"
}
# placed_as X Y W H: the program's last "geometry" line tells the size, and
# the playlist at its margins from the place the program knows. Where the
# panel is, only weston knows.
placed_as() {
  PLACED_SEEN="the program: $(last_geometry)"
  local x y
  read -r x y _ <<<"$(last_geometry)"
  [[ "$(last_geometry)" =~ ^-?[0-9]+\ -?[0-9]+\ $3\ $4\ playlist\ $((x + 40))\ $((y + 124))\ $(($3 - 80))\ $(($4 - 152))$ ]]
}

OUT="$WORK/out.log" PROGRAM_LOG="$WORK/vydemo.log"
"${WAYLAND_CLIENT[@]}" QT_WAYLAND_DISABLE_WINDOWDECORATION=1 FONTCONFIG_FILE="$HERE/../fonts-without-tahoma.conf" \
  "$PROG" >"$OUT" 2>"$WORK/vydemo.log" &
APP_PID=$! APP_STATUS=''
WESTON_CLIENT_PIDS+=("$APP_PID")
park
NAME="the panel shows at scale $SCALE: 420 x 300 pixels, $((420 * DPR)) x $((300 * DPR)) device pixels, its playlist at (40, 124) from it, 340 x 148"
panel_up() { ! ended && shoot && locate && panel_there "$PX" "$PY" 420 300; }
if wait_until 20 panel_up; then
  pass "$NAME ($LOCATE_SEEN)"
else
  fail "$NAME" "$THERE_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi

# Weston does not tell programs where their windows are: the place the panel
# reports is the last one the program asked for, (120, 100).
NAME="the panel's place as the program knows it is the one it asked for, (120, 100)"
if [[ "$(last_geometry)" == "120 100 "* ]]; then pass "$NAME"
else fail "$NAME" "its last geometry line: $(last_geometry)"; fi

((DPR == 2)) && check_sharp

check_blend "the window beneath"
check_through

# Weston placed the panel where it liked: the drags go towards the middle of
# the output (1280 x 800 pixels), leaving room to grow.
DX=60 DY=40
((PX / DPR < 640)) || DX=-60
((PY / DPR < 300)) || DY=-40
NAME="a drag of the surface by ($DX, $DY) moves the panel, its playlist along during the drag and after"
if drag 330 100 "$DX" "$DY" move; then pass "$NAME"; else fail "$NAME" "$DRAG_ERR"; fi
NAME="a drag in the size zone at the bottom by (60, 40) sizes the panel to 480 x 340, its playlist to 400 x 188"
if drag 398 287 60 40 size; then pass "$NAME"; else fail "$NAME" "$DRAG_ERR"; fi

check_tabs
check_hover
check_transport
check_close

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
