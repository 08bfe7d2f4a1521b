// What a loaded skin holds, shared by the loader and the layer's view of it.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include "skins/Skin.h"

namespace vy {

namespace skins {

struct PictureData {
  QString file;
  QMap<int, QImage> images;  // by density; 1 is always there
  QMap<int, QByteArray> bytes;
};

struct FontSpec {
  QString family = QStringLiteral("Tahoma");
  int size = 12;
  bool bold = false;
  bool italic = false;
  QColor color = Qt::black;
  QFont font() const {
    QFont f(family);
    f.setPixelSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
  }
};

struct TabStripData {
  QString pieces;
  int pieceWidth = 0;
  FontSpec selected;
  FontSpec unselected;
  int textIndent = 0;
  int textTop = 0;
  int spacing = 0;
};

struct ButtonStripData {
  QString normal, hover, pressed;
  int buttonWidth = 0;
  int restSize = 100;
  int zoomStep = 20;
  int zoomInterval = 20;
  QStringList toolTips;
};

struct WindowData {
  QString picture;
  qreal opacity = 1;
  QSize minSize;
  QSize maxSize;
  bool movable = true;
  int sizeZone = 0;
};

inline int densityFor(const QList<int>& available, qreal scale) {
  if (scale <= 1) return 1;
  int best = 1;
  for (int density : {2, 3}) {
    if (!available.contains(density)) continue;
    best = density;
    if (density >= scale) break;
  }
  return best;
}

inline QString densityName(const QString& file, int density) {
  const int slash = file.lastIndexOf(u'/');
  int dot = file.lastIndexOf(u'.');
  if (dot < 0 || dot < slash) dot = file.size();
  return file.left(dot) + QStringLiteral("@%1x").arg(density) + file.mid(dot);
}

}  // namespace skins

using skins::PictureData;

struct SkinData {
  QString path;
  QString name;
  QList<SkinProblem> problems;
  QMap<QString, PictureData> files;  // by file name in the skin
  QMap<QString, QString> pictures;   // picture name -> file
  QMap<QString, skins::TabStripData> tabStrips;
  QMap<QString, skins::ButtonStripData> buttonStrips;
  QMap<QString, skins::WindowData> windows;
  QList<QByteArray> fonts;

  // The densities every one of `files` has.
  QList<int> commonDensities(const QStringList& names) const {
    QList<int> out{1, 2, 3};
    for (const QString& n : names) {
      if (n.isEmpty()) continue;
      const auto it = files.constFind(n);
      if (it == files.constEnd()) return {1};
      out.removeIf([&](int d) { return !it->images.contains(d); });
    }
    return out;
  }
  // The file behind `file` at `density`, as read from the skin.
  SkinPictureFile fileAt(const QString& file, int density) const {
    return SkinPictureFile{density == 1 ? file : skins::densityName(file, density),
                           files.value(file).bytes.value(density), density};
  }
  QImage image(const QString& file, int density) const {
    QImage img = files.value(file).images.value(density);
    img.setDevicePixelRatio(density);
    return img;
  }
};

}  // namespace vy
