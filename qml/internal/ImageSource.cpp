/*
 * Finds and decodes the picture a qrc or file URL names. The URL becomes a path Qt can open and
 * the density a whole factor from 1 to 3; LoadPicture then tries the file of that factor and those
 * below it, and marks the image with the factor it found.
 */
#include "qml/internal/ImageSource.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace vy::quick {

namespace {

// A local path Qt's file functions read: a resource (":/...") or a file.
QString LocalPath(const QUrl& url) {
  if (url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0)
    return QLatin1Char(':') + url.path();
  if (url.isLocalFile() || url.scheme().isEmpty()) return url.isLocalFile() ? url.toLocalFile() : url.path();
  return {};
}

// name.png at `factor`: name@2x.png; the path itself at 1.
QString AtDensity(const QString& path, int factor) {
  if (factor == 1) return path;
  const QFileInfo info(path);
  const QString suffix = info.completeSuffix();
  const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
  return base + QStringLiteral("@%1x").arg(factor) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

}  // namespace

QImage LoadPicture(const QUrl& url, qreal density, QString* error) {
  const QString path = LocalPath(url);
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("%1: only qrc: and file: URLs are read").arg(url.toString());
    return {};
  }
  // The 0.01 absorbs rounding in the density: 1.005 still gives 1, while 1.25 gives 2 and 3.5 is
  // held at 3.
  const int wanted = std::clamp(static_cast<int>(std::ceil(density - 0.01)), 1, 3);
  for (int factor = wanted; factor >= 1; --factor) {
    const QString candidate = AtDensity(path, factor);
    // The plain file is not tested for existence, so that a missing one reaches the reader and its
    // error is reported. A denser file that exists but does not decode ends the search with an
    // error too.
    if (factor > 1 && !QFileInfo::exists(candidate)) continue;
    QImageReader reader(candidate);
    QImage image = reader.read();
    if (image.isNull()) {
      if (error) *error = QStringLiteral("%1: %2").arg(candidate, reader.errorString());
      return {};
    }
    image.setDevicePixelRatio(factor);
    return image;
  }
  return {};
}

}  // namespace vy::quick
