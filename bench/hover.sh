#!/usr/bin/env bash
# What a hover costs the whole desktop: the program, the X server and the
# compositing manager, on a private Xvfb with xcompmgr.
#
#   bench/hover.sh [PROGRAM] [runs]     (defaults: build/bench/vydemo-trace, 5)
#
# Each run starts the program, lets it settle, then moves the pointer between
# the two round buttons every 150 ms for 5 s, then leaves it idle for 10 s.
# For each stretch it prints the CPU seconds used by each process (to the
# microsecond with vycputime, found beside PROGRAM or in build/bench, else to
# the 10 ms tick of /proc/PID/stat) and, with the tracing build, the frames presented and the
# CPU per frame. Any other program (an older build, say) gives CPU figures
# without frame counts.
set -uo pipefail  # no -e: the shared clean-up must run to the end

prog=${1:-build/bench/vydemo-trace}
runs=${2:-5}
[ -x "$prog" ] || { echo "hover.sh: $prog is not built" >&2; exit 1; }
for tool in Xvfb xcompmgr xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "hover.sh: $tool is missing (make deps)" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-hover.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/../tools/xsession.sh"
start_xvfb || { echo "hover.sh: Xvfb did not start" >&2; exit 1; }
mkdir -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime
xcompmgr >/dev/null 2>&1 &
CM_PID=$!
wait_until 10 sh -c 'xwininfo -root -children | grep -q "\"xcompmgr\""' || { echo "hover.sh: xcompmgr did not start" >&2; exit 1; }

# vycputime is looked for beside PROGRAM, then in build/bench.
CPUTIME=$(dirname "$prog")/vycputime
[ -x "$CPUTIME" ] || CPUTIME=$(dirname "$0")/../build/bench/vycputime
# shellcheck source=bench/cputime.sh
. "$(dirname "$0")/cputime.sh"
frames() { grep -c '^vy: frame$' "$WORK/trace" 2>/dev/null || true; }

report() {  # report NAME P0 X0 C0 F0: prints the stretch since the given readings
  local p=$(( $(cpu "$APP_PID") - $2 )) x=$(( $(cpu "$XVFB_PID") - $3 )) c=$(( $(cpu "$CM_PID") - $4 ))
  local f=$(( $(frames) - $5 ))
  local per='-'
  ((f > 0)) && per=$(awk -v t="$((p + x + c))" -v f="$f" 'BEGIN { printf "%.2f ms", t / f / 1000 }')
  printf '%-6s program %s s  X server %s s  compositor %s s  program + X server %s s  frames %s  all per frame %s\n' \
    "$1" "$(secs $p)" "$(secs $x)" "$(secs $c)" "$(secs $((p + x)))" "$f" "$per"
}

for run in $(seq "$runs"); do
  : >"$WORK/trace"
  VY_TRACE_FRAMES=1 "$prog" >/dev/null 2>"$WORK/trace" &
  APP_PID=$!
  W1=$(timeout 15 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1)
  [ -n "$W1" ] || { echo "hover.sh: no main window" >&2; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$W1")"
  echo "run $run:"
  p0=$(cpu "$APP_PID") x0=$(cpu "$XVFB_PID") c0=$(cpu "$CM_PID") f0=$(frames)
  end=$((SECONDS + 5)) on=0
  while ((SECONDS < end)); do
    if ((on)); then xdotool mousemove $((X + 577)) $((Y + 20)); on=0
    else xdotool mousemove $((X + 625)) $((Y + 20)); on=1; fi
    sleep 0.15
  done
  report hover "$p0" "$x0" "$c0" "$f0"
  xdotool mousemove $((X + 300)) $((Y + 395))  # over the surface, away from the buttons
  sleep 1
  p0=$(cpu "$APP_PID") x0=$(cpu "$XVFB_PID") c0=$(cpu "$CM_PID") f0=$(frames)
  sleep 10
  report idle "$p0" "$x0" "$c0" "$f0"
  stop "$APP_PID"; APP_PID=''
done
