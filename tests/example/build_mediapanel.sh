#!/usr/bin/env bash
# Installs the library from a build folder into a scratch prefix and builds the
# media-panel example (examples/mediapanel) against that installed package
# alone: through its CMake package, or through pkg-config and the compiler.
#
#   build_mediapanel.sh BUILD_DIR WORK [cmake|pkg-config]
#
# Prints the program's path. Build output goes to WORK/mediapanel-<way>.log.
set -euo pipefail
build_dir=$(readlink -f "$1")
work=$(readlink -f "$2")
way=${3:-cmake}
source_dir=$(readlink -f "$(dirname "$0")/../../examples/mediapanel")
log="$work/mediapanel-$way.log"

[ -d "$work/prefix" ] || cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

case $way in
  cmake)
    out="$work/mediapanel-cmake"
    {
      cmake -S "$source_dir" -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
      cmake --build "$out"
    } >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    ;;
  pkg-config)
    out="$work/mediapanel-pkg-config"
    mkdir -p "$out"
    export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
    modules=(vywidgets Qt6Widgets Qt6Test)
    {
      # shellcheck disable=SC2046  # pkg-config's flags are separate words
      c++ -std=c++20 $(pkg-config --cflags "${modules[@]}") -I"$source_dir" \
        "$source_dir/main.cpp" "$source_dir/Panel.cpp" "$source_dir/SelfCheck.cpp" \
        -o "$out/vymediapanel" $(pkg-config --libs "${modules[@]}")
    } >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    ;;
  *)
    echo "build_mediapanel.sh: build either through cmake or through pkg-config, not $way" >&2
    exit 2
    ;;
esac
echo "$out/vymediapanel"
