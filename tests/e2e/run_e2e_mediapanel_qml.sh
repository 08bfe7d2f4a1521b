#!/usr/bin/env bash
# End-to-end test of the media panel written in QML (examples/mediapanel-qml)
# on a private X server, as run_e2e_mediapanel.sh tests the widget one (which
# it looks and behaves as): openbox, openbox at 200 % and no window manager.
#
#   run_e2e_mediapanel_qml.sh BUILD_DIR PATH/TO/vyunderlay
exec "$(dirname "$(readlink -f "$0")")/run_e2e_mediapanel.sh" "${1:?usage: run_e2e_mediapanel_qml.sh BUILD_DIR PATH/TO/vyunderlay}" \
  "${2:?usage: run_e2e_mediapanel_qml.sh BUILD_DIR PATH/TO/vyunderlay}" mediapanel-qml
