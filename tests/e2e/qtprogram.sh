# shellcheck shell=bash
# The Qt example program (examples/qtwidgets) driven from outside, shared by
# its X11 and Wayland runs. Sourced after the session's helpers (pass, fail,
# shoot, pixel, near, wait_until, SW, SH, SHOT); expects OUT (the program's
# stdout) and two functions of the run: `at X Y`, the screen point of a point
# of the program's window, and `park`, which moves the pointer off the window.
#
# The program prints where its tabs, buttons and pages are ("tab I X Y W H",
# "button I ...", "pages X Y W H") and what it hears, one line each:
# "currentChanged I", "clicked I" (and "hovered I", not checked here).

layout() {  # layout KIND [I]: "X Y W H" from the program's first lines
  sed -n "s/^$1 ${2:+$2 }//p" "$OUT" | head -n1
}
layout_printed() { [ -n "$(layout button 2)" ] && [ -n "$(layout pages)" ]; }
centre() {  # centre KIND I: the window point at the middle of tab or button I
  local x y w h
  read -r x y w h < <(layout "$1" "$2")
  echo "$((x + w / 2)) $((y + h / 2))"
}

click_on() {  # click_on KIND I
  # shellcheck disable=SC2046  # two coordinates, twice
  xdotool mousemove --sync $(at $(centre "$1" "$2")) click 1
  park
}

events() { grep -E '^(currentChanged|clicked) ' "$OUT"; }
EVENTS_SEEN=0
# expect_events NAME EVENT...: since the last check the program has reported
# exactly these events, in this order, and no more within half a second.
expect_events() {
  local name=$1 want got
  shift
  want=$(printf '%s\n' "$@")
  # shellcheck disable=SC2016  # evaluated by wait_until
  wait_until 5 eval '[ "$(events | wc -l)" -ge '$((EVENTS_SEEN + $#))' ]'
  sleep 0.5
  got=$(events | tail -n +$((EVENTS_SEEN + 1)))
  EVENTS_SEEN=$(events | wc -l)
  if [ "$got" = "$want" ]; then pass "$name"; else fail "$name" "heard: $(echo "$got" | tr '\n' ',')"; fi
}

# Each page has a plain background of its own, seen at its top-left corner.
PAGE_COLOUR=('240 224 224' '224 240 224' '224 224 240')
page_shown() {  # page_shown I: the pages show page I (screenshot taken)
  local x y _
  read -r x y _ _ < <(layout pages)
  # shellcheck disable=SC2046  # two coordinates
  PAGE_SEEN=$(pixel $(at $((x + 4)) $((y + 4))))
  near "$PAGE_SEEN" "${PAGE_COLOUR[$1]}" 2
}
check_page() {  # check_page I NAME
  if wait_until 5 eval 'shoot && page_shown '"$1"; then pass "$2"; else fail "$2" "page colour $PAGE_SEEN"; fi
}

# count_near X Y W H "R G B" TOL: how many pixels of that screen area of the
# last screenshot are within TOL of the colour in every channel.
count_near() {
  convert -size "${SW}x${SH}" -depth 8 "rgb:$SHOT" -crop "${3}x${4}+$1+$2" -depth 8 rgb:- |
    od -An -tu1 -v -w3 | awk -v C="$5" -v T="$6" 'BEGIN { split(C, c, " ") }
      { ok = 1; for (i = 1; i <= 3; i++) { d = $i - c[i]; if (d < -T || d > T) ok = 0 } n += ok }
      END { print n + 0 }'
}

# caption_pixels I "R G B": pixels of the caption colour on tab I, between
# the ends of its skin (screenshot taken).
caption_pixels() {
  local x y w h sx sy
  read -r x y w h < <(layout tab "$1")
  read -r sx sy < <(at $((x + 10)) "$y")
  count_near "$sx" "$sy" $((w - 20)) "$h" "$2" 40
}

# drive: the clicks and keys every run makes, with what the program must hear
# of them. The window has the keyboard focus, on the tab strip (the first
# control that takes it).
drive() {
  click_on tab 2
  expect_events "a click on Seite 3: currentChanged 2, once" "currentChanged 2"
  check_page 2 "a click on Seite 3: the pages show page 3"
  click_on tab 2
  expect_events "a click on the selected tab: nothing"

  click_on button 0
  expect_events "a click on Zurück: clicked 0, then its action's setter: currentChanged 1" "clicked 0" "currentChanged 1"
  check_page 1 "Zurück: the pages show page 2"

  xdotool key Right
  expect_events "Right: currentChanged 2" "currentChanged 2"
  xdotool key Home
  expect_events "Home: currentChanged 0" "currentChanged 0"
  xdotool key Left
  expect_events "Left on the first tab: nothing"
  xdotool key End
  expect_events "End: currentChanged 2" "currentChanged 2"

  xdotool key Tab space
  expect_events "Tab to the buttons, Space: clicked 0, currentChanged 1" "clicked 0" "currentChanged 1"
  xdotool key Right space
  expect_events "Right, Space: clicked 1, currentChanged 2" "clicked 1" "currentChanged 2"
  check_page 2 "Weiter from the keyboard: the pages show page 3"

  # With every Tahoma hidden from fontconfig, the library's own draws them:
  # white on the selected tab (the third), dark on the others.
  shoot
  local white dark
  white=$(caption_pixels 2 '255 255 255') dark=$(caption_pixels 0 '32 40 64')
  if ((white >= 20 && dark >= 20)); then pass "the captions are drawn with no Tahoma installed"
  else fail "the captions are drawn with no Tahoma installed" "$white white pixels on Seite 3, $dark dark on Seite 1"; fi
}

# check_close_button: a click on Schließen emits clicked(2) and ends the
# program with status 0.
check_close_button() {
  click_on button 2
  expect_events "a click on Schließen: clicked 2" "clicked 2"
  wait_program 10
  if [ "$STATUS" = 0 ]; then pass "Schließen ends the program with status 0"
  else fail "Schließen ends the program with status 0" "status $STATUS"; stop "$APP_PID"; fi
  APP_PID=''
}
