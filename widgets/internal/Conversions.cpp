/*
 * Carries images, fonts, colours and text between Qt's types and the layer's. Pictures go through
 * ToBitmap, which AddImage also uses, and a refusal comes back as null or false with a warning in
 * the shared log category. Fonts combine the text and colour conversions, since the layer's font
 * holds its colour too. Captions enter a list through AssignLines, one entry each, and come back
 * through ToQStringList in the same order.
 */
#include "widgets/internal/Conversions.h"

#include <QFontInfo>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/Fonts.h"

namespace vy::widgets {

Q_LOGGING_CATEGORY(lcWidgets, "vy.widgets")

void StartLayer() {
  // The controls' captions default to Tahoma, which the library brings; a
  // machine need not have it. Once per application object, nothing after.
  AddLibraryFonts();
}

std::unique_ptr<TBitmap> ToBitmap(const QImage& image, const char* what) {
  if (image.isNull()) {
    qCWarning(lcWidgets, "%s: the image is empty", what);
    return nullptr;
  }
  // Fixes the layout at four bytes per pixel, which the row copy below relies on, and keeps the
  // device pixel ratio.
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QSizeF size = source.deviceIndependentSize();
  // Rounding can miss the picture's size: 15 pixels at a ratio of 2 give 7.5, rounded to 8, which
  // stands for 16 pixels. The comparison below catches this before any pixel is copied.
  const int w = static_cast<int>(std::lround(size.width()));
  const int h = static_cast<int>(std::lround(size.height()));
  try {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetScale(source.devicePixelRatio());
    bitmap->SetSize(w, h);
    // Each pixel of the picture stays a device pixel of the bitmap, so a
    // picture drawn at twice the density is used at its full resolution.
    if (bitmap->PixelWidth() != source.width() || bitmap->PixelHeight() != source.height()) {
      qCWarning(lcWidgets, "%s: %d x %d pixels are no whole number of pixels at a density of %g", what,
                source.width(), source.height(), source.devicePixelRatio());
      return nullptr;
    }
    // Copied row by row through both scan line calls, so the two images need not pad their rows
    // alike.
    for (int y = 0; y < source.height(); ++y)
      std::memcpy(bitmap->ScanLine(y), source.constScanLine(y), static_cast<size_t>(source.width()) * 4);
    return bitmap;
  } catch (const std::bad_alloc&) {
    qCWarning(lcWidgets, "%s: no memory for %d x %d pixels", what, source.width(), source.height());
    return nullptr;
  }
}

bool AddImage(TImageList& list, const QImage& image, const char* what) {
  const std::unique_ptr<TBitmap> bitmap = ToBitmap(image, what);
  if (!bitmap) return false;
  if (list.Add(*bitmap) < 0) {
    qCWarning(lcWidgets, "%s: %d x %d, where the pictures are %d x %d", what, bitmap->Width(), bitmap->Height(),
              list.Width(), list.Height());
    return false;
  }
  return true;
}

void AssignFont(TFont& to, const QFont& font, const QColor& color) {
  const UnicodeString family = ToUnicode(font.family());
  to.SetName(FontFamilyInstalled(family) ? family : ToUnicode(QFontInfo(font).family()));
  // The layer's negative height is the em size in pixels; a size given in
  // points is taken at the screen's resolution, as Qt's own widgets take it.
  const int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  // A height of at least one pixel keeps the value negative; ToQFontOf reads zero or a positive
  // height as 11 pixels.
  to.SetHeight(-std::max(1, px));
  TFontStyles style;
  if (font.bold()) style.Include(fsBold);
  if (font.italic()) style.Include(fsItalic);
  if (font.underline()) style.Include(fsUnderline);
  if (font.strikeOut()) style.Include(fsStrikeOut);
  to.SetStyle(style);
  to.SetColor(ToColor(color));
}

TColor ToColor(const QColor& color) {
  const QColor c = color.toRgb();
  // Red goes in the lowest byte, the reverse of QRgb: red 255, green 128, blue 0 gives 0x0080FF.
  // Alpha is dropped.
  return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb >> 16 & 0xFF));
}

QFont ToQFontOf(const TFont& font) {
  QFont f(ToQStringOf(font.Name()));
  f.setPixelSize(font.Height() < 0 ? -font.Height() : 11);
  f.setBold(font.Style().Contains(fsBold));
  f.setItalic(font.Style().Contains(fsItalic));
  f.setUnderline(font.Style().Contains(fsUnderline));
  f.setStrikeOut(font.Style().Contains(fsStrikeOut));
  return f;
}

QString ToQStringOf(const UnicodeString& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

UnicodeString ToUnicode(const QString& text) {
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  return UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

void AssignLines(TStringList& to, const QStringList& texts) {
  to.Clear();
  for (QString text : texts) {
    // The pair goes first, so that "a\r\nb" becomes "a b" with one space; replacing the single
    // characters first would leave two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    to.Add(ToUnicode(text));
  }
}

QStringList ToQStringList(const TStringList& lines) {
  QStringList texts;
  for (int i = 0; i < lines.Count(); ++i) texts << ToQStringOf(lines.Strings(i));
  return texts;
}

}  // namespace vy::widgets
