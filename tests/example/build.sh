#!/usr/bin/env bash
# Installs the library from a build folder into a scratch prefix and builds the
# Qt example program (examples/qtwidgets) against that installed package alone:
# through its CMake package, or through pkg-config and the compiler alone.
#
#   build.sh BUILD_DIR WORK [cmake|pkg-config]
#
# Prints the program's path. Build output goes to WORK/build-<way>.log.
set -euo pipefail
build_dir=$(readlink -f "$1")
work=$(readlink -f "$2")
way=${3:-cmake}
source_dir=$(readlink -f "$(dirname "$0")/../../examples/qtwidgets")
log="$work/build-$way.log"

[ -d "$work/prefix" ] || cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

case $way in
  cmake)
    out="$work/cmake-build"
    {
      cmake -S "$source_dir" -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
      cmake --build "$out"
    } >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    ;;
  pkg-config)
    out="$work/pkg-config-build"
    mkdir -p "$out"
    export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
    modules=(vywidgets Qt6Widgets Qt6Test)
    {
      # The window class declares signals and slots: the toolkit's meta-object
      # compiler writes their code, as any Qt build does.
      "$(pkg-config --variable=libexecdir Qt6Core)/moc" "$source_dir/MainWindow.h" -o "$out/moc_MainWindow.cpp"
      # shellcheck disable=SC2046  # pkg-config's flags are separate words
      c++ -std=c++20 $(pkg-config --cflags "${modules[@]}") -I"$source_dir" \
        "$source_dir/main.cpp" "$source_dir/MainWindow.cpp" "$source_dir/SelfCheck.cpp" "$out/moc_MainWindow.cpp" \
        -o "$out/vyqtexample" $(pkg-config --libs "${modules[@]}")
    } >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    ;;
  *)
    echo "build.sh: build either through cmake or through pkg-config, not $way" >&2
    exit 2
    ;;
esac
echo "$out/vyqtexample"
