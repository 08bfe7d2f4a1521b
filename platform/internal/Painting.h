// Conversions between the layer's values and the toolkit's, and the private
// views of canvases and bitmaps that drawing code needs with them. Not
// installed: only the layer's sources and the tests include it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include "platform/Font.h"
#include "platform/Types.h"
#include "platform/internal/Bitmap.h"
#include "platform/internal/Canvas.h"

namespace vy {

QString ToQString(const UnicodeString& s);
UnicodeString FromQString(const QString& s);
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);

// Measures of a font and of texts set in it, remembered: the same captions
// are measured and drawn every frame, and setting a text anew costs more than
// drawing it. The values are the font metrics' own.
struct FontMeasures {
  int height = 0;          // QFontMetrics::height
  double heightF = 0;      // QFontMetricsF::height
  double ascentF = 0;      // QFontMetricsF::ascent
};
const FontMeasures& MeasuresOf(const QFont& font);
int TextWidthOf(const QFont& font, const QString& text);       // QFontMetrics::horizontalAdvance
double TextWidthFOf(const QFont& font, const QString& text);   // QFontMetricsF::horizontalAdvance
// The text set in the font, to be drawn with its top-left corner at a point.
const QStaticText& ShapedText(const QFont& font, const QString& text);
// Forgets every measure; for when the fonts on offer change.
void ForgetFontMeasures();

// Draws `image` into `target` (in the painter's coordinates) as
// QPainter::drawImage(target, image) does, from pixels scaled once and kept:
// for small pictures drawn again and again at the same scales (a skin's
// middle piece, a button's picture at each step of its zoom). Only where that
// gives the same pixels: a painter that scales at most and a target whose
// corner falls on a whole device pixel. False, having drawn nothing, where
// the picture is to be drawn as usual.
bool DrawKeptScaled(QPainter& p, const QRectF& target, const QImage& image);

}  // namespace vy
