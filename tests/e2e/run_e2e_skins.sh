#!/usr/bin/env bash
# End-to-end test of the demo wearing a skin from files, on a private X server.
#
#   run_e2e_skins.sh PATH/TO/vydemo
#
# Starts Xvfb and openbox, then the program with --skin on a copy of the Dusk
# skin; checks the skin's tabs on the screen, changes files of the skin while
# the program runs (a good change, broken ones, the mend) and checks what
# shows. A skin that does not load stops the program before any window, with
# the file named. Prints one line per check and "N passed, M failed"; exits
# non-zero when a check fails. Everything it starts is stopped on exit.
set -u

PROG=${1:?usage: run_e2e_skins.sh PATH/TO/vydemo}
PROG=$(readlink -f "$PROG")
SOURCE=$(readlink -f "$(dirname "$0")/../..")
[ -x "$PROG" ] || { echo "e2e: no program at $PROG" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-skins.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/../../tools/xsession.sh"
require_tools e2e Xvfb openbox xdotool xwininfo xdpyinfo xsetroot wmctrl import convert od awk
# shellcheck source=tests/e2e/helpers.sh
. "$(dirname "$0")/helpers.sh"

start_desktop
# No compositing manager: the window's pixels are its premultiplied colours.
COMPOSITED=0
BG="45 90 136"

# shellcheck source=tests/e2e/skins.sh
. "$(dirname "$0")/skins.sh"

tab_pixel() { form1_geometry && shoot && pixel $((F1X + 120)) $((F1Y + 20)); }

# A skin that does not load: no window, the problem on the console, status 1.
mkdir -p "$WORK/broken"
cp -r "$SKIN/." "$WORK/broken/"
printf '{"format": 2}' >"$WORK/broken/skin.json"
out=$("$PROG" --skin "$WORK/broken" 2>&1); status=$?
if [ "$status" = 1 ] && grep -q 'skin.json: format: the skin is of format 2, newer than the format 1' <<<"$out"; then
  pass "a skin of a newer format stops the program with status 1, the file named"
else
  fail "a skin of a newer format stops the program with status 1, the file named" "status $status: $out"
fi

PROG=$SKINNED
require_program
skin_checks
kill_program

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
