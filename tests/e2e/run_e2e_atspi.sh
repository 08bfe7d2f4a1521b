#!/usr/bin/env bash
# End-to-end test of what a screen reader sees of the demo program, on a
# private X server and a private session bus with the AT-SPI accessibility bus.
#
#   run_e2e_atspi.sh PATH/TO/vydemo
#
# Runs itself inside dbus-run-session, starts the accessibility bus and turns
# accessibility on, as a screen reader does, starts Xvfb and openbox, then asks
# the program over AT-SPI (with gdbus) what it shows: roles, names and screen
# rectangles, and presses a page tab and the close button through their
# actions. Prints one line per check and "N passed, M failed"; exits non-zero
# when a check fails. Everything it starts is stopped on exit.
set -u

PROG=${1:?usage: run_e2e_atspi.sh PATH/TO/vydemo}
PROG=$(readlink -f "$PROG")

# shellcheck source=tests/e2e/atspi.sh
. "$(dirname "$0")/atspi.sh"
own_session_bus "$@"

missing=()
for tool in Xvfb openbox xdotool xwininfo xdpyinfo xsetroot wmctrl import "${ATSPI_TOOLS[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x "$LAUNCHER" ] || missing+=(at-spi-bus-launcher)
if ((${#missing[@]})); then
  echo "e2e-atspi: missing tools: ${missing[*]} (run 'make deps')" >&2
  exit 2
fi
[ -x "$PROG" ] || { echo "e2e-atspi: no program at $PROG" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-atspi.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/../../tools/xsession.sh"
# shellcheck source=tests/e2e/helpers.sh
. "$(dirname "$0")/helpers.sh"

WHO=e2e-atspi
start_a11y_bus

# --- the program ------------------------------------------------------------------

start_desktop
COMPOSITED=0
shoot
BG=$(pixel 1 1)
if ! start_program; then
  fail "program shows windows titled Form1 and Form2" "$START_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi
if ! wait_until 10 registered; then
  fail "the program is on the accessibility bus" "$(cat "$WORK/launcher.log")"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi
pass "the program is on the accessibility bus"

form1_geometry
MAIN=$(find_object frame Vy-Demo)
if [ -n "$MAIN" ] && [ -n "$(text "$MAIN" Description)" ] && [ "$(extents "$MAIN")" = "$F1X $F1Y 653 421" ]; then
  pass "the main window (title Form1) is a frame named Vy-Demo, telling its keys, where it is on the screen"
else
  fail "the main window (title Form1) is a frame named Vy-Demo, telling its keys, where it is on the screen" \
    "frame ${MAIN:-not found}, at $(extents "${MAIN:-/}") (window at $F1X,$F1Y)"
fi

TABS=$(find_object "page tab list" Seiten "$MAIN")
SEEN=''
for i in 0 1 2; do
  tab=$(find_object "page tab" "Seite $((i + 1))" "${TABS:-/}") || { SEEN+="no page tab Seite $((i + 1)); "; continue; }
  want="$((F1X + 185 * i)) $F1Y 185 29"
  [ "$(extents "$tab")" = "$want" ] || SEEN+="Seite $((i + 1)) at $(extents "$tab"), want $want; "
done
if [ -n "$TABS" ] && [ -z "$SEEN" ]; then pass "a page tab list of three page tabs, each where its tab is"
else fail "a page tab list of three page tabs, each where its tab is" "${SEEN:-no page tab list Seiten}"; fi

BACK=$(find_object "push button" "Zurück" "$MAIN")
CLOSE=$(find_object "push button" "Schließen" "$MAIN")
if [ -n "$BACK" ] && [ -n "$CLOSE" ] && [ "$(extents "$CLOSE")" = "$((F1X + 601)) $((F1Y - 4)) 48 48" ]; then
  pass "push buttons named Zurück and Schließen, where they are"
else
  fail "push buttons named Zurück and Schließen, where they are" "Zurück ${BACK:-not found}, Schließen ${CLOSE:-not found} at $(extents "${CLOSE:-/}")"
fi

if [ -n "$(find_object "push button" Close)" ] && [ -n "$(find_object label "Seite 1 zum schließen")" ]; then
  pass "the content window's button and labels"
else
  fail "the content window's button and labels"
fi

TAB3=$(find_object "page tab" "Seite 3" "${TABS:-/}") && press "$TAB3"
check_colours 2 "pressing the page tab Seite 3 shows its colours"

[ -n "$CLOSE" ] && press "$CLOSE"
check_ended "pressing Schließen ends the program with status 0"

check_quiet "the program prints nothing on its console"

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
