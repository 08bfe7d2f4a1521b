#!/usr/bin/env bash
# End-to-end test of the Qt example program (examples/qtwidgets), built
# against the installed package, on a private X server with openbox and a
# private session bus with the AT-SPI accessibility bus.
#
#   run_e2e_qtprogram.sh BUILD_DIR
#
# Installs the library from BUILD_DIR into a scratch prefix, builds the
# example against it, runs it with every Tahoma of the machine hidden from
# fontconfig, drives it with xdotool and checks what it reports on stdout,
# the pixels it shows and what a screen reader sees of it over AT-SPI. Prints
# one line per check and "N passed, M failed"; exits non-zero when a check
# fails. Everything it starts is stopped on exit.
set -u

BUILD=${1:?usage: run_e2e_qtprogram.sh BUILD_DIR}
BUILD=$(readlink -f "$BUILD")
HERE=$(dirname "$(readlink -f "$0")")

missing=()
for tool in Xvfb openbox xdotool xwininfo xdpyinfo xsetroot wmctrl import convert dbus-run-session gdbus cmake; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || missing+=(at-spi-bus-launcher)
if ((${#missing[@]})); then
  echo "e2e-qtprogram: missing tools: ${missing[*]} (run 'make deps')" >&2
  exit 2
fi

# A session bus of its own, gone with the script; see run_e2e_atspi.sh.
if [ -z "${VY_E2E_SESSION:-}" ]; then
  exec 3>&2
  VY_E2E_SESSION=1 exec dbus-run-session -- "$0" "$@" 2>/dev/null
fi
exec 2>&3 3>&-

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-qtprogram.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$HERE/../../tools/xsession.sh"
# shellcheck source=tests/e2e/helpers.sh
. "$HERE/helpers.sh"
# shellcheck source=tests/e2e/qtprogram.sh
. "$HERE/qtprogram.sh"

LAUNCHER_PID=''
stop_launcher() { stop "$LAUNCHER_PID"; cleanup; }
trap stop_launcher EXIT

if ! PROG=$("$HERE/../example/build.sh" "$BUILD" "$WORK"); then
  echo "e2e-qtprogram: the example did not build against the installed package" >&2
  exit 2
fi

# --- the accessibility bus, as in run_e2e_atspi.sh ---------------------------------

"$LAUNCHER" --launch-immediately >"$WORK/launcher.log" 2>&1 &
LAUNCHER_PID=$!
a11y_up() {
  A11Y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress 2>/dev/null |
    sed -n "s/^('\(.*\)',)$/\1/p")
  [ -n "$A11Y" ]
}
wait_until 10 a11y_up || { echo "e2e-qtprogram: the accessibility bus did not start" >&2; exit 2; }
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null

APP=''
ask() { gdbus call --address "$A11Y" --dest "$APP" --object-path "$1" --method "$2" "${@:3}" 2>/dev/null; }
children() { ask "$1" org.a11y.atspi.Accessible.GetChildren | grep -o "/org/a11y/atspi/accessible/[0-9a-z]*"; }
role() { ask "$1" org.a11y.atspi.Accessible.GetRoleName | sed -n "s/^('\(.*\)',)$/\1/p"; }
name() { ask "$1" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name | sed -n "s/^(<'\(.*\)'>,)$/\1/p"; }
extents() { ask "$1" org.a11y.atspi.Component.GetExtents 0 | tr -d '(),' | awk '{ print $1, $2, $3, $4 }'; }
# find_role ROLE [PATH]: the first object below PATH with that role, depth first.
find_role() {
  local p
  for p in $(children "${2:-/org/a11y/atspi/accessible/root}"); do
    [ "$(role "$p")" = "$1" ] && { echo "$p"; return 0; }
    find_role "$1" "$p" && return 0
  done
  return 1
}
# named_children PATH ROLE: the names of PATH's children of that role, comma separated.
named_children() {
  local p out=''
  for p in $(children "$1"); do [ "$(role "$p")" = "$2" ] && out+="$(name "$p"),"; done
  echo "${out%,}"
}
# find_button NAME [PATH]: the first push button below PATH with that name.
find_button() {
  local p
  for p in $(children "${2:-/org/a11y/atspi/accessible/root}"); do
    [ "$(role "$p")" = "push button" ] && [ "$(name "$p")" = "$1" ] && { echo "$p"; return 0; }
    find_button "$1" "$p" && return 0
  done
  return 1
}

# --- the program ------------------------------------------------------------------

start_desktop
OUT="$WORK/out.log"
FONTCONFIG_FILE="$HERE/../fonts-without-tahoma.conf" "$PROG" >"$OUT" 2>"$WORK/err.log" &
APP_PID=$!
WIN=$(timeout 15 xdotool search --sync --onlyvisible --name '^Vy Qt$' 2>/dev/null | head -n1)
if [ -z "$WIN" ] || ! wait_until 5 layout_printed; then
  fail "the program shows its window titled Vy Qt" "$(cat "$WORK/err.log")"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi
pass "the program shows its window titled Vy Qt"
# Where the window manager has put the window's client area; the central
# widget's plain background shows at its corner once it is there.
client_origin() {
  GX=$(xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\).*/\1/p')
  GY=$(xwininfo -id "$WIN" | sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p')
  shoot && [ "$(pixel $((GX + 2)) $((GY + 2)))" = "200 216 176" ]
}
wait_until 10 client_origin || fail "the window's background at its corner" "at $GX,$GY: $(pixel $((GX + 2)) $((GY + 2)))"
at() { echo "$((GX + $1)) $((GY + $2))"; }
park() { xdotool mousemove --sync $((SW - 1)) $((SH - 1)); }
park

drive

registered() {
  APP=$(gdbus call --address "$A11Y" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
    --method org.a11y.atspi.Accessible.GetChildren 2>/dev/null | grep -o "':[0-9.]*'" | tr -d "'" | tail -n1)
  [ -n "$APP" ] && [ -n "$(children /org/a11y/atspi/accessible/root)" ]
}
if wait_until 10 registered; then
  TABS=$(find_role "page tab list")
  read -r x y w h < <(layout tab 0)
  FIRST=$(children "${TABS:-/}" | head -n1)
  if [ "$(named_children "${TABS:-/}" "page tab")" = "Seite 1,Seite 2,Seite 3" ] &&
    [ "$(extents "$FIRST")" = "$((GX + x)) $((GY + y)) $w $h" ]; then
    pass "a screen reader sees a page tab list of Seite 1, 2, 3, where the tabs are"
  else
    fail "a screen reader sees a page tab list of Seite 1, 2, 3, where the tabs are" \
      "${TABS:-no page tab list}: $(named_children "${TABS:-/}" "page tab"), first at $(extents "${FIRST:-/}")"
  fi
  CLOSE=$(find_button Schließen)
  PARENT_OF_CLOSE=$(ask "${CLOSE:-/}" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Parent |
    grep -o "/org/a11y/atspi/accessible/[0-9a-z]*")
  read -r x y w h < <(layout button 2)
  if [ "$(named_children "${PARENT_OF_CLOSE:-/}" "push button")" = "Zurück,Weiter,Schließen" ] &&
    [ "$(extents "$CLOSE")" = "$((GX + x)) $((GY + y)) $w $h" ]; then
    pass "a screen reader sees the push buttons Zurück, Weiter, Schließen, where the buttons are"
  else
    fail "a screen reader sees the push buttons Zurück, Weiter, Schließen, where the buttons are" \
      "${CLOSE:-no push button Schließen} at $(extents "${CLOSE:-/}"), beside: $(named_children "${PARENT_OF_CLOSE:-/}" "push button")"
  fi
else
  fail "the program is on the accessibility bus" "$(cat "$WORK/launcher.log")"
fi

click_on button 2
expect_events "a click on Schließen: clicked 2" "clicked 2"
wait_program 10
if [ "$STATUS" = 0 ]; then pass "Schließen ends the program with status 0"
else fail "Schließen ends the program with status 0" "status $STATUS"; kill_program; fi
APP_PID=''

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" = 0 ]
