#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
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

struct MeasureCache {
  QHash<QString, FontMeasures> fonts;
  QHash<QString, int> widths;
  QHash<QString, double> widthsF;
};

MeasureCache& Cache() {
  static MeasureCache cache;
  return cache;
}

template <typename Map, typename Make>
const typename Map::mapped_type& Remembered(Map& map, const QString& key, Make make) {
  auto it = map.constFind(key);
  if (it != map.constEnd()) return *it;
  if (map.size() >= kMaxRemembered) map.clear();
  return *map.insert(key, make());
}

// The font's own key leaves out the hinting, which changes widths.
QString KeyOf(const QFont& font) { return font.key() + QChar(0) + QString::number(font.hintingPreference()); }

}  // namespace

const FontMeasures& MeasuresOf(const QFont& font) {
  return Remembered(Cache().fonts, KeyOf(font), [&] {
    const QFontMetrics m(font);
    const QFontMetricsF mf(font);
    return FontMeasures{m.height(), mf.height(), mf.ascent()};
  });
}

int TextWidthOf(const QFont& font, const QString& text) {
  return Remembered(Cache().widths, KeyOf(font) + QChar(0) + text,
                    [&] { return QFontMetrics(font).horizontalAdvance(text); });
}

double TextWidthFOf(const QFont& font, const QString& text) {
  return Remembered(Cache().widthsF, KeyOf(font) + QChar(0) + text,
                    [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

void ForgetFontMeasures() { Cache() = MeasureCache{}; }

}  // namespace vy
