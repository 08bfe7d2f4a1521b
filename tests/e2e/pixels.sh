# shellcheck shell=bash
# The colour model of the main window's picture and pixel reading, shared by
# the end-to-end tests. Sourced; the test sets SHOT (the last screenshot as raw
# RGB), SW (the screen's width), BG ("R G B" of what lies under the window) and
# COMPOSITED (1 when a compositor blends the window over BG).

# pixel X Y: "R G B" of the last screenshot at screen X, Y.
pixel() {
  local r g b
  read -r r g b < <(od -An -tu1 -v -j $((($2 * SW + $1) * 3)) -N3 "$SHOT")
  echo "$r $g $b"
}

# composed ARGB...: the colour that brushes (0xAARRGGBB, bottom to top, over a
# transparent image) give on screen once the window's constant alpha 254 is
# applied: over BG with a compositor, the premultiplied colour without.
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
# shellcheck disable=SC2034  # used by the scripts that source this file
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

# steep_blocks FILE W H: of the 2 x 2 blocks of device pixels of the raw RGB
# picture FILE (W x H, both even), how many hold two neighbours more than 96
# apart in a channel. A frame composed in pixels and magnified holds none:
# pixel by pixel each block is one colour, and a bilinear filter (weston's,
# for a buffer of scale 1 on an output of scale 2) puts neighbours in a block
# at most a quarter of the difference between two pixels apart, 64. One
# composed in device pixels has the edges of letters and pictures end inside
# blocks.
steep_blocks() {
  od -An -tu1 -v -w$(($2 * 3)) "$1" | awk -v W="$2" '
    function apart(i, j,  c, d) {
      for (c = 0; c < 3; c++) { d = p[i + c] - p[j + c]; if (d > 96 || d < -96) return 1 }
      return 0
    }
    NR % 2 { split($0, upper, " "); next }
    { split($0, lower, " ")
      for (x = 0; x < W; x += 2) {
        for (k = 1; k <= 6; k++) { p[k] = upper[x * 3 + k]; p[k + 6] = lower[x * 3 + k] }
        n += apart(1, 4) || apart(7, 10) || apart(1, 7) || apart(4, 10)
      } }
    END { print n + 0 }'
}
