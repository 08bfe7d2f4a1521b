// Arithmetic on premultiplied 0xAARRGGBB pixels, shared by everything in the
// layer that blends or scales pixels itself. Not installed.
#pragma once

#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) && defined(__GNUC__)
#define VY_MULTIPLY_AVX2 1
// MultiplyRun eight pixels a step, for processors that have AVX2; returns how
// many pixels it did (a multiple of eight).
__attribute__((target("avx2"))) inline int MultiplyRunAvx2(const std::uint32_t* in, std::uint32_t* out, int n,
                                                           std::uint32_t a, std::uint32_t opaque,
                                                           std::uint32_t* copy) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i factor = _mm256_set1_epi16(static_cast<short>(a));
  const __m256i half = _mm256_set1_epi16(0x80);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(opaque));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    if (copy) _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + i), source);
    const __m256i p = _mm256_or_si256(source, alpha);
    // Unpacking and packing both work within each half, so the halves come
    // back in their places.
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), factor);
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), factor);
    lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), half), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), half), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

// out[i] = ByteMul(in[i] | opaque, a) for a run of pixels; `opaque` is
// 0xFF000000 to count every pixel as opaque, else 0. With `copy`, also
// copy[i] = in[i], in the same pass over the pixels.
inline void MultiplyRun(const std::uint32_t* in, std::uint32_t* out, int n, std::uint32_t a, std::uint32_t opaque,
                        std::uint32_t* copy = nullptr) {
  int i = 0;
#ifdef VY_MULTIPLY_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) i = MultiplyRunAvx2(in, out, n, a, opaque, copy);
#endif
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_set1_epi16(static_cast<short>(a));
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque));
  for (; i + 4 <= n; i += 4) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (copy) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + i), source);
    const __m128i p = _mm_or_si128(source, alpha);
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), factor);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), factor);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    if (copy) copy[i] = in[i];
    out[i] = ByteMul(in[i] | opaque, a);
  }
}

}  // namespace vy
