#!/usr/bin/env bash
# End-to-end test of the media-panel example program (examples/mediapanel, or
# the one EXAMPLE names: examples/mediapanel-qml looks and behaves the same),
# built against the installed package, on a private X server with the xcompmgr
# compositing manager: run 1 with openbox, over a window that reports the
# presses reaching it (vyunderlay); run 2 the same at 200 %; run 3 with no
# window manager at all, over the root window, whose presses xev reports.
#
#   run_e2e_mediapanel.sh BUILD_DIR PATH/TO/vyunderlay [EXAMPLE]
#
# In each run: the panel and its playlist (a window of its own) where the
# program put them, the plate's alpha over what lies beneath, a click through
# the disc's hole and one on its ring, a drag of the surface and one in the
# size zone (the playlist following during and after each), the tabs (their
# captions drawn with every Tahoma of the machine hidden), a transport button
# growing under the pointer, the transport buttons and the close button. Prints one line per check and "N passed, M
# failed"; exits non-zero when a check fails. Everything it starts is stopped
# on exit.
set -u

BUILD=${1:?usage: run_e2e_mediapanel.sh BUILD_DIR PATH/TO/vyunderlay}
UNDERLAY=${2:?usage: run_e2e_mediapanel.sh BUILD_DIR PATH/TO/vyunderlay}
EXAMPLE=${3:-mediapanel}
BUILD=$(readlink -f "$BUILD")
UNDERLAY=$(readlink -f "$UNDERLAY")
HERE=$(dirname "$(readlink -f "$0")")
[ -x "$UNDERLAY" ] || { echo "e2e-mediapanel: no underlay window program at $UNDERLAY" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-mediapanel.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$HERE/../../tools/xsession.sh"
require_tools e2e-mediapanel Xvfb openbox xcompmgr xdotool xwininfo xdpyinfo xsetroot xev wmctrl import convert od awk cmake
# shellcheck source=tests/e2e/helpers.sh
. "$HERE/helpers.sh"
# shellcheck source=tests/e2e/mediapanel.sh
. "$HERE/mediapanel.sh"

if ! PROG=$("$HERE/../example/build.sh" "$BUILD" "$WORK" "$EXAMPLE"); then
  echo "e2e-mediapanel: the example did not build against the installed package" >&2
  exit 2
fi

DPR=1
OUT="$WORK/out.log" PROGRAM_LOG="$WORK/console.log"
UNDERLAY_PID='' XEV_PID=''
trap 'stop "$UNDERLAY_PID"; stop "$XEV_PID"; cleanup' EXIT
park() { xdotool mousemove --sync $((SW - 1)) $((SH - 1)); }
bring_back() { :; }  # nothing raises the window beneath: kept below, or no window manager

# placed_as X Y W H: X tells the panel's and the playlist's windows there (in
# device pixels), and so does the program's last "geometry" line (in pixels).
placed_as() {
  local x=$(($1 / DPR)) y=$(($2 / DPR)) panel list
  local want="$(($1 + 40 * DPR)) $(($2 + 124 * DPR)) $((($3 - 80) * DPR)) $((($4 - 152) * DPR))"
  local told="$x $y $3 $4 playlist $((x + 40)) $((y + 124)) $(($3 - 80)) $(($4 - 152))"
  geometry "$PANEL_WIN"; panel="$GX $GY $GW $GH"
  geometry "$LIST_WIN"; list="$GX $GY $GW $GH"
  PLACED_SEEN="X: panel $panel, playlist $list; the program: $(last_geometry)"
  [ "$panel" = "$1 $2 $(($3 * DPR)) $(($4 * DPR))" ] && [ "$list" = "$want" ] && [ "$(last_geometry)" = "$told" ]
}

# start_panel: starts the program and waits for its two windows, the
# panel (420 x 300 pixels) and the playlist (340 x 148), and for the screen to
# show them at (120, 100); the script ends here when they do not show.
PANEL_WIN='' LIST_WIN=''
windows_up() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    geometry "$id"
    case "$GW $GH" in
      "$((420 * DPR)) $((300 * DPR))") PANEL_WIN=$id ;;
      "$((340 * DPR)) $((148 * DPR))") LIST_WIN=$id ;;
    esac
  done
  [ -n "$PANEL_WIN" ] && [ -n "$LIST_WIN" ]
}
start_panel() {
  local name="$RUN: the panel shows at (120, 100), 420 x 300, its playlist at (40, 124) from it, 340 x 148"
  : >"$OUT"
  FONTCONFIG_FILE="$HERE/../fonts-without-tahoma.conf" "$PROG" >"$OUT" 2>"$WORK/console.log" &
  APP_PID=$! PANEL_WIN='' LIST_WIN=''
  park
  if wait_until 15 windows_up && wait_until 10 panel_there $((120 * DPR)) $((100 * DPR)) 420 300; then
    pass "$name, on the screen and as X and the program tell"
    local title
    title=$(xdotool getwindowname "$PANEL_WIN")
    if [ "$title" = "Vy media panel" ]; then pass "$RUN: the panel's window has the program's title"
    else fail "$RUN: the panel's window has the program's title" "titled '$title'"; fi
    return 0
  fi
  fail "$name" "$THERE_SEEN; console: $(tr '\n' ' ' <"$WORK/console.log")"
  echo "$PASSED passed, $FAILED failed"
  exit 1
}

# drive BENEATH: the checks of a run (named RUN), the panel up over BENEATH.
drive() {
  check_blend "$1"
  check_through
  NAME="$RUN: a drag of the surface by (60, 40) moves the panel, its playlist along during the drag and after"
  if drag 330 100 60 40 move; then pass "$NAME"; else fail "$NAME" "$DRAG_ERR"; fi
  NAME="$RUN: a drag in the size zone at the bottom by (60, 40) sizes the panel to 480 x 340, its playlist to 400 x 188"
  if drag 398 287 60 40 size; then pass "$NAME"; else fail "$NAME" "$DRAG_ERR"; fi
  check_tabs
  check_hover
  check_transport
  check_close
}

# desktop_with_underlay [WxHxD]: Xvfb (with a screen of that size), openbox,
# the window beneath and the compositor. The window beneath is maximized in a
# colour of its own and kept below the program by the window manager (a click
# that reaches it would raise it otherwise); at scale 1, so that it reports
# presses in device pixels.
# shellcheck disable=SC2120  # the screen size is optional
desktop_with_underlay() {
  start_desktop "$@"
  QT_SCALE_FACTOR=1 "$UNDERLAY" 405060 >"$WORK/underlay.log" 2>&1 &
  UNDERLAY_PID=$!
  UW=$(timeout 15 xdotool search --sync --onlyvisible --pid "$UNDERLAY_PID" 2>/dev/null | head -n1)
  # shellcheck disable=SC2317  # run by wait_until
  underlay_shown() { shoot && [ "$(pixel 1 1)" = '64 80 96' ] && [ "$(pixel $((SW - 40)) $((SH - 40)))" = '64 80 96' ]; }
  if [ -z "$UW" ] || ! wait_until 10 underlay_shown; then
    echo "e2e-mediapanel: the underlay window did not show" >&2; cat "$WORK/underlay.log" >&2; exit 2
  fi
  wmctrl -i -r "$UW" -b add,below
  start_compositor
  wait_until 5 underlay_shown
  BG='64 80 96'
}
# It reports presses in its own coordinates.
presses_beneath() {
  geometry "$UW"
  awk -v X="$GX" -v Y="$GY" '$1 == "press" { print "press", $2 + X, $3 + Y }' "$WORK/underlay.log"
}
end_desktop() {
  stop "$UNDERLAY_PID"; UNDERLAY_PID=''
  stop "$CM_PID"; CM_PID=''
  stop "$WM_PID"; WM_PID=''
  stop "$XVFB_PID"; XVFB_PID=''
}

# ==================================================================================
# Run 1: openbox, the compositor, a window beneath that reports its presses.
# ==================================================================================
desktop_with_underlay
RUN=openbox
start_panel
drive "the window beneath"
end_desktop

# ==================================================================================
# Run 2: the same at 200 % (QT_SCALE_FACTOR=2), on a screen with room for the
# panel at twice its size.
# ==================================================================================
desktop_with_underlay 1920x1200x24
RUN='openbox at 200 %' DPR=2
export QT_SCALE_FACTOR=2
start_panel
check_sharp
drive "the window beneath"
end_desktop
unset QT_SCALE_FACTOR
DPR=1

# ==================================================================================
# Run 3: no window manager; the compositor; the root window beneath.
# ==================================================================================
start_xvfb || { echo "e2e-mediapanel: could not start Xvfb on :90..:99" >&2; exit 2; }
read -r SW SH < <(xdotool getdisplaygeometry)
# xev on the root window: the presses that reach it, with their screen points
# on the line after.
stdbuf -oL xev -root -event button >"$WORK/root.log" 2>&1 &
XEV_PID=$!
presses_beneath() {
  sed -n '/^ButtonPress/{n; s/.*root:(\([0-9-]*\),\([0-9-]*\)).*/press \1 \2/p}' "$WORK/root.log"
}
start_compositor
# The desktop: with no root pixmap set, the compositor paints the root window
# grey, from the first time it draws.
BG='128 128 128'

RUN='no window manager'
start_panel
drive "the desktop"

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
