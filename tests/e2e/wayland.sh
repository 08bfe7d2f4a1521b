# shellcheck shell=bash disable=SC2034  # what these set is read by the scripts that source them
# Checks shared by the end-to-end scripts that drive the program on weston:
# the compositor, the window beneath the program, finding the main window on
# the screen, clicking in it, the colours and pages it shows, the program's
# start and end. Sourced after tools/westonsession.sh; expects PROG (the
# program), UNDERLAY (the window program that lies beneath it) and WORK to be
# set, and WHO to name the script in its messages.
#
# Screenshots are in device pixels, and so are F1X F1Y F1W F1H, the main
# window's place and size found on them. Points in the main window are given
# in its pixels, DPR device pixels each way (the scale of the output it is
# on, 1 unless set).

# shellcheck source=tests/e2e/pixels.sh
. "$(dirname "${BASH_SOURCE[0]}")/pixels.sh"

PASSED=0 FAILED=0
pass() { PASSED=$((PASSED + 1)); echo "PASS  $1"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL  $1${2:+ -- $2}$(program_note)"; }
skip() { echo "SKIP  $1${2:+ -- $2}"; }

# ended: true when the program has ended; sets APP_STATUS to its exit status
# (reaped once: a second wait would not tell it).
APP_STATUS=''
ended() {
  [ -n "$APP_STATUS" ] && return 0
  alive "$APP_PID" && return 1
  wait "$APP_PID" 2>/dev/null; APP_STATUS=$?
}

# program_note: why nothing may have changed on the screen: the program ended.
program_note() {
  [ -n "$APP_PID" ] && ended || return 0
  printf ' (the program has ended with status %s; its console: %s)' "$APP_STATUS" "$(tr '\n' ' ' <"$WORK/vydemo.log")"
}

# --- compositor -------------------------------------------------------------------

DPR=1
SHOT="$WORK/shot.rgb"
COMPOSITED=1
shoot() { weston_shot "$SHOT"; }
rgb() { echo "$((16#${1:0:2})) $((16#${1:2:2})) $((16#${1:4:2}))"; }

# start_compositor [SCALE...]: weston with one output per SCALE, as
# start_weston; sets SW SH (the screen in device pixels) and BG (its desktop
# colour). Exits the script with status 2 when weston does not start.
start_compositor() {
  if ! start_weston "$@"; then
    echo "$WHO: weston did not start" >&2
    tail -n 20 "$WORK/weston.log" "$WORK/xvfb.log" >&2 2>/dev/null
    exit 2
  fi
  SW=$WESTON_SHOT_WIDTH SH=$WESTON_SHOT_HEIGHT
  BG=$(rgb "$WESTON_BACKGROUND")
  PARK_X=$((SW - 1)) PARK_Y=$((SH - 1))
}

# The pointer is drawn into screenshots; between checks it rests at PARK_X,
# PARK_Y, the bottom-right corner of the screen unless set, where at most one
# pixel of it is on the screen.
park_pointer() { xdotool mousemove --sync "$PARK_X" "$PARK_Y"; }

# The underlay: a colour of its own, so that the test sees when it is up.
UNDERLAY_COLOUR=405060
UNDERLAY_PID=''
start_underlay() {
  # No decorations: it is frameless anyway, and so Qt loads no EGL for it.
  "${WAYLAND_CLIENT[@]}" QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "$UNDERLAY" "$UNDERLAY_COLOUR" >"$WORK/underlay.log" 2>&1 &
  UNDERLAY_PID=$!
  WESTON_CLIENT_PIDS+=("$UNDERLAY_PID")
  # shellcheck disable=SC2317  # run by wait_until
  # Maximized, it covers the screen; two points far from the parked pointer
  # show it.
  underlay_shown() {
    shoot && [ "$(pixel $((SW / 4)) $((SH / 4)))" = "$(rgb "$UNDERLAY_COLOUR")" ] &&
      [ "$(pixel $((SW - 40)) $((SH - 40)))" = "$(rgb "$UNDERLAY_COLOUR")" ]
  }
  if ! wait_until 20 underlay_shown; then
    echo "$WHO: the underlay window did not show" >&2
    cat "$WORK/underlay.log" >&2
    exit 2
  fi
  BG=$(rgb "$UNDERLAY_COLOUR")
}
stop_underlay() {
  stop "$UNDERLAY_PID"; UNDERLAY_PID=''
  WESTON_CLIENT_PIDS=()
  BG=$(rgb "$WESTON_BACKGROUND")
}

# --- drags ------------------------------------------------------------------------

# pointer_patch X Y: the 16 x 16 device pixels of a new screenshot from 4
# above and left of screen X, Y, where weston draws its pointer at that point
# (as a checksum).
pointer_patch() {
  shoot && convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -crop "16x16+$(($1 - 4))+$(($2 - 4))" -depth 8 rgb:- |
    md5sum
}

# hold_for_grab X Y: moves the pointer to screen X, Y and holds the left
# button down there until weston has begun moving or sizing the window under
# it, which it shows by drawing the grab's pointer instead of the arrow. The
# program asks weston for the move when it handles the press; on a busy
# machine that can come after pointer motion sent straight away, which then
# moves nothing. Fails, with the button held all the same, when weston draws
# no arrow there or no grab's pointer after the press; sets GRAB_SEEN.
GRAB_SEEN=''
hold_for_grab() {
  local bare arrow
  # shellcheck disable=SC2317  # run by wait_until
  patch_changed() { PATCH=$(pointer_patch "$1" "$2") && [ "$PATCH" != "$3" ] && [ "$PATCH" != "${4:-}" ]; }
  park_pointer
  PATCH=$(pointer_patch "$1" "$2")
  bare=$PATCH
  # Moved on the output once more: weston finds the window under the pointer
  # when it moves on an output.
  xdotool mousemove --sync $(($1 + 2)) "$2" mousemove --sync "$1" "$2"
  if ! wait_until 5 patch_changed "$1" "$2" "$bare"; then
    xdotool mousedown 1
    GRAB_SEEN="no pointer drawn at $1,$2"
    return 1
  fi
  arrow=$PATCH
  xdotool mousedown 1
  if ! wait_until 5 patch_changed "$1" "$2" "$arrow" "$bare"; then
    GRAB_SEEN="the pointer at $1,$2 did not turn to a grab's within 5 s of the press"
    return 1
  fi
  GRAB_SEEN=''
}

# --- finding the main window ------------------------------------------------------

# colour_box "R G B": "X0 Y0 X1 Y1", the bounding box of the pixels of the
# last screenshot within about 5 of that colour; fails when there are none.
colour_box() {
  local r g b box w h x y
  read -r r g b <<<"$1"
  box=$(convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -fill black -fuzz 2% +opaque "rgb($r,$g,$b)" \
    -fill white -opaque "rgb($r,$g,$b)" -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  ((w > 0 && h > 0 && x < SW && y < SH)) || return 1
  echo "$x $y $((x + w - 1)) $((y + h - 1))"
}

# span x|y N "R G B": "FIRST LAST", the first and the last pixel of screen
# row (x) or column (y) N in the last screenshot within 4 of the colour, as
# X or Y coordinates; fails when none is.
span() {
  local crop
  if [ "$1" = x ]; then crop="${SW}x1+0+$2"; else crop="1x$SH+$2+0"; fi
  convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -crop "$crop" -depth 8 rgb:- |
    od -An -tu1 -v -w3 | awk -v C="$3" 'BEGIN { split(C, c, " ") }
      { ok = 1; for (i = 1; i <= 3; i++) { d = $i - c[i]; if (d < -4 || d > 4) ok = 0 }
        if (ok) { if (first == "") first = NR - 1; last = NR - 1 } }
      END { if (first == "") exit 1; print first, last }'
}

# locate TAB: finds the main window in the last screenshot by its first
# ellipse, the circle in (0,0)-(200,200), in the colours of TAB; sets F1X F1Y.
# Of that circle only a strip at the left is seen: the tab strip hides its
# top, the logo its upper left, the content window the rest. Its leftmost
# pixels lie on the window's left edge; in the column 5 pixels right of them
# it spans rows symmetric about its middle, 100 pixels down less half a device
# pixel.
LOCATE_SEEN=''
locate() {
  local colour x0 y0 y1 _
  brushes "$1"
  colour=$(composed "$E1")
  if ! read -r x0 _ _ _ < <(colour_box "$colour"); then
    LOCATE_SEEN="no pixels of ellipse 1 of Seite $(($1 + 1)) ($colour) on the screen"
    return 1
  fi
  if ! read -r y0 y1 < <(span y $((x0 + 5 * DPR)) "$colour") || (((y0 + y1) % 2 == 0)); then
    LOCATE_SEEN="ellipse 1 ($colour) at x $x0, but not as a circle in the column 5 pixels right of it"
    return 1
  fi
  F1X=$x0 F1Y=$(((y0 + y1 + 1) / 2 - 100 * DPR))
  LOCATE_SEEN="main window at $F1X,$F1Y"
}

# look TAB: takes a screenshot and finds the main window in it.
look() { shoot && locate "$1"; }

# measure TAB: sets F1W F1H from the last screenshot (main window found).
# Ellipse 5 runs off the right edge in row 60, and the content window, which
# ends 120 pixels before that edge, does not cover its end there; ellipse 4
# runs off the bottom edge in column 100, below the content window.
measure() {
  local _ x1 y1
  brushes "$1"
  F1W='?' F1H='?'
  read -r _ x1 < <(span x $((F1Y + 60 * DPR)) "$(composed "$E5")") || return 1
  read -r _ y1 < <(span y $((F1X + 100 * DPR)) "$(composed "$E4")") || return 1
  F1W=$((x1 + 1 - F1X)) F1H=$((y1 + 1 - F1Y))
}

# at X Y: "SX SY", the screen's device pixel at main-window point X, Y.
at() { echo "$((F1X + $1 * DPR)) $((F1Y + $2 * DPR))"; }

click_at() {  # click_at X Y: left click at main-window coordinates (window found)
  # shellcheck disable=SC2046  # two coordinates
  xdotool mousemove --sync $(at "$1" "$2") click 1
  park_pointer
}

# --- checks on the picture --------------------------------------------------------

# colours_match TAB: the sample points show the ellipses of TAB.
MISMATCH=''
colours_match() {
  local p got want
  if ! look "$1"; then MISMATCH=$LOCATE_SEEN; return 1; fi
  MISMATCH=''
  for p in $SAMPLES; do
    # shellcheck disable=SC2046  # two coordinates
    got=$(pixel $(at "${p%,*}" "${p#*,}"))
    want=$(expected_at "$p")
    near "$got" "$want" || MISMATCH+="($p) got $got want $want; "
  done
  [ -z "$MISMATCH" ]
}
check_colours() {  # check_colours TAB NAME
  if wait_until 5 colours_match "$1"; then pass "$2"; else fail "$2" "$MISMATCH"; fi
}

# The content window lies at (40, 27) in the main window, its page's plain
# background on top of the main window's picture. page_background TAB: two of
# its points over different ellipses show the same neutral colour, PAGE_BG.
CX=40 CY=27
PAGE_BG='' PAGE_BG_SEEN=''
page_background() {
  local a b c
  if ! look "$1"; then PAGE_BG_SEEN=$LOCATE_SEEN; return 1; fi
  # shellcheck disable=SC2046  # two coordinates
  a=$(pixel $(at $((CX + 20)) $((CY + 150))))
  # shellcheck disable=SC2046
  b=$(pixel $(at $((CX + 300)) $((CY + 300))))
  PAGE_BG_SEEN="main window at $F1X,$F1Y; at content window (20,150): $a, at (300,300): $b"
  read -ra c <<<"$a"
  near "$a" "$b" 2 && near "$a" "${c[0]} ${c[0]} ${c[0]}" 2 && PAGE_BG=$a
}

# Rounded corners: the content window (CW x CH) has a region, a round
# rectangle inset by 3 with 40 x 40 corners, so (5,5) and its mirrors lie
# outside it and show the main window; points near the corners but inside show
# the page. corners_rounded: so it is on the screen (PAGE_BG found).
CW=493 CH=341
CORNER_SEEN=''
corners_rounded() {
  local p x y got
  CORNER_SEEN=''
  [ -n "$PAGE_BG" ] || { CORNER_SEEN='no page background found at main window + (40, 27)'; return 1; }
  look 0 || { CORNER_SEEN=$LOCATE_SEEN; return 1; }
  for p in 5,5 $((CW - 6)),5 5,$((CH - 6)) $((CW - 6)),$((CH - 6)); do
    read -r x y < <(at $((CX + ${p%,*})) $((CY + ${p#*,})))
    got=$(pixel "$x" "$y")
    near "$got" "$PAGE_BG" 6 && CORNER_SEEN+="outside ($p) shows the page colour $got; "
  done
  for p in 12,40 $((CW - 25)),25 25,$((CH - 25)) $((CW - 25)),$((CH - 25)); do
    read -r x y < <(at $((CX + ${p%,*})) $((CY + ${p#*,})))
    got=$(pixel "$x" "$y")
    near "$got" "$PAGE_BG" 2 || CORNER_SEEN+="inside ($p) shows $got, not the page colour $PAGE_BG; "
  done
  [ -z "$CORNER_SEEN" ]
}

# Features of the three pages, as rectangles in the content window that show
# something on their own page and plain page background on the others: the
# tail of the second caption on page 0, the bottom edge of the radio group on
# page 1, the middle of the portrait on page 2.
PAGE_FEATURE=('200 66 50 13' '20 103 150 6' '226 150 40 40')
PAGE_SEEN=''
page_shown() {  # page_shown TAB N: the content window shows page N
  local i x y w h k ok=0
  if ! look "$1"; then PAGE_SEEN=$LOCATE_SEEN; return 1; fi
  PAGE_SEEN="main window at $F1X,$F1Y; "
  for i in 0 1 2; do
    read -r x y w h <<<"${PAGE_FEATURE[i]}"
    read -r x y < <(at $((CX + x)) $((CY + y)))
    k=$(convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" \
      -crop "$((w * DPR))x$((h * DPR))+$x+$y" +repage -format '%k' info:)
    PAGE_SEEN+="page $i area: $k colours; "
    if [ "$i" = "$2" ]; then ((k > 1)) || ok=1; else ((k == 1)) || ok=1; fi
  done
  return $ok
}
check_page() {  # check_page TAB N NAME
  if wait_until 5 page_shown "$1" "$2"; then pass "$3"; else fail "$3" "$PAGE_SEEN"; fi
}

# --- the program ------------------------------------------------------------------

# wait_program TIMEOUT_S: waits for the program to end; sets STATUS to its exit
# status, or to "still running" after the timeout.
wait_program() {
  if wait_until "$1" ended; then STATUS=$APP_STATUS; else STATUS='still running'; fi
}

# start_program: starts the program and waits until its main window is on the
# screen (first tab), with its size measured. Weston puts it on the output
# where the pointer is.
START_SEEN=''
start_program() {
  "${WAYLAND_CLIENT[@]}" "$PROG" >"$WORK/vydemo.log" 2>&1 &
  APP_PID=$! APP_STATUS=''
  park_pointer
  # shellcheck disable=SC2317  # run by wait_until
  shown() { ! ended && look 0; }
  if wait_until 20 shown; then
    measure 0
    return 0
  fi
  START_SEEN="$LOCATE_SEEN$(program_note)"
  return 1
}
end_program() { stop "$APP_PID"; APP_PID=''; }

# --- clicks beside what the program shows ---------------------------------------

# beside_point X0 Y0 X1 Y1: "PX PY VX VY", screen device pixels: P in the box
# X0..X1 x Y0..Y1 (main-window pixels) showing the window beneath unchanged
# with all of its pixel (DPR x DPR device pixels), the next device pixel
# towards V too, and V, 2 device pixels from P, plainly the program's; fails
# when the box has no such pixel. An anti-aliased edge fades within a device
# pixel, so P's alpha is 0.
beside_point() {
  local x=$((F1X + $1 * DPR - 3 * DPR)) y=$((F1Y + $2 * DPR - 3 * DPR))
  local w=$((($3 - $1 + 6) * DPR)) h=$((($4 - $2 + 6) * DPR))
  convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -crop "${w}x$h+$x+$y" +repage -depth 8 rgb:- |
    od -An -tu1 -v -w3 | awk -v W="$w" -v H="$h" -v X="$x" -v Y="$y" -v OX="$F1X" -v OY="$F1Y" -v D="$DPR" \
      -v M=$((3 * DPR)) -v U="$BG" '
      BEGIN { split(U, u, " ") }
      { i = NR - 1; d = 0; for (k = 1; k <= 3; k++) { e = $k - u[k]; if (e < 0) e = -e; if (e > d) d = e }
        diff[i % W, int(i / W)] = d }
      function clear(a, b) { return (a, b) in diff && diff[a, b] == 0 }
      function plain(a, b) { return (a, b) in diff && diff[a, b] > 30 }
      function whole(a, b,   bx, by, i, j) {
        bx = a - (a + X - OX) % D; by = b - (b + Y - OY) % D
        for (j = 0; j < D; j++) for (i = 0; i < D; i++) if (!clear(bx + i, by + j)) return 0
        return 1 }
      END {
        split("1 0 -1 0 0 1 0 -1", s, " ")
        for (b = M; b < H - M; b++) for (a = M; a < W - M; a++) for (k = 1; k <= 8; k += 2) {
          dx = s[k]; dy = s[k + 1]
          if (whole(a, b) && clear(a + dx, b + dy) && plain(a + 2 * dx, b + 2 * dy)) {
            print a + X, b + Y, a + 2 * dx + X, b + 2 * dy + Y; exit 0 } }
        exit 1 }'
}

# check_beside WHEN: with the window beneath under the program and the first
# tab shown, once the picture has settled: a click on an alpha-0 pixel 2
# device pixels from a visible one reaches the window beneath, beside an
# ellipse's edge, in the gap between two tabs and beside the logo, and a click
# on that visible pixel does not (not on the tabs: it would choose one). The
# window beneath is raised by the click; weston's window switcher (Super+Tab)
# brings the program back over it.
check_beside() {
  local when=$1 entry name x0 y0 x1 y1 px py vx vy before got want
  # The exact region goes out 250 ms after the picture last changed.
  sleep 0.6
  for entry in "beside an ellipse's edge:0 $((F1H / DPR - 50)) 60 $((F1H / DPR - 1))" \
               "in the gap between two tabs:150 0 220 27" "beside the logo:0 29 40 60"; do
    name=${entry%%:*}
    read -r x0 y0 x1 y1 <<<"${entry#*:}"
    NAME="$when: a click on an alpha-0 pixel 2 device pixels from a visible one, $name, reaches the window beneath"
    if ! look 0; then fail "$NAME" "$LOCATE_SEEN"; continue; fi
    if ! read -r px py vx vy < <(beside_point "$x0" "$y0" "$x1" "$y1"); then
      fail "$NAME" "no alpha-0 pixel beside a visible one in ($x0,$y0)-($x1,$y1) of the window at $F1X,$F1Y"
      continue
    fi
    presses_since() { tail -n +$((before + 1)) "$WORK/underlay.log" | grep '^press '; }
    if ((y0 > 0)); then
      before=$(wc -l <"$WORK/underlay.log")
      xdotool mousemove --sync "$vx" "$vy" click 1
      park_pointer
      sleep 0.3
      if got=$(presses_since); then
        fail "$when: a click on the visible pixel ($vx,$vy), $name, goes to the program" "the window beneath got $got"
        xdotool key super+Tab
        wait_until 5 look 0
      else
        pass "$when: a click on the visible pixel ($vx,$vy), $name, goes to the program"
      fi
    fi
    before=$(wc -l <"$WORK/underlay.log")
    xdotool mousemove --sync "$px" "$py" click 1
    park_pointer
    if wait_until 3 presses_since >/dev/null; then
      # It reports the press in pixels, rounded.
      want="press $(((2 * px + DPR) / (2 * DPR))) $(((2 * py + DPR) / (2 * DPR)))"
      got=$(presses_since | head -n1)
      if [ "$got" = "$want" ]; then pass "$NAME ($px,$py)"
      else fail "$NAME" "the window beneath got $got, want $want"; fi
      xdotool key super+Tab
      if ! wait_until 5 look 0; then fail "weston's window switcher brings the program back" "$LOCATE_SEEN"; return 1; fi
    else
      fail "$NAME" "the window beneath got no press at ($px,$py)"
    fi
  done
}
