#!/usr/bin/env bash
# End-to-end test of the demo program at 200 % on a private X server.
#
#   run_e2e_hidpi.sh PATH/TO/vydemo PATH/TO/vyunderlay
#
# Starts Xvfb with a screen that holds the main window at twice its size,
# openbox, a window under the program that reports the presses reaching it
# (vyunderlay) and, for the first run, the xcompmgr compositing manager; runs
# the program with QT_SCALE_FACTOR=2. The program measures in its own pixels,
# X11 in device pixels, two to each of the program's: the checks name points
# in the program's pixels and find them on the screen at twice their
# coordinates. Prints one line per check and "N passed, M failed"; exits
# non-zero when a check fails. Everything it starts is stopped on exit.
set -u

PROG=${1:?usage: run_e2e_hidpi.sh PATH/TO/vydemo PATH/TO/vyunderlay}
UNDERLAY=${2:?usage: run_e2e_hidpi.sh PATH/TO/vydemo PATH/TO/vyunderlay}
PROG=$(readlink -f "$PROG")
UNDERLAY=$(readlink -f "$UNDERLAY")

[ -x "$PROG" ] || { echo "e2e-hidpi: no program at $PROG" >&2; exit 2; }
[ -x "$UNDERLAY" ] || { echo "e2e-hidpi: no underlay window program at $UNDERLAY" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-hidpi.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/../../tools/xsession.sh"
require_tools e2e-hidpi Xvfb openbox xcompmgr xdotool xwininfo xdpyinfo xsetroot wmctrl import convert od awk
# shellcheck source=tests/e2e/helpers.sh
. "$(dirname "$0")/helpers.sh"

export QT_SCALE_FACTOR=2
SCALE=2
start_desktop 1920x1200x24

# --- the window beneath -----------------------------------------------------------

# Maximized in a colour of its own and kept below the program by the window
# manager (a click that reaches it would raise it otherwise); at scale 1, so
# that it reports presses ("press X Y") in device pixels.
UNDERLAY_RGB='64 80 96'
UNDERLAY_PID='' UW=''
trap 'stop "$UNDERLAY_PID"; cleanup' EXIT
QT_SCALE_FACTOR=1 "$UNDERLAY" 405060 >"$WORK/underlay.log" 2>&1 &
UNDERLAY_PID=$!
UW=$(timeout 15 xdotool search --sync --onlyvisible --pid "$UNDERLAY_PID" 2>/dev/null | head -n1)
underlay_shown() { shoot && [ "$(pixel 1 1)" = "$UNDERLAY_RGB" ]; }
if [ -z "$UW" ] || ! wait_until 10 underlay_shown; then
  echo "e2e-hidpi: the underlay window did not show" >&2; cat "$WORK/underlay.log" >&2; exit 2
fi
wmctrl -i -r "$UW" -b add,below

# press_reaches_underlay X Y: a click at screen X, Y reaches the window beneath
# there, and nothing else reaches it meanwhile.
PRESS_SEEN=''
press_reaches_underlay() {
  local before want
  geometry "$UW"
  want="press $(($1 - GX)) $(($2 - GY))"
  before=$(wc -l <"$WORK/underlay.log")
  xdotool mousemove --sync "$1" "$2" click 1
  presses() { tail -n +$((before + 1)) "$WORK/underlay.log" | grep '^press '; }
  wait_until 5 presses >/dev/null
  PRESS_SEEN=$(presses | tr '\n' ' ')
  [ "$PRESS_SEEN" = "$want " ]
}

# ==================================================================================
# Run 1: with a compositing manager.
# ==================================================================================
start_compositor
COMPOSITED=1
shoot
BG=$(pixel 1 1)  # the window beneath as the compositor shows it

require_program

form1_geometry
geometry "$W2"
if [ "$F1W x $F1H" = "1306 x 842" ] && [ "$GW x $GH" = "986 x 682" ] && [ $((GX - F1X)),$((GY - F1Y)) = 80,54 ]; then
  pass "Form1 is 1306 x 842 device pixels, Form2 986 x 682 at Form1 + (80, 54)"
else
  fail "Form1 is 1306 x 842 device pixels, Form2 986 x 682 at Form1 + (80, 54)" \
    "Form1 ${F1W} x ${F1H} at $F1X,$F1Y; Form2 ${GW} x ${GH} at $GX,$GY"
fi

# At an odd device position, which no place in pixels gives; then back to
# even, with room on the screen for the drag below.
check_wm_move 101 61 "Form2 follows Form1 to an odd device position, at (80, 54) device pixels from it"
check_wm_move 100 60 "Form2 follows a move of Form1 by the window manager"

check_colours 0 "Seite 1: ellipse colours, alpha-0 pixels show the window beneath"
check_page 0 "Seite 1: Form2 shows page 0"

# shot_rows X Y W H: the screen rectangle of the last screenshot, one line of
# "R G B R G B ..." for each row.
shot_rows() {
  convert -size "${SW}x$SH" -depth 8 "rgb:$SHOT" -crop "$3x$4+$1+$2" +repage -depth 8 rgb:- |
    od -An -tu1 -v -w$(($3 * 3))
}

# Sharpness: the captions of the tab strip (its top 25 rows, above the content
# window), cut into 2 x 2 blocks of device pixels from the window's corner. A
# picture composed at 1x and magnified has four equal pixels in every block
# (or, smoothed, neighbours at most a quarter of the range apart); one composed
# in device pixels has captions and edges that end inside blocks: count the
# blocks that hold two pixels more than half the range apart in a channel.
sharp_blocks() {  # sharp_blocks X Y W H: main-window rectangle, last screenshot
  shot_rows $((F1X + $1 * SCALE)) $((F1Y + $2 * SCALE)) $(($3 * SCALE)) $(($4 * SCALE)) | awk '
      NR % 2 == 1 { split($0, a, " "); next }
      {
        split($0, b, " ")
        for (i = 1; i + 5 <= NF; i += 6)
          for (k = i; k < i + 3; k++) {
            lo = hi = a[k]
            if (a[k+3] < lo) lo = a[k+3]; if (a[k+3] > hi) hi = a[k+3]
            if (b[k] < lo) lo = b[k]; if (b[k] > hi) hi = b[k]
            if (b[k+3] < lo) lo = b[k+3]; if (b[k+3] > hi) hi = b[k+3]
            if (hi - lo > 128) { n++; break }
          }
      }
      END { print n + 0 }'
}
form1_geometry; shoot
SHARP=$(sharp_blocks 0 0 557 25)
if ((SHARP >= 50)); then pass "the tab strip is drawn in device pixels, not magnified ($SHARP sharp 2 x 2 blocks)"
else fail "the tab strip is drawn in device pixels, not magnified" "$SHARP sharp 2 x 2 blocks, want 50 or more"; fi

# The tabs, 185 pixels wide from x = 0, clicked in their middles.
for tab in 1 0 2; do
  click_at $((185 * tab + 92)) 12
  check_colours "$tab" "click on Seite $((tab + 1)): ellipses in its colours"
  check_page "$tab" "click on Seite $((tab + 1)): Form2 shows page $tab"
done
click_at 577 20
check_colours 1 "back arrow on Seite 3: Seite 2 colours"
check_page 1 "back arrow on Seite 3: Form2 shows page 1"

# A press on an alpha-0 pixel at (5, 415) goes to the window beneath.
form1_geometry
if press_reaches_underlay $((F1X + 5 * SCALE)) $((F1Y + 415 * SCALE)); then
  pass "a press on an alpha-0 pixel reaches the window beneath"
else
  fail "a press on an alpha-0 pixel reaches the window beneath" "it got: ${PRESS_SEEN:-nothing}"
fi

# Dragging the surface at (300,395): ellipse 4 only, no control, below the
# content window.
check_drag 300 395 "dragging the surface moves Form1, Form2 follows during the drag"

click_at 625 20
check_ended "close circle ends the program with status 0"
check_quiet "the program prints nothing on its console"

# ==================================================================================
# Run 2: without a compositing manager the screen shows which device pixels
# the window's shape cuts out: there the window beneath in its own colour,
# elsewhere the window's premultiplied picture.
# ==================================================================================
stop "$CM_PID"; CM_PID=''
COMPOSITED=0
desktop_plain() { shoot; BG=$(pixel 1 1); [ "$BG" = "$UNDERLAY_RGB" ]; }
wait_until 3 desktop_plain

if start_program; then
  # The shape is as fine as the device pixels: somewhere below the content
  # window a 2 x 2 block of the main window is cut out in one column and
  # shown in the other. The cut-out pixel lets a press through to the window
  # beneath, the pointer over its neighbour is over the main window.
  split_block() {  # sets CUT_X, SHOWN_X, Y: such a pair on the screen
    local x y cut
    form1_geometry; shoot
    read -r x y cut < <(
      shot_rows "$F1X" $((F1Y + 370 * SCALE)) "$F1W" $((F1H - 370 * SCALE)) | awk -v bg="$BG" '
        BEGIN { split(bg, c, " ") }
        function cut(i) { return $(i) == c[1] && $(i+1) == c[2] && $(i+2) == c[3] }
        {
          for (i = 1; i + 5 <= NF; i += 6)
            if (cut(i) != cut(i + 3)) { print (i - 1) / 3, NR - 1, cut(i) ? 0 : 1; exit }
        }')
    [ -n "${x:-}" ] || return 1
    CUT_X=$((F1X + x + cut)) SHOWN_X=$((F1X + x + 1 - cut)) Y=$((F1Y + 370 * SCALE + y))
  }
  NAME="the shape cuts out single device pixels: a press there reaches the window beneath"
  if ! wait_until 5 split_block; then
    fail "$NAME" "no 2 x 2 block below the content window is cut out in one column only"
  else
    ON_SHOWN=$(window_at "$SHOWN_X" "$Y")
    if ! press_reaches_underlay "$CUT_X" "$Y"; then
      fail "$NAME" "press at $CUT_X,$Y: the window beneath got ${PRESS_SEEN:-nothing}"
    elif [ "$ON_SHOWN" != "$(frame_of "$W1")" ]; then
      fail "$NAME" "the pointer at $SHOWN_X,$Y is over window $ON_SHOWN, not the main window"
    else
      pass "$NAME ($CUT_X,$Y; its neighbour $SHOWN_X,$Y is the main window's)"
    fi
  fi

  click_at 625 20
  wait_program 10
  if [ "$STATUS" = 0 ]; then pass "without a compositor: close circle ends the program with status 0"
  else fail "without a compositor: close circle ends the program with status 0" "status $STATUS"; kill_program; fi
  APP_PID=''
  check_quiet "without a compositor: the program prints nothing on its console"
else
  fail "program starts without a compositor" "$START_SEEN"; kill_program
fi

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
