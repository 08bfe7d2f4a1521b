#!/usr/bin/env bash
# The measuring side of bench/versus.sh checked on a private Xvfb, so that
# its figures can be trusted: vydamage counts the pixels the X server reports
# drawn, vyfirstpixels reads colours and tells a program's first correct
# pixels and its failures apart, and the plain-Qt panel it measures against
# does what the media panel does (buttons, click-through, moving by its
# surface). No time is asserted.
#
#   run_e2e_benchtools.sh BENCH_DIR      (the folder of vydamage, vyfirstpixels, vyplainpanel, vyredwindow)
#
# Prints one line per check and "N passed, M failed"; exits non-zero when a
# check fails.
set -u

BENCH=$(readlink -f "${1:?usage: run_e2e_benchtools.sh BENCH_DIR}")
HERE=$(dirname "$(readlink -f "$0")")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-benchtools.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$HERE/../../tools/xsession.sh"
require_tools e2e-benchtools Xvfb xdpyinfo xdotool xsetroot xwininfo
PROG=$BENCH/vyplainpanel
# shellcheck source=tests/e2e/helpers.sh
. "$HERE/helpers.sh"
start_xvfb || { echo "e2e-benchtools: could not start Xvfb" >&2; exit 2; }
mkdir -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime
ROOT=$(($(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')))
read -r SW SH < <(xdotool getdisplaygeometry)

# --- vydamage ---------------------------------------------------------------------

# A root window filled anew is one frame of every pixel of the screen,
# however many times the server reports it.
xsetroot -solid '#102030'
"$BENCH/vydamage" root >"$WORK/damage" 2>&1 &
DAMAGE_PID=$!
wait_until 5 grep -q '^ready' "$WORK/damage"
xsetroot -solid '#203040'
sleep 0.5
kill "$DAMAGE_PID"; wait "$DAMAGE_PID"
NAME="vydamage: the root filled anew is 1 frame of $((SW * SH)) pixels"
if grep -qx "root frames 1 pixels $((SW * SH))" "$WORK/damage"; then pass "$NAME"
else fail "$NAME" "$(tr '\n' ' ' <"$WORK/damage")"; fi

NAME='vydamage: a window id that is no window is refused'
if "$BENCH/vydamage" 0x7fffff0 >"$WORK/out" 2>&1; then fail "$NAME" "status 0: $(cat "$WORK/out")"
else pass "$NAME"; fi

# --- vyfirstpixels ----------------------------------------------------------------

NAME='vyfirstpixels --read: the colours at two points of the root'
got=$("$BENCH/vyfirstpixels" --read 5,5 "$((SW - 1)),$((SH - 1))")
if [ "$got" = "5,5=203040 $((SW - 1)),$((SH - 1))=203040" ]; then pass "$NAME"; else fail "$NAME" "$got"; fi

# The red window, with no window manager, lies at (120, 100), 300 x 200.
NAME='vyfirstpixels: the first red pixels of the red window, then the program ends with the tool'
"$BENCH/vyfirstpixels" 200,150=FF0000 419,299=FF0000 -- "$BENCH/vyredwindow" >"$WORK/first" 2>"$WORK/first.err" &
FIRST_PID=$!
if wait_until 20 grep -q '^first [0-9.]* ms$' "$WORK/first"; then
  APP=$(sed -n 's/^pid //p' "$WORK/first")
  kill "$FIRST_PID"; wait "$FIRST_PID"; status=$?
  if [ "$status" = 0 ] && ! alive "$APP"; then pass "$NAME"
  else fail "$NAME" "status $status after SIGTERM; program $APP still running: $(alive "$APP" && echo yes || echo no)"; fi
else
  fail "$NAME" "$(tr '\n' ' ' <"$WORK/first") $(tr '\n' ' ' <"$WORK/first.err")"
  stop "$FIRST_PID"
fi

# Status 2 for colours that are there before the start, 1 for colours that do
# not come or a program that ends first; each says why.
while IFS='|' read -r want name args; do
  # shellcheck disable=SC2086  # the arguments are separate words
  "$BENCH/vyfirstpixels" $args >"$WORK/out" 2>&1
  status=$?
  if [ "$status" = "$want" ] && [ -s "$WORK/out" ]; then pass "vyfirstpixels: $name"
  else fail "vyfirstpixels: $name" "status $status: $(tr '\n' ' ' <"$WORK/out")"; fi
done <<'EOF'
2|colours shown before the start|5,5=203040 -- true
1|colours that do not come within the timeout|--timeout 1 5,5=00FF00 -- sleep 3
1|a program that ends before the colours come|5,5=00FF00 -- true
1|a program that cannot be started|5,5=00FF00 -- /nonexistent/program
2|a point without a colour|5,5 -- true
EOF

# --- the plain-Qt panel -----------------------------------------------------------

"$PROG" >"$WORK/vydemo.log" 2>&1 &
APP_PID=$!
W=$(timeout 15 xdotool search --sync --onlyvisible --name '^Plain Qt media panel$' | head -n1)
NAME='vyplainpanel shows its 420 x 300 window at (120, 100)'
if [ -n "$W" ] && geometry "$W" && [ "$GX $GY $GW $GH" = '120 100 420 300' ]; then pass "$NAME"
else fail "$NAME" "window '${W}' at ${GX:-?} ${GY:-?} ${GW:-?} ${GH:-?}"; fi

# The disc's ring holds the panel; its hole (radius 11 at 52, 52) and the
# corner outside the plate go through to the root.
NAME='vyplainpanel: presses go through the hole and the corner, not the ring or the plate'
seen=''
for p in 52,52:root 5,295:root 52,80:panel 330,100:panel; do
  read -r x y < <(tr ',' ' ' <<<"${p%:*}")
  under=$(window_at $((120 + x)) $((100 + y)))
  if [ "${p#*:}" = root ]; then [ "$under" = "$ROOT" ] || seen+="($x,$y) on $under, want the root; "
  else [ "$under" = $((W)) ] || seen+="($x,$y) on $under, want the panel; "; fi
done
if [ -z "$seen" ]; then pass "$NAME"; else fail "$NAME" "$seen"; fi

NAME='vyplainpanel: the Play button clicks'
xdotool mousemove --sync 296 198 && sleep 0.3 && xdotool click 1
if wait_until 3 grep -q '^clicked play$' "$WORK/vydemo.log"; then pass "$NAME"
else fail "$NAME" "$(tr '\n' ' ' <"$WORK/vydemo.log")"; fi

# Without a window manager to move it, it moves itself.
NAME='vyplainpanel: a drag of its surface by (30, 20) moves it by as much'
xdotool mousemove --sync 450 200 mousedown 1 mousemove --sync 465 210 mousemove --sync 480 220 mouseup 1
moved() { geometry "$W" && [ "$GX $GY" = '150 120' ]; }
if wait_until 3 moved; then pass "$NAME"
else fail "$NAME" "at $GX, $GY"; fi

NAME='vyplainpanel: the Close button ends it'
xdotool mousemove --sync 406 218 && sleep 0.3 && xdotool click 1
wait_program 5
if [ "$STATUS" = 0 ]; then pass "$NAME"; else fail "$NAME" "status $STATUS"; kill_program; fi
APP_PID=''

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
