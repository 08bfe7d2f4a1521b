// What a loaded skin holds, shared by the loader and the layer's view of it.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include "skins/Skin.h"

namespace vy {

namespace skins {

Q_DECLARE_LOGGING_CATEGORY(lcSkins)

struct PictureData {
  QString file;
  // By density, as decoded: 1 always; the others at load, or at their first
  // use where the skin is built into the program.
  mutable QMap<int, QImage> images;
  QMap<int, QByteArray> bytes;  // by density, every one the skin has
};

// A picture decoded from `bytes` at its first use, premultiplied; where that
// fails (said once on the console), `fallback` scaled by `density`.
QImage DecodeLater(const QByteArray& bytes, const QString& name, const QImage& fallback, int density);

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
      out.removeIf([&](int d) { return !it->bytes.contains(d); });
    }
    return out;
  }
  // The file behind `file` at `density`, as read from the skin.
  SkinPictureFile fileAt(const QString& file, int density) const {
    return SkinPictureFile{density == 1 ? file : skins::densityName(file, density),
                           files.value(file).bytes.value(density), density};
  }
  QImage image(const QString& file, int density) const {
    const auto it = files.constFind(file);
    if (it == files.constEnd()) return {};
    if (!it->images.contains(density) && it->bytes.contains(density))
      it->images.insert(density, skins::DecodeLater(it->bytes.value(density), skins::densityName(file, density),
                                                    it->images.value(1), density));
    QImage img = it->images.value(density);
    img.setDevicePixelRatio(density);
    return img;
  }
};

}  // namespace vy
