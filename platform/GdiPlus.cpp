/*
 * Draws filled ellipses and strings on a device context through the QPainter it supplies. Families
 * and fonts settle their status when constructed, while the graphics object's setters merely store
 * modes that the next drawing call reads. Both drawing calls check their arguments, reset the
 * painter's transform when they use it, report the area about to change through touch, and then
 * draw. The painter is shared with other users of the context, so guard objects put its state back
 * on every way out. A smooth ellipse on a suitable bitmap bypasses the painter and is blended row
 * by row into the image memory.
 */
#include "platform/GdiPlus.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Fonts.h"
#include "platform/internal/Painting.h"
#include "platform/internal/PixelMath.h"

namespace vy {
namespace {

// fromRgba keeps the alpha byte; constructing a QColor from a QRgb directly would make every
// colour opaque.
QColor ToQColorArgb(ARGB c) { return QColor::fromRgba(static_cast<QRgb>(c)); }

// Painter state is shared with the canvas; restore what this object changes.
class PainterState {
public:
  // A null painter is tolerated here, and save and restore stay paired because the pointer never
  // changes.
  explicit PainterState(QPainter* p) : FPainter(p) {
    if (FPainter) FPainter->save();
  }
  ~PainterState() {
    if (FPainter) FPainter->restore();
  }
  // A copy would restore the painter a second time and unbalance its state stack.
  PainterState(const PainterState&) = delete;
  PainterState& operator=(const PainterState&) = delete;

private:
  QPainter* FPainter;
};

// Puts back what drawing text changes on the shared painter: transform,
// composition mode, text anti-aliasing, font and pen. Much cheaper than
// saving and restoring the painter's whole state.
class TextPainterState {
public:
  // The painter must not be null: it is read at once. Any further painter setting that DrawString
  // starts to change has to be saved here too, or it leaks into later drawing on the same context.
  explicit TextPainterState(QPainter* p)
      : FPainter(p),
        FTransform(p->transform()),
        FMode(p->compositionMode()),
        FTextAntialiasing(p->testRenderHint(QPainter::TextAntialiasing)),
        FFont(p->font()),
        FPen(p->pen()) {}
  ~TextPainterState() {
    FPainter->setTransform(FTransform);
    FPainter->setCompositionMode(FMode);
    FPainter->setRenderHint(QPainter::TextAntialiasing, FTextAntialiasing);
    FPainter->setFont(FFont);
    FPainter->setPen(FPen);
  }
  TextPainterState(const TextPainterState&) = delete;
  TextPainterState& operator=(const TextPainterState&) = delete;

private:
  QPainter* FPainter;
  QTransform FTransform;
  QPainter::CompositionMode FMode;
  bool FTextAntialiasing;
  QFont FFont;
  QPen FPen;
};

// Source-over of one premultiplied colour onto a run of pixels.
void BlendRun(std::uint32_t* dst, int n, std::uint32_t color) {
  // An opaque colour leaves nothing of the destination, so the run is simply overwritten.
  // Otherwise each channel becomes colour + dst * inverse / 255. Premultiplied channels never
  // exceed alpha, so the sums stay within a byte and whole pixels can be added without carries
  // between channels.
  const std::uint32_t inverse = 255 - (color >> 24);
  if (inverse == 0) {
    std::fill(dst, dst + n, color);
    return;
  }
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i factor = _mm_set1_epi16(static_cast<short>(inverse));
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i source = _mm_set1_epi32(static_cast<int>(color));
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // Bytes are widened to 16 bits, and (t + (t >> 8) + 128) >> 8 stands in for a rounded t / 255.
    // With alpha 128, inverse is 127: a channel of 255 gives t = 32385, then (32385 + 126 + 128)
    // >> 8 = 127. The largest t, 255 * 255, still fits in 16 unsigned bits with both additions.
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_add_epi32(_mm_packus_epi16(lo, hi), source));
  }
#endif
  // Takes the last pixels that do not fill a group of four, or the whole run without SSE2.
  for (; i < n; ++i) dst[i] = color + ByteMul(dst[i], inverse);
}

// Integral of sqrt(1 - s^2) from 0 to u, for u in [-1, 1].
inline double CircleIntegral(double u) { return 0.5 * (u * std::sqrt(std::max(0.0, 1 - u * u)) + std::asin(u)); }

// Fills the ellipse inscribed in x, y, w, h (w, h > 0) anti-aliased over the
// pixels of `image`, source over, with a premultiplied colour. Each pixel's
// coverage is the exact area of the ellipse inside it, in 256ths.
void FillEllipseOnPixels(QImage& image, double x, double y, double w, double h, std::uint32_t color) {
  const double a = w / 2, b = h / 2, cx = x + a, cy = y + b;
  const int width = image.width();
  const int top = std::max(0, static_cast<int>(std::floor(y)));
  const int bottom = std::min(image.height(), static_cast<int>(std::ceil(y + h)));
  // The non-const bits() detaches shared image data, so the pointer is fetched once, before any
  // row is written.
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int row = top; row < bottom; ++row) {
    // The part of the row's strip that the ellipse spans vertically.
    const double y0 = std::max<double>(row, y), y1 = std::min<double>(row + 1, y + h);
    if (y1 <= y0) continue;
    // Heights are scaled to the unit circle, where -1 is the top and 1 the bottom; the clamp
    // removes rounding overshoot that asin could not take.
    const double u0 = std::clamp((y0 - cy) / b, -1.0, 1.0), u1 = std::clamp((y1 - cy) / b, -1.0, 1.0);
    const double c0 = CircleIntegral(u0), c1 = CircleIntegral(u1);
    const double strip = 2 * a * b * (c1 - c0);
    // Area of the ellipse in the strip left of cx - d, for d >= 0.
    auto leftOfCentre = [&](double d) {
      if (d >= a) return 0.0;
      // At distance d from the centre the ellipse reaches b * m above and below it. cm is
      // CircleIntegral(m), written with s because sqrt(1 - m * m) equals s. The span is then cut
      // to the strip, and the rectangle between the centre line and the cut is subtracted from the
      // area.
      const double s = d / a, m = std::sqrt(1 - s * s);
      const double cm = 0.5 * (m * s + std::asin(m));
      double from = cy - b * m, to = cy + b * m, i0 = -cm, i1 = cm;
      if (from <= y0) from = y0, i0 = c0;
      if (to >= y1) to = y1, i1 = c1;
      if (to <= from) return 0.0;
      return a * b * (i1 - i0) - d * (to - from);
    };
    // Right of the centre, symmetry gives the answer: the whole strip less the mirrored piece
    // beyond t.
    auto leftOf = [&](double t) { return t <= cx ? leftOfCentre(cx - t) : strip - leftOfCentre(t - cx); };

    // Half-widths of the ellipse at the strip's widest and narrowest.
    const double uNear = u0 <= 0 && u1 >= 0 ? 0 : std::min(std::abs(u0), std::abs(u1));
    const double uFar = std::max(std::abs(u0), std::abs(u1));
    const double outer = a * std::sqrt(std::max(0.0, 1 - uNear * uNear));
    // A row the ellipse enters only partly can hold no fully covered pixel, so inner is 0 and all
    // its columns go through edge.
    const bool wholeRow = y0 == row && y1 == row + 1;
    const double inner = wholeRow ? a * std::sqrt(std::max(0.0, 1 - uFar * uFar)) : 0;
    // Columns [first, last) are touched; [fullFrom, fullTo) are covered whole.
    const int first = std::max(0, static_cast<int>(std::floor(cx - outer)));
    const int last = std::min(width, static_cast<int>(std::ceil(cx + outer)));
    if (last <= first) continue;
    // For a 4 x 4 box at 0, 0, row 1 spans u from -0.5 to 0, so outer is 2 and inner about 1.73.
    // Columns 1 and 2 are filled whole, and 0 and 3 are edges. With no whole column, both bounds
    // move to last, which leaves the first edge call to cover everything.
    int fullFrom = static_cast<int>(std::ceil(cx - inner));
    int fullTo = static_cast<int>(std::floor(cx + inner));
    if (fullTo <= fullFrom) fullFrom = fullTo = last;
    fullFrom = std::clamp(fullFrom, first, last);
    fullTo = std::clamp(fullTo, fullFrom, last);

    auto* line = reinterpret_cast<std::uint32_t*>(bits + row * stride);
    auto edge = [&](int from, int to) {
      // Each pixel's area is the difference of two cumulative areas, and its right boundary is
      // reused as the next one's left.
      double left = from < to ? leftOf(from) : 0;
      for (int i = from; i < to; ++i) {
        const double right = leftOf(i + 1);
        // A half-covered pixel gives 128; a full one would give 256 and is capped at 255, which
        // then uses the colour unscaled.
        const int coverage = std::min(255, static_cast<int>((right - left) * 256));
        left = right;
        if (coverage <= 0) continue;
        const std::uint32_t c = coverage == 255 ? color : ByteMul(color, static_cast<std::uint32_t>(coverage));
        line[i] = BlendOver(line[i], c);
      }
    };
    edge(first, fullFrom);
    BlendRun(line + fullFrom, fullTo - fullFrom, color);
    edge(fullTo, last);
  }
}

}  // namespace

// The lookup happens once, so a family installed later does not change this object's status.
TGPFontFamily::TGPFontFamily(const UnicodeString& name)
    : FName(name), FStatus(FontFamilyInstalled(name) ? Ok : FontFamilyNotFound) {}

// Only the family's name is taken, so the family object need not outlive the font. The comparison
// also rejects a NaN size.
TGPFont::TGPFont(const TGPFontFamily* family, float emSize, int style, Unit unit)
    : FFamily(family ? family->Name() : UnicodeString()),
      FEmSize(emSize),
      FStyle(style),
      FUnit(unit),
      FStatus(family && family->IsAvailable() && emSize > 0 ? Ok : InvalidParameter) {}

// The language is ignored, and DrawString reads only the two alignments from a format.
TGPStringFormat::TGPStringFormat(int formatFlags, int language) : FFlags(formatFlags) { (void)language; }

Status TGPStringFormat::SetAlignment(StringAlignment a) {
  FAlign = a;
  return Ok;
}

Status TGPStringFormat::SetLineAlignment(StringAlignment a) {
  FLineAlign = a;
  return Ok;
}

// A null context is accepted here and reported as InvalidParameter by the drawing calls.
TGPGraphics::TGPGraphics(HDC dc) : FDC(dc) {}
TGPGraphics::~TGPGraphics() = default;

Status TGPGraphics::SetTextRenderingHint(TextRenderingHint hint) {
  FTextHint = hint;
  return Ok;
}

Status TGPGraphics::SetSmoothingMode(SmoothingMode mode) {
  FSmoothing = mode;
  return Ok;
}

Status TGPGraphics::FillEllipse(const TGPBrush* brush, int x, int y, int width, int height) {
  if (!FDC || !brush) return InvalidParameter;
  QPainter* p = FDC->painter ? FDC->painter() : nullptr;
  if (!p) return GenericError;
  const bool smooth = FSmoothing == SmoothingModeHighQuality || FSmoothing == SmoothingModeAntiAlias;
  // Anti-aliased on a bitmap: straight onto its pixels, with the raster
  // engine's colour and blending arithmetic.
  constexpr int kDirectLimit = 1 << 16;
  // Direct writes would ignore clipping and opacity, so either one sends the drawing to the
  // painter, as do very large coordinates. The device type must be checked before the cast to
  // QImage.
  if (smooth && FDC->bitmap && p->device()->devType() == QInternal::Image && !p->hasClipping() &&
      p->opacity() == 1.0 && std::abs(x) < kDirectLimit && std::abs(y) < kDirectLimit &&
      std::abs(width) < kDirectLimit && std::abs(height) < kDirectLimit) {
    auto* image = static_cast<QImage*>(p->device());
    if (image->format() == QImage::Format_ARGB32_Premultiplied) {
      // In the bitmap's device pixels; the transform of the device context
      // does not apply to this object's drawing.
      const double scale = image->devicePixelRatio();
      // Normalizing turns a negative size around: x 10 with width -4 covers 6 to 10 at scale 1.
      const QRectF box = QRectF(x * scale, y * scale, width * scale, height * scale).normalized();
      const std::uint32_t color = ToQColorArgb(brush->Color()).rgba64().premultiplied().toArgb32();
      if (box.width() > 0 && box.height() > 0 && color != 0) {
        if (FDC->bitmap) FDC->bitmap->touch(box.toAlignedRect());
        FillEllipseOnPixels(*image, box.x(), box.y(), box.width(), box.height(), color);
      }
      return Ok;
    }
  }
  PainterState state(p);
  // The reset comes after the state is saved and before touch, which thus sees the painter with
  // the transform used for drawing.
  p->resetTransform();
  FDC->touch(*p, QRectF(x, y, width, height).normalized());
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setRenderHint(QPainter::Antialiasing, smooth);
  p->setPen(Qt::NoPen);
  p->setBrush(ToQColorArgb(brush->Color()));
  p->drawEllipse(QRectF(x, y, width, height));
  return Ok;
}

Status TGPGraphics::DrawString(const UnicodeString& text, int length, const TGPFont* font,
                               const TGPPointF& origin, const TGPStringFormat* format, const TGPBrush* brush) {
  if (!FDC || !font || !brush) return InvalidParameter;
  // A font whose family is not installed draws nothing.
  if (!font->IsAvailable()) return font->GetLastStatus();
  QPainter* p = FDC->painter ? FDC->painter() : nullptr;
  if (!p) return GenericError;
  // A negative length means the whole text, and one beyond the end is cut to it.
  const size_t count = length < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(length));
  const QString s = ToQString(text.substr(0, count));
  if (s.isEmpty()) return Ok;

  QFont f(ToQString(font->FamilyName()));
  // The size is taken in pixels, rounded to the nearest and kept at 1 or more: 12.5 becomes 13 and
  // 0.3 becomes 1.
  f.setPixelSize(std::max(1, static_cast<int>(font->EmSize() + 0.5f)));
  f.setBold(font->Style() & FontStyleBold);
  f.setItalic(font->Style() & FontStyleItalic);
  f.setUnderline(font->Style() & FontStyleUnderline);
  f.setStrikeOut(font->Style() & FontStyleStrikeout);
  const bool aa = FTextHint != TextRenderingHintSingleBitPerPixel &&
                  FTextHint != TextRenderingHintSingleBitPerPixelGridFit;
  f.setStyleStrategy(aa ? QFont::PreferAntialias : QFont::NoAntialias);
  if (FTextHint == TextRenderingHintAntiAlias) f.setHintingPreference(QFont::PreferNoHinting);

  const FontMeasures& m = MeasuresOf(f);
  const double w = TextWidthFOf(f, s);
  const double h = m.heightF;
  double x = origin.X;
  double y = origin.Y;
  const StringAlignment ha = format ? format->GetAlignment() : StringAlignmentNear;
  const StringAlignment va = format ? format->GetLineAlignment() : StringAlignmentNear;
  // The origin is the left edge, middle or right edge of the text. With an origin of 100 and a
  // width of 40, drawing starts at 100, 80 or 60.
  if (ha == StringAlignmentCenter) x -= w / 2;
  if (ha == StringAlignmentFar) x -= w;
  if (va == StringAlignmentCenter) y -= h / 2;
  if (va == StringAlignmentFar) y -= h;

  TextPainterState state(p);
  p->resetTransform();
  // Glyphs may reach beyond their advance and line; an em either way holds them.
  const double em = f.pixelSize();
  FDC->touch(*p, QRectF(x - em, y - em, w + 2 * em, h + 2 * em));
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setRenderHint(QPainter::TextAntialiasing, aa);
  p->setFont(f);
  p->setPen(ToQColorArgb(brush->Color()));
  // drawStaticText takes the top left corner, not the baseline, so y needs no ascent added. The
  // text is shaped with the same font that was measured and set on the painter.
  p->drawStaticText(QPointF(x, y), ShapedText(f, s));
  return Ok;
}

}  // namespace vy
