# shellcheck shell=bash
# Helpers for scripts that run the program on a private Wayland compositor:
# weston with its x11 backend, inside a private Xvfb (tools/xsession.sh).
# xdotool on the Xvfb display drives weston's seat (pointer and keyboard);
# weston-screenshooter reads weston's screen. Expects WORK (a scratch folder)
# to be set; everything is stopped and WORK removed when the script exits.
#
# After start_weston: WAYLAND_DISPLAY and XDG_RUNTIME_DIR name weston's
# private socket, DISPLAY still names the Xvfb (for xdotool), and
# WAYLAND_CLIENT runs a program as a Wayland client with no X display.
# Screenshots and the Xvfb show weston's outputs side by side in the same
# places, in device pixels, so that a point of a screenshot is where xdotool
# puts the pointer to reach it.

# shellcheck source=tools/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

WESTON_PID=''
WESTON_WIDTH=1280 WESTON_HEIGHT=800  # each output, in pixels
WESTON_BACKGROUND=2d5a88  # the desktop, drawn by weston's shell
WESTON_STRIP=16  # rows of the X screen below weston's outputs (see start_weston)
# Set by start_weston: the screen in device pixels (all outputs), and where
# each output starts on it.
WESTON_SHOT_WIDTH=0 WESTON_SHOT_HEIGHT=0
WESTON_OUTPUT_LEFT=()

# start_weston [SCALE...]: starts Xvfb and weston inside it, with one output
# per SCALE (one at scale 1 unless told) from left to right, and waits until
# weston's desktop is drawn and its pointer follows the X server's; fails
# (with its log in $WORK/weston.log) otherwise. An output at scale S has S
# times as many device pixels each way; weston-screenshooter lays the outputs
# out right only in ascending scale.
#
# Now and then (about one start in eight, more on a busy machine) weston's
# x11 backend misses the X server telling it that the pointer is in its
# window: its pointer then stays at the screen's corner, motion does not reach
# it, and a press lands on whatever lies at the corner, in coordinates from
# there. The pointer leaving its window and coming back tells it again, so the
# X screen is a strip taller than weston's outputs, and the pointer goes out
# into that strip and back once weston is up. Should weston still not follow
# the pointer, it is started again, at most three times in all; the log says
# so.
start_weston() {
  local attempt
  for attempt in 1 2 3; do
    start_weston_once "$@" || return 1
    xdotool mousemove --sync 0 $((WESTON_SHOT_HEIGHT + WESTON_STRIP / 2)) || return 1
    weston_follows_pointer && return 0
    echo "weston's pointer does not follow the X server's (start $attempt of 3); starting weston again" >&2
    cp "$WORK/weston.log" "$WORK/weston-start-$attempt.log"
    stop "$WESTON_PID"; WESTON_PID=''
    stop "$XVFB_PID"; XVFB_PID=''
  done
  return 1
}

# weston_follows_pointer: weston draws its pointer where the X server's is
# put, on the first output (the arrow's tip at the point, its body below and
# to the right); the pointer is left there.
weston_follows_pointer() {
  local x=$((WESTON_WIDTH * 3 / 8)) y=$((WESTON_HEIGHT * 3 / 8))
  xdotool mousemove --sync "$x" "$y" || return 1
  # shellcheck disable=SC2317  # run by wait_until
  arrow_there() {
    local dx dy n=0
    weston_shot "$WORK/pointer.rgb" || return 1
    for dy in 1 3 5 7; do
      for dx in 0 1 2; do
        [ "$(od -An -tx1 -v -j $((((y + dy) * WESTON_SHOT_WIDTH + x + dx) * 3)) -N3 "$WORK/pointer.rgb" | tr -d ' \n')" = "$WESTON_BACKGROUND" ] ||
          n=$((n + 1))
      done
    done
    ((n >= 8))
  }
  wait_until 3 arrow_there
}

# start_weston_once [SCALE...]: one start, as start_weston, but for the pointer.
start_weston_once() {
  local scales=("$@") i id left=0 outputs=''
  ((${#scales[@]})) || scales=(1)
  WESTON_OUTPUT_LEFT=() WESTON_SHOT_HEIGHT=0
  for i in "${!scales[@]}"; do
    WESTON_OUTPUT_LEFT+=("$left")
    left=$((left + WESTON_WIDTH * scales[i]))
    ((WESTON_HEIGHT * scales[i] > WESTON_SHOT_HEIGHT)) && WESTON_SHOT_HEIGHT=$((WESTON_HEIGHT * scales[i]))
    # The x11 backend names its outputs X1, X2, ...
    outputs+="[output]
name=X$((i + 1))
mode=${WESTON_WIDTH}x$WESTON_HEIGHT
scale=${scales[i]}
"
  done
  WESTON_SHOT_WIDTH=$left
  start_xvfb "${WESTON_SHOT_WIDTH}x$((WESTON_SHOT_HEIGHT + WESTON_STRIP))x24" || return 1
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
  # A plain desktop in one colour, no panel (its clock would change pixels and
  # it would take space from maximized windows), no animations (a window that
  # fades in or out shows colours in between).
  cat >"$WORK/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff$WESTON_BACKGROUND
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
$outputs
EOF
  # --idle-time=0: otherwise weston blanks the screen after 300 s and stops
  # repainting. --debug: weston-screenshooter needs it. --use-pixman: without
  # a GPU the default renderer runs GL in software (llvmpipe).
  weston --backend=x11-backend.so --use-pixman --idle-time=0 --debug \
    --output-count="${#scales[@]}" --socket="vy-weston-$$" \
    --config="$WORK/weston.ini" >"$WORK/weston.log" 2>&1 &
  WESTON_PID=$!
  export WAYLAND_DISPLAY="vy-weston-$$" QT_QPA_PLATFORM=wayland
  # Ready once the desktop shows at two points of every output. Not at a
  # corner: weston's pointer starts at the screen's corner or centre (as the
  # X server's pointer reached its window or not), and its arrow is drawn in
  # the screenshots; it never covers two points this far apart.
  # shellcheck disable=SC2317  # run by wait_until
  weston_ready() {
    local i q x y
    alive "$WESTON_PID" && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && weston_shot "$WORK/ready.rgb" || return 1
    for i in "${!scales[@]}"; do
      for q in 1 3; do
        x=$((WESTON_OUTPUT_LEFT[i] + WESTON_WIDTH * scales[i] * q / 4))
        y=$((WESTON_HEIGHT * scales[i] * q / 4))
        [ "$(od -An -tx1 -v -j $(((y * WESTON_SHOT_WIDTH + x) * 3)) -N3 "$WORK/ready.rgb" | tr -d ' \n')" = "$WESTON_BACKGROUND" ] ||
          return 1
      done
    done
  }
  wait_until 20 weston_ready || return 1
  # Each output is a window of its own at the Xvfb's corner: beside one
  # another, as in the screenshots.
  for i in "${!scales[@]}"; do
    ((i > 0)) || continue
    id=$(xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) \"Weston Compositor - X$((i + 1))\".*/\1/p")
    [ -n "$id" ] && xdotool windowmove "$id" "${WESTON_OUTPUT_LEFT[i]}" 0 || return 1
  done
}

# weston_shot FILE: the screen as raw RGB, 3 bytes a pixel, rows top to bottom
# (WESTON_SHOT_WIDTH x WESTON_SHOT_HEIGHT); fails when it comes out of another
# size. The pointer is part of the picture.
weston_shot() {
  local dir="$WORK/shots" png
  rm -rf "$dir" && mkdir "$dir" || return 1
  # weston-screenshooter writes wayland-screenshot-<time>.png into the
  # current folder.
  (cd "$dir" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || return 1
  for png in "$dir"/*.png; do
    [ -f "$png" ] && convert "$png" -alpha off -depth 8 "rgb:$1" &&
      [ "$(stat -c %s "$1")" = $((WESTON_SHOT_WIDTH * WESTON_SHOT_HEIGHT * 3)) ] && return 0
  done
  return 1
}

# "${WAYLAND_CLIENT[@]}" COMMAND...: runs COMMAND on weston, not on the X
# display. A command, not a function: started with &, $! is the client's own
# PID (a function would run in a subshell of its own).
# shellcheck disable=SC2034  # used by the scripts that source this file
WAYLAND_CLIENT=(env -u DISPLAY QT_QPA_PLATFORM=wayland)

# weston_move X Y TO_X TO_Y: weston's own move binding (Super + drag) takes
# the window under screen point X, Y with the pointer to TO_X, TO_Y. The
# window's client sees the Super key, not the press.
weston_move() {
  xdotool mousemove --sync "$1" "$2" keydown super mousedown 1
  xdotool mousemove_relative --sync -- $((($3 - $1) / 2)) $((($4 - $2) / 2))
  xdotool mousemove --sync "$3" "$4" mouseup 1 keyup super
}

# stop_weston: the clients go first, then weston (its shell and keyboard
# helpers end with it), then the X server; start_weston may follow.
WESTON_CLIENT_PIDS=()
stop_weston() {
  local pid
  stop "$APP_PID"; APP_PID=''
  for pid in "${WESTON_CLIENT_PIDS[@]}"; do stop "$pid"; done
  WESTON_CLIENT_PIDS=()
  stop "$WESTON_PID"; WESTON_PID=''
  stop "$XVFB_PID"; XVFB_PID=''
}
# Replaces the X session's cleanup.
weston_cleanup() {
  stop_weston
  cleanup
}
trap weston_cleanup EXIT
