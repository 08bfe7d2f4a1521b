#!/usr/bin/env bash
# Installs the library from a build folder into a scratch prefix and builds one
# of the example programs (examples/EXAMPLE, or the program in the folder
# EXAMPLE names) against that installed package alone: through its CMake
# package, or through pkg-config and the compiler alone.
#
#   build.sh BUILD_DIR WORK EXAMPLE [cmake|pkg-config]
#
# Prints the program's path. Build output goes to WORK/EXAMPLE-<way>.log.
set -euo pipefail
build_dir=$(readlink -f "$1")
work=$(readlink -f "$2")
example=$3
way=${4:-cmake}
if [ -d "$example" ]; then
  source_dir=$(readlink -f "$example")
  example=$(basename "$source_dir")
else
  source_dir=$(readlink -f "$(dirname "$0")/../../examples/$example")
fi
[ -f "$source_dir/CMakeLists.txt" ] || { echo "build.sh: no example $example" >&2; exit 2; }
# The program's name, as its CMake build names it.
name=$(sed -n 's/^add_executable(\([A-Za-z0-9_-]*\).*/\1/p' "$source_dir/CMakeLists.txt" | head -n1)
log="$work/$example-$way.log"
out="$work/$example-$way"

[ -d "$work/prefix" ] || cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

case $way in
  cmake)
    {
      cmake -S "$source_dir" -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
      cmake --build "$out"
    } >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    ;;
  pkg-config)
    mkdir -p "$out"
    export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
    modules=(vywidgets vyskins Qt6Widgets Qt6Test)
    {
      # Classes that declare signals and slots: the toolkit's meta-object
      # compiler writes their code, as any Qt build does.
      sources=("$source_dir"/*.cpp)
      for header in $(grep -l Q_OBJECT "$source_dir"/*.h); do
        moc=$out/moc_$(basename "$header" .h).cpp
        "$(pkg-config --variable=libexecdir Qt6Core)/moc" "$header" -o "$moc"
        sources+=("$moc")
      done
      # shellcheck disable=SC2046  # pkg-config's flags are separate words
      c++ -std=c++20 $(pkg-config --cflags "${modules[@]}") -I"$source_dir" "${sources[@]}" \
        -o "$out/$name" $(pkg-config --libs "${modules[@]}")
    } >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    ;;
  *)
    echo "build.sh: build either through cmake or through pkg-config, not $way" >&2
    exit 2
    ;;
esac
echo "$out/$name"
