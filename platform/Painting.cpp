/*
 * Converts the layer's strings, colours and fonts to Qt's types, and measures and shapes text
 * through one cache. The measuring functions build a key from the font, plus the text where there
 * is one, and go through Remembered, which computes on a miss. MeasuresOf and ShapedText hand out
 * references into that cache, so use them before the next lookup or ForgetFontMeasures. The cache
 * takes no lock.
 */
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QStaticText>
#include <algorithm>
#include <cstring>

#include "platform/internal/Painting.h"

namespace vy {


QString ToQString(const UnicodeString& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

UnicodeString FromQString(const QString& s) {
  return UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ToQFont(const TFont& font) {
  QFont f(ToQString(font.Name()));
  int px = font.Height();
  if (px < 0) {
    px = -px;
  } else if (px > 0) {
    // A positive height is the whole character cell; scale it down to the em.
    f.setPixelSize(px);
    QFontMetricsF m(f);
    const double cell = m.ascent() + m.descent();
    // Height 20 in a font whose cell measures 23 gives 20 * 20 / 23 + 0.5 = 17.89, so 17 pixels.
    if (cell > 0) px = std::max(1, static_cast<int>(px * px / cell + 0.5));
  } else {
    px = 11;
  }
  f.setPixelSize(px);
  f.setBold(font.Style().Contains(fsBold));
  f.setItalic(font.Style().Contains(fsItalic));
  f.setUnderline(font.Style().Contains(fsUnderline));
  f.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return f;
}

namespace {

// Bounded: a program that draws ever new texts does not grow without end.
constexpr qsizetype kMaxRemembered = 4096;

// A font, and a text set in it. Fonts compare and hash by everything asked of
// them, hinting included.
struct TextKey {
  QFont font;
  QString text;
  friend bool operator==(const TextKey&, const TextKey&) = default;
};
size_t qHash(const TextKey& k, size_t seed = 0) { return qHashMulti(seed, k.font, k.text); }

struct MeasureCache {
  QHash<QFont, FontMeasures> fonts;
  QHash<TextKey, int> widths;
  QHash<TextKey, double> widthsF;
  QHash<TextKey, QStaticText> shaped;
};

MeasureCache& Cache() {
  static MeasureCache cache;
  return cache;
}

template <typename Map, typename Key, typename Make>
const typename Map::mapped_type& Remembered(Map& map, const Key& key, Make make) {
  auto it = map.constFind(key);
  if (it != map.constEnd()) return *it;
  // A full map is emptied whole, not trimmed by age; references returned from it earlier dangle
  // afterwards.
  if (map.size() >= kMaxRemembered) map.clear();
  return *map.insert(key, make());
}

}  // namespace

const FontMeasures& MeasuresOf(const QFont& font) {
  return Remembered(Cache().fonts, font, [&] {
    const QFontMetrics m(font);
    const QFontMetricsF mf(font);
    return FontMeasures{m.height(), mf.height(), mf.ascent()};
  });
}

int TextWidthOf(const QFont& font, const QString& text) {
  return Remembered(Cache().widths, TextKey{font, text}, [&] { return QFontMetrics(font).horizontalAdvance(text); });
}

double TextWidthFOf(const QFont& font, const QString& text) {
  return Remembered(Cache().widthsF, TextKey{font, text},
                    [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

const QStaticText& ShapedText(const QFont& font, const QString& text) {
  return Remembered(Cache().shaped, TextKey{font, text}, [&] {
    QStaticText t(text);
    // Without this, Qt guesses the format, and a text that looks like HTML would be laid out as
    // rich text.
    t.setTextFormat(Qt::PlainText);
    // Layout is done here for an untransformed painter and this font; drawing with another font or
    // a scaling transform makes Qt lay it out again.
    t.prepare(QTransform(), font);
    return t;
  });
}

void ForgetFontMeasures() { Cache() = MeasureCache{}; }

}  // namespace vy
