#!/usr/bin/env bash
# End-to-end test of the demo program on a private X server.
#
#   run_e2e.sh PATH/TO/vydemo PATH/TO/vyexpose
#
# Starts Xvfb, openbox and (for the first run) the xcompmgr compositing
# manager, drives the program with xdotool (and exposes with vyexpose) and
# reads pixels from screenshots of the root window. Prints one line per check
# and "N passed, M failed"; exits non-zero when a check fails. Everything it
# starts is stopped on exit.
set -u

PROG=${1:?usage: run_e2e.sh PATH/TO/vydemo PATH/TO/vyexpose}
EXPOSE=${2:?usage: run_e2e.sh PATH/TO/vydemo PATH/TO/vyexpose}
PROG=$(readlink -f "$PROG")
EXPOSE=$(readlink -f "$EXPOSE")

[ -x "$PROG" ] || { echo "e2e: no program at $PROG" >&2; exit 2; }
[ -x "$EXPOSE" ] || { echo "e2e: no expose program at $EXPOSE" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/../../tools/xsession.sh"
require_tools e2e Xvfb openbox xcompmgr xdotool xwininfo xdpyinfo xsetroot wmctrl import convert
# shellcheck source=tests/e2e/helpers.sh
. "$(dirname "$0")/helpers.sh"

# --- X server, window manager, compositor -----------------------------------------

start_desktop

# The content window is on top: its plain page background shows the same
# neutral colour on the screen over two different ellipses of the main window.
on_top() {
  local bg1 bg2 c
  geometry "$W2"
  shoot
  bg1=$(pixel $((GX + 20)) $((GY + 150)))
  bg2=$(pixel $((GX + 300)) $((GY + 300)))
  ON_TOP_SEEN="page background on screen: $bg1 over ellipse 1, $bg2 over ellipses 2 and 4"
  read -ra c <<<"$bg1"
  near "$bg1" "$bg2" 2 && near "$bg1" "${c[0]} ${c[0]} ${c[0]}" 2
}
check_on_top() {  # check_on_top NAME
  if wait_until 3 on_top; then pass "$1"; else fail "$1" "$ON_TOP_SEEN"; fi
}

# ==================================================================================
# Run 1: with a compositing manager.
# ==================================================================================
start_compositor
COMPOSITED=1
shoot
BG=$(pixel 1 1)  # the desktop as the compositor paints it

require_program

form1_geometry
if [ "$F1W" = 653 ] && [ "$F1H" = 421 ]; then pass "Form1 is 653 x 421"
else fail "Form1 is 653 x 421" "got ${F1W} x ${F1H}"; fi

geometry "$W2"
if [ "$GW" = 493 ] && [ "$GH" = 341 ] && [ $((GX - F1X)) = 40 ] && [ $((GY - F1Y)) = 27 ]; then
  pass "Form2 is 493 x 341 at Form1 + (40, 27)"
else
  fail "Form2 is 493 x 341 at Form1 + (40, 27)" "Form1 at $F1X,$F1Y; Form2 ${GW} x ${GH} at $GX,$GY"
fi

check_colours 0 "Seite 1: ellipse colours over the desktop, alpha-0 pixels show the desktop"
check_page 0 "Seite 1: Form2 shows page 0"
check_on_top "Form2 is above Form1 at start"

click_at 400 12
check_colours 2 "click on Seite 3: ellipses in its colours"
check_page 2 "click on Seite 3: Form2 shows page 2 (portrait)"
check_on_top "Form2 stays above Form1 after a click on Form1"

# Hover: the close circle grows from 24 to 48 pixels and takes its hover
# picture; points 13 px left and right of its centre lie outside the resting
# picture and inside the grown circle. Leaving shrinks it back.
brushes 2
REST=$(composed "$E5")
circle_grown() {
  form1_geometry; shoot
  HOVER_SEEN="$(pixel $((F1X + 612)) $((F1Y + 20))) / $(pixel $((F1X + 638)) $((F1Y + 20)))"
  ! near "$(pixel $((F1X + 612)) $((F1Y + 20)))" "$REST" 30 && ! near "$(pixel $((F1X + 638)) $((F1Y + 20)))" "$REST" 30
}
circle_at_rest() {
  form1_geometry; shoot
  HOVER_SEEN="$(pixel $((F1X + 612)) $((F1Y + 20))) / $(pixel $((F1X + 638)) $((F1Y + 20)))"
  near "$(pixel $((F1X + 612)) $((F1Y + 20)))" "$REST" && near "$(pixel $((F1X + 638)) $((F1Y + 20)))" "$REST"
}
HOVER_SEEN=''
if ! circle_at_rest; then
  fail "close circle grows under the mouse and shrinks back" "not at rest before hovering: $HOVER_SEEN, want $REST"
else
  form1_geometry
  xdotool mousemove --sync $((F1X + 625)) $((F1Y + 20))
  if ! wait_until 3 circle_grown; then
    fail "close circle grows under the mouse and shrinks back" "still $HOVER_SEEN under the mouse"
  else
    geometry "$W2"
    xdotool mousemove --sync $((GX + 250)) $((GY + 250))
    if wait_until 3 circle_at_rest; then pass "close circle grows under the mouse and shrinks back"
    else fail "close circle grows under the mouse and shrinks back" "after leaving: $HOVER_SEEN, want $REST"; fi
  fi
fi

# Click-through: the pointer over an alpha-0 pixel is over the desktop, over a
# painted pixel it is over the main window (its frame under openbox).
FRAME1=$(frame_of "$W1")
window_under() {  # window_under X Y (main-window coordinates)
  form1_geometry
  window_at $((F1X + $1)) $((F1Y + $2))
}
ON_SURFACE=$(window_under 20 150)
ON_CLEAR=$(window_under 5 415)
if [ "$ON_SURFACE" = "$FRAME1" ] && [ "$ON_CLEAR" = "$ROOT" ]; then
  pass "alpha-0 pixels let the pointer through to the desktop"
else
  fail "alpha-0 pixels let the pointer through to the desktop" \
    "at (20,150): $ON_SURFACE, at (5,415): $ON_CLEAR; main window $FRAME1, root $ROOT"
fi

click_at 577 20
check_colours 1 "back arrow on Seite 3: Seite 2 colours"
check_page 1 "back arrow on Seite 3: Form2 shows page 1 (radio group)"
click_at 577 20
check_colours 0 "back arrow on Seite 2: Seite 1 colours"
click_at 577 20
sleep 0.5  # nothing may change; give a wrong page switch time to show
check_colours 0 "back arrow on Seite 1: stays on Seite 1"
check_page 0 "back arrow on Seite 1: Form2 still shows page 0"

# A move by the window manager: Form2 follows. The new place leaves room on
# the screen for the drags below.
check_wm_move 100 60 "Form2 follows a move of Form1 by the window manager"

# Move by dragging the surface at (300,395): ellipse 4 only, no control, below
# the content window.
check_drag 300 395 "dragging the surface moves Form1, Form2 follows during the drag"

# Size by dragging at (640,380): X > Width - 30, on ellipse 4. Form2 keeps its
# place and becomes (W - 160) x (H - 80) during the drag.
form1_geometry
SX=$F1X SY=$F1Y
xdotool mousemove --sync $((F1X + 640)) $((F1Y + 380)) mousedown 1
SIZE_ERR=''
for step in 1 2 3 4; do
  xdotool mousemove_relative --sync -- 20 15
  wantw=$((653 + step * 20)) wanth=$((421 + step * 15))
  sized() {
    form1_geometry; geometry "$W2"
    [ "$F1X,$F1Y,$F1W,$F1H" = "$SX,$SY,$wantw,$wanth" ] &&
      [ "$GX,$GY,$GW,$GH" = "$((SX + 40)),$((SY + 27)),$((wantw - 160)),$((wanth - 80))" ]
  }
  wait_until 3 sized || SIZE_ERR+="step $step: Form1 ${F1W}x${F1H} at $F1X,$F1Y (want ${wantw}x${wanth}), Form2 ${GW}x${GH} at $GX,$GY; "
done
xdotool mouseup 1
if [ -z "$SIZE_ERR" ]; then pass "dragging near the right edge sizes Form1, Form2 follows during the drag"
else fail "dragging near the right edge sizes Form1, Form2 follows during the drag" "$SIZE_ERR"; fi

# The grown window shows ellipse 4 in the new area: (660,400) lay outside the
# old 653 x 421 window and outside the moved ellipse 5.
grown_area() {
  form1_geometry; shoot
  GROWN_SEEN=$(pixel $((F1X + 660)) $((F1Y + 400)))
  near "$GROWN_SEEN" "$(composed "$E4")"
}
GROWN_SEEN=''
if wait_until 3 grown_area; then pass "the back image fills the grown window"
else fail "the back image fills the grown window" "at (660,400): $GROWN_SEEN, want $(composed "$E4")"; fi

# A close request (WM_DELETE_WINDOW through the window manager) for Form2 alone.
wmctrl -i -c "$W2"
sleep 1
if alive "$APP_PID" && viewable "$W1" && viewable "$W2"; then
  pass "a close request for Form2 alone is refused, both windows stay"
else
  fail "a close request for Form2 alone is refused, both windows stay"
fi

# The close circle keeps its distance to the right edge: at Width - 28.
form1_geometry
click_at $((F1W - 28)) 20
check_ended "close circle ends the program with status 0"

# ==================================================================================
# Run 2: without a compositing manager.
# ==================================================================================
stop "$CM_PID"; CM_PID=''
COMPOSITED=0
desktop_plain() { shoot; BG=$(pixel 1 1); [ "$BG" = "45 90 136" ]; }
wait_until 3 desktop_plain  # the solid root colour is back

if start_program; then
  # Translucent pixels show their premultiplied colour, alpha-0 pixels the desktop.
  if wait_until 5 colours_match 0; then
    pass "without a compositor: premultiplied colours, alpha-0 pixels cut out"
  else
    fail "without a compositor: premultiplied colours, alpha-0 pixels cut out" "$MISMATCH"
  fi
  # An expose shows the window as it is now. The grown close circle reached
  # the screen without the toolkit painting it, which holds the resting
  # circle there until it paints again.
  brushes 0
  REST=$(composed "$E5")
  form1_geometry
  xdotool mousemove --sync $((F1X + 625)) $((F1Y + 20))
  # shellcheck disable=SC2317  # run by wait_until
  grown_still() {  # the growth has run to its end: two shots apart alike
    local before
    circle_grown || return 1
    before=$(pixel $((F1X + 612)) $((F1Y + 20)))
    sleep 0.25
    shoot
    [ "$(pixel $((F1X + 612)) $((F1Y + 20)))" = "$before" ]
  }
  if wait_until 3 grown_still; then
    GROWN=$(pixel $((F1X + 612)) $((F1Y + 20)))
    "$EXPOSE" "$W1"
    sleep 0.5  # time for a wrong picture to show
    shoot
    SEEN=$(pixel $((F1X + 612)) $((F1Y + 20)))
    if near "$SEEN" "$GROWN" 2; then pass "without a compositor: an expose shows the grown close circle"
    else fail "without a compositor: an expose shows the grown close circle" "$SEEN, want $GROWN"; fi
  else
    fail "without a compositor: an expose shows the grown close circle" "no grown circle: $HOVER_SEEN"
  fi
  # The "Close" button on page 0: 75 x 25 at (16, 35) in the content window.
  geometry "$W2"
  xdotool mousemove --sync $((GX + 53)) $((GY + 47)) click 1
  check_ended "Close button on page 0 ends the program with status 0"
else
  fail "program starts without a compositor" "$START_SEEN"; kill_program
fi
APP_PID=''

# ==================================================================================
# Run 3: a close request for the main window ends the program.
# ==================================================================================
if start_program; then
  wmctrl -i -c "$W1"
  wait_program 10
  if [ "$STATUS" = 0 ] && ! viewable "$W2"; then pass "a close request for Form1 closes both windows, status 0"
  else fail "a close request for Form1 closes both windows, status 0" "status $STATUS"; kill_program; fi
else
  fail "program starts for the close request" "$START_SEEN"; kill_program
fi
APP_PID=''

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
