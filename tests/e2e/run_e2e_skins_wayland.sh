#!/usr/bin/env bash
# End-to-end test of the demo wearing a skin from files, on a private Wayland
# compositor (weston inside Xvfb): the same checks as run_e2e_skins.sh, with
# the main window found on weston's screenshots by its colours.
#
#   run_e2e_skins_wayland.sh PATH/TO/vydemo
set -u

PROG=${1:?usage: run_e2e_skins_wayland.sh PATH/TO/vydemo}
PROG=$(readlink -f "$PROG")
SOURCE=$(readlink -f "$(dirname "$0")/../..")
[ -x "$PROG" ] || { echo "e2e-skins-wayland: no program at $PROG" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-e2e-skins-wayland.XXXXXX")
# shellcheck source=tools/westonsession.sh
. "$(dirname "$0")/../../tools/westonsession.sh"
require_tools e2e-skins-wayland Xvfb xdpyinfo weston weston-screenshooter xdotool convert od awk
WHO=e2e-skins-wayland
# shellcheck source=tests/e2e/wayland.sh
. "$(dirname "$0")/wayland.sh"
start_compositor 1

# shellcheck source=tests/e2e/skins.sh
. "$(dirname "$0")/skins.sh"

# shellcheck disable=SC2046  # two coordinates
tab_pixel() { look 0 && pixel $(at 120 20); }

PROG=$SKINNED
if start_program; then
  pass "the skinned main window shows, found by its colours ($LOCATE_SEEN)"
else
  fail "the skinned main window shows, found by its colours" "$START_SEEN"
  echo "$PASSED passed, $FAILED failed"
  exit 1
fi
skin_checks
end_program

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
