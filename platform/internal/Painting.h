// Conversions between the layer's values and the toolkit's, and the private
// views of canvases and bitmaps that drawing code needs with them. Not
// installed: only the layer's sources and the tests include it.
#pragma once

#include <QColor>
#include <QFont>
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

}  // namespace vy
