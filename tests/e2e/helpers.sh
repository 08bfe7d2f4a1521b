# shellcheck shell=bash disable=SC2034  # what these set is read by the scripts that source them
# Checks shared by the end-to-end scripts: the desktop they run on, the
# program's start and end, window geometry, pixels of screenshots and the
# colours and pages the program shows. Sourced after tools/xsession.sh; expects
# PROG (the program) and WORK (a scratch folder) to be set.
#
# Points in the program's windows are given in its own (logical) pixels; the
# screen's are device pixels, SCALE of them to a logical pixel. A script that
# runs the program at another scale factor sets SCALE after sourcing this.

PASSED=0 FAILED=0 SCALE=1
pass() { PASSED=$((PASSED + 1)); echo "PASS  $1"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL  $1${2:+ -- $2}"; }

# start_desktop [WxHxD]: Xvfb (with a screen of that size, see start_xvfb),
# openbox and a solid desktop colour; sets SW and SH (the screen's size) and
# ROOT (the root window's id). Exits the script with status 2 when one of them
# does not start.
# shellcheck disable=SC2120  # the screen size is optional
start_desktop() {
  start_xvfb "$@" || true
  [ -n "$XVFB_PID" ] || { echo "e2e: could not start Xvfb on :90..:99" >&2; cat "$WORK/xvfb.log" >&2; exit 2; }
  read -r SW SH < <(xdotool getdisplaygeometry)

  openbox >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  wait_until 10 sh -c 'wmctrl -m >/dev/null 2>&1' || { echo "e2e: openbox did not start" >&2; exit 2; }
  # After openbox, which clears the root window when it starts.
  xsetroot -solid '#2d5a88'  # 45 90 136
  ROOT=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  ROOT=$((ROOT))
}

# start_compositor: the xcompmgr compositing manager; exits the script with
# status 2 when it does not start.
start_compositor() {
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  CM_PID=$!
  wait_until 10 sh -c 'xwininfo -root -children | grep -q "\"xcompmgr\""' \
    || { echo "e2e: xcompmgr did not start" >&2; exit 2; }
}

# --- the program ------------------------------------------------------------------

W1='' W2=''  # window ids of Form1 and Form2
start_program() {
  "$PROG" >"$WORK/vydemo.log" 2>&1 &
  APP_PID=$!
  W1=$(timeout 15 xdotool search --sync --onlyvisible --name '^Form1$' 2>/dev/null | head -n1)
  W2=$(timeout 15 xdotool search --sync --onlyvisible --name '^Form2$' 2>/dev/null | head -n1)
  [ -n "$W1" ] && [ -n "$W2" ] && return 0
  START_SEEN=''
  local name id
  for name in Form1 Form2; do
    id=$(xdotool search --name "^$name\$" 2>/dev/null | head -n1)
    if [ -z "$id" ]; then START_SEEN+="$name: no window; "
    else START_SEEN+="$name: $(xwininfo -id "$id" | grep -o 'Map State: .*'); "; fi
  done
  alive "$APP_PID" || START_SEEN+="the program has ended; "
  START_SEEN+=$(cat "$WORK/vydemo.log")
  return 1
}

# require_program: starts the program and checks that both windows show; the
# script ends here when they do not.
require_program() {
  if start_program; then
    pass "program shows windows titled Form1 and Form2"
    return 0
  fi
  fail "program shows windows titled Form1 and Form2" "$START_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
}

# wait_program TIMEOUT_S: waits for the program to end; sets STATUS to its exit
# status, or to "still running" after the timeout.
wait_program() {
  if wait_until "$1" eval '! alive '"$APP_PID"; then
    wait "$APP_PID"; STATUS=$?
  else
    STATUS='still running'
  fi
}

# kill_program: ends a program that a failed check left running.
kill_program() { stop "$APP_PID"; APP_PID=''; }

# geometry WIN: sets GX GY GW GH (position on screen, size).
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
}
form1_geometry() { geometry "$W1"; F1X=$GX F1Y=$GY F1W=$GW F1H=$GH; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# check_ended NAME: the program ends within 10 s with status 0, both windows
# gone; a program still running is ended.
check_ended() {
  wait_program 10
  if [ "$STATUS" = 0 ] && ! viewable "$W1" && ! viewable "$W2"; then pass "$1"
  else fail "$1" "status $STATUS"; kill_program; fi
  APP_PID=''
}

# frame_of WIN: the top-level window that holds WIN: the window manager's
# frame, or WIN itself (decimal ids).
frame_of() {
  local parent
  parent=$(xwininfo -id "$1" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  if [ "$((parent))" = "$ROOT" ]; then echo $(($1)); else echo $((parent)); fi
}

# window_at X Y: moves the pointer to screen X, Y and prints the top-level
# window under it (the root window where the pointer goes through).
window_at() {
  # shellcheck disable=SC2034  # set by the eval below
  local X Y SCREEN WINDOW
  eval "$(xdotool mousemove --sync "$1" "$2" getmouselocation --shell)"
  echo "$WINDOW"
}

# --- pixels -----------------------------------------------------------------------

SHOT="$WORK/shot.rgb"
shoot() { import -window root -depth 8 "rgb:$SHOT" 2>/dev/null; }

# The colour model and pixel reading, shared with the Wayland test.
# shellcheck source=tests/e2e/pixels.sh
. "$(dirname "${BASH_SOURCE[0]}")/pixels.sh"

# colours_match TAB: the sample points show the ellipses of TAB (screenshot taken).
MISMATCH=''
colours_match() {
  local p got want
  brushes "$1"
  form1_geometry
  shoot
  MISMATCH=''
  for p in $SAMPLES; do
    got=$(pixel $((F1X + ${p%,*} * SCALE)) $((F1Y + ${p#*,} * SCALE)))
    want=$(expected_at "$p")
    near "$got" "$want" || MISMATCH+="($p) got $got want $want; "
  done
  [ -z "$MISMATCH" ]
}
check_colours() {  # check_colours TAB NAME
  if wait_until 5 colours_match "$1"; then pass "$2"; else fail "$2" "$MISMATCH"; fi
}

# Features of the three pages, as rectangles in the content window that show
# something on their own page and plain page background on the others:
# the tail of the second caption on page 0, the bottom edge of the radio group
# on page 1, the middle of the portrait on page 2. Read from the content
# window's own picture, whatever lies above it on the screen.
PAGE_FEATURE=('200 66 50 13' '20 103 150 6' '226 150 40 40')
PAGE_SEEN=''
page_shown() {  # page_shown N: the content window shows page N
  local i x y w h k ok=0
  geometry "$W2"
  import -window "$W2" -depth 8 "rgb:$WORK/form2.rgb" 2>/dev/null || return 1
  PAGE_SEEN=''
  for i in 0 1 2; do
    read -r x y w h <<<"${PAGE_FEATURE[i]}"
    k=$(convert -size "${GW}x${GH}" -depth 8 "rgb:$WORK/form2.rgb" \
      -crop "$((w * SCALE))x$((h * SCALE))+$((x * SCALE))+$((y * SCALE))" +repage -format '%k' info:)
    PAGE_SEEN+="page $i area: $k colours; "
    if [ "$i" = "$1" ]; then ((k > 1)) || ok=1; else ((k == 1)) || ok=1; fi
  done
  return $ok
}
check_page() {  # check_page N NAME
  if wait_until 5 page_shown "$1"; then pass "$2"; else fail "$2" "$PAGE_SEEN"; fi
}

click_at() {  # click_at X Y: left click at main-window coordinates
  form1_geometry
  xdotool mousemove --sync $((F1X + $1 * SCALE)) $((F1Y + $2 * SCALE)) click 1
}

# check_quiet NAME: the program printed nothing on its console.
check_quiet() {
  if [ -s "$WORK/vydemo.log" ]; then fail "$1" "$(tr '\n' ' ' <"$WORK/vydemo.log")"; else pass "$1"; fi
}

# windows_at X Y: the main window is at screen X, Y and the content window at
# (40, 27) from it; sets WINDOWS_SEEN.
WINDOWS_SEEN=''
windows_at() {
  local want2="$(($1 + 40 * SCALE)),$(($2 + 27 * SCALE))"
  form1_geometry; geometry "$W2"
  WINDOWS_SEEN="Form1 at $F1X,$F1Y (want $1,$2), Form2 at $GX,$GY (want $want2)"
  [ "$F1X,$F1Y" = "$1,$2" ] && [ "$GX,$GY" = "$want2" ]
}

# check_wm_move X Y NAME: the window manager moves the main window to screen
# X, Y; both windows go there.
check_wm_move() {
  xdotool windowmove "$W1" "$1" "$2"
  if wait_until 5 windows_at "$1" "$2"; then pass "$3"; else fail "$3" "$WINDOWS_SEEN"; fi
}

# check_drag X Y NAME: a drag that starts at main-window X, Y moves the main
# window by the pointer's distance at each of five steps while the button is
# held, and the content window keeps its place at (40, 27) from it.
check_drag() {
  local sx sy dx=$((15 * SCALE)) dy=$((20 * SCALE)) step err=''
  form1_geometry
  sx=$F1X sy=$F1Y
  xdotool mousemove --sync $((F1X + $1 * SCALE)) $((F1Y + $2 * SCALE)) mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove_relative --sync -- "$dx" "$dy"
    wait_until 3 windows_at $((sx + step * dx)) $((sy + step * dy)) || err+="step $step: $WINDOWS_SEEN; "
  done
  xdotool mouseup 1
  wait_until 3 windows_at $((sx + 5 * dx)) $((sy + 5 * dy)) || err+="after release: $WINDOWS_SEEN"
  if [ -z "$err" ]; then pass "$3"; else fail "$3" "$err"; fi
}
