// Pictures named by URL in QML: qrc:, file: or relative to the QML file,
// with the files drawn at 2 and 3 times the density (name@2x.png,
// name@3x.png) picked for the density they are shown at. Not installed.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

namespace vy::quick {

// The picture `url` names (resolved already), at the density nearest above
// `density` that a file exists for, else at 1; its device pixel ratio tells
// which. A null image, and `error` set, where none can be read.
QImage LoadPicture(const QUrl& url, qreal density, QString* error);

}  // namespace vy::quick
