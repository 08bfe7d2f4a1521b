# shellcheck shell=bash
# Helpers for scripts that run the program on a private X server; sourced by
# tools/run-demo.sh and the end-to-end tests in tests/e2e/. They expect WORK (a scratch
# folder) to be set; the processes a script starts go in the PID variables
# below, and everything is stopped and WORK removed when the script exits.

XVFB_PID='' WM_PID='' CM_PID='' APP_PID=''

alive() {  # alive PID: runs (an ended child that is not reaped yet does not count)
  local line
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  line=${line##*) }
  [ "${line%% *}" != Z ]
}

# wait_until TIMEOUT_S COMMAND...: polls COMMAND every 0.1 s until it succeeds.
wait_until() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# require_tools WHO TOOL...: exits with status 2, naming the missing tools,
# unless every TOOL is on the PATH.
require_tools() {
  local who=$1 tool missing=()
  shift
  for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
  ((${#missing[@]} == 0)) && return 0
  echo "$who: missing tools: ${missing[*]} (run 'make deps')" >&2
  exit 2
}

stop() {  # stop PID: ends one process that this script started and reaps it
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  wait_until 5 eval '! alive '"$1" || kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

# start_xvfb: starts Xvfb with a screen of XVFB_SIZE on the first free display
# of :90..:99 and exports DISPLAY; fails when none could be started. -noreset
# keeps the server from resetting (and refusing connections meanwhile)
# whenever its last client leaves.
XVFB_SIZE=1280x800
start_xvfb() {
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  local n
  XVFB_PID=''
  for n in $(seq 90 99); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${XVFB_SIZE}x24" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # Our server, not one that another run started on the same number meanwhile.
    if DISPLAY=":$n" wait_until 10 xdpyinfo >/dev/null 2>&1 && alive "$XVFB_PID"; then
      export DISPLAY=":$n"
      return 0
    fi
    stop "$XVFB_PID"; XVFB_PID=''
  done
  return 1
}

cleanup() {
  stop "$APP_PID"; stop "$CM_PID"; stop "$WM_PID"; stop "$XVFB_PID"
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
