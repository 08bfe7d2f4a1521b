#!/usr/bin/env bash
# Start-up time of the demo program: from launching the process to the first
# frame presented on its layered main window, on a private Xvfb.
#
#   bench/startup.sh [build-dir] [runs]      (defaults: build, 10)
#   WITH_WM=1 bench/startup.sh ...           also run openbox and xcompmgr
#
# Each run starts the tracing build of the program (vydemo-trace: the same
# program with a hook that prints one line when the first frame reaches the
# window system), and ends it once the line has arrived. Two figures per run:
#   launch  time from just before the launch until the line arrived (bash's
#           microsecond clock, no helper processes in between);
#   own     the program's own figure, counted from the kernel's process start
#           time, which has a resolution of one clock tick (10 ms).
set -euo pipefail

build=${1:-build}
runs=${2:-10}
bin=$build/bench/vydemo-trace
[ -x "$bin" ] || { echo "startup.sh: $bin is not built" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "startup.sh: Xvfb is missing (make deps)" >&2; exit 1; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' HUP INT PIPE TERM

# A private X server on a display number of its own choosing. -noreset: a
# server that resets when its last client leaves rebuilds its keymap for the
# next one, which puts tens of milliseconds of the server's own work into
# every run but the first; a desktop's server does not do that.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display")
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR=$tmp/runtime
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

if [ "${WITH_WM:-0}" = 1 ]; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  xcompmgr >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

launch=()
own=()
for i in $(seq "$runs"); do
  fifo=$tmp/trace$i
  mkfifo "$fifo"
  t0=$EPOCHREALTIME
  "$bin" >/dev/null 2>"$fifo" &
  pid=$!
  line=
  while IFS= read -r -t 10 l; do
    case $l in
      *"first frame presented"*) line=$l; break ;;
      *) echo "run $i: $l" >&2 ;;  # anything else the program says
    esac
  done <"$fifo"
  t1=$EPOCHREALTIME
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$fifo"
  if [ -z "$line" ]; then
    echo "run $i: no frame within 10 s" >&2
    exit 1
  fi
  ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
  self=$(sed -E 's/.*presented ([0-9.]+) ms.*/\1/' <<<"$line")
  launch+=("$ms")
  own+=("$self")
  printf 'run %2d: launch %6s ms   own %6s ms\n' "$i" "$ms" "$self"
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median of $runs runs: launch $(median "${launch[@]}") ms, own $(median "${own[@]}") ms"
