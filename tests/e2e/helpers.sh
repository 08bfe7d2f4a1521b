# shellcheck shell=bash disable=SC2034  # what these set is read by the scripts that source them
# Checks shared by the end-to-end scripts: the desktop they run on, the
# program's start and end, window geometry, pixels of screenshots and the
# colours and pages the program shows. Sourced after tools/xsession.sh; expects
# PROG (the program) and WORK (a scratch folder) to be set.

PASSED=0 FAILED=0
pass() { PASSED=$((PASSED + 1)); echo "PASS  $1"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL  $1${2:+ -- $2}"; }

# start_desktop: Xvfb, openbox and a solid desktop colour; sets SW (the
# screen's width) and ROOT (the root window's id). Exits the script with
# status 2 when one of them does not start.
start_desktop() {
  start_xvfb || true
  [ -n "$XVFB_PID" ] || { echo "e2e: could not start Xvfb on :90..:99" >&2; cat "$WORK/xvfb.log" >&2; exit 2; }
  read -r SW _ < <(xdotool getdisplaygeometry)

  openbox >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  wait_until 10 sh -c 'wmctrl -m >/dev/null 2>&1' || { echo "e2e: openbox did not start" >&2; exit 2; }
  # After openbox, which clears the root window when it starts.
  xsetroot -solid '#2d5a88'  # 45 90 136
  ROOT=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  ROOT=$((ROOT))
}

# --- the program ------------------------------------------------------------------

W1='' W2=''  # window ids of Form1 and Form2
start_program() {
  "$PROG" >"$WORK/vydemo.log" 2>&1 &
  APP_PID=$!
  W1=$(timeout 15 xdotool search --sync --onlyvisible --name '^Form1$' 2>/dev/null | head -n1)
  W2=$(timeout 15 xdotool search --sync --onlyvisible --name '^Form2$' 2>/dev/null | head -n1)
  [ -n "$W1" ] && [ -n "$W2" ] && return 0
  START_SEEN=''
  local name id
  for name in Form1 Form2; do
    id=$(xdotool search --name "^$name\$" 2>/dev/null | head -n1)
    if [ -z "$id" ]; then START_SEEN+="$name: no window; "
    else START_SEEN+="$name: $(xwininfo -id "$id" | grep -o 'Map State: .*'); "; fi
  done
  alive "$APP_PID" || START_SEEN+="the program has ended; "
  START_SEEN+=$(cat "$WORK/vydemo.log")
  return 1
}

# wait_program TIMEOUT_S: waits for the program to end; sets STATUS to its exit
# status, or to "still running" after the timeout.
wait_program() {
  if wait_until "$1" eval '! alive '"$APP_PID"; then
    wait "$APP_PID"; STATUS=$?
  else
    STATUS='still running'
  fi
}

# kill_program: ends a program that a failed check left running.
kill_program() { stop "$APP_PID"; APP_PID=''; }

# geometry WIN: sets GX GY GW GH (position on screen, size).
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
}
form1_geometry() { geometry "$W1"; F1X=$GX F1Y=$GY F1W=$GW F1H=$GH; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# --- pixels -----------------------------------------------------------------------

SHOT="$WORK/shot.rgb"
shoot() { import -window root -depth 8 "rgb:$SHOT" 2>/dev/null; }

# pixel X Y: "R G B" of the last screenshot at screen X, Y.
pixel() {
  local r g b
  read -r r g b < <(od -An -tu1 -v -j $((($2 * SW + $1) * 3)) -N3 "$SHOT")
  echo "$r $g $b"
}

# composed ARGB...: the colour that brushes (0xAARRGGBB, bottom to top, over a
# transparent image) give on screen once the window's constant alpha 254 is
# applied: over BG with a compositing manager, the premultiplied colour without.
composed() {
  local layers='' c
  for c in "$@"; do
    layers+="$((16#${c:0:2})) $((16#${c:2:2})) $((16#${c:4:2})) $((16#${c:6:2})) "
  done
  awk -v L="$layers" -v BG="$BG" -v COMP="$COMPOSITED" 'BEGIN {
    n = split(L, v, " "); split(BG, bg, " ")
    r = g = b = a = 0
    for (i = 1; i <= n; i += 4) {
      s = v[i] / 255
      r = v[i+1] * s + r * (1 - s); g = v[i+2] * s + g * (1 - s)
      b = v[i+3] * s + b * (1 - s); a = 255 * s + a * (1 - s)
    }
    k = 254 / 255; r *= k; g *= k; b *= k; a *= k
    if (COMP) { t = 1 - a / 255; r += bg[1] * t; g += bg[2] * t; b += bg[3] * t }
    else if (a == 0) { r = bg[1]; g = bg[2]; b = bg[3] }
    printf "%d %d %d\n", r + 0.5, g + 0.5, b + 0.5
  }'
}

# near "R G B" "R G B" [TOL]: true when every channel is within TOL (default 4).
near() {
  local a b t=${3:-4} i d
  read -ra a <<<"$1"; read -ra b <<<"$2"
  for i in 0 1 2; do
    d=$((a[i] - b[i])); ((d < 0)) && d=$((-d))
    ((d <= t)) || return 1
  done
}

# Sample points of the main window that neither the content window, the logo
# nor the controls cover, each with the ellipses (bottom to top) under it:
#   (20,150)  ellipse 1 only          (20,350)  ellipse 4 only
#   (600,60)  ellipse 5 only          (600,200) ellipse 4, then 5
#   (450,400) ellipse 3, then 4       (5,415)   none: alpha 0
# Brushes per tab: ellipse 1, ellipses 2 and 3, ellipse 4, ellipse 5.
E4=64FFFF00
brushes() {
  case $1 in
    0) E1=FFFF0000 E3=C8C0C0C0 E5=64FFFFFF ;;
    1) E1=FF00FF00 E3=C8808080 E5=64FFFF00 ;;
    2) E1=FF0000FF E3=C8800000 E5=6400FFFF ;;
  esac
}
SAMPLES='20,150 20,350 600,60 600,200 450,400 5,415'
expected_at() {  # expected_at X,Y: colour for the current brushes
  case $1 in
    20,150) composed "$E1" ;;
    20,350) composed "$E4" ;;
    600,60) composed "$E5" ;;
    600,200) composed "$E4" "$E5" ;;
    450,400) composed "$E3" "$E4" ;;
    *) composed ;;
  esac
}

# colours_match TAB: the sample points show the ellipses of TAB (screenshot taken).
MISMATCH=''
colours_match() {
  local p got want
  brushes "$1"
  form1_geometry
  shoot
  MISMATCH=''
  for p in $SAMPLES; do
    got=$(pixel $((F1X + ${p%,*})) $((F1Y + ${p#*,})))
    want=$(expected_at "$p")
    near "$got" "$want" || MISMATCH+="($p) got $got want $want; "
  done
  [ -z "$MISMATCH" ]
}
check_colours() {  # check_colours TAB NAME
  if wait_until 5 colours_match "$1"; then pass "$2"; else fail "$2" "$MISMATCH"; fi
}

# Features of the three pages, as rectangles in the content window that show
# something on their own page and plain page background on the others:
# the tail of the second caption on page 0, the bottom edge of the radio group
# on page 1, the middle of the portrait on page 2. Read from the content
# window's own picture, whatever lies above it on the screen.
PAGE_FEATURE=('200 66 50 13' '20 103 150 6' '226 150 40 40')
PAGE_SEEN=''
page_shown() {  # page_shown N: the content window shows page N
  local i x y w h k ok=0
  geometry "$W2"
  import -window "$W2" -depth 8 "rgb:$WORK/form2.rgb" 2>/dev/null || return 1
  PAGE_SEEN=''
  for i in 0 1 2; do
    read -r x y w h <<<"${PAGE_FEATURE[i]}"
    k=$(convert -size "${GW}x${GH}" -depth 8 "rgb:$WORK/form2.rgb" -crop "${w}x${h}+$x+$y" +repage -format '%k' info:)
    PAGE_SEEN+="page $i area: $k colours; "
    if [ "$i" = "$1" ]; then ((k > 1)) || ok=1; else ((k == 1)) || ok=1; fi
  done
  return $ok
}
check_page() {  # check_page N NAME
  if wait_until 5 page_shown "$1"; then pass "$2"; else fail "$2" "$PAGE_SEEN"; fi
}

click_at() {  # click_at X Y: left click at main-window coordinates
  form1_geometry
  xdotool mousemove --sync $((F1X + $1)) $((F1Y + $2)) click 1
}
