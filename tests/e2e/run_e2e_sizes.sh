#!/usr/bin/env bash
# End-to-end test of the main window's size limits on a private X server.
#
#   run_e2e_sizes.sh PATH/TO/vydemo
#
# Starts Xvfb and openbox, sizes the main window from outside far below and
# above its limits (xdotool, and openbox's Alt + right-button drag) and checks
# after each size that both windows agree with it and the program still runs.
# Prints one line per check, the program's peak memory, and "N passed,
# M failed"; exits non-zero when a check fails. Everything it starts is
# stopped on exit.
set -u

PROG=${1:?usage: run_e2e_sizes.sh PATH/TO/vydemo}
PROG=$(readlink -f "$PROG")

[ -x "$PROG" ] || { echo "e2e: no program at $PROG" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/../../tools/xsession.sh"
require_tools e2e Xvfb openbox xdotool xwininfo xdpyinfo xsetroot xprop wmctrl import convert
# shellcheck source=tests/e2e/helpers.sh
. "$(dirname "$0")/helpers.sh"

# The limits of the main window on this 1280 x 800 screen: 240 x 160, and the
# screen itself.
MIN_W=240 MIN_H=160 MAX_W=1280 MAX_H=800
# Peak resident memory allowed at the maximum size: the window's own pictures
# at 1280 x 800 take 4 MiB each (two back images, the frame shown, the
# window's backing store, the content window's); the program itself about
# 35 MiB. Measured here: under 60 MiB.
PEAK_LIMIT_KIB=$((128 * 1024))

start_desktop
# No compositing manager: alpha-0 pixels show the desktop colour itself.
COMPOSITED=0
desktop_plain() { shoot; BG=$(pixel 1 1); [ "$BG" = "45 90 136" ]; }
wait_until 3 desktop_plain

require_program

# Both limits are told to the window manager.
HINTS=$(xprop -id "$W1" WM_NORMAL_HINTS 2>&1)
if grep -q "minimum size: $MIN_W by $MIN_H" <<<"$HINTS" && grep -q "maximum size: $MAX_W by $MAX_H" <<<"$HINTS"; then
  pass "Form1 tells the window manager its minimum and maximum size"
else
  fail "Form1 tells the window manager its minimum and maximum size" "$(tr '\n' ' ' <<<"$HINTS")"
fi

# sized W H: Form1 is W x H, Form2 sits at Form1 + (40, 27) with
# (W - 160) x (H - 80), and the program runs.
SIZE_SEEN=''
sized() {
  form1_geometry; geometry "$W2"
  SIZE_SEEN="Form1 ${F1W} x ${F1H} at $F1X,$F1Y; Form2 ${GW} x ${GH} at $GX,$GY"
  alive "$APP_PID" || { SIZE_SEEN="the program has ended; $(cat "$WORK/vydemo.log")"; return 1; }
  [ "$F1W,$F1H" = "$1,$2" ] && [ "$GX,$GY,$GW,$GH" = "$((F1X + 40)),$((F1Y + 27)),$(($1 - 160)),$(($2 - 80))" ]
}
check_sized() {  # check_sized W H NAME
  if wait_until 10 sized "$1" "$2"; then pass "$3"; else fail "$3" "want Form1 $1 x $2: $SIZE_SEEN"; fi
}

# peak_kib: the program's peak resident memory so far, in KiB.
peak_kib() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$APP_PID/status" 2>/dev/null; }
# settled_peak: the peak once it has stopped growing for a second.
settled_peak() {
  local last='' now i
  for i in $(seq 40); do
    now=$(peak_kib)
    [ -n "$now" ] && [ "$now" = "$last" ] && break
    last=$now
    sleep 1
  done
  echo "$now"
}

check_sized 653 421 "Form1 starts at 653 x 421, Form2 at (40, 27) with 493 x 341"
form1_geometry
START_X=$F1X START_Y=$F1Y
check_colours 0 "at start: ellipse colours of Seite 1"

# --- sizes from outside ---------------------------------------------------------

xdotool windowsize "$W1" 1 1
check_sized $MIN_W $MIN_H "a resize to 1 x 1 ends at the minimum, Form2 follows"
xdotool windowsize "$W1" 100 50
check_sized $MIN_W $MIN_H "a resize to 100 x 50 ends at the minimum, Form2 follows"
PEAK_BEFORE=$(peak_kib)
xdotool windowsize "$W1" 10000 10000
check_sized $MAX_W $MAX_H "a resize to 10000 x 10000 ends at the maximum, Form2 follows"
PEAK=$(settled_peak)
echo "peak memory: $((PEAK_BEFORE / 1024)) MiB before the resize to 10000 x 10000, $((${PEAK:-0} / 1024)) MiB after it"
if [ -n "$PEAK" ] && ((PEAK < PEAK_LIMIT_KIB)); then
  pass "peak memory at the maximum size stays under $((PEAK_LIMIT_KIB / 1024)) MiB"
else
  fail "peak memory at the maximum size stays under $((PEAK_LIMIT_KIB / 1024)) MiB" "VmHWM ${PEAK:-unknown} kB"
fi
xdotool windowsize "$W1" 653 421
check_sized 653 421 "a resize back to 653 x 421: both windows follow"

# Where the window manager left the window, it shows the same picture as at
# start, and it still answers the pointer.
form1_geometry
[ "$F1X,$F1Y" = "$START_X,$START_Y" ] || xdotool windowmove "$W1" "$START_X" "$START_Y"
check_colours 0 "back at 653 x 421: ellipse colours as at start"
click_at 400 12
check_colours 2 "back at 653 x 421: a click on Seite 3 shows its colours"
check_page 2 "back at 653 x 421: a click on Seite 3 shows page 2 (portrait)"

# --- openbox's Alt + right-button drag ------------------------------------------

# Pressed at (640, 380), near the bottom-right corner on ellipse 4, and
# dragged up and left further than the window is large.
xdotool windowmove "$W1" 500 350
wait_until 5 sh -c "xdotool getwindowgeometry '$W1' | grep -q 'Position: 500,350'"
form1_geometry
xdotool keydown alt
xdotool mousemove --sync $((F1X + 640)) $((F1Y + 380)) mousedown 3
for p in '900 600' '600 400' '300 200' '50 30' '0 0'; do
  # shellcheck disable=SC2086  # two coordinates
  xdotool mousemove --sync $p
  sleep 0.1
done
xdotool mouseup 3
xdotool keyup alt
check_sized $MIN_W $MIN_H "an Alt + right-button drag far up and left ends at the minimum, Form2 follows"

# --- the end --------------------------------------------------------------------

# A window left smaller than its minimum by a failed check above is sized
# back first, so that this check stands on its own.
form1_geometry
if ((F1W < MIN_W || F1H < MIN_H)); then
  xdotool windowsize "$W1" 653 421
  wait_until 5 sized 653 421
  form1_geometry
fi
click_at $((F1W - 28)) 20
check_ended "close circle ends the program with status 0"

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
