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

# shellcheck source=tests/e2e/atspi.sh
. "$HERE/atspi.sh"
own_session_bus "$@"

missing=()
for tool in Xvfb openbox xdotool xwininfo xdpyinfo xsetroot wmctrl import convert cmake "${ATSPI_TOOLS[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x "$LAUNCHER" ] || missing+=(at-spi-bus-launcher)
if ((${#missing[@]})); then
  echo "e2e-qtprogram: missing tools: ${missing[*]} (run 'make deps')" >&2
  exit 2
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-qtprogram.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$HERE/../../tools/xsession.sh"
# shellcheck source=tests/e2e/helpers.sh
. "$HERE/helpers.sh"
# shellcheck source=tests/e2e/qtprogram.sh
. "$HERE/qtprogram.sh"

if ! PROG=$("$HERE/../example/build.sh" "$BUILD" "$WORK" qtwidgets); then
  echo "e2e-qtprogram: the example did not build against the installed package" >&2
  exit 2
fi

WHO=e2e-qtprogram
start_a11y_bus

# named_children PATH ROLE: the names of PATH's children of that role, comma separated.
named_children() {
  local p out=''
  for p in $(children "$1"); do [ "$(role "$p")" = "$2" ] && out+="$(text "$p" Name),"; done
  echo "${out%,}"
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

if wait_until 10 registered; then
  TABS=$(find_object "page tab list" "")
  read -r x y w h < <(layout tab 0)
  FIRST=$(children "${TABS:-/}" | head -n1)
  if [ "$(named_children "${TABS:-/}" "page tab")" = "Seite 1,Seite 2,Seite 3" ] &&
    [ "$(extents "$FIRST")" = "$((GX + x)) $((GY + y)) $w $h" ]; then
    pass "a screen reader sees a page tab list of Seite 1, 2, 3, where the tabs are"
  else
    fail "a screen reader sees a page tab list of Seite 1, 2, 3, where the tabs are" \
      "${TABS:-no page tab list}: $(named_children "${TABS:-/}" "page tab"), first at $(extents "${FIRST:-/}")"
  fi
  CLOSE=$(find_object "push button" Schließen)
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

check_close_button

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" = 0 ]
