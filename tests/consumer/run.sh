#!/usr/bin/env bash
# The installed package, used by a program outside the project that knows the
# library only as installed:
#   1. the build installed into a scratch prefix (static libraries); the
#      consumer built through CMake and through pkg-config alone, each run;
#   2. the libraries alone built shared, installed, their SONAMEs and exported
#      symbols checked, and the consumer built against them both ways and run,
#      the Designer plugin loaded from there.
# Each time a second program, a form made in Designer and compiled by uic with
# both strips of the Qt face, is built both ways and run too.
# Every run sees none of the machine's Tahomas (nor Arials): the captions come
# from the library's own font, or from Qt's font matching in the Qt face.
# Usage: run.sh <build dir>   (VY_JOBS: parallel jobs of the shared build)
set -euo pipefail
build_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
jobs=${VY_JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
export FONTCONFIG_FILE=$source_dir/tests/fonts-without-tahoma.conf

failed=0
fail() {
  echo "FAILED: $*"
  failed=$((failed + 1))
}
step() { echo "== $*"; }

if command -v fc-list >/dev/null && [ -n "$(fc-list :family=Tahoma)" ]; then
  fail "a Tahoma is still visible to fontconfig with $FONTCONFIG_FILE"
fi

# Whether `program` loads the library `lib` (a SONAME) at run time.
needs() { readelf -d "$1" | grep -q "(NEEDED).*\[$2\]"; }

# Builds the consumer against the package in `prefix` through CMake and
# through pkg-config, checks how it is linked (`linkage`: static or shared)
# and runs it.
consumer() {
  local prefix=$1 linkage=$2 pcfile pcdir libdir
  local programs=()
  step "$linkage package, through CMake"
  cmake -S "$here" -B "$work/$linkage-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$linkage-cmake" >/dev/null
  "$work/$linkage-cmake/consumer" || fail "the consumer built through CMake against the $linkage package"

  step "$linkage package, through pkg-config alone"
  pcfile=$(find "$prefix" -name vycontrols.pc)
  [ -n "$pcfile" ] || { fail "no vycontrols.pc installed"; return; }
  pcdir=$(dirname "$pcfile")
  # shellcheck disable=SC2046  # pkg-config's output is a list of words
  # No run path of its own: the package's flags say where its libraries are.
  g++ -std=c++20 "$here/main.cpp" -o "$work/$linkage-pc" \
    $(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs vycontrols Qt6Widgets Qt6Test)
  "$work/$linkage-pc" || fail "the consumer built through pkg-config against the $linkage package"

  # The Qt face from a form made in Designer: uic compiles the form.
  step "$linkage package, a Designer form through CMake"
  cmake -S "$here/widgets" -B "$work/$linkage-form" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$linkage-form" >/dev/null
  "$work/$linkage-form/formconsumer" || fail "the form consumer built through CMake against the $linkage package"

  step "$linkage package, a Designer form through uic and pkg-config alone"
  mkdir -p "$work/$linkage-pcform"
  "$(pkg-config --variable=libexecdir Qt6Core)/uic" "$here/widgets/Strips.ui" -o "$work/$linkage-pcform/ui_Strips.h"
  # shellcheck disable=SC2046  # pkg-config's output is a list of words
  g++ -std=c++20 "$here/widgets/main.cpp" -I"$work/$linkage-pcform" -o "$work/$linkage-pcform/formconsumer" \
    $(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs vywidgets Qt6Widgets Qt6Test)
  "$work/$linkage-pcform/formconsumer" ||
    fail "the form consumer built through pkg-config against the $linkage package"
  programs+=("$work/$linkage-form/formconsumer" "$work/$linkage-pcform/formconsumer")

  for program in "$work/$linkage-cmake/consumer" "$work/$linkage-pc" "${programs[@]}"; do
    if [ "$linkage" = shared ]; then
      case $program in
        *formconsumer) needs "$program" "libvywidgets.so.$major" ;;
        *) needs "$program" "libvycontrols.so.$major" && needs "$program" "libvyplatform.so.$major" ;;
      esac || fail "$program does not load the shared libraries"
    else
      ! needs "$program" "libvycontrols.so.*" || fail "$program loads a shared library of the package"
    fi
  done
}

major=$(sed -n 's/^project(VyControls VERSION \([0-9]*\)\..*/\1/p' "$source_dir/CMakeLists.txt")

# 1. The build as it is (static by default).
cmake --install "$build_dir" --prefix "$work/static" >/dev/null
[ -f "$work/static/share/doc/vy/fonts-wine/copyright" ] && [ -f "$work/static/share/doc/vy/fonts-wine/LGPL-2.1" ] ||
  fail "the font's notice is not installed"
consumer "$work/static" static

# 2. The libraries alone, shared, with the build's font folder.
step "shared libraries"
font_dir=$(sed -n 's/^VY_WINE_FONT_DIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
cmake -S "$source_dir" -B "$work/shared-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DVY_BUILD_APP=OFF -DVY_BUILD_TESTS=OFF -DVY_BUILD_BENCH=OFF -DVY_BUILD_TOOLS=OFF \
  ${font_dir:+-DVY_WINE_FONT_DIR="$font_dir"} >/dev/null
cmake --build "$work/shared-build" -j "$jobs" >/dev/null
cmake --install "$work/shared-build" --prefix "$work/shared" >/dev/null
for name in vyplatform vycontrols; do
  lib=$(find "$work/shared" -name "lib$name.so" | head -n 1)
  [ -n "$lib" ] || { fail "lib$name.so not installed"; continue; }
  soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
  [ "$soname" = "lib$name.so.$major" ] || fail "lib$name.so has the SONAME '$soname', not lib$name.so.$major"
done
# Only the installed headers' API is exported: the controls and the layer's
# public functions are, the window-system seam behind them is not.
symbols() { nm -D --defined-only -C "$(find "$work/shared" -name "lib$1.so" | head -n 1)"; }
platform_symbols=$(symbols vyplatform)
controls_symbols=$(symbols vycontrols)
grep -q 'vy::AddLibraryFonts()' <<<"$platform_symbols" || fail "vy::AddLibraryFonts is not exported"
grep -q 'vy::TApplication::Initialize()' <<<"$platform_symbols" || fail "vy::TApplication::Initialize is not exported"
grep -q 'vy::TVyTransTabV3::TVyTransTabV3(vy::TComponent\*)' <<<"$controls_symbols" ||
  fail "the tab strip's constructor is not exported"
! grep -q 'vy::WindowSystem::' <<<"$platform_symbols" || fail "the window-system seam (platform/internal) is exported"
consumer "$work/shared" shared
# The Designer plugin of the shared build finds the package's libraries from
# where it lies.
probe=$build_dir/tests/designer_plugin_probe
plugin=$(find "$work/shared" -name libvywidgetsplugin.so | head -n 1)
if [ -x "$probe" ]; then
  step "the Designer plugin of the shared package"
  [ -n "$plugin" ] && "$probe" "$plugin" || fail "the shared package's Designer plugin"
fi

if [ "$failed" -ne 0 ]; then
  echo "$failed failed"
  exit 1
fi
echo "all passed"
