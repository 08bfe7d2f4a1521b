#!/usr/bin/env bash
# End-to-end test of the demo program on a private Wayland compositor.
#
#   run_e2e_wayland.sh PATH/TO/vydemo PATH/TO/vyunderlay
#
# Starts weston (x11 backend) inside a private Xvfb, a flat maximized window
# under the program (vyunderlay, which reports the presses that reach it), and
# the program as a Wayland client with no X display. Drives it with xdotool and
# reads pixels from weston's screenshots. The compositor places windows where
# it likes and tells no client where they are, so the main window is found on
# the screen by the colours of its first ellipse. Prints one line per check and
# "N passed, M failed"; exits non-zero when a check fails. Everything it
# starts is stopped on exit.
set -u

PROG=${1:?usage: run_e2e_wayland.sh PATH/TO/vydemo PATH/TO/vyunderlay}
UNDERLAY=${2:?usage: run_e2e_wayland.sh PATH/TO/vydemo PATH/TO/vyunderlay}
PROG=$(readlink -f "$PROG")
UNDERLAY=$(readlink -f "$UNDERLAY")

[ -x "$PROG" ] || { echo "e2e-wayland: no program at $PROG" >&2; exit 2; }
[ -x "$UNDERLAY" ] || { echo "e2e-wayland: no underlay window program at $UNDERLAY" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-wayland.XXXXXX")
# shellcheck source=tools/westonsession.sh
. "$(dirname "$0")/../../tools/westonsession.sh"
require_tools e2e-wayland Xvfb xdpyinfo weston weston-screenshooter xdotool convert od awk
WHO=e2e-wayland
# shellcheck source=tests/e2e/wayland.sh
. "$(dirname "$0")/wayland.sh"
start_compositor 1

# ==================================================================================
# Run 1: the picture, tabs, moving and sizing, click-through, the close circle.
# ==================================================================================
start_underlay

if start_program; then
  pass "the main window shows, found by its colours ($LOCATE_SEEN)"
else
  fail "the main window shows, found by its colours" "$START_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi

if [ "$F1W,$F1H" = 653,421 ]; then pass "the main window is 653 x 421"
else fail "the main window is 653 x 421" "measured $F1W x $F1H at $F1X,$F1Y"; fi

check_colours 0 "Seite 1: ellipse colours over the window beneath, alpha-0 pixels show it"

if wait_until 5 page_background 0; then
  pass "the content window's page shows at main window + (40, 27), over the main window's picture"
else
  fail "the content window's page shows at main window + (40, 27), over the main window's picture" "$PAGE_BG_SEEN"
fi

if wait_until 3 corners_rounded; then pass "the content window's corners are rounded: the main window shows outside them"
else fail "the content window's corners are rounded: the main window shows outside them" "$CORNER_SEEN"; fi
check_page 0 0 "Seite 1: the content window shows page 0"

# Clicks beside what the program shows, once its picture has settled after
# the start, and after a hover over both buttons.
check_beside "after the start"
if look 0; then
  # shellcheck disable=SC2046  # two coordinates
  xdotool mousemove --sync $(at $((F1W - 28)) 20) sleep 0.3 mousemove --sync $(at 577 20) sleep 0.3
  park_pointer
fi
check_beside "after a hover"
PRESSES_BEFORE=$(wc -l <"$WORK/underlay.log")

look 0 && click_at 400 12
check_colours 2 "click on Seite 3: ellipses in its colours"
check_page 2 2 "click on Seite 3: the content window shows page 2 (portrait)"

look 2 && click_at 577 20
check_colours 1 "back arrow on Seite 3: Seite 2 colours"
check_page 1 1 "back arrow on Seite 3: the content window shows page 1 (radio group)"
look 1 && click_at 577 20
check_colours 0 "back arrow on Seite 2: Seite 1 colours"
check_page 0 0 "back arrow on Seite 2: the content window shows page 0"

# Moving by dragging the surface at (300,395): ellipse 4 only, no control,
# below the content window. The drag takes the window to (40,40), or to
# (300,200) when it is near there already, which leaves room on the screen for
# the sizing below.
if look 0; then
  SX=$F1X SY=$F1Y TX=40 TY=40
  (( (SX - TX) ** 2 + (SY - TY) ** 2 < 60 ** 2 )) && TX=300 TY=200
  DX=$((TX - SX)) DY=$((TY - SY))
  hold_for_grab $((SX + 300)) $((SY + 395))
  for _ in 1 2 3 4; do
    xdotool mousemove_relative --sync -- $((DX / 5)) $((DY / 5))
  done
  xdotool mousemove --sync $((TX + 300)) $((TY + 395))
  at_target() { look 0 && [ "$F1X,$F1Y" = "$TX,$TY" ]; }
  DRAG_ERR=''
  wait_until 5 at_target || DRAG_ERR+="button held: $LOCATE_SEEN, want $TX,$TY; "
  xdotool mouseup 1
  park_pointer
  wait_until 5 at_target || DRAG_ERR+="after the release: $LOCATE_SEEN, want $TX,$TY"
  NAME="dragging the surface by ($DX, $DY) moves the main window with the pointer"
  if [ -z "$DRAG_ERR" ]; then pass "$NAME"; else fail "$NAME" "started at $SX,$SY; $DRAG_ERR${GRAB_SEEN:+; $GRAB_SEEN}"; fi
  NAME="the content window's page moves with the main window"
  if wait_until 3 page_background 0 && [ "$F1X,$F1Y" = "$TX,$TY" ]; then pass "$NAME"
  else fail "$NAME" "$PAGE_BG_SEEN"; fi
else
  fail "dragging the surface moves the main window with the pointer" "$LOCATE_SEEN"
fi

# Sizing by dragging at (640,380): X > Width - 30, on ellipse 4. The window
# grows by up to 80 x 60, as far as the screen has room, in 4 steps. When the
# move above left no room, weston's own move binding makes it.
if look 0 && measure 0; then
  if ((F1X + F1W + 24 > SW || F1Y + F1H + 24 > SH)); then
    weston_move $((F1X + 300)) $((F1Y + 395)) $((40 + 300)) $((40 + 395))
    park_pointer
    placed() { look 0 && [ "$F1X,$F1Y" = 40,40 ]; }
    wait_until 5 placed && measure 0
  fi
  SX=$F1X SY=$F1Y SW0=$F1W SH0=$F1H
  GW=$((SW - (SX + SW0) - 4)) GH=$((SH - (SY + SH0) - 4))
  ((GW > 80)) && GW=80
  ((GH > 60)) && GH=60
  GW=$((GW / 4 * 4)) GH=$((GH / 4 * 4))
  NAME="dragging near the right edge sizes the main window"
  if ((GW < 20 || GH < 20)); then
    fail "$NAME" "no room on the screen to grow: window ${SW0}x${SH0} at $SX,$SY"
  else
    WANTW=$((SW0 + GW)) WANTH=$((SH0 + GH))
    NAME="dragging near the right edge by ($GW, $GH) sizes the main window"
    hold_for_grab $((SX + 640)) $((SY + 380))
    for _ in 1 2 3 4; do
      xdotool mousemove_relative --sync -- $((GW / 4)) $((GH / 4))
    done
    sized() { look 0 && measure 0 && [ "$F1X,$F1Y,$F1W,$F1H" = "$SX,$SY,$WANTW,$WANTH" ]; }
    SIZE_ERR=''
    wait_until 5 sized || SIZE_ERR+="button held: ${F1W}x${F1H}, $LOCATE_SEEN; "
    xdotool mouseup 1
    park_pointer
    wait_until 5 sized || SIZE_ERR+="after the release: ${F1W}x${F1H}, $LOCATE_SEEN"
    if [ -z "$SIZE_ERR" ]; then pass "$NAME"
    else fail "$NAME" "started ${SW0}x${SH0} at $SX,$SY, want ${WANTW}x${WANTH}; $SIZE_ERR${GRAB_SEEN:+; $GRAB_SEEN}"; fi

    # (660,400) lay outside the old window; it is on ellipse 4 alone.
    grown_area() {
      look 0 || { GROWN_SEEN=$LOCATE_SEEN; return 1; }
      GROWN_SEEN=$(pixel $((F1X + 660)) $((F1Y + 400)))
      near "$GROWN_SEEN" "$(composed "$E4")"
    }
    GROWN_SEEN=''
    if wait_until 3 grown_area; then pass "the back image fills the grown window"
    else fail "the back image fills the grown window" "at (660,400): $GROWN_SEEN, want $(composed "$E4")"; fi

    # The content window becomes (W - 160) x (H - 80): its page shows near its
    # new right and bottom edges, outside its old size.
    content_grown() {
      local cw=$((WANTW - 160)) ch=$((WANTH - 80)) a b
      page_background 0 || { GROWN_SEEN=$PAGE_BG_SEEN; return 1; }
      a=$(pixel $((F1X + CX + cw - 8)) $((F1Y + CY + ch / 2)))
      b=$(pixel $((F1X + CX + cw / 2)) $((F1Y + CY + ch - 8)))
      GROWN_SEEN="page colour $PAGE_BG; near the right edge ($((cw - 8)),$((ch / 2))): $a; near the bottom ($((cw / 2)),$((ch - 8))): $b"
      near "$a" "$PAGE_BG" 2 && near "$b" "$PAGE_BG" 2
    }
    if wait_until 3 content_grown; then pass "the content window grows with the main window"
    else fail "the content window grows with the main window" "$GROWN_SEEN"; fi
  fi
else
  fail "dragging near the right edge sizes the main window" "$LOCATE_SEEN; measured ${F1W}x${F1H}"
fi

# Every click so far was aimed at painted pixels: the tabs, the back arrow,
# the presses that moved and sized the window.
STRAY=$(tail -n +$((PRESSES_BEFORE + 1)) "$WORK/underlay.log" | grep '^press ' | tr '\n' ' ')
if [ -z "$STRAY" ]; then pass "clicks on painted pixels go to the program, none to the window beneath"
else fail "clicks on painted pixels go to the program, none to the window beneath" "it got $STRAY"; fi

# Clicks beside what the program shows, in the grown window.
check_beside "after a resize"
stop_underlay

# The close circle keeps its distance to the right edge: at Width - 28.
NAME="the close circle ends the program with status 0"
if wait_until 5 look 0 && measure 0; then
  click_at $((F1W - 28)) 20
  wait_program 10
  if [ "$STATUS" = 0 ] && ! look 0; then pass "$NAME"
  else fail "$NAME" "status $STATUS; $LOCATE_SEEN"; end_program; fi
else
  fail "$NAME" "$LOCATE_SEEN"; end_program
fi
APP_PID=''

# Whatever the toolkit or the compositor connection complains about shows here.
if [ -s "$WORK/vydemo.log" ]; then
  fail "the program prints nothing on its console" "$(tr '\n' ' ' <"$WORK/vydemo.log")"
else
  pass "the program prints nothing on its console"
fi

# ==================================================================================
# Run 2: keyboard focus reaches the content window's "Close" button.
# ==================================================================================
# A click on the page's plain background activates the window; then Space,
# and Tab and Space again until the program ends: the button (75 x 25 at
# (16,35) in the content window) is the only control that takes the focus.
NAME="keyboard focus reaches the Close button; Space on it ends the program with status 0"
if start_program; then
  click_at $((CX + 250)) $((CY + 200))
  STATUS='still running'
  for _ in 1 2 3 4; do
    xdotool key space
    wait_program 2
    [ "$STATUS" = 'still running' ] || break
    xdotool key Tab
  done
  if [ "$STATUS" = 0 ]; then pass "$NAME"
  else fail "$NAME" "status $STATUS after a click on the page and Space/Tab four times"; end_program; fi
else
  fail "$NAME" "$START_SEEN"; end_program
fi
APP_PID=''

# ==================================================================================
# Run 3: the program's own keys, where no window manager offers any.
# ==================================================================================
if start_program; then
  click_at $((CX + 250)) $((CY + 200))
  xdotool key ctrl+Tab
  check_colours 1 "Ctrl+Tab: the ellipses in the colours of Seite 2"
  xdotool key alt+Left
  check_colours 0 "Alt+Left: back to Seite 1, as the back arrow"
  # Weston leaves Alt+F4 to the window that has the keyboard.
  xdotool key alt+F4
  wait_program 10
  if [ "$STATUS" = 0 ] && ! look 0; then pass "Alt+F4 ends the program with status 0"
  else fail "Alt+F4 ends the program with status 0" "status $STATUS"; end_program; fi
else
  fail "the program starts for its keys" "$START_SEEN"; end_program
fi
APP_PID=''

# Weston's desktop shell sends no close request to a window on its own: its
# "kill" key (Super+K) ends the client with SIGKILL.
skip "a close request for the main window ends the program with status 0" \
  "weston's desktop shell has no way to ask a window to close"

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
