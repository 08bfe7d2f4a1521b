// What the Qt faces share behind their public headers: the layer started on
// first use, and Qt's values turned into the layer's. Not installed.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLoggingCategory>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/ImageList.h"
#include "platform/StringList.h"

namespace vy::widgets {

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)

// Whatever the layer needs before a control can live in a plain QApplication
// program; each face runs it when it is made, and what is done once for an
// application object is not done again.
void StartLayer();

// The image's pixels at its own density, or null (with a warning naming
// `what`) when it is empty or is not a whole number of pixels at that
// density.
std::unique_ptr<TBitmap> ToBitmap(const QImage& image, const char* what);

// One image of an image list, or false (with a warning) when its size at its
// density differs from the list's image size.
bool AddImage(TImageList& list, const QImage& image, const char* what);

// Family, pixel size and style of `font`; the colour is the layer's font
// attribute too. A family that is not installed becomes the one Qt's font
// matching picks for it, so that the layer, which draws nothing in a family
// it does not have, draws the text as a Qt widget would.
void AssignFont(TFont& to, const QFont& font, const QColor& color);
TColor ToColor(const QColor& color);
QColor ToQColor(TColor color);
// The face's font for a font of the layer: family, pixel size and style.
QFont ToQFontOf(const TFont& font);

QString ToQStringOf(const UnicodeString& text);
UnicodeString ToUnicode(const QString& text);

// The controls keep captions and hints as lines of a list, where a line
// break would make two entries of one: each text becomes one line, its line
// breaks spaces.
void AssignLines(TStringList& to, const QStringList& texts);
QStringList ToQStringList(const TStringList& lines);

}  // namespace vy::widgets
