# shellcheck shell=bash
# The media-panel example program (examples/mediapanel) driven from outside,
# shared by its runs on X11 and on weston. Sourced after the session's helpers
# (pass, fail, wait_until, alive, stop); expects WORK, OUT (the program's
# stdout), SHOT, SW and SH (the screen in device pixels), BG ("R G B" of what
# lies beneath the panel), DPR (device pixels per pixel of the panel) and these
# functions of the run:
#   shoot                 the screen into SHOT (raw RGB, device pixels)
#   park                  the pointer off the panel
#   presses_beneath       the presses the window beneath has had, one a line,
#                         "press X Y" in screen device pixels
#   placed_as X Y W H     what the window system and the program tell of the
#                         panel and its playlist agree with the panel at screen
#                         device pixel X, Y, W x H pixels; sets PLACED_SEEN
#   bring_back            the panel above the window beneath again, after a
#                         press went through to it
#
# The panel: a disc of radius 50 at (52, 52) with a hole of radius 11, a
# plate from (28, 14) to (W - 8, H - 8) with a vertical gradient, the transport
# buttons at (116, 78), four cells of 40 x 40, and the playlist, in one flat
# colour, at (40, 124) from the panel's corner, W - 80 x H - 152. The program
# prints "geometry X Y W H playlist X Y W H" after every move and size,
# "clicked previous|play|next|close" for the transport buttons.

# shellcheck source=tests/e2e/pixels.sh
. "$(dirname "${BASH_SOURCE[0]}")/pixels.sh"

PLAYLIST='24 120 110' SELECTED='242 140 40'
BUTTONS=(previous play next close)

# at X Y: "SX SY", the screen's device pixel at panel point X, Y (panel found).
at() { echo "$((PX + $1 * DPR)) $((PY + $2 * DPR))"; }

# last_geometry: the last "geometry ..." line the program printed, without
# its first word.
last_geometry() { grep '^geometry ' "$OUT" | tail -n1 | cut -d' ' -f2-; }

# box_of MAGICK_OPTIONS...: "X0 Y0 X1 Y1", the bounding box of the white pixels
# that the options leave in the last screenshot (all others made black); a
# 32-pixel square at the screen's bottom-right corner, where the pointer
# rests, is left out, and where screenshots show the pointer (POINTER_SHOWN=1)
# a square around it (an arrow below and right of its tip, the arrows of a
# sizing around it). Fails when there are none.
POINTER_SHOWN=0
box_of() {
  local box w h x y pointer=''
  if ((POINTER_SHOWN)); then
    eval "$(xdotool getmouselocation --shell | grep '^[XY]=')"
    pointer="rectangle $((X - 20 * DPR)),$((Y - 20 * DPR)) $((X + 32 * DPR)),$((Y + 32 * DPR))"
  fi
  box=$(convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" "$@" -fill black \
    -draw "rectangle $((SW - 32)),$((SH - 32)) $((SW - 1)),$((SH - 1)) $pointer" -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  ((w > 0 && h > 0 && w < SW)) || return 1
  echo "$x $y $((x + w - 1)) $((y + h - 1))"
}

# locate: finds the panel and its playlist in the last screenshot. The panel's
# visible pixels (those more than 10 % from BG) reach from the disc's left and
# top, 2 pixels in, to the plate's right and bottom edges, 8 pixels in; the
# playlist is the box of its colour and its selected row's below the
# transport buttons. Sets PX PY (the panel's corner, in
# device pixels), PW PH (its size in pixels), LX0 LY0 LX1 LY1 (the playlist's
# first and last device pixels) and LOCATE_SEEN.
LOCATE_SEEN=''
locate() {
  local r g b x0 y0 x1 y1
  read -r r g b <<<"$BG"
  if ! read -r x0 y0 x1 y1 < <(box_of -fuzz 10% -fill black -opaque "rgb($r,$g,$b)" -fuzz 0 -fill white +opaque black); then
    LOCATE_SEEN='nothing but the window beneath on the screen'
    return 1
  fi
  PX=$((x0 - 2 * DPR)) PY=$((y0 - 2 * DPR))
  PW=$(((x1 + 1 - PX) / DPR + 8)) PH=$(((y1 + 1 - PY) / DPR + 8))
  # Its rows and the selected row's colour (also the selected tab's, above),
  # marked in magenta.
  if ! read -r LX0 LY0 LX1 LY1 < <(box_of -fuzz 2% -fill magenta -opaque "rgb(${PLAYLIST// /,})" \
    -opaque "rgb(${SELECTED// /,})" -fuzz 0 -fill black +opaque magenta -fill white -opaque magenta \
    -fill black -draw "rectangle 0,0 $((SW - 1)),$((PY + 110 * DPR))"); then
    LOCATE_SEEN="panel at $PX,$PY, ${PW}x$PH pixels; no playlist colour on the screen"
    return 1
  fi
  LOCATE_SEEN="panel at $PX,$PY, ${PW}x$PH pixels; playlist from $LX0,$LY0 to $LX1,$LY1"
}

# shows X Y W H: the screen shows the panel at device pixel X, Y, W x H
# pixels, with its playlist at (40, 124) from its corner, W - 80 x H - 152.
shows() {
  shoot && locate || return 1
  [ "$PX $PY $PW $PH" = "$1 $2 $3 $4" ] &&
    [ "$LX0 $LY0 $LX1 $LY1" = "$((PX + 40 * DPR)) $((PY + 124 * DPR)) $((PX + ($3 - 40) * DPR - 1)) $((PY + ($4 - 28) * DPR - 1))" ]
}

# panel_there X Y W H: the screen and the window system show the panel and its
# playlist there (as shows and placed_as); sets THERE_SEEN.
THERE_SEEN=''
panel_there() {
  local ok=0
  shows "$@" || ok=1
  placed_as "$@" || ok=1
  THERE_SEEN="on the screen: $LOCATE_SEEN; $PLACED_SEEN"
  return $ok
}

# --- pixels -----------------------------------------------------------------------

# plate X Y: "R G B", the plate at panel point X, Y (panel found) as the
# screen must show it over BG: the gradient from 0x303C5C, alpha 0xE0, at the
# top of the panel to 0x101424, alpha 0xB0, at its bottom, times the panel's
# opacity 0.97, over BG.
plate() {
  awk -v y="$2" -v h="$PH" -v d="$DPR" -v BG="$BG" 'BEGIN {
    split(BG, bg, " "); t = (y + 0.5 / d) / h
    a = (224 + (176 - 224) * t) / 255 * 0.97
    r = 48 + (16 - 48) * t; g = 60 + (20 - 60) * t; b = 92 + (36 - 92) * t
    printf "%d %d %d\n", r * a + bg[1] * (1 - a) + 0.5, g * a + bg[2] * (1 - a) + 0.5, b * a + bg[3] * (1 - a) + 0.5
  }'
}

# check_blend WHAT: a pixel of the plate's translucent bottom, below the
# playlist, shows the plate blended over what lies beneath it (BG), and
# neither of the two alone. Panel found.
check_blend() {
  local got want premultiplied name="${RUN:+$RUN: }the plate blends over $1: plate colour and alpha over $BG"
  # shellcheck disable=SC2046  # two coordinates
  got=$(pixel $(at 200 $((PH - 18))))
  want=$(plate 200 $((PH - 18)))
  premultiplied=$(BG='0 0 0' plate 200 $((PH - 18)))
  if near "$got" "$want" 4 && ! near "$got" "$BG" 8 && ! near "$got" "$premultiplied" 8; then
    pass "$name ($got)"
  else
    fail "$name" "at (200,$((PH - 18))): $got, want $want (the plate alone: $premultiplied)"
  fi
}

# --- presses ----------------------------------------------------------------------

# click X Y: a click at panel point X, Y (panel found); the pointer is parked.
click() {
  # shellcheck disable=SC2046  # two coordinates
  xdotool mousemove --sync $(at "$1" "$2") click 1
  park
}

# check_through: a click on the disc's ring goes to the panel and leaves it
# where it is; a click in the hole (alpha 0) reaches the window beneath there.
# The panel is found first; once its picture has settled, so that the hole's
# exact shape has gone out.
check_through() {
  local before got want x0=$PX y0=$PY
  sleep 0.6
  before=$(presses_beneath | wc -l)
  click 52 20
  sleep 0.5
  got=$(presses_beneath | tail -n +$((before + 1)) | tr '\n' ' ')
  if [ -z "$got" ] && wait_until 3 shows "$x0" "$y0" "$PW" "$PH"; then
    pass "${RUN:+$RUN: }a click on the disc's ring goes to the panel, which stays where it is"
  else
    fail "${RUN:+$RUN: }a click on the disc's ring goes to the panel, which stays where it is" \
      "beneath: ${got:-nothing}; $LOCATE_SEEN"
  fi
  want="press $(at 52 52)"
  before=$(presses_beneath | wc -l)
  click 52 52
  # shellcheck disable=SC2016  # evaluated by wait_until
  wait_until 5 eval '[ "$(presses_beneath | wc -l)" -gt '"$before"' ]'
  got=$(presses_beneath | tail -n +$((before + 1)) | tr '\n' ' ')
  if [ "$got" = "$want " ]; then pass "${RUN:+$RUN: }a click in the disc's hole reaches the window beneath ($want)"
  else fail "${RUN:+$RUN: }a click in the disc's hole reaches the window beneath" "it got: ${got:-nothing}, want $want"; fi
  bring_back
}

# hold X Y: the pointer, its button held, moves on the spot at device pixel
# X, Y. On Wayland the program asks the compositor for a move or a sizing when
# it gets the press, which may be after the pointer's moves; the compositor
# takes the window along with the next one.
hold() { xdotool mousemove --sync $(($1 + 1)) "$2" mousemove --sync "$1" "$2"; }

# drag FROM_X FROM_Y DX DY WHAT: presses at panel point FROM_X, FROM_Y and
# moves the pointer by DX, DY pixels in two halves, the button held; after
# each half, and after the release, the panel must be where WHAT (move or
# size) puts it with its playlist at its margins, on the screen and as the
# window system tells. Panel found first.
drag() {
  local x y tx ty step err='' want x0=$PX y0=$PY w0=$PW h0=$PH
  read -r x y < <(at "$1" "$2")
  if declare -F hold_for_grab >/dev/null; then
    # On weston: once weston has begun the move or sizing that the program
    # asks for when it handles the press.
    hold_for_grab "$x" "$y"
  else
    xdotool mousemove --sync $((x + 1)) "$y" mousemove --sync "$x" "$y" mousedown 1
  fi
  for step in 1 2; do
    tx=$((x + $3 * DPR * step / 2)) ty=$((y + $4 * DPR * step / 2))
    xdotool mousemove --sync "$tx" "$ty"
    if [ "$5" = move ]; then
      want="$((x0 + $3 * DPR * step / 2)) $((y0 + $4 * DPR * step / 2)) $w0 $h0"
    else
      want="$x0 $y0 $((w0 + $3 * step / 2)) $((h0 + $4 * step / 2))"
    fi
    # shellcheck disable=SC2086  # four numbers
    held() { hold "$tx" "$ty" && panel_there $want; }
    wait_until 10 held || err+="with the button held, step $step (want $want): $THERE_SEEN; "
  done
  xdotool mouseup 1
  park
  # shellcheck disable=SC2086
  wait_until 5 panel_there $want || err+="after the release (want $want): $THERE_SEEN"
  DRAG_ERR=$err${GRAB_SEEN:+; $GRAB_SEEN}
  [ -z "$err" ]
}

# --- the tabs ---------------------------------------------------------------------

views() { grep '^view ' "$OUT"; }
# crop X0 Y0 X1 Y1: the raw RGB screen pixels of the panel's box X0, Y0 to
# X1, Y1 (pixels, inclusive) in the last screenshot, one pixel a line.
crop() {
  local x y
  read -r x y < <(at "$1" "$2")
  convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -crop "$((($3 - $1 + 1) * DPR))x$((($4 - $2 + 1) * DPR))+$x+$y" \
    +repage -depth 8 rgb:- | od -An -v -tu1 -w3
}
# white_in X0 Y0 X1 Y1: how many of those are near white (each channel above
# 200).
white_in() { crop "$@" | awk '$1 > 200 && $2 > 200 && $3 > 200 { n++ } END { print n + 0 }'; }
# pixels_near X0 Y0 X1 Y1 "R G B" T: how many of those are within T of R G B
# in every channel.
pixels_near() {
  crop "$1" "$2" "$3" "$4" | awk -v C="$5" -v t="$6" 'BEGIN { split(C, c, " ") }
    function d(a, b) { return a > b ? a - b : b - a }
    d($1, c[1]) <= t && d($2, c[2]) <= t && d($3, c[3]) <= t { n++ } END { print n + 0 }'
}
# check_tabs: a click on the second tab ("Queue") and one on the first: the
# program hears each once; the selected tab's caption is drawn (white over
# the orange skin, whose blue is 40), also where the machine has no Tahoma of
# its own. The strip is at (116, 22), 260
# x 24, three tabs of 84 with 4 between. Panel found.
check_tabs() {
  local before got white
  before=$(views | wc -l)
  click $((116 + 88 + 42)) 34
  # shellcheck disable=SC2016  # evaluated by wait_until
  wait_until 5 eval '[ "$(views | wc -l)" -gt '"$before"' ]'
  shown_white() { shoot && white=$(white_in $((116 + 88)) 28 $((116 + 88 + 83)) 44) && ((white >= 10 * DPR * DPR)); }
  wait_until 5 shown_white
  click $((116 + 42)) 34
  wait_until 5 eval '[ "$(views | wc -l)" -gt '"$((before + 1))"' ]'
  got=$(views | tail -n +$((before + 1)) | tr '\n' ',')
  if [ "$got" = 'view 1,view 0,' ] && ((white >= 10 * DPR * DPR)); then
    pass "${RUN:+$RUN: }clicks on Queue and Playing: the program hears each once; the caption is drawn ($white white pixels)"
  else
    fail "${RUN:+$RUN: }clicks on Queue and Playing: the program hears each once; the caption is drawn" \
      "heard: ${got:-nothing}; $white white pixels in Queue's tab"
  fi
}

# --- the transport buttons and the end ----------------------------------------------

clicks() { grep '^clicked ' "$OUT"; }
# check_hover: the pointer on the play button: it shows its hover picture
# (orange, 255 176 80) over much of its cell; off it, the picture at rest
# (grey) again, with no orange. Panel found.
check_hover() {
  local n=0 name="${RUN:+$RUN: }the play button shows its hover picture under the pointer, and not after"
  orange() { shoot && n=$(pixels_near 156 78 195 117 '255 176 80' 24); }
  # shellcheck disable=SC2046  # two coordinates
  xdotool mousemove --sync $(at 170 98) mousemove --sync $(at 176 98)
  if wait_until 5 eval 'orange && ((n >= 300 * DPR * DPR))'; then
    park
    if wait_until 5 eval 'orange && ((n == 0))'; then pass "$name"
    else fail "$name" "$n orange pixels in its cell once the pointer left"; fi
  else
    park
    fail "$name" "$n orange pixels in its cell, want 300 or more"
  fi
}

# check_transport: clicks on the centres of the previous, play and next
# buttons: the program hears each once, in that order. Panel found.
check_transport() {
  local i before got want
  before=$(clicks | wc -l)
  for i in 0 1 2; do
    click $((116 + 40 * i + 20)) 98
    # shellcheck disable=SC2016  # evaluated by wait_until
    wait_until 5 eval '[ "$(clicks | wc -l)" -gt '$((before + i))' ]'
  done
  sleep 0.5  # a second click heard would show by now
  got=$(clicks | tail -n +$((before + 1)) | tr '\n' ',')
  want='clicked previous,clicked play,clicked next,'
  if [ "$got" = "$want" ]; then pass "${RUN:+$RUN: }clicks on previous, play and next: the program hears each once"
  else fail "${RUN:+$RUN: }clicks on previous, play and next: the program hears each once" "heard: ${got:-nothing}"; fi
}

# waiting_in PID: where a program that should have ended waits: each
# thread's name, state, kernel wait channel and system call, and the last
# lines the program wrote to its error output; nothing once it has ended.
waiting_in() {
  local task name state wchan call
  alive "$1" || return 0
  printf '; its threads:'
  for task in /proc/"$1"/task/*; do
    # The state follows the name, which may hold spaces and parentheses.
    name=$(cat "$task/comm" 2>/dev/null) state=$(cat "$task/stat" 2>/dev/null)
    state=${state##*) } state=${state%% *}
    wchan=$(cat "$task/wchan" 2>/dev/null) call=$(cut -d' ' -f1 "$task/syscall" 2>/dev/null)
    printf ' [%s %s %s syscall %s]' "$name" "$state" "${wchan:-?}" "${call:-?}"
  done
  [ -s "${PROGRAM_LOG:-}" ] && printf "; it said: %s" "$(tail -n 5 "$PROGRAM_LOG" | tr "\\n" " ")"
  return 0
}

# check_close: a click on the close button: the program hears it and ends
# with status 0, its panel and playlist gone from the screen.
check_close() {
  local status='still running' seen
  click $((116 + 40 * 3 + 20)) 98
  if wait_until 10 eval '! alive '"$APP_PID"; then
    # Reaped already where a failed check asked how the program ended.
    if [ -n "${APP_STATUS:-}" ]; then status=$APP_STATUS; else wait "$APP_PID"; status=$?; fi
  fi
  shoot
  seen=$(locate && echo "$LOCATE_SEEN")
  if [ "$status" = 0 ] && [ "$(clicks | tail -n1)" = 'clicked close' ] && [ -z "$seen" ]; then
    pass "${RUN:+$RUN: }a click on the close button ends the program with status 0, its windows gone"
  else
    fail "${RUN:+$RUN: }a click on the close button ends the program with status 0, its windows gone" \
      "status $status, last heard: $(clicks | tail -n1); on the screen: ${seen:-nothing}$(waiting_in "$APP_PID")"
    stop "$APP_PID"
  fi
  APP_PID=''
}

# --- at 200 % -----------------------------------------------------------------------

# check_sharp: at DPR 2, the title and the transport buttons at rest, (116, 50)
# to (376, 118), are composed in device pixels, not magnified: they hold
# steep 2 x 2 blocks. The panel's corner lies on an even device pixel.
STEEP=''
sharp() {
  local x y
  if ! shoot || ! locate; then STEEP=$LOCATE_SEEN; return 1; fi
  read -r x y < <(at 116 50)
  convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -crop "$((260 * DPR))x$((68 * DPR))+$x+$y" +repage \
    -depth 8 "rgb:$WORK/title.rgb" || return 1
  STEEP=$(steep_blocks "$WORK/title.rgb" $((260 * DPR)) $((68 * DPR)))
  ((STEEP >= 10))
}
check_sharp() {
  local name="${RUN:+$RUN: }the panel is composed in device pixels, not magnified: the title and the transport pictures"
  if wait_until 5 sharp; then pass "$name ($STEEP steep 2 x 2 blocks)"
  else fail "$name" "$STEEP steep 2 x 2 blocks, want 10 or more"; fi
}
