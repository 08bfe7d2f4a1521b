#!/usr/bin/env bash
# The Designer plugin as installed: the build installed into a scratch
# prefix, the plugin found below it where Qt looks for Designer plugins, and
# loaded by the probe as Designer loads it.
#
#   run.sh BUILD_DIR PROBE
set -euo pipefail
build_dir=$(readlink -f "$1")
probe=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
plugin=$(find "$work/prefix" -path '*/designer/libvywidgetsplugin.so' | head -n 1)
[ -n "$plugin" ] || { echo "FAILED: no Designer plugin installed"; exit 1; }
# Below the prefix as Qt's own plugin folder lies below Qt's prefix.
case $plugin in
  "$work/prefix/${qt_plugins#/usr/}/designer/"*) ;;
  *) echo "FAILED: $plugin is not in the prefix's Qt plugin folder (${qt_plugins#/usr/})"; exit 1 ;;
esac
QT_QPA_PLATFORM=offscreen "$probe" "$plugin"
