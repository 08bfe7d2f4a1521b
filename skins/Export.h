// What the skin library exports from a shared library built with hidden
// symbols.
#pragma once

#define VY_SKINS_EXPORT __attribute__((visibility("default")))
