// Arithmetic on premultiplied 0xAARRGGBB pixels, shared by everything in the
// layer that blends or scales pixels itself. Not installed.
#pragma once

#include <cstdint>

namespace vy {

// x * a / 255 in each of the four channels, rounded as the toolkit's raster
// engine rounds, so that our own blending matches its drawing bit for bit.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  std::uint32_t t = (x & 0x00FF00FFu) * a;
  t = (t + ((t >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8;
  t &= 0x00FF00FFu;
  x = ((x >> 8) & 0x00FF00FFu) * a;
  x = x + ((x >> 8) & 0x00FF00FFu) + 0x00800080u;
  x &= 0xFF00FF00u;
  return x | t;
}

// Source over: a premultiplied colour onto a premultiplied pixel.
inline std::uint32_t BlendOver(std::uint32_t dst, std::uint32_t src) { return src + ByteMul(dst, 255 - (src >> 24)); }

}  // namespace vy
