#!/usr/bin/env bash
# What the media panel costs the desktop in QML against the same panel with
# widgets and against a plain Qt Quick window (a frameless QQuickWindow with a
# transparent background and the same items, which cannot let presses
# through), with Qt Quick's default scene graph (OpenGL; Mesa's software
# rasteriser on a machine without a GPU) and with its software adaptation,
# as the QML panel renders: measured in the same run, alternating, on a
# private Xvfb with the xcompmgr compositing manager and no window manager.
#
#   bench/qml-hover.sh [BUILD_DIR] [runs]     (defaults: build, 3)
#
# For each program and run: the time from its start to its first frame on the
# screen (the disc's colour at its place), its memory once settled (resident
# set), and the CPU seconds of the program and of the X server (and of the
# compositor) over 5 s of the pointer moving between the previous and the
# play button every 150 ms. Prints one line per run and the medians, and the
# ratios of the QML panel's figures to the other two.
set -uo pipefail  # no -e: the shared clean-up must run to the end

BUILD=$(readlink -f "${1:-build}")
runs=${2:-3}
HERE=$(dirname "$(readlink -f "$0")")
for tool in Xvfb xcompmgr xdotool xdpyinfo import; do
  command -v "$tool" >/dev/null || { echo "qml-hover.sh: $tool is missing (make deps)" >&2; exit 1; }
done
[ -x "$BUILD/bench/vyqmlrun" ] || { echo "qml-hover.sh: $BUILD/bench/vyqmlrun is not built" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-qml-hover.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$HERE/../tools/xsession.sh"
WIDGETS=$("$HERE/../tests/example/build.sh" "$BUILD" "$WORK" mediapanel) || exit 1
QML=$("$HERE/../tests/example/build.sh" "$BUILD" "$WORK" mediapanel-qml) || exit 1
start_xvfb || { echo "qml-hover.sh: Xvfb did not start" >&2; exit 1; }
mkdir -m 700 "$WORK/runtime"
export XDG_RUNTIME_DIR=$WORK/runtime
xcompmgr >/dev/null 2>&1 &
CM_PID=$!
wait_until 10 sh -c 'xwininfo -root -children | grep -q "\"xcompmgr\""' || { echo "qml-hover.sh: xcompmgr did not start" >&2; exit 1; }
CPUTIME=$BUILD/bench/vycputime
# shellcheck source=bench/cputime.sh
. "$HERE/cputime.sh"

now_ms() { date +%s%3N; }
# The disc's colour at panel point (52, 20), at (120, 100) on the screen.
disc_shown() {
  local rgb
  rgb=$(import -window root -crop 1x1+172+120 -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' ')
  read -r r g b <<<"$rgb"
  [ -n "${r:-}" ] && ((r > 200 && g > 80 && b < 120))
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# measure NAME COMMAND...: one run; appends "NAME first_ms rss_kb prog_us x_us cm_us" to $WORK/figures.
measure() {
  local name=$1 t0 first p0 x0 c0 p x c rss on=0 end
  shift
  xdotool mousemove 1000 700
  t0=$(now_ms)
  "$@" >/dev/null 2>"$WORK/$name.log" &
  APP_PID=$!
  if ! wait_until 20 disc_shown; then
    echo "qml-hover.sh: $name showed nothing" >&2; cat "$WORK/$name.log" >&2; stop "$APP_PID"; return 1
  fi
  first=$(($(now_ms) - t0))
  sleep 2
  rss=$(rss_kb "$APP_PID")
  p0=$(cpu "$APP_PID") x0=$(cpu "$XVFB_PID") c0=$(cpu "$CM_PID")
  end=$((SECONDS + 5))
  while ((SECONDS < end)); do
    if ((on)); then xdotool mousemove $((120 + 136)) 198; on=0
    else xdotool mousemove $((120 + 176)) 198; on=1; fi
    sleep 0.15
  done
  p=$(($(cpu "$APP_PID") - p0)) x=$(($(cpu "$XVFB_PID") - x0)) c=$(($(cpu "$CM_PID") - c0))
  stop "$APP_PID"; APP_PID=''
  printf '%-8s first frame %5d ms  memory %6d kB  hover: program %s s  X server %s s  program + X %s s  compositor %s s\n' \
    "$name" "$first" "$rss" "$(secs "$p")" "$(secs "$x")" "$(secs $((p + x)))" "$(secs "$c")"
  echo "$name $first $rss $p $x $c" >>"$WORK/figures"
}

: >"$WORK/figures"
for run in $(seq "$runs"); do
  echo "run $run:"
  measure qml "$QML"
  measure widgets "$WIDGETS"
  measure plain "$BUILD/bench/vyqmlrun" "$HERE/qml/PlainPanel.qml"
  measure plain-sw env QT_QUICK_BACKEND=software "$BUILD/bench/vyqmlrun" "$HERE/qml/PlainPanel.qml"
done
echo "medians:"
awk '
  { first[$1] = first[$1] " " $2; rss[$1] = rss[$1] " " $3; px[$1] = px[$1] " " ($4 + $5) }
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  END {
    for (name in first) {
      f[name] = median(first[name]); m[name] = median(rss[name]); c[name] = median(px[name])
      printf "%-8s first frame %5d ms  memory %6d kB  hover program + X %.3f s\n", name, f[name], m[name], c[name] / 1e6
    }
    for (other in first) if (other != "qml")
      printf "qml / %-8s first frame %.2f  memory %.2f  hover program + X %.2f\n", other,
        f["qml"] / f[other], m["qml"] / m[other], c["qml"] / c[other]
  }' "$WORK/figures"
