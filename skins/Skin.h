// Skins loaded from files: a folder (or an archive of one) holding a manifest,
// skin.json, and the pictures and fonts it names. docs/skin-format.md
// describes the format.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "Export.h"

namespace vy {

class TabStrip;
class RolloverStrip;
class LayeredWindow;
struct SkinData;

// One thing wrong with a skin: the file inside the skin it is in (the skin's
// own path for the skin as a whole), where in that file (a key path such as
// "tabStrips.pages.pieceWidth", an offset, or empty), and what was expected.
struct VY_SKINS_EXPORT SkinProblem {
  QString file;
  QString where;
  QString message;
  // "file: where: message", leaving out what is empty.
  QString toString() const;
};

// What a tab strip takes from a skin, at one density.
struct VY_SKINS_EXPORT TabStripLook {
  QImage pieces;  // of the chosen density, with that device pixel ratio
  int pieceWidth = 0;
  QFont selectedFont;
  QFont unselectedFont;
  QColor selectedColor;
  QColor unselectedColor;
  int textIndent = 0;
  int textTop = 0;
  int tabSpacing = 0;
};

// What a button strip takes from a skin, at one density.
struct VY_SKINS_EXPORT ButtonStripLook {
  QList<QImage> normal;
  QList<QImage> hover;
  QList<QImage> pressed;
  int restSizePercent = 100;
  int zoomStep = 20;
  int zoomInterval = 20;
  QStringList toolTips;
};

// What a layered window takes from a skin, at one density.
struct VY_SKINS_EXPORT WindowLook {
  QImage picture;  // null where the skin gives none: the program paints it
  qreal opacity = 1;
  QSize minimumSize;
  QSize maximumSize;  // invalid where the skin sets no limit
  bool movable = true;
  int sizeZone = 0;
};

// The file a picture is read from at one density, for programs that decode
// pictures themselves.
struct VY_SKINS_EXPORT SkinPictureFile {
  QString file;      // inside the skin, e.g. "tabs@2x.png"
  QByteArray bytes;  // checked to decode, within the size limits
  int density = 1;   // 1, 2 or 3
};

// A loaded skin: every element it describes, checked and decoded, or the
// problems that kept it from loading. A skin is a value, cheap to copy; a
// skin that did not load holds no element, and applying it changes nothing.
class VY_SKINS_EXPORT Skin {
public:
  // The newest manifest format this loader reads.
  static constexpr int kFormat = 1;

  // An empty skin: valid, without elements.
  Skin();
  ~Skin();
  Skin(const Skin&);
  Skin& operator=(const Skin&);

  // Loads the skin at `path`: a folder holding skin.json (also one in the
  // program's resources, ":/..."), or a .zip, .tar or .tar.gz archive of
  // such a folder. Reads nothing outside the skin and writes nothing.
  static Skin load(const QString& path);

  // True when the skin loaded without a problem.
  bool isValid() const;
  // Every problem found, in the order of the files; empty for a valid skin.
  QList<SkinProblem> problems() const;
  // Where the skin was loaded from, and its manifest's "name".
  QString path() const;
  QString name() const;

  QStringList tabStripNames() const;
  QStringList buttonStripNames() const;
  QStringList windowNames() const;
  QStringList pictureNames() const;

  // The elements at the density that suits `scale` device pixels per pixel:
  // the smallest the skin has at or above it, else its largest. Empty when
  // the skin has no element of that name.
  std::optional<TabStripLook> tabStrip(const QString& name, qreal scale = 1) const;
  std::optional<ButtonStripLook> buttonStrip(const QString& name, qreal scale = 1) const;
  std::optional<WindowLook> window(const QString& name, qreal scale = 1) const;
  QImage picture(const QString& name, qreal scale = 1) const;
  std::optional<SkinPictureFile> pictureFile(const QString& name, qreal scale = 1) const;

  // Hands the element `name` to a widget through its public setters, at the
  // widget's device pixel ratio, registering the skin's fonts first. False
  // (changing nothing) for a skin that did not load or has no such element.
  bool apply(TabStrip* strip, const QString& name) const;
  bool apply(RolloverStrip* strip, const QString& name) const;
  bool apply(LayeredWindow* window, const QString& name) const;

  // Makes the fonts the skin ships known to the application, once per font.
  // The families a skin names are usable after this; apply() calls it.
  void registerFonts() const;

private:
  friend class TSkin;  // reads the files behind the pictures
  std::shared_ptr<const SkinData> d;
};

}  // namespace vy
