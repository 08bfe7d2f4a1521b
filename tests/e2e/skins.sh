# shellcheck shell=bash
# The demo wearing a skin from files, shared by the X11 and the Wayland
# script: the skin is copied into WORK, the program started with --skin on
# it, then files of the skin are changed under the running program. Sourced
# after helpers.sh or wayland.sh; expects PROG (the program), SOURCE (the
# source tree), WORK, and a function tab_pixel that prints "R G B" of the
# screen at main-window point 120, 20 from a new screenshot.
#
# Point 120, 20 lies in the middle of the first tab, the selected one, below
# its caption: its colour is that of the tab pieces' column 12, row 20 (the
# middle piece of a selected tab), which is opaque in both skins.

SKIN="$WORK/dusk"
cp -r "$SOURCE/skins/dusk" "$SKIN"
DEFAULT_PIECES="$SOURCE/app/resources/tabskin.png"

# piece_colour PNG: the colour that pixel 12, 20 of a tab-pieces picture gives
# on the screen.
piece_colour() {
  local r g b a
  read -r r g b a < <(convert "$1" -crop 1x1+12+20 -depth 8 rgba:- | od -An -tu1)
  composed "$(printf '%02X%02X%02X%02X' "$a" "$r" "$g" "$b")"
}
DUSK_TAB=$(piece_colour "$SKIN/tabs.png")
DEFAULT_TAB=$(piece_colour "$DEFAULT_PIECES")

# The program with the skin, as one command (start_program runs PROG alone).
SKINNED="$WORK/vydemo-skinned"
printf '#!/bin/sh\nexec "%s" --skin "%s" "$@"\n' "$PROG" "$SKIN" >"$SKINNED"
chmod +x "$SKINNED"

TAB_SEEN='' SHOT_AT=0 LAST_SHOT_AT=0
tab_shows() {  # tab_shows "R G B"; SHOT_AT: when its screenshot was asked for (ns), LAST_SHOT_AT the one before
  LAST_SHOT_AT=$SHOT_AT
  SHOT_AT=$(date +%s%N)
  TAB_SEEN=$(tab_pixel) || return 1
  near "$TAB_SEEN" "$1" 6
}

# check_kept NAME LOG_PATTERN: a second after a broken change the built-in
# tabs still show, the program runs, and its log tells the problem.
check_kept() {
  sleep 1
  if tab_shows "$DEFAULT_TAB" && alive "$APP_PID" && grep -q "$2" "$WORK/vydemo.log"; then pass "$1"
  else fail "$1" "tab shows $TAB_SEEN; log: $(tail -n 3 "$WORK/vydemo.log" | tr '\n' ' ')"; fi
}

# skin_checks: run once the skinned program shows its main window.
skin_checks() {
  local t0
  if wait_until 5 tab_shows "$DUSK_TAB" && ! near "$DUSK_TAB" "$DEFAULT_TAB" 6; then
    pass "the demo started with --skin wears the Dusk skin's tabs ($DUSK_TAB, the built-in skin's are $DEFAULT_TAB)"
  else
    fail "the demo started with --skin wears the Dusk skin's tabs" "tab shows $TAB_SEEN, want $DUSK_TAB"
  fi

  # A picture of the skin changed while the program runs: the built-in tabs
  # written over the Dusk ones, as an editor saves them.
  t0=$(date +%s%N) SHOT_AT=$t0
  cp "$DEFAULT_PIECES" "$SKIN/tabs.png.new" && mv "$SKIN/tabs.png.new" "$SKIN/tabs.png"
  cp "$SOURCE/app/resources/tabskin@2x.png" "$SKIN/tabs@2x.png"
  if wait_until 5 tab_shows "$DEFAULT_TAB"; then
    pass "a changed picture of the skin shows while the program runs (first on the screenshot asked for $(((SHOT_AT - t0) / 1000000)) ms after the change, not on the one $(((LAST_SHOT_AT - t0) / 1000000)) ms after it)"
  else
    fail "a changed picture of the skin shows while the program runs" "tab shows $TAB_SEEN, want $DEFAULT_TAB"
  fi

  # Broken changes: half a manifest, then a picture that is no picture. The
  # look stays, the program runs on and says why.
  cp "$SKIN/skin.json" "$WORK/skin.json.good"
  head -c 200 "$WORK/skin.json.good" >"$SKIN/skin.json"
  check_kept "a broken manifest keeps the look, and the log names the file and line" \
    'skin.json: line .*keeping the skin as it was'
  cp "$WORK/skin.json.good" "$SKIN/skin.json"
  printf 'not a picture' >"$SKIN/tabs.png"
  check_kept "a broken picture keeps the look, and the log names the file" 'tabs.png: is not a PNG or JPEG picture'

  # Mended, the skin shows again.
  cp "$SOURCE/skins/dusk/tabs.png" "$SKIN/tabs.png"
  cp "$SOURCE/skins/dusk/tabs@2x.png" "$SKIN/tabs@2x.png"
  if wait_until 5 tab_shows "$DUSK_TAB"; then pass "the mended skin shows again"
  else fail "the mended skin shows again" "tab shows $TAB_SEEN, want $DUSK_TAB"; fi
}
