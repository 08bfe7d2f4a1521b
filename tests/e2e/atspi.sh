# shellcheck shell=bash disable=SC2034  # what these set is read by the scripts that source them
# What a screen reader does, for the end-to-end scripts: a session bus of the
# script's own, the accessibility bus on it, and questions over AT-SPI.
# Sourced after tools/xsession.sh and tests/e2e/helpers.sh; expects WORK to
# be set and WHO to name the script in its messages.

LAUNCHER=/usr/libexec/at-spi-bus-launcher
ATSPI_TOOLS=(dbus-run-session gdbus)

# own_session_bus "$@": runs the script anew on a session bus of its own,
# gone with it. The bus daemon's chatter is dropped; the script's own errors
# keep their way out through descriptor 3. Call before anything else starts.
own_session_bus() {
  if [ -z "${VY_E2E_SESSION:-}" ]; then
    exec 3>&2
    VY_E2E_SESSION=1 exec dbus-run-session -- "$0" "$@" 2>/dev/null
  fi
  exec 2>&3 3>&-
}

# start_a11y_bus: the accessibility bus, switched on as a screen reader does
# when it starts; sets A11Y to its address. Exits the script with status 2
# when it does not start.
LAUNCHER_PID=''
stop_launcher() { stop "$LAUNCHER_PID"; cleanup; }
start_a11y_bus() {
  trap stop_launcher EXIT
  "$LAUNCHER" --launch-immediately >"$WORK/launcher.log" 2>&1 &
  LAUNCHER_PID=$!
  # shellcheck disable=SC2317  # run by wait_until
  a11y_up() {
    A11Y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress 2>/dev/null |
      sed -n "s/^('\(.*\)',)$/\1/p")
    [ -n "$A11Y" ]
  }
  wait_until 10 a11y_up || { echo "$WHO: the accessibility bus did not start" >&2; exit 2; }
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null
}

APP=''  # the program's name on the accessibility bus
# registered: the program has come onto the bus with its objects; sets APP.
registered() {
  APP=$(gdbus call --address "$A11Y" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
    --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -o "':[0-9.]*'" | tr -d "'" | tail -n1)
  [ -n "$APP" ] && [ -n "$(children /org/a11y/atspi/accessible/root)" ]
}
ask() {  # ask PATH METHOD ARGS...: the raw answer
  gdbus call --address "$A11Y" --dest "$APP" --object-path "$1" --method "$2" "${@:3}" 2>/dev/null
}
children() { ask "$1" org.a11y.atspi.Accessible.GetChildren | grep -o "/org/a11y/atspi/accessible/[0-9a-z]*"; }
role() { ask "$1" org.a11y.atspi.Accessible.GetRoleName | sed -n "s/^('\(.*\)',)$/\1/p"; }
text() {  # text PATH Name|Description
  ask "$1" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible "$2" | sed -n "s/^(<'\(.*\)'>,)$/\1/p"
}
extents() { ask "$1" org.a11y.atspi.Component.GetExtents 0 | tr -d '(),' | awk '{ print $1, $2, $3, $4 }'; }
press() { ask "$1" org.a11y.atspi.Action.DoAction 0 >/dev/null; }
# find_object ROLE NAME [PATH]: the first object below PATH (the program's
# root) with that role and name (any name when NAME is empty), depth first.
find_object() {
  local p
  for p in $(children "${3:-/org/a11y/atspi/accessible/root}"); do
    if [ "$(role "$p")" = "$1" ] && { [ -z "$2" ] || [ "$(text "$p" Name)" = "$2" ]; }; then echo "$p"; return 0; fi
    find_object "$1" "$2" "$p" && return 0
  done
  return 1
}
