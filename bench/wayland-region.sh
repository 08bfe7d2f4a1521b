#!/usr/bin/env bash
# What the region that is hit costs on Wayland: the CPU of weston and of the
# program over 5 s of hover and over a 5 s live resize, for one or more
# builds run in turn on the same private weston (so that they meet the same
# machine).
#
#   bench/wayland-region.sh [runs] PROGRAM...     (default runs: 3)
#
# Each run of each program: start it, let it settle, move the pointer between
# the two round buttons every 150 ms for 5 s, wait 1 s, then size the window
# from its right edge, the button held, back and forth by 120 x 80 pixels in
# steps every 40 ms for 5 s. Prints CPU seconds for weston and the program in
# each stretch (to the microsecond with vycputime from build/bench, else to
# the 10 ms tick of /proc/PID/stat).
set -uo pipefail  # no -e: the shared clean-up must run to the end

runs=3
[[ ${1:-} =~ ^[0-9]+$ ]] && { runs=$1; shift; }
(($#)) || { echo "usage: wayland-region.sh [runs] PROGRAM..." >&2; exit 1; }
for prog in "$@"; do [ -x "$prog" ] || { echo "wayland-region.sh: $prog is not built" >&2; exit 1; }; done

here=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-wayland-region.XXXXXX")
# shellcheck source=tools/westonsession.sh
. "$here/../tools/westonsession.sh"
WHO=wayland-region PROG='' UNDERLAY=''
# shellcheck source=tests/e2e/wayland.sh
. "$here/../tests/e2e/wayland.sh"
start_compositor 1

CPUTIME=$here/../build/bench/vycputime
# shellcheck source=bench/cputime.sh
. "$here/cputime.sh"
report() {  # report NAME WESTON0 PROGRAM0
  printf '  %-7s weston %s s  program %s s\n' "$1" \
    "$(secs $(($(cpu "$WESTON_PID") - $2)))" "$(secs $(($(cpu "$APP_PID") - $3)))"
}

for run in $(seq "$runs"); do
  for PROG in "$@"; do
    echo "run $run: $PROG"
    start_program || { echo "  did not start: $START_SEEN"; end_program; continue; }
    sleep 1
    read -r ax ay < <(at 577 20)
    read -r bx by < <(at 625 20)
    w0=$(cpu "$WESTON_PID") p0=$(cpu "$APP_PID")
    end=$((SECONDS + 5)) on=0
    while ((SECONDS < end)); do
      if ((on)); then xdotool mousemove "$ax" "$ay"; on=0; else xdotool mousemove "$bx" "$by"; on=1; fi
      sleep 0.15
    done
    report hover "$w0" "$p0"
    park_pointer
    sleep 1
    read -r sx sy < <(at $((F1W - 10)) 380)
    xdotool mousemove --sync "$sx" "$sy" mousedown 1
    w0=$(cpu "$WESTON_PID") p0=$(cpu "$APP_PID")
    end=$((SECONDS + 5)) step=0
    while ((SECONDS < end)); do
      # Out and back over 24 steps of 5 x 3.33 pixels.
      k=$((step % 24)); ((k > 12)) && k=$((24 - k))
      xdotool mousemove "$((sx + k * 10))" "$((sy + k * 20 / 3))"
      step=$((step + 1))
      sleep 0.04
    done
    report resize "$w0" "$p0"
    xdotool mouseup 1
    park_pointer
    end_program
  done
done
