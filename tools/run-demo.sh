#!/usr/bin/env bash
# Starts the demo program.
#
#   run-demo.sh BUILD_DIR               show it on the current display; with no
#                                       display, run it for a few seconds on a
#                                       private X server and save a screenshot
#                                       to BUILD_DIR/vydemo.png
#   run-demo.sh BUILD_DIR --shots DIR   make the pictures for the README:
#                                       DIR/screenshot.png (first tab) and
#                                       DIR/screenshot-page3.png ("Seite 3")
#   run-demo.sh BUILD_DIR --shots-200 DIR
#                                       the first of them at 200 %
#                                       (QT_SCALE_FACTOR=2), on a larger screen:
#                                       DIR/screenshot-200.png
#   run-demo.sh BUILD_DIR --shots-skin DIR SKIN
#                                       the first tab wearing the skin at path
#                                       SKIN: DIR/screenshot-<skin's name>.png
set -u

BUILD=${1:?usage: run-demo.sh BUILD_DIR [--shots DIR | --shots-200 DIR]}
PROG=$(readlink -f "$BUILD/app/vydemo")
SHOTS='' SCALE=1 SKIN=''
case ${2:-} in
  --shots-skin)
    SHOTS=${3:?usage: run-demo.sh BUILD_DIR --shots-skin DIR SKIN}
    SKIN=$(readlink -f "${4:?usage: run-demo.sh BUILD_DIR --shots-skin DIR SKIN}")
    ;;
  --shots) SHOTS=${3:?usage: run-demo.sh BUILD_DIR --shots DIR} ;;
  --shots-200) SHOTS=${3:?usage: run-demo.sh BUILD_DIR --shots-200 DIR} SCALE=2 ;;
esac
[ -x "$PROG" ] || { echo "run-demo: no program at $BUILD/app/vydemo" >&2; exit 1; }

if [ -z "$SHOTS" ]; then
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$PROG"
  fi
  if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" ]; then
    exec "$PROG"  # it says so itself when it needs XWayland
  fi
fi

for tool in Xvfb openbox xcompmgr xdotool xdpyinfo xsetroot import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "run-demo: $tool is missing (run 'make deps')" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vy-demo.XXXXXX")
# shellcheck source=tools/xsession.sh
. "$(dirname "$0")/xsession.sh"

# Device pixels per pixel of the program; at 2 the screen holds the main window
# at twice its size with the same margins.
if ((SCALE == 1)); then
  start_xvfb || XVFB_PID=''
else
  export QT_SCALE_FACTOR=$SCALE
  start_xvfb 1920x1200x24 || XVFB_PID=''
fi
[ -n "$XVFB_PID" ] || { echo "run-demo: could not start Xvfb on :90..:99" >&2; exit 1; }

BACKGROUND=2d5a88
# The desktop colour, also as the root pixmap that a compositing manager paints
# (it ignores the plain root background and shows grey instead).
set_desktop() {
  xsetroot -solid "#$BACKGROUND"
  command -v python3 >/dev/null 2>&1 || return 0
  python3 - "$BACKGROUND" <<'EOF' || true
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
P, L, I = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int
for name, res, args in [
    ("XOpenDisplay", P, [ctypes.c_char_p]), ("XDefaultScreen", I, [P]), ("XRootWindow", L, [P, I]),
    ("XDefaultDepth", I, [P, I]), ("XCreatePixmap", L, [P, L, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]),
    ("XCreateGC", P, [P, L, L, P]), ("XSetForeground", I, [P, P, L]),
    ("XFillRectangle", I, [P, L, P, I, I, ctypes.c_uint, ctypes.c_uint]), ("XInternAtom", L, [P, ctypes.c_char_p, I]),
    ("XChangeProperty", I, [P, L, L, L, I, I, P, I]), ("XSetWindowBackgroundPixmap", I, [P, L, L]),
    ("XClearWindow", I, [P, L]), ("XSetCloseDownMode", I, [P, I]), ("XCloseDisplay", I, [P])]:
    getattr(x, name).restype, getattr(x, name).argtypes = res, args
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
screen = x.XDefaultScreen(d)
root = x.XRootWindow(d, screen)
pixmap = x.XCreatePixmap(d, root, 1, 1, x.XDefaultDepth(d, screen))
gc = x.XCreateGC(d, pixmap, 0, None)
x.XSetForeground(d, gc, int(sys.argv[1], 16))
x.XFillRectangle(d, pixmap, gc, 0, 0, 1, 1)
value = (L * 1)(pixmap)
for atom in (b"_XROOTPMAP_ID", b"ESETROOT_PMAP_ID"):
    x.XChangeProperty(d, root, x.XInternAtom(d, atom, 0), 20, 32, 0, value, 1)  # XA_PIXMAP, replace
x.XSetWindowBackgroundPixmap(d, root, pixmap)
x.XClearWindow(d, root)
x.XSetCloseDownMode(d, 1)  # RetainPermanent: the pixmap outlives this client
x.XCloseDisplay(d)
EOF
}

start_compositor() {
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  CM_PID=$!
  wait_until 10 sh -c 'xwininfo -root -children | grep -q "\"xcompmgr\""'
}

W1='' W2=''
start_program() {
  "$PROG" ${SKIN:+--skin "$SKIN"} >"$WORK/vydemo.log" 2>&1 &
  APP_PID=$!
  W1=$(timeout 15 xdotool search --sync --onlyvisible --name '^Form1$' 2>/dev/null | head -n1)
  if [ -z "$W1" ]; then
    echo "run-demo: the program did not show its main window" >&2
    cat "$WORK/vydemo.log" >&2
    exit 1
  fi
  W2=$(timeout 5 xdotool search --sync --onlyvisible --name '^Form2$' 2>/dev/null | head -n1)
  [ -n "$W2" ] || echo "run-demo: the content window did not appear" >&2
}

# Puts the main window at 40, 40 (its own pixels) so that the pictures have a
# margin of desktop.
place_main_window() {
  local X Y WIDTH HEIGHT SCREEN WINDOW at=$((40 * SCALE))
  xdotool windowmove "$W1" "$at" "$at"
  placed() { eval "$(xdotool getwindowgeometry --shell "$W1")"; [ "$X,$Y" = "$at,$at" ]; }
  wait_until 5 placed
}

# The pointer away from the windows, in the screen's far corner.
park_pointer() {
  local w h
  read -r w h < <(xdotool getdisplaygeometry)
  xdotool mousemove $((w - 10)) $((h - 10))
}

# snapshot FILE: the screen around both windows.
snapshot() {
  # shellcheck disable=SC2034  # set by the eval below
  local X Y WIDTH HEIGHT SCREEN WINDOW m=$((24 * SCALE))
  eval "$(xdotool getwindowgeometry --shell "$W1")"
  local x0=$((X - m)) y0=$((Y - m)) x1=$((X + WIDTH + m)) y1=$((Y + HEIGHT + m))
  ((x0 < 0)) && x0=0
  ((y0 < 0)) && y0=0
  import -window root "$WORK/root.png" 2>/dev/null &&
    convert "$WORK/root.png" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$1"
}

if [ -z "$SHOTS" ]; then
  openbox >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
  set_desktop  # after openbox, which clears the root window when it starts
  start_compositor
  start_program
  place_main_window
  sleep 3
  snapshot "$BUILD/vydemo.png" || exit 1
  echo "No display: ran the demo on a private X server for a few seconds; screenshot:"
  readlink -f "$BUILD/vydemo.png"
  exit 0
fi

# The README pictures: no window manager, so nothing but the program places
# or stacks its windows.
mkdir -p "$SHOTS"
set_desktop
start_compositor
start_program
[ -n "$W2" ] || exit 1
place_main_window
park_pointer
sleep 2
if [ -n "$SKIN" ]; then
  snapshot "$SHOTS/screenshot-$(basename "$SKIN" | sed 's/\.[a-z.]*$//').png" || exit 1
  readlink -f "$SHOTS/screenshot-$(basename "$SKIN" | sed 's/\.[a-z.]*$//').png"
  exit 0
fi
if ((SCALE != 1)); then
  snapshot "$SHOTS/screenshot-200.png" || exit 1
  readlink -f "$SHOTS/screenshot-200.png"
  exit 0
fi
snapshot "$SHOTS/screenshot.png" || exit 1
xdotool mousemove --sync 440 52 click 1  # the tab "Seite 3" at (400, 12) in the main window
park_pointer
sleep 2
snapshot "$SHOTS/screenshot-page3.png" || exit 1
readlink -f "$SHOTS/screenshot.png" "$SHOTS/screenshot-page3.png"
