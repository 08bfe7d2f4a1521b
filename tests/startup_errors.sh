#!/usr/bin/env bash
# Without a display the program says so in one line, names the headless ways
# to run it, and exits with status 2 instead of aborting.
set -u
program=$1
passed=0
failed=0
check() {  # name, display value ("" for none, wayland:SOCKET for a compositor)
  local name=$1 display=$2 out rc
  if [ -z "$display" ]; then
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
  elif [ "${display#wayland:}" != "$display" ]; then
    out=$(env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="${display#wayland:}" "$program" 2>&1)
  else
    out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>&1)
  fi
  rc=$?
  if [ "$rc" -eq 2 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && grep -q 'QT_QPA_PLATFORM=offscreen' <<<"$out"; then
    echo "ok: $name"
    passed=$((passed + 1))
  else
    echo "FAILED: $name (status $rc): $out"
    failed=$((failed + 1))
  fi
}
check "no display at all" ""
check "a display that cannot be opened" ":987"
check "a Wayland compositor that cannot be reached" "wayland:/nonexistent/wayland-9"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
