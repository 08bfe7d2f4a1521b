#!/usr/bin/env bash
# Draws the panel's pictures at 1x and 2x density with ImageMagick, the same
# as the widget media panel draws them in code (examples/mediapanel):
# run by hand, its output is committed.
#
#   tabs.png          the tab skin: selected (orange), then not selected
#                     (translucent blue-grey), each as left end, middle,
#                     right end of 8 x 24 pixels, rounded at the top
#   previous.png ...  the transport buttons, 32 x 32: a round button with
#                     its symbol; *-hover.png brighter
set -euo pipefail
cd "$(dirname "$0")"
for s in 1 2; do
  suffix=$([ "$s" = 1 ] && echo '' || echo "@${s}x")
  p() { awk -v s="$s" -v v="$1" 'BEGIN { printf "%g", v * s }'; }
  # Tab skin: a rounded rectangle across the three pieces of each state,
  # its bottom corners below the picture.
  convert -size "$(p 48)x$(p 24)" xc:none \
    -fill 'rgb(242,140,40)' -draw "roundrectangle 0,0 $(($(p 24) - 1)),$(p 30) $(p 6),$(p 6)" \
    -fill 'rgba(64,80,112,0.753)' -draw "roundrectangle $(p 24),0 $(($(p 48) - 1)),$(p 30) $(p 6),$(p 6)" \
    -define png:color-type=6 "tabs$suffix.png"
  for hover in 0 1; do
    fill=$([ "$hover" = 1 ] && echo 'rgb(255,176,80)' || echo 'rgba(232,232,240,0.878)')
    base=(-size "$(p 32)x$(p 32)" xc:none -fill "$fill" -draw "circle $(p 16),$(p 16) $(p 16),$(p 1)" -fill 'rgb(32,40,64)')
    name() { echo "$1$([ "$hover" = 1 ] && echo -hover)$suffix.png"; }
    convert "${base[@]}" -draw "rectangle $(p 9),$(p 10) $(p 11.5),$(p 22)" \
      -draw "polygon $(p 21),$(p 10) $(p 12),$(p 16) $(p 21),$(p 22)" -define png:color-type=6 "$(name previous)"
    convert "${base[@]}" -draw "polygon $(p 13),$(p 10) $(p 22),$(p 16) $(p 13),$(p 22)" \
      -define png:color-type=6 "$(name play)"
    convert "${base[@]}" -draw "polygon $(p 11),$(p 10) $(p 20),$(p 16) $(p 11),$(p 22)" \
      -draw "rectangle $(p 20.5),$(p 10) $(p 23),$(p 22)" -define png:color-type=6 "$(name next)"
    convert "${base[@]}" -stroke 'rgb(32,40,64)' -strokewidth "$(p 2.5)" \
      -draw "line $(p 11),$(p 11) $(p 21),$(p 21)" -draw "line $(p 21),$(p 11) $(p 11),$(p 21)" \
      -define png:color-type=6 "$(name close)"
  done
done
