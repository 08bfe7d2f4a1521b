#!/usr/bin/env bash
# End-to-end test of the demo program from the keyboard, on a private X server.
#
#   run_e2e_keyboard.sh PATH/TO/vydemo
#
# Starts Xvfb and openbox (no compositing manager), types at the program with
# xdotool and reads pixels from screenshots of the root window: Ctrl+Tab
# recolours the picture for the next tab, Tab shows the focus on the button
# strip and goes on into the content window, Alt+F7 moves the windows, Ctrl+W
# ends the program with status 0, and
# nothing is printed on the console meanwhile (no session bus, no screen
# reader). Prints one line per check and "N passed, M failed"; exits non-zero
# when a check fails. Everything it starts is stopped on exit.
set -u

PROG=${1:?usage: run_e2e_keyboard.sh PATH/TO/vydemo}
PROG=$(readlink -f "$PROG")

[ -x "$PROG" ] || { echo "e2e: no program at $PROG" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/../../tools/xsession.sh"
require_tools e2e Xvfb openbox xdotool xwininfo xdpyinfo xsetroot wmctrl import convert
# shellcheck source=tests/e2e/helpers.sh
. "$(dirname "$0")/helpers.sh"

start_desktop
COMPOSITED=0
shoot
BG=$(pixel 1 1)

if ! start_program; then
  fail "program shows windows titled Form1 and Form2" "$START_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi
# A click on the first tab, which is selected already, activates the main
# window as a user would; the tab strip has the focus then, unshown.
click_at 92 12
check_colours 0 "Seite 1 at start"

xdotool key ctrl+Tab
check_colours 1 "Ctrl+Tab: the ellipses in the colours of Seite 2"
xdotool key ctrl+Tab
check_colours 2 "Ctrl+Tab again: Seite 3"
xdotool key ctrl+shift+Tab
check_colours 1 "Ctrl+Shift+Tab: back to Seite 2"

# Tab takes the focus from the tab strip to the button strip, where it shows
# as the back arrow raised in its green hover picture (blue at rest);
# Shift+Tab takes it back, and the arrow rests again.
arrow() {  # arrow green|blue: the middle of the back arrow has that colour
  local r g b
  form1_geometry; shoot
  read -r r g b < <(pixel $((F1X + 577)) $((F1Y + 20)))
  ARROW_SEEN="$r $g $b"
  if [ "$1" = green ]; then ((g > b + 40 && g > r + 40)); else ((b > g + 40 && b > r + 40)); fi
}
ARROW_SEEN=''
if ! wait_until 3 arrow blue; then
  fail "Tab shows the focus on the back arrow, Shift+Tab takes it away" "not blue at start: $ARROW_SEEN"
else
  xdotool key Tab
  if ! wait_until 3 arrow green; then
    fail "Tab shows the focus on the back arrow, Shift+Tab takes it away" "after Tab: $ARROW_SEEN"
  else
    xdotool key shift+Tab
    if wait_until 3 arrow blue; then pass "Tab shows the focus on the back arrow, Shift+Tab takes it away"
    else fail "Tab shows the focus on the back arrow, Shift+Tab takes it away" "after Shift+Tab: $ARROW_SEEN"; fi
  fi
fi

# Alt+F7, then the arrow keys move the main window, Enter keeps it there; the
# content window follows.
form1_geometry
SX=$F1X SY=$F1Y
xdotool key alt+F7 Right Right Down Return
moved_by_keys() {
  form1_geometry; geometry "$W2"
  [ "$F1X,$F1Y" = "$((SX + 16)),$((SY + 8))" ] && [ "$GX,$GY" = "$((SX + 56)),$((SY + 35))" ]
}
if wait_until 5 moved_by_keys; then pass "Alt+F7 and the arrow keys move Form1, Form2 follows"
else fail "Alt+F7 and the arrow keys move Form1, Form2 follows" "Form1 at $F1X,$F1Y from $SX,$SY; Form2 at $GX,$GY"; fi

# From the tab strip, Tab twice: past the back arrow to the radio group that
# the content window shows for Seite 2, which activates the content window.
# Ctrl+W there closes both windows.
xdotool key Tab Tab
content_active() { ACTIVE=$(xdotool getactivewindow 2>/dev/null); [ "$ACTIVE" = "$W2" ]; }
ACTIVE=''
if wait_until 3 content_active; then pass "Tab goes on from the main window into the content window"
else fail "Tab goes on from the main window into the content window" "active window $ACTIVE, Form2 is $W2"; fi

xdotool key ctrl+w
check_ended "Ctrl+W ends the program with status 0"

check_quiet "the program prints nothing on its console"

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
