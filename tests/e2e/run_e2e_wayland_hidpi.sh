#!/usr/bin/env bash
# End-to-end test of the demo program on weston outputs of scale 2, read in
# device pixels.
#
#   run_e2e_wayland_hidpi.sh PATH/TO/vydemo PATH/TO/vyunderlay
#
# Run 1: one output of scale 2 (1280 x 800 pixels, 2560 x 1600 device pixels),
# over the window beneath (vyunderlay): the picture's size and sharpness, the
# tabs, the back arrow, the content window's place and corners, sizing, a
# click through an alpha-0 pixel, the close circle. Run 2: two outputs side by side, of
# scale 1 and 2: the main window, dragged from one to the other and back, is
# composed at each one's density and keeps working. Prints one line per check
# and "N passed, M failed"; exits non-zero when a check fails. Everything it
# starts is stopped on exit.
set -u

PROG=${1:?usage: run_e2e_wayland_hidpi.sh PATH/TO/vydemo PATH/TO/vyunderlay}
UNDERLAY=${2:?usage: run_e2e_wayland_hidpi.sh PATH/TO/vydemo PATH/TO/vyunderlay}
PROG=$(readlink -f "$PROG")
UNDERLAY=$(readlink -f "$UNDERLAY")

[ -x "$PROG" ] || { echo "e2e-wayland-hidpi: no program at $PROG" >&2; exit 2; }
[ -x "$UNDERLAY" ] || { echo "e2e-wayland-hidpi: no underlay window program at $UNDERLAY" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-wayland-hidpi.XXXXXX")
# shellcheck source=tools/westonsession.sh
. "$(dirname "$0")/../../tools/westonsession.sh"
require_tools e2e-wayland-hidpi Xvfb xdpyinfo xwininfo weston weston-screenshooter xdotool convert compare od awk
WHO=e2e-wayland-hidpi
# shellcheck source=tests/e2e/wayland.sh
. "$(dirname "$0")/wayland.sh"

# grab X Y W H FILE: the main window's rectangle X, Y, W x H (in its pixels)
# from the last screenshot, as raw RGB in device pixels.
grab() {
  local x y
  read -r x y < <(at "$1" "$2")
  convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -crop "$(($3 * DPR))x$(($4 * DPR))+$x+$y" +repage -depth 8 "rgb:$5"
}

# The tab strip, its skin and captions (the button strip, from 545, left
# out): at scale 2 drawn in device pixels, it holds steep blocks at the edges
# of its letters and of its skin.
TABS_W=545 TABS_H=29
STEEP=''
sharp() {  # sharp TAB: the tab strip shows steep blocks (main window at DPR 2)
  STEEP=''
  look "$1" || { STEEP=$LOCATE_SEEN; return 1; }
  grab 0 0 $TABS_W $TABS_H "$WORK/tabs.rgb" || return 1
  STEEP=$(steep_blocks "$WORK/tabs.rgb" $((TABS_W * DPR)) $((TABS_H * DPR)))
  ((STEEP >= 10))
}
check_sharp() {  # check_sharp TAB NAME
  if wait_until 5 sharp "$1"; then pass "$2 ($STEEP steep 2 x 2 blocks in the tab strip)"
  else fail "$2" "$STEEP steep 2 x 2 blocks in the tab strip, want 10 or more"; fi
}

# device LX LY: "X Y", the screen's device pixel at point LX, LY of the
# desktop, in run 2: the output of scale 1 holds the pixels left of X2, the one
# of scale 2 those from X2 on. logical X Y: the other way round.
device() {
  if (($1 < X2)); then echo "$1 $2"; else echo "$((X2 + ($1 - X2) * 2)) $(($2 * 2))"; fi
}
logical() {
  if (($1 < X2)); then echo "$1 $2"; else echo "$((X2 + ($1 - X2) / 2)) $(($2 / 2))"; fi
}
# arrived TAB LX LY: the main window's corner is at desktop point LX, LY.
arrived() { look "$1" && [ "$F1X $F1Y" = "$(device "$2" "$3")" ]; }

# hold X Y: the pointer, its button held, moves on the spot at device pixel
# X, Y. The program asks weston for a move or a sizing when it gets the press,
# which may be after the pointer's moves; weston takes the window along with
# the next one, from where the press was.
hold() { xdotool mousemove --sync $(($1 + 1)) "$2" mousemove --sync "$1" "$2"; }

# drag TAB X Y LX LY: drags the main window by its surface at X, Y until its
# corner is at desktop point LX, LY; sets DPR for the output there. While the
# button is held the X server keeps the pointer on the window of the output
# where it went down, and weston moves its own pointer at that output's scale:
# a window goes from one output to the other in two drags, over the edge by a
# point on the first output, then by a point on the second. Weston finds the
# window under the pointer when it moves on an output, so the pointer, come
# from the other output, moves once more before the press.
DRAG_SEEN=''
drag() {
  local wx wy px py sx sy tx ty s=1 ok=0
  look "$1" || { DRAG_SEEN=$LOCATE_SEEN; return 1; }
  read -r wx wy < <(logical "$F1X" "$F1Y")
  px=$((wx + $2)) py=$((wy + $3))
  ((px < X2)) || s=2
  read -r sx sy < <(device "$px" "$py")
  tx=$((sx + ($4 - wx) * s)) ty=$((sy + ($5 - wy) * s))
  hold_for_grab "$sx" "$sy"
  for _ in 1 2 3 4; do
    xdotool mousemove_relative --sync -- $(((tx - sx) / 5)) $(((ty - sy) / 5))
  done
  DPR=1
  (($4 < X2)) || DPR=2
  # shellcheck disable=SC2317  # run by wait_until
  there() { hold "$tx" "$ty" && arrived "$1" "$4" "$5"; }
  wait_until 10 there "$@" || ok=1
  xdotool mouseup 1
  park_pointer
  DRAG_SEEN="from $wx,$wy by ($2, $3): $LOCATE_SEEN, want $(device "$4" "$5")${GRAB_SEEN:+; $GRAB_SEEN}"
  return $ok
}

# The content window's page in device pixels: the window at +(40, 27) with
# its region inset by 3 pixels, so the page colour spans from 43 to 40 + CW - 3
# in a row through its middle and from 30 to 27 + CH - 3 in column 140 (clear
# of the tab strip's grey skin above it).
PLACE_SEEN=''
content_placed() {
  local row col x0 x1 y0 y1 _
  look 0 || { PLACE_SEEN=$LOCATE_SEEN; return 1; }
  read -r _ row < <(at 0 $((CY + CH / 2)))
  read -r col _ < <(at 140 0)
  if ! read -r x0 x1 < <(span x "$row" "$PAGE_BG") || ! read -r y0 y1 < <(span y "$col" "$PAGE_BG"); then
    PLACE_SEEN="no page colour $PAGE_BG in row $row or column $col"
    return 1
  fi
  x0=$((x0 - F1X)) x1=$((x1 + 1 - F1X)) y0=$((y0 - F1Y)) y1=$((y1 + 1 - F1Y))
  PLACE_SEEN="the page spans ($x0, $y0) to ($x1, $y1) in device pixels from the main window's corner"
  [ "$x0 $y0 $x1 $y1" = "$(((CX + 3) * DPR)) $(((CY + 3) * DPR)) $(((CX + CW - 3) * DPR)) $(((CY + CH - 3) * DPR))" ]
}

# check_close TAB NAME: the close circle, at Width - 28, ends the program
# with status 0.
check_close() {
  if wait_until 5 look "$1" && measure "$1"; then
    click_at $((F1W / DPR - 28)) 20
    wait_program 10
    if [ "$STATUS" = 0 ] && ! look "$1"; then pass "$2"
    else fail "$2" "status $STATUS; $LOCATE_SEEN"; end_program; fi
  else
    fail "$2" "$LOCATE_SEEN"; end_program
  fi
  APP_PID=''
}
check_console() {  # check_console NAME: the program printed nothing
  if [ -s "$WORK/vydemo.log" ]; then fail "$1" "$(tr '\n' ' ' <"$WORK/vydemo.log")"
  else pass "$1"; fi
}

# ==================================================================================
# Run 1: one output of scale 2, over the window beneath.
# ==================================================================================
start_compositor 2
DPR=2
start_underlay

if start_program; then
  pass "the main window shows on an output of scale 2 ($LOCATE_SEEN)"
else
  fail "the main window shows on an output of scale 2" "$START_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi

if [ "$F1W,$F1H" = 1306,842 ]; then pass "the main window is 1306 x 842 device pixels, twice 653 x 421"
else fail "the main window is 1306 x 842 device pixels, twice 653 x 421" "measured $F1W x $F1H at $F1X,$F1Y"; fi

check_colours 0 "Seite 1: ellipse colours over the window beneath, alpha-0 pixels show it"
check_sharp 0 "the picture is sharp: drawn in device pixels, not magnified"

# Clicks beside what the program shows, in device pixels, once its picture
# has settled after the start, and after a hover over both buttons.
check_beside "at 200 %, after the start"
if look 0; then
  # shellcheck disable=SC2046  # two coordinates
  xdotool mousemove --sync $(at 625 20) sleep 0.3 mousemove --sync $(at 577 20) sleep 0.3
  park_pointer
fi
check_beside "at 200 %, after a hover"
PRESSES_BEFORE=$(wc -l <"$WORK/underlay.log")

# The tabs, 185 pixels wide, clicked in pixels.
look 0 && click_at 270 12
check_colours 1 "click on Seite 2: ellipses in its colours"
check_page 1 1 "click on Seite 2: the content window shows page 1 (radio group)"
look 1 && click_at 400 12
check_colours 2 "click on Seite 3: ellipses in its colours"
check_page 2 2 "click on Seite 3: the content window shows page 2 (portrait)"
check_sharp 2 "Seite 3: the picture is drawn anew in device pixels"
look 2 && click_at 577 20
check_colours 1 "back arrow on Seite 3: Seite 2 colours"
check_page 1 1 "back arrow on Seite 3: the content window shows page 1"
look 1 && click_at 90 12
check_colours 0 "click on Seite 1: ellipses in its colours"
check_page 0 0 "click on Seite 1: the content window shows page 0"

NAME="the content window's page shows over the main window's picture"
if wait_until 5 page_background 0; then pass "$NAME"; else fail "$NAME" "$PAGE_BG_SEEN"; fi
NAME="the content window lies at +(80, 54) device pixels, +(40, 27) pixels"
if [ -n "$PAGE_BG" ] && wait_until 3 content_placed; then pass "$NAME"; else fail "$NAME" "$PLACE_SEEN"; fi
if wait_until 3 corners_rounded; then pass "the content window's corners are rounded: the main window shows outside them"
else fail "the content window's corners are rounded: the main window shows outside them" "$CORNER_SEEN"; fi

# Sizing by the surface at (640, 380), within 30 pixels of the right edge, on
# ellipse 4 alone, by (80, 60) pixels: to 733 x 481, with the content window
# at (W - 160) x (H - 80).
NAME="dragging near the right edge by (80, 60) sizes the main window to 1466 x 962 device pixels"
if look 0; then
  read -r SX SY < <(at 640 380)
  TX=$((SX + 80 * DPR)) TY=$((SY + 60 * DPR))
  hold_for_grab "$SX" "$SY"
  for _ in 1 2 3 4; do
    xdotool mousemove_relative --sync -- $((20 * DPR)) $((15 * DPR))
  done
  sized() { hold "$TX" "$TY" && look 0 && measure 0 && [ "$F1W,$F1H" = 1466,962 ]; }
  wait_until 10 sized; SIZED=$?
  xdotool mouseup 1
  park_pointer
  if ((SIZED == 0)); then pass "$NAME"; else fail "$NAME" "measured $F1W x $F1H at $F1X,$F1Y${GRAB_SEEN:+; $GRAB_SEEN}"; fi
  check_sharp 0 "the grown picture is drawn in device pixels"
  CW=$((733 - 160)) CH=$((481 - 80))
  NAME="the content window grows with it, its page in device pixels where its size puts it"
  if wait_until 3 content_placed; then pass "$NAME"; else fail "$NAME" "$PLACE_SEEN"; fi
else
  fail "$NAME" "$LOCATE_SEEN"
fi

# Every click so far was aimed at painted pixels.
STRAY=$(tail -n +$((PRESSES_BEFORE + 1)) "$WORK/underlay.log" | grep '^press ' | tr '\n' ' ')
if [ -z "$STRAY" ]; then pass "clicks on painted pixels go to the program, none to the window beneath"
else fail "clicks on painted pixels go to the program, none to the window beneath" "it got $STRAY"; fi

# Clicks beside what the program shows, in device pixels, in the grown
# window. The window beneath reports the presses in pixels.
check_beside "at 200 %, after a resize"
stop_underlay

check_close 0 "the close circle ends the program with status 0"
check_console "the program prints nothing on its console"

# ==================================================================================
# Run 2: outputs of scale 1 and 2 side by side; the main window goes from one
# to the other and back.
# ==================================================================================
stop_weston
start_compositor 1 2
# Where the output of scale 2 starts, in pixels and device pixels alike.
X2=${WESTON_OUTPUT_LEFT[1]}
# Weston shows a new window on the output with the pointer: the first.
PARK_X=$((WESTON_WIDTH - 1)) PARK_Y=$((WESTON_HEIGHT - 1))
DPR=1
if start_program && ((F1X < X2)); then
  pass "the main window shows on the output of scale 1 ($LOCATE_SEEN)"
else
  fail "the main window shows on the output of scale 1" "${START_SEEN:-$LOCATE_SEEN}"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi
look 0 && grab 0 0 $TABS_W $TABS_H "$WORK/tabs1.rgb"

# What the sharpness check tells from: this very picture of pixels, magnified
# pixel by pixel and bilinearly.
SIZE="${TABS_W}x$TABS_H"
convert -size "$SIZE" -depth 8 "rgb:$WORK/tabs1.rgb" -sample 200% -depth 8 "rgb:$WORK/nearest.rgb"
convert -size "$SIZE" -depth 8 "rgb:$WORK/tabs1.rgb" -filter Triangle -resize 200% -depth 8 "rgb:$WORK/bilinear.rgb"
N=$(steep_blocks "$WORK/nearest.rgb" $((TABS_W * 2)) $((TABS_H * 2)))
B=$(steep_blocks "$WORK/bilinear.rgb" $((TABS_W * 2)) $((TABS_H * 2)))
NAME="the tab strip at scale 1, magnified, is not taken for sharp"
if ((N < 10 && B < 10)); then pass "$NAME ($N and $B steep blocks)"
else fail "$NAME" "$N steep blocks magnified pixel by pixel, $B bilinearly"; fi

# Onto the output of scale 2: by the surface at (300, 395), on ellipse 4
# alone, until the corner is at (900, 100), over the edge; then by (600, 395),
# ellipse 4 alone and on that output by now, to (X2 + 300, 100).
NAME="dragged onto the output of scale 2, the main window goes with the pointer"
if drag 0 300 395 900 100 && drag 0 600 395 $((X2 + 300)) 100; then pass "$NAME"
else fail "$NAME" "$DRAG_SEEN"; fi
look 0 && measure 0
if [ "$F1W,$F1H" = 1306,842 ]; then pass "there it is 1306 x 842 device pixels"
else fail "there it is 1306 x 842 device pixels" "measured $F1W x $F1H at $F1X,$F1Y"; fi
check_colours 0 "there the sample points show the colours of Seite 1"
check_sharp 0 "there the picture is composed anew in device pixels"
look 0 && click_at 400 12
check_colours 2 "there a click on Seite 3 selects it"
check_page 2 2 "there the content window shows page 2"
look 2 && click_at 90 12
check_colours 0 "there a click on Seite 1 selects it"

# Back: by (300, 395) until the corner is at (1000, 100), over the edge; then
# by (20, 350), ellipse 4 alone and on the output of scale 1, to (400, 40).
NAME="dragged back onto the output of scale 1, the main window goes with the pointer"
if drag 0 300 395 1000 100 && drag 0 20 350 400 40; then pass "$NAME"
else fail "$NAME" "$DRAG_SEEN"; fi
look 0 && measure 0
if [ "$F1W,$F1H" = 653,421 ]; then pass "there it is 653 x 421 again"
else fail "there it is 653 x 421 again" "measured $F1W x $F1H at $F1X,$F1Y"; fi
# Composed at density 1 again, before anything else changes: the tab strip
# as when the program started on that output.
unchanged() {
  look 0 && grab 0 0 $TABS_W $TABS_H "$WORK/tabs.rgb" || return 1
  APART=$(compare -metric AE -fuzz 3% -size "$SIZE" -depth 8 "rgb:$WORK/tabs.rgb" "rgb:$WORK/tabs1.rgb" null: 2>&1)
  [ "$APART" = 0 ]
}
APART='?'
NAME="there the tab strip is drawn in pixels as when the program started on that output"
if wait_until 5 unchanged; then pass "$NAME"; else fail "$NAME" "$APART pixels differ by more than 3 %"; fi
look 0 && click_at 270 12
check_colours 1 "there a click on Seite 2 selects it"

check_close 1 "the close circle ends the program with status 0"
check_console "the program prints nothing on its console"

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
