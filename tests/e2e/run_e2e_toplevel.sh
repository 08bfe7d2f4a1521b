#!/usr/bin/env bash
# End-to-end test of a layered window used as any top-level window of a Qt
# program (tests/e2e/toplevel, built against the installed package): a flat
# plate of 300 x 200 with a round hole at (60, 100), and a companion to its
# right at (310, 20), 120 x 100, in flat colours of their own.
#
#   run_e2e_toplevel.sh BUILD_DIR x11
#   run_e2e_toplevel.sh BUILD_DIR wayland PATH/TO/vyunderlay SCALE
#
# On X11, with openbox and then with no window manager: the window and its
# companion where the program put them, saveGeometry and restoreGeometry to
# the pixel, showMinimized and showNormal (with openbox; with none the window
# stays and says so), stay-on-top (_NET_WM_STATE_ABOVE, with openbox), a drag
# started with startSystemMove (with openbox; refused with none, where the
# window's own drag moves it) with the companion following. On weston at
# SCALE: the companion beside the window shown whole, taking a click, a click
# in the gap between them and one in the hole reaching the window beneath,
# a drag of the surface and one started with startSystemMove taking the
# companion along, and saveGeometry and restoreGeometry of the size. Prints
# one line per check and "N passed, M failed"; exits non-zero when a check
# fails. Everything it starts is stopped on exit.
set -u

BUILD=${1:?usage: run_e2e_toplevel.sh BUILD_DIR x11|wayland [PATH/TO/vyunderlay SCALE]}
MODE=${2:?usage: run_e2e_toplevel.sh BUILD_DIR x11|wayland [PATH/TO/vyunderlay SCALE]}
BUILD=$(readlink -f "$BUILD")
HERE=$(dirname "$(readlink -f "$0")")
WHO=e2e-toplevel
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-toplevel.XXXXXX")

if [ "$MODE" = wayland ]; then
  UNDERLAY=$(readlink -f "${3:?the underlay window program}")
  SCALE=${4:-1}
  # shellcheck source=tools/westonsession.sh
  . "$HERE/../../tools/westonsession.sh"
  require_tools "$WHO" Xvfb xdpyinfo weston weston-screenshooter xdotool convert od awk cmake
  # shellcheck source=tests/e2e/wayland.sh
  . "$HERE/wayland.sh"
else
  # shellcheck source=tools/xsession.sh
  . "$HERE/../../tools/xsession.sh"
  require_tools "$WHO" Xvfb openbox xdotool xwininfo xprop xdpyinfo xsetroot wmctrl cmake
  # shellcheck source=tests/e2e/helpers.sh
  . "$HERE/helpers.sh"
  trap 'stop "$APP_PID"; stop "${HOLD_PID:-}"; cleanup' EXIT
fi

if ! PROG=$("$HERE/../example/build.sh" "$BUILD" "$WORK" "$HERE/toplevel"); then
  echo "$WHO: the program did not build against the installed package" >&2
  exit 2
fi

PLATE='200 60 60' COMPANION='40 200 60'
OUT="$WORK/out.log"

# start_toplevel [ENV...]: the program, its commands coming through a pipe.
start_toplevel() {
  rm -f "$WORK/in"
  mkfifo "$WORK/in"
  : >"$OUT"
  # Appended to, so that the test can empty it between questions.
  env "$@" "$PROG" <"$WORK/in" >>"$OUT" 2>"$WORK/vydemo.log" &
  APP_PID=$! APP_STATUS=''
  exec 4>"$WORK/in"
}
# tell COMMAND: sends the program a command.
tell() { echo "$*" >&4; }
# said LINE: the program has printed LINE since it was last asked.
said() { grep -qx "$1" "$OUT"; }
# where: the program's own account, "X Y W H minimized", as it prints it when
# asked.
where() {
  : >"$OUT"
  tell where
  wait_until 5 grep -q '^visible ' "$OUT" || return 1
  echo "$(sed -n 's/^geometry //p' "$OUT") $(sed -n 's/^minimized //p' "$OUT")"
}
end_toplevel() {
  exec 4>&-
  stop "$APP_PID"; APP_PID=''
}

# ==================================================================================
# X11
# ==================================================================================

# windows_up: finds the plate's and the companion's windows by their titles.
windows_up() {
  PLATE_WIN=$(xdotool search --onlyvisible --name '^Vy top-level$' 2>/dev/null | head -n1)
  COMP_WIN=$(xdotool search --onlyvisible --name '^Vy companion$' 2>/dev/null | head -n1)
  [ -n "$PLATE_WIN" ] && [ -n "$COMP_WIN" ]
}
# placed X Y W H: X tells the plate there, the companion at (310, 20) from it.
placed() {
  local plate comp
  windows_up || { PLACED_SEEN='windows not found'; return 1; }
  geometry "$PLATE_WIN"; plate="$GX $GY $GW $GH"
  geometry "$COMP_WIN"; comp="$GX $GY $GW $GH"
  PLACED_SEEN="plate $plate, companion $comp"
  [ "$plate" = "$1 $2 $3 $4" ] && [ "$comp" = "$(($1 + 310)) $(($2 + 20)) 120 100" ]
}
mapped() { xwininfo -id "$PLATE_WIN" 2>/dev/null | grep -q 'Map State: IsViewable'; }

x11_run() {
  local run=$1 got
  start_toplevel
  if wait_until 15 placed 100 80 300 200; then
    pass "$run: the window shows at (100, 80), 300 x 200, its companion at (410, 100), 120 x 100"
  else
    fail "$run: the window shows at (100, 80), 300 x 200, its companion at (410, 100), 120 x 100" "$PLACED_SEEN"
    end_toplevel
    return
  fi

  tell save; tell move 20 20; tell resize 260 150
  wait_until 5 placed 20 20 260 150
  tell restore
  if wait_until 5 placed 100 80 300 200 && said 'restored 1' && [ "$(where)" = '100 80 300 200 0' ]; then
    pass "$run: restoreGeometry puts back what saveGeometry saved, to the pixel, the companion along"
  else fail "$run: restoreGeometry puts back what saveGeometry saved, to the pixel" "$PLACED_SEEN; program: $(where)"; fi

  tell minimize
  if [ "$run" = openbox ]; then
    # shellcheck disable=SC2317  # run by wait_until
    minimized() { ! mapped && [ "$(where)" = '100 80 300 200 1' ]; }
    if wait_until 5 minimized; then pass "$run: showMinimized minimizes the window, and isMinimized says so"
    else fail "$run: showMinimized minimizes the window, and isMinimized says so" "program: $(where)"; fi
    tell normal
    # shellcheck disable=SC2317
    normal() { mapped && [ "$(where)" = '100 80 300 200 0' ]; }
    if wait_until 5 normal && wait_until 5 placed 100 80 300 200; then
      pass "$run: showNormal brings it back where it was, with its companion"
    else fail "$run: showNormal brings it back where it was, with its companion" "$PLACED_SEEN; program: $(where)"; fi
  else
    # Nothing minimizes a window without a window manager: it stays on the
    # screen, and the window says it is not minimized.
    sleep 1
    if mapped && [ "$(where)" = '100 80 300 200 0' ]; then
      pass "$run: after showMinimized the window stays on the screen and isMinimized says so"
    else fail "$run: after showMinimized the window stays on the screen and isMinimized says so" "program: $(where)"; fi
  fi

  if [ "$run" = openbox ]; then
    tell ontop
    # shellcheck disable=SC2317
    above() { windows_up && xprop -id "$PLATE_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
    if wait_until 5 above && wait_until 5 placed 100 80 300 200; then
      pass "$run: Qt::WindowStaysOnTopHint keeps it above (_NET_WM_STATE_ABOVE), its companion still beside it"
    else fail "$run: Qt::WindowStaysOnTopHint keeps it above (_NET_WM_STATE_ABOVE)" "$PLACED_SEEN"; fi
  fi

  # A drag on the plate, started with startSystemMove where a window manager
  # takes it; without one the window's own drag.
  : >"$OUT"
  [ "$run" = openbox ] && tell systemmove
  sleep 0.3
  xdotool mousemove --sync 250 130 mousedown 1
  sleep 0.3
  xdotool mousemove --sync 275 155
  sleep 0.2
  xdotool mousemove --sync 300 180
  sleep 0.3
  xdotool mouseup 1
  if [ "$run" = openbox ]; then got=$(grep '^systemmove ' "$OUT"); else got='its own drag'; fi
  if wait_until 5 placed 150 130 300 200 && [ "$got" != 'systemmove 0' ]; then
    pass "$run: a drag ($got) moves the window by (50, 50), its companion along"
  else fail "$run: a drag ($got) moves the window by (50, 50), its companion along" "$PLACED_SEEN"; fi
  end_toplevel
}

if [ "$MODE" = x11 ]; then
  start_desktop
  x11_run openbox
  stop "$WM_PID"; WM_PID=''
  sleep 0.5
  x11_run 'no window manager'
  echo "$PASSED passed, $FAILED failed"
  ((FAILED == 0))
  exit
fi

# ==================================================================================
# Wayland
# ==================================================================================

DPR=$SCALE
start_compositor "$SCALE"
start_underlay
park() { park_pointer; }
presses_beneath() { awk -v D="$DPR" '$1 == "press" { print "press", $2 * D, $3 * D }' "$WORK/underlay.log"; }

# found: the plate and the companion on the screen: sets PX PY (the plate's
# corner) and FOUND_SEEN; the companion must be whole at (310, 20) from it.
found() {
  local x0 y0 x1 y1 c
  shoot || return 1
  read -r x0 y0 x1 y1 < <(colour_box "$PLATE") || { FOUND_SEEN='no plate'; return 1; }
  PX=$x0 PY=$y0
  FOUND_SEEN="plate $x0,$y0 to $x1,$y1"
  c=$(colour_box "$COMPANION") || { FOUND_SEEN+=', no companion'; return 1; }
  FOUND_SEEN+=", companion $c"
  [ "$((x1 - x0 + 1)) $((y1 - y0 + 1))" = "$((300 * DPR)) $((200 * DPR))" ] &&
    [ "$c" = "$((x0 + 310 * DPR)) $((y0 + 20 * DPR)) $((x0 + 430 * DPR - 1)) $((y0 + 120 * DPR - 1))" ]
}
at() { echo "$((PX + $1 * DPR)) $((PY + $2 * DPR))"; }
click() {
  local x y
  read -r x y < <(at "$1" "$2")
  xdotool mousemove --sync "$x" "$y" click 1
  sleep 0.3
  park
}

start_toplevel "${WAYLAND_CLIENT[@]:1}" QT_WAYLAND_DISABLE_WINDOWDECORATION=1
WESTON_CLIENT_PIDS+=("$APP_PID")
park
NAME="scale $SCALE: the window shows, its companion beside it at (310, 20), whole, 120 x 100"
if wait_until 20 found; then pass "$NAME ($FOUND_SEEN)"; else
  fail "$NAME" "$FOUND_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi

click 370 70
if wait_until 5 grep -q '^companion press 60 50$' "$OUT"; then pass "scale $SCALE: the companion takes a click on it"
else fail "scale $SCALE: the companion takes a click on it" "program: $(tr '\n' ' ' <"$OUT")"; fi

# The gap between the window and its companion, and the hole: the window
# beneath hears of the clicks, where they landed.
for point in '305 70 the gap between the window and its companion' '60 100 the hole in the plate'; do
  read -r x y what <<<"$point"
  before=$(presses_beneath | wc -l)
  read -r sx sy < <(at "$x" "$y")
  click "$x" "$y"
  # shellcheck disable=SC2317
  heard() { [ "$(presses_beneath | wc -l)" -gt "$before" ]; }
  if wait_until 5 heard && [ "$(presses_beneath | tail -n1)" = "press $sx $sy" ]; then
    pass "scale $SCALE: a click in $what reaches the window beneath"
  else fail "scale $SCALE: a click in $what reaches the window beneath" "beneath: $(presses_beneath | tail -n1), want press $sx $sy"; fi
  # The window beneath was raised by the click: weston's switcher brings the
  # window back over it.
  xdotool key super+Tab
  wait_until 5 found
done

# Drags: the window's own, and one started with startSystemMove.
for how in own systemmove; do
  wait_until 5 found
  x0=$PX y0=$PY
  : >"$OUT"
  [ "$how" = systemmove ] && tell systemmove && sleep 0.3
  read -r x y < <(at 150 40)
  DX=60 DY=40
  ((x0 / DPR < 500)) || DX=-60
  ((y0 / DPR < 300)) || DY=-40
  hold_for_grab "$x" "$y"
  xdotool mousemove --sync $((x + DX * DPR / 2)) $((y + DY * DPR / 2))
  xdotool mousemove --sync $((x + DX * DPR)) $((y + DY * DPR))
  sleep 0.3
  xdotool mouseup 1
  park
  # shellcheck disable=SC2317
  moved() { found && [ "$PX $PY" = "$((x0 + DX * DPR)) $((y0 + DY * DPR))" ]; }
  NAME="scale $SCALE: a drag of the surface ($how) moves the window by ($DX, $DY), its companion along"
  if wait_until 5 moved && { [ "$how" = own ] || said 'systemmove 1'; }; then pass "$NAME"
  else fail "$NAME" "$FOUND_SEEN, from $x0,$y0; $GRAB_SEEN; program: $(tr '\n' ' ' <"$OUT")"; fi
done

tell save; tell resize 260 150
# shellcheck disable=SC2317
smaller() { shoot && [ "$(colour_box "$PLATE" | awk '{ print $3 - $1 + 1, $4 - $2 + 1 }')" = "$((260 * DPR)) $((150 * DPR))" ]; }
wait_until 5 smaller
tell restore
if wait_until 5 found && said 'restored 1' && [[ "$(where)" =~ \ 300\ 200\ 0$ ]]; then
  pass "scale $SCALE: restoreGeometry puts back the size that saveGeometry saved"
else fail "scale $SCALE: restoreGeometry puts back the size that saveGeometry saved" "$FOUND_SEEN; program: $(where)"; fi

end_toplevel
echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
