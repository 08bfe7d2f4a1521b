// What the Qt face exports from a shared library built with hidden symbols.
#pragma once

// The faces' classes are the library's public surface; everything else in it
// stays hidden. On ELF a program needs no mark of its own to import them.
#define VY_WIDGETS_EXPORT __attribute__((visibility("default")))
