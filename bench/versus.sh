#!/usr/bin/env bash
# The layered media panel against the same panel written in plain Qt, and
# the demo's first frame against the least Qt window's first paint, in one
# run: the two programs of a pair run in turn, in the other order in the next
# pair, so that both meet the same machine.
#
#   bench/versus.sh [pairs]                 (default 5)
#   OURS=old/vymediapanel-bench DEMO=old/vydemo bench/versus.sh 5
#   BEFORE=old/vymediapanel-bench bench/versus.sh 5
#
# With BEFORE, an earlier build of the panel runs in each round as a third
# program (the order turning round by one each round), and the tables show
# it beside the plain panel and beside ours: before and after from one run.
#
# Programs, each overridable: OURS (BUILD/bench/vymediapanel-bench), PLAIN
# (BUILD/bench/vyplainpanel), DEMO (BUILD/app/vydemo), RED
# (BUILD/bench/vyredwindow); the measuring tools come from TOOLS
# (BUILD/bench). BUILD is the build folder (build). PARTS picks what runs (default "x11 startup weston"); IDLE
# is the idle stretch in seconds (default 10).
#
# x11: Xvfb with openbox and xcompmgr. Each run starts the panel through
# vyfirstpixels (exec to the first moment five points of the panel show their
# settled colours, read from a run before the pairs), waits 1 s and reads RSS
# and PSS from /proc/PID/smaps_rollup; moves the pointer between the Play and
# Next buttons every 150 ms for 5 s; drags the window by its free surface
# out and back in steps every 40 ms for 5 s; then leaves it alone for IDLE s.
# CPU from the kernel's per-process clocks (vycputime) of the program, the X
# server, openbox and xcompmgr; frames and damaged pixels from the X server's
# damage reports on the program's top-level windows (vydamage); wake-ups are
# the voluntary context switches of all the program's threads.
# startup: on an X session of its own, exec to the demo's first red pixel and to
# the red window's first paint, the same way.
# weston: weston (pixman) nested on Xvfb, driven with xdotool; the panel is
# found on weston's screenshots. CPU of the program and of weston over the
# same hover and drag, RSS and PSS, idle wake-ups. Weston tells no one where
# it put a window and draws it only into its own output, so neither the first
# pixels nor the program's frames are counted there.
#
# Prints the machine's load at the start and the end, and one Markdown table
# per desktop: min, median and max of each figure for each program and the
# ratio of the medians (ours / plain).
set -uo pipefail  # no -e: the shared clean-up must run to the end

pairs=${1:-5}
[[ $pairs =~ ^[1-9][0-9]*$ ]] || { echo "usage: versus.sh [pairs]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
OURS=${OURS:-$build/bench/vymediapanel-bench}
PLAIN=${PLAIN:-$build/bench/vyplainpanel}
DEMO=${DEMO:-$build/app/vydemo}
RED=${RED:-$build/bench/vyredwindow}
BEFORE=${BEFORE:-}
TOOLS=${TOOLS:-$build/bench}
PARTS=${PARTS:-x11 startup weston}
IDLE=${IDLE:-10}
[[ $IDLE =~ ^[1-9][0-9]*$ ]] || { echo "versus.sh: IDLE is a number of seconds" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-versus.XXXXXX")
# shellcheck source=tools/westonsession.sh
. "$here/../tools/westonsession.sh"
require_tools versus.sh Xvfb xdpyinfo xdotool xwininfo xsetroot openbox xcompmgr weston weston-screenshooter convert od awk
for p in "$OURS" "$PLAIN" ${BEFORE:+"$BEFORE"} "$DEMO" "$RED" "$TOOLS/vycputime" "$TOOLS/vydamage" "$TOOLS/vyfirstpixels"; do
  [ -x "$p" ] || { echo "versus.sh: $p is not built" >&2; exit 2; }
done
WHO=versus.sh PROG='' UNDERLAY='' POINTER_SHOWN=1
# shellcheck source=tests/e2e/wayland.sh
. "$here/../tests/e2e/wayland.sh"
# shellcheck source=tests/e2e/mediapanel.sh
. "$here/../tests/e2e/mediapanel.sh"
mkdir -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime

# --- figures --------------------------------------------------------------------

declare -A V  # "desktop/program/figure" -> the runs' values, one a word
keep() { V[$1/$2/$3]+="$4 "; }  # keep DESKTOP PROGRAM FIGURE VALUE
NOTES=()

# now_us: sets NOW, the wall clock in microseconds.
now_us() { local t=$EPOCHREALTIME; NOW=$((${t%.*} * 1000000 + 10#${t#*.})); }

# cpus PID...: sets CPU to the CPU microseconds of each process so far.
cpus() { mapfile -t CPU < <("$TOOLS/vycputime" "$@"); }

# wakeups PID: the voluntary context switches of all the process's threads.
wakeups() { cat "/proc/$1/task/"*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }

# memory DESKTOP PROGRAM PID: keeps RSS and PSS in kB.
memory() {
  local rss pss
  read -r rss pss < <(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r, p }' "/proc/$3/smaps_rollup")
  keep "$1" "$2" rss "$rss"
  keep "$1" "$2" pss "$pss"
}

# toplevels PID: the program's visible top-level windows (not their native
# children, whose drawing the X server reports on the top-level as well).
toplevels() {
  local w parent all
  all=" $(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tr '\n' ' ') "
  for w in $all; do
    parent=$(xwininfo -id "$w" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$parent" ] && [[ $all != *" $((parent)) "* ]] && echo "$w"
  done
}

# damage_start WINDOW...: counts the drawing on the windows and the root
# (the compositing manager's) from now until damage_end.
DAMAGE_PID=''
damage_start() {
  "$TOOLS/vydamage" "$@" root >"$WORK/damage" 2>"$WORK/damage.err" &
  DAMAGE_PID=$!
  wait_until 5 grep -q '^ready' "$WORK/damage"
}
# damage_end: sets FRAMES and PIXELS (the program's windows) and SCREEN (the
# root's pixels).
damage_end() {
  kill "$DAMAGE_PID" 2>/dev/null; wait "$DAMAGE_PID" 2>/dev/null; DAMAGE_PID=''
  read -r FRAMES PIXELS < <(awk '$1 == "windows" { print $3, $5 }' "$WORK/damage")
  SCREEN=$(awk '$1 == "root" { print $5 }' "$WORK/damage")
  [ -n "$FRAMES" ] || { FRAMES='' PIXELS='' SCREEN=''; NOTES+=("vydamage: $(cat "$WORK/damage.err")"); }
}

# pointer_path K: "DX DY" of step K of the drags: out and back over 24 steps
# of 10 x 6.67 pixels, mirrored by SX and SY (1 or -1).
SX=1 SY=1
pointer_path() {
  local k=$(($1 % 24))
  ((k > 12)) && k=$((24 - k))
  echo "$((SX * k * 10)) $((SY * k * 20 / 3))"
}

# hover_stretch AX AY BX BY: moves the pointer between the two screen points
# every 150 ms for 5 s.
hover_stretch() {
  local end step=0
  now_us; end=$((NOW + 5000000))
  while ((NOW < end)); do
    if ((step % 2)); then xdotool mousemove "$3" "$4"; else xdotool mousemove "$1" "$2"; fi
    step=$((step + 1))
    sleep 0.15
    now_us
  done
}

# drag_stretch X Y: the button held, moves the pointer along pointer_path
# from screen X, Y, a step every 40 ms for 5 s; sets DX DY, where it ended.
DX=0 DY=0
drag_stretch() {
  local end step=1
  now_us; end=$((NOW + 5000000))
  while ((NOW < end)); do
    read -r DX DY < <(pointer_path "$step")
    xdotool mousemove $(($1 + DX)) $(($2 + DY))
    step=$((step + 1))
    sleep 0.04
    now_us
  done
}

# --- X11 ------------------------------------------------------------------------

# x11_stretch PROGRAM STRETCH WINDOW... -- COMMAND...: runs COMMAND, counting
# the drawing on the windows, and keeps STRETCH's CPU of the program, the X
# server, openbox and xcompmgr, their sum and the program's frames; sets
# PROGRAM_CPU, FRAMES, PIXELS and SCREEN.
x11_stretch() {
  local name=$1 stretch=$2 wins=() before
  shift 2
  while [ "$1" != -- ]; do wins+=("$1"); shift; done
  shift
  damage_start "${wins[@]}"
  cpus "$APP_PID" "$XVFB_PID" "$WM_PID" "$CM_PID"; before=("${CPU[@]}")
  "$@"
  cpus "$APP_PID" "$XVFB_PID" "$WM_PID" "$CM_PID"
  damage_end
  PROGRAM_CPU=$((CPU[0] - before[0]))
  keep x11 "$name" "${stretch}_program" "$PROGRAM_CPU"
  keep x11 "$name" "${stretch}_x" $((CPU[1] - before[1]))
  keep x11 "$name" "${stretch}_wm" $((CPU[2] - before[2]))
  keep x11 "$name" "${stretch}_cm" $((CPU[3] - before[3]))
  keep x11 "$name" "${stretch}_all" $((CPU[0] - before[0] + CPU[1] - before[1] + CPU[2] - before[2] + CPU[3] - before[3]))
  keep x11 "$name" "${stretch}_frames" "$FRAMES"
}

# The panels' points whose settled colours mark the first correct picture:
# the disc's ring, the free plate, the selected tab's edge, the Play button's
# face beside its symbol and the playlist below its rows (panel pixels; the
# panels are asked for (120, 100)).
PANEL_POINTS=("52,90" "330,100" "196,40" "166,95" "60,200")
PANEL_AT=(120 100)
# Play and Next, and the free surface that drags start from.
HOVER_A=(176 98) HOVER_B=(216 98) SURFACE=(330 100)

start_x11() {
  start_xvfb || { echo "versus.sh: Xvfb did not start" >&2; exit 1; }
  openbox >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window' ||
    { echo "versus.sh: openbox did not start" >&2; exit 1; }
  xsetroot -solid '#2d5a88'
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  CM_PID=$!
  wait_until 10 sh -c 'xwininfo -root -children | grep -q "\"xcompmgr\""' ||
    { echo "versus.sh: xcompmgr did not start" >&2; exit 1; }
  PARK=(1270 790)
}
stop_x11() {
  stop "$CM_PID"; CM_PID=''
  stop "$WM_PID"; WM_PID=''
  stop "$XVFB_PID"; XVFB_PID=''
}

# reference PROGRAM TITLE POINTS...: starts the program, and once its window
# titled TITLE has shown for 1.5 s sets REF to "X,Y=RRGGBB ..." at each point
# (relative to that window, "c" for its middle), as the screen shows them.
REF=''
reference() {
  local prog=$1 title=$2 id X Y WIDTH HEIGHT SCREEN WINDOW p x y abs=()
  shift 2
  xdotool mousemove "${PARK[@]}"
  "$prog" >"$WORK/reference.log" 2>&1 &
  APP_PID=$!
  id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)
  [ -n "$id" ] || { echo "versus.sh: $prog shows no window titled $title: $(cat "$WORK/reference.log")" >&2; exit 1; }
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$id")"
  for p in "$@"; do
    if [ "$p" = c ]; then x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2)); else x=$((X + ${p%,*})) y=$((Y + ${p#*,})); fi
    abs+=("$x,$y")
  done
  REF=$("$TOOLS/vyfirstpixels" --read "${abs[@]}")
  stop "$APP_PID"; APP_PID=''
  wait_until 5 sh -c "! xdotool search --onlyvisible --name '^$title\$' >/dev/null 2>&1"
}

# first_pixels PROGRAM: starts it through vyfirstpixels with the points in
# REF; sets APP_PID and FIRST (ms), or fails with FIRST_SEEN set.
FIRST_PID='' FIRST='' FIRST_SEEN=''
first_pixels() {
  xdotool mousemove "${PARK[@]}"
  # shellcheck disable=SC2086  # REF's points are separate words
  "$TOOLS/vyfirstpixels" --timeout 20 $REF -- "$1" >"$WORK/first" 2>"$WORK/first.err" &
  FIRST_PID=$!
  # shellcheck disable=SC2317  # run by wait_until
  started() { grep -q '^pid ' "$WORK/first" || ! alive "$FIRST_PID"; }
  # shellcheck disable=SC2317
  answered() { grep -q '^first ' "$WORK/first" || ! alive "$FIRST_PID"; }
  # Its time counts from the program's start, which may come late: now and
  # then the X server does not answer for seconds after a program has ended.
  wait_until 60 started && wait_until 25 answered
  APP_PID=$(sed -n 's/^pid //p' "$WORK/first")
  FIRST=$(sed -n 's/^first \([0-9.]*\) ms/\1/p' "$WORK/first")
  [ -n "$FIRST" ] && return 0
  if alive "$FIRST_PID"; then
    FIRST_SEEN="no answer (it said: $(tr '\n' ' ' <"$WORK/first"); it waits in $(cat "/proc/$FIRST_PID/wchan" 2>/dev/null))"
  else wait "$FIRST_PID"; FIRST_SEEN="vyfirstpixels ended with status $?"; FIRST_PID=''; fi
  FIRST_SEEN+=": $(tr '\n' ' ' <"$WORK/first.err")"
  return 1
}
end_first() {
  stop "$FIRST_PID"; FIRST_PID='' APP_PID=''
}

# moved_by DX DY: the panel's window is where it was asked for, moved by DX,
# DY; sets MOVED_SEEN.
MOVED_SEEN=''
moved_by() {
  # shellcheck disable=SC2034  # set by the eval below
  local X Y WIDTH HEIGHT SCREEN WINDOW
  # shellcheck disable=SC2317  # run by wait_until
  there() {
    eval "$(xdotool getwindowgeometry --shell "${wins[0]}")"
    MOVED_SEEN="at $X, $Y, want $((PANEL_AT[0] + $1)), $((PANEL_AT[1] + $2))"
    [ "$X $Y" = "$((PANEL_AT[0] + $1)) $((PANEL_AT[1] + $2))" ]
  }
  wait_until 3 there "$@"
}

# x11_run NAME PROGRAM: one run of a panel on the X session.
x11_run() {
  local name=$1 prog=$2 wins w0 ox oy
  if ! first_pixels "$prog"; then
    NOTES+=("x11 $name: no first correct pixels: $FIRST_SEEN")
    end_first
    return
  fi
  keep x11 "$name" first "$FIRST"
  sleep 1
  memory x11 "$name" "$APP_PID"
  mapfile -t wins < <(toplevels "$APP_PID")

  x11_stretch "$name" hover "${wins[@]}" -- hover_stretch $((PANEL_AT[0] + HOVER_A[0])) \
    $((PANEL_AT[1] + HOVER_A[1])) $((PANEL_AT[0] + HOVER_B[0])) $((PANEL_AT[1] + HOVER_B[1]))
  keep x11 "$name" hover_pixels "$PIXELS"
  keep x11 "$name" hover_screen "$SCREEN"
  ((FRAMES > 0)) && keep x11 "$name" hover_per_frame $((PROGRAM_CPU / FRAMES))

  ox=$((PANEL_AT[0] + SURFACE[0])) oy=$((PANEL_AT[1] + SURFACE[1]))
  xdotool mousemove --sync "$ox" "$oy"
  sleep 1
  xdotool mousedown 1
  sleep 0.3  # the program has the press, and a window manager its move
  x11_stretch "$name" drag "${wins[@]}" -- drag_stretch "$ox" "$oy"
  xdotool mouseup 1
  moved_by "$DX" "$DY" || NOTES+=("x11 $name: the drag did not move the window: $MOVED_SEEN")

  # Idle with the pointer resting on the surface.
  sleep 1
  damage_start "${wins[@]}"
  w0=$(wakeups "$APP_PID")
  sleep "$IDLE"
  keep x11 "$name" idle_wakeups $(($(wakeups "$APP_PID") - w0))
  damage_end
  keep x11 "$name" idle_frames "$FRAMES"
  end_first
}

# --- weston ---------------------------------------------------------------------

weston_run() {
  local name=$1 prog=$2 p0 s0 w0 x0 y0 ox oy
  park_pointer
  "${WAYLAND_CLIENT[@]}" "$prog" >"$WORK/out.log" 2>"$WORK/err.log" &
  APP_PID=$!
  # shellcheck disable=SC2317  # run by wait_until
  panel_up() { alive "$APP_PID" && shoot && locate && [ "$PW $PH" = "420 300" ]; }
  if ! wait_until 20 panel_up; then
    NOTES+=("weston $name: the panel did not show: $LOCATE_SEEN; $(tr '\n' ' ' <"$WORK/err.log")")
    stop "$APP_PID"; APP_PID=''
    return
  fi
  sleep 1
  memory weston "$name" "$APP_PID"

  cpus "$APP_PID" "$WESTON_PID"; p0=${CPU[0]} s0=${CPU[1]}
  # shellcheck disable=SC2046  # two coordinates each
  hover_stretch $(at "${HOVER_A[@]}") $(at "${HOVER_B[@]}")
  cpus "$APP_PID" "$WESTON_PID"
  keep weston "$name" hover_program $((CPU[0] - p0))
  keep weston "$name" hover_server $((CPU[1] - s0))
  keep weston "$name" hover_all $((CPU[0] - p0 + CPU[1] - s0))

  # Weston placed the panel where it liked: the drag goes towards the middle.
  SX=1 SY=1
  ((PX < WESTON_WIDTH / 2)) || SX=-1
  ((PY < WESTON_HEIGHT / 2)) || SY=-1
  read -r ox oy < <(at "${SURFACE[@]}")
  hold_for_grab "$ox" "$oy" || NOTES+=("weston $name: $GRAB_SEEN")
  cpus "$APP_PID" "$WESTON_PID"; p0=${CPU[0]} s0=${CPU[1]}
  drag_stretch "$ox" "$oy"
  cpus "$APP_PID" "$WESTON_PID"
  xdotool mouseup 1
  park_pointer
  x0=$PX y0=$PY
  # shellcheck disable=SC2317  # run by wait_until
  moved() { shoot && locate && [ "$PX $PY" = "$((x0 + DX)) $((y0 + DY))" ]; }
  wait_until 5 moved ||
    NOTES+=("weston $name: the drag did not move the window by $DX, $DY from $x0, $y0: $LOCATE_SEEN")
  keep weston "$name" drag_program $((CPU[0] - p0))
  keep weston "$name" drag_server $((CPU[1] - s0))
  keep weston "$name" drag_all $((CPU[0] - p0 + CPU[1] - s0))

  sleep 1
  w0=$(wakeups "$APP_PID")
  sleep "$IDLE"
  keep weston "$name" idle_wakeups $(($(wakeups "$APP_PID") - w0))
  stop "$APP_PID"; APP_PID=''
}

# --- the table ------------------------------------------------------------------

# stats VALUE...: "MIN MEDIAN MAX", or "- - -" without values.
stats() {
  printf '%s\n' "$@" | sort -g | awk 'NF { v[++n] = $1 } END {
    if (!n) { print "- - -"; exit }
    print v[1], (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[n] }'
}

# row DESKTOP A B LABEL FIGURE SCALE FORMAT: a table row of the figure for
# programs A and B, each value times SCALE printed with FORMAT, and the ratio
# of the medians (A / B).
row() {
  local desk=$1 first=$2 second=$3 label=$4 fig=$5 scale=$6 fmt=$7 sa sb
  # shellcheck disable=SC2086  # the values are separate words
  sa=$(stats ${V[$desk/$first/$fig]:-})
  # shellcheck disable=SC2086
  sb=$(stats ${V[$desk/$second/$fig]:-})
  awk -v L="$label" -v A="$sa" -v B="$sb" -v S="$scale" -v F="$fmt" 'BEGIN {
    na = split(A, a, " "); split(B, b, " "); line = "| " L
    for (i = 1; i <= 3; i++) line = line " | " (a[i] == "-" ? "-" : sprintf(F, a[i] * S))
    for (i = 1; i <= 3; i++) line = line " | " (b[i] == "-" ? "-" : sprintf(F, b[i] * S))
    r = (a[2] == "-" || b[2] == "-" || b[2] == 0) ? "-" : sprintf("%.2f", a[2] / b[2])
    print line " | " r " |"
  }'
}
# rows DESKTOP A B: a row for each line "FIGURE SCALE FORMAT LABEL" read.
rows() {
  local fig scale fmt label
  while read -r fig scale fmt label; do row "$1" "$2" "$3" "$label" "$fig" "$scale" "$fmt"; done
}
# tables DESKTOP TITLE ROWS: ours beside plain Qt; with BEFORE also the
# earlier build beside plain Qt, and ours beside it.
tables() {
  header "$2 (pairs: $pairs)" ours plain
  rows "$1" ours plain <<<"$3"
  [ -n "$BEFORE" ] || return 0
  header "$2, the earlier build (pairs: $pairs)" before plain
  rows "$1" before plain <<<"$3"
  header "$2, ours against the earlier build (pairs: $pairs)" ours before
  rows "$1" ours before <<<"$3"
}
header() {  # header TITLE A B
  echo
  echo "| $1 | $2 min | median | max | $3 min | median | max | ratio |"
  echo "|---|---|---|---|---|---|---|---|"
}

# --- the run --------------------------------------------------------------------

# Read whole before it runs: the script may change on disk meanwhile.
main() {
  echo "load at the start: $(cat /proc/loadavg)"
  echo "ours: $OURS"
  echo "plain: $PLAIN"
  [ -n "$BEFORE" ] && echo "before: $BEFORE"
  echo "demo: $DEMO; red window: $RED"
  echo "pairs: $pairs; idle stretch: $IDLE s"

  # order I NAME...: the names in round I: two the other way round every other
  # round, more turned round by one each round.
  order() {
    local i=$1 k
    shift
    local names=("$@")
    if (($# == 2)); then if ((i % 2)); then echo "$1 $2"; else echo "$2 $1"; fi; return; fi
    for ((k = 0; k < $#; k++)); do echo -n "${names[(k + i - 1) % $#]} "; done
    echo
  }
  local i name md mr note key panels=(ours plain)
  declare -A PROGRAM=([ours]=$OURS [plain]=$PLAIN [before]=$BEFORE [demo]=$DEMO [red]=$RED) REFS=()
  [ -n "$BEFORE" ] && panels+=(before)

  if [[ " $PARTS " == *" x11 "* ]]; then
    start_x11
    reference "$OURS" 'Vy media panel' "${PANEL_POINTS[@]}"; REFS[ours]=$REF
    reference "$PLAIN" 'Plain Qt media panel' "${PANEL_POINTS[@]}"; REFS[plain]=$REF
    [ -n "$BEFORE" ] && { reference "$BEFORE" 'Vy media panel' "${PANEL_POINTS[@]}"; REFS[before]=$REF; }
    for i in $(seq "$pairs"); do
      for name in $(order "$i" "${panels[@]}"); do
        echo "x11, pair $i: $name" >&2
        REF=${REFS[$name]}
        x11_run "$name" "${PROGRAM[$name]}"
      done
    done
    stop_x11
  fi

  # On a desktop of its own, which the panels' runs have not touched.
  if [[ " $PARTS " == *" startup "* ]]; then
    start_x11
    # The demo's first ellipse, red on its first tab, at (20, 150).
    reference "$DEMO" Form1 20,150; DEMO_REF=$REF
    reference "$RED" Red c; RED_REF=$REF
    for i in $(seq "$pairs"); do
      for name in $(order "$i" demo red); do
        echo "startup, pair $i: $name" >&2
        if [ "$name" = demo ]; then REF=$DEMO_REF; else REF=$RED_REF; fi
        if first_pixels "${PROGRAM[$name]}"; then keep x11 "$name" first "$FIRST"
        else NOTES+=("startup $name: $FIRST_SEEN"); fi
        end_first
      done
    done
    stop_x11
  fi

  if [[ " $PARTS " == *" weston "* ]]; then
    start_compositor 1
    for i in $(seq "$pairs"); do
      for name in $(order "$i" "${panels[@]}"); do
        echo "weston, pair $i: $name" >&2
        weston_run "$name" "${PROGRAM[$name]}"
      done
    done
    stop_weston
  fi

  if [[ " $PARTS " == *" x11 "* ]]; then
    X11_ROWS=$(cat <<EOF
hover_program 1e-6 %.3f hover 5 s: program CPU (s)
hover_x 1e-6 %.3f hover: X server CPU (s)
hover_wm 1e-6 %.3f hover: openbox CPU (s)
hover_cm 1e-6 %.3f hover: xcompmgr CPU (s)
hover_all 1e-6 %.3f hover: the four processes (s)
hover_frames 1 %d hover: frames
hover_per_frame 1e-3 %.2f hover: program CPU per frame (ms)
hover_pixels 1e-6 %.2f hover: pixels damaged, program (M)
hover_screen 1e-6 %.2f hover: pixels damaged, screen (M)
drag_program 1e-6 %.3f drag 5 s: program CPU (s)
drag_x 1e-6 %.3f drag: X server CPU (s)
drag_wm 1e-6 %.3f drag: openbox CPU (s)
drag_cm 1e-6 %.3f drag: xcompmgr CPU (s)
drag_all 1e-6 %.3f drag: the four processes (s)
drag_frames 1 %d drag: frames
first 1 %.1f exec to first correct pixels (ms)
rss 1e-3 %.1f RSS after start (MB)
pss 1e-3 %.1f PSS after start (MB)
idle_frames 1 %d idle $IDLE s: frames
idle_wakeups 1 %d idle $IDLE s: wake-ups
EOF
)
    tables x11 "X11: Xvfb, openbox, xcompmgr" "$X11_ROWS"
  fi
  if [[ " $PARTS " == *" startup "* ]]; then
    header "X11 start-up (pairs: $pairs)" demo 'red window'
    echo 'first 1 %.1f exec to first red pixel (ms)' | rows x11 demo red
    # shellcheck disable=SC2086
    read -r _ md _ < <(stats ${V[x11/demo/first]:-})
    # shellcheck disable=SC2086
    read -r _ mr _ < <(stats ${V[x11/red/first]:-})
    [ "$md" != - ] && [ "$mr" != - ] &&
      awk -v d="$md" -v r="$mr" 'BEGIN { printf "\nmedian of the demo less median of the red window: %.1f ms\n", d - r }'
  fi
  if [[ " $PARTS " == *" weston "* ]]; then
    WESTON_ROWS=$(cat <<EOF
hover_program 1e-6 %.3f hover 5 s: program CPU (s)
hover_server 1e-6 %.3f hover: weston CPU (s)
hover_all 1e-6 %.3f hover: program + weston (s)
drag_program 1e-6 %.3f drag 5 s: program CPU (s)
drag_server 1e-6 %.3f drag: weston CPU (s)
drag_all 1e-6 %.3f drag: program + weston (s)
rss 1e-3 %.1f RSS after start (MB)
pss 1e-3 %.1f PSS after start (MB)
idle_wakeups 1 %d idle $IDLE s: wake-ups
EOF
)
    tables weston "weston, nested on Xvfb" "$WESTON_ROWS"
  fi
  echo
  echo 'Each run, in order:'
  for key in $(printf '%s\n' "${!V[@]}" | sort); do echo "  $key: ${V[$key]}"; done
  for note in "${NOTES[@]}"; do echo "note: $note"; done
  echo "load at the end: $(cat /proc/loadavg)"
}
main
exit
