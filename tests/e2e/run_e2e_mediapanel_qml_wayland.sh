#!/usr/bin/env bash
# End-to-end test of the media panel written in QML (examples/mediapanel-qml)
# on weston with one output of scale SCALE (1 unless given), as
# run_e2e_mediapanel_wayland.sh tests the widget one.
#
#   run_e2e_mediapanel_qml_wayland.sh BUILD_DIR PATH/TO/vyunderlay [SCALE]
exec "$(dirname "$(readlink -f "$0")")/run_e2e_mediapanel_wayland.sh" \
  "${1:?usage: run_e2e_mediapanel_qml_wayland.sh BUILD_DIR PATH/TO/vyunderlay [SCALE]}" \
  "${2:?usage: run_e2e_mediapanel_qml_wayland.sh BUILD_DIR PATH/TO/vyunderlay [SCALE]}" "${3:-1}" mediapanel-qml
