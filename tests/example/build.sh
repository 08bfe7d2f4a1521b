#!/usr/bin/env bash
# Installs the library from a build folder into a scratch prefix and builds the
# Qt example program (examples/qtwidgets) against that installed package alone.
#
#   build.sh BUILD_DIR WORK
#
# Prints the program's path. Build output goes to WORK/build.log.
set -euo pipefail
build_dir=$(readlink -f "$1")
work=$(readlink -f "$2")
source_dir=$(readlink -f "$(dirname "$0")/../../examples/qtwidgets")
{
  cmake --install "$build_dir" --prefix "$work/prefix"
  cmake -S "$source_dir" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
  cmake --build "$work/cmake-build"
} >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
echo "$work/cmake-build/vyqtexample"
