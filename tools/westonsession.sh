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

# shellcheck source=tools/xsession.sh
. "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

WESTON_PID=''
WESTON_WIDTH=1280 WESTON_HEIGHT=800
WESTON_BACKGROUND=2d5a88  # the desktop, drawn by weston's shell

# start_weston: starts Xvfb and weston inside it, and waits until weston's
# desktop is drawn; fails (with its log in $WORK/weston.log) otherwise.
start_weston() {
  start_xvfb || return 1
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
EOF
  # --idle-time=0: otherwise weston blanks the screen after 300 s and stops
  # repainting. --debug: weston-screenshooter needs it. --use-pixman: without
  # a GPU the default renderer runs GL in software (llvmpipe).
  weston --backend=x11-backend.so --use-pixman --idle-time=0 --debug \
    --width="$WESTON_WIDTH" --height="$WESTON_HEIGHT" --socket="vy-weston-$$" \
    --config="$WORK/weston.ini" >"$WORK/weston.log" 2>&1 &
  WESTON_PID=$!
  export WAYLAND_DISPLAY="vy-weston-$$" QT_QPA_PLATFORM=wayland
  # shellcheck disable=SC2317  # run by wait_until
  weston_ready() {
    local r g b
    alive "$WESTON_PID" && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] &&
      weston_shot "$WORK/ready.rgb" && read -r r g b < <(od -An -tu1 -N3 "$WORK/ready.rgb") &&
      [ "$r $g $b" = "$((16#${WESTON_BACKGROUND:0:2})) $((16#${WESTON_BACKGROUND:2:2})) $((16#${WESTON_BACKGROUND:4:2}))" ]
  }
  wait_until 20 weston_ready
}

# weston_shot FILE: the screen as raw RGB, 3 bytes a pixel, rows top to bottom
# (WESTON_WIDTH x WESTON_HEIGHT). The pointer is part of the picture.
weston_shot() {
  local dir="$WORK/shots" png
  rm -rf "$dir" && mkdir "$dir" || return 1
  # weston-screenshooter writes wayland-screenshot-<time>.png into the
  # current folder.
  (cd "$dir" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || return 1
  for png in "$dir"/*.png; do
    [ -f "$png" ] && convert "$png" -alpha off -depth 8 "rgb:$1" && return 0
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

# Replaces the X session's cleanup: the clients go first, then weston (its
# shell and keyboard helpers end with it), then the X server.
WESTON_CLIENT_PIDS=()
weston_cleanup() {
  local pid
  stop "$APP_PID"; APP_PID=''
  for pid in "${WESTON_CLIENT_PIDS[@]}"; do stop "$pid"; done
  stop "$WESTON_PID"; WESTON_PID=''
  cleanup
}
trap weston_cleanup EXIT
