#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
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

}  // namespace vy
