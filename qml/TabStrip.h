// The tab strip as a QML item: `TabStrip` of the module Vy.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "qml/internal/FaceItem.h"

namespace vy {
class TabStrip;
}

namespace vy::quick {

// A row of equally wide tabs drawn from a skin of image pieces (see
// vy::TabStrip, which it drives: the same pixels, pointer handling and keys).
// Its implicit size is the widget's size hint: as high as the skin, as wide
// as the tabs need for their captions.
class QuickTabStrip : public vy::quick::FaceItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(TabStrip)
  Q_PROPERTY(QStringList tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
  Q_PROPERTY(int count READ count NOTIFY tabsChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
  // The skin's image, resolved against the QML file (qrc:, file: or
  // relative), with its @2x and @3x files picked for the density; and the
  // width of one of its pieces.
  Q_PROPERTY(QUrl skinSource READ skinSource WRITE setSkinSource NOTIFY skinChanged)
  Q_PROPERTY(int skinPieceWidth READ skinPieceWidth WRITE setSkinPieceWidth NOTIFY skinChanged)
  Q_PROPERTY(QFont selectedFont READ selectedFont WRITE setSelectedFont NOTIFY selectedFontChanged)
  Q_PROPERTY(QFont unselectedFont READ unselectedFont WRITE setUnselectedFont NOTIFY unselectedFontChanged)
  Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor NOTIFY selectedColorChanged)
  Q_PROPERTY(QColor unselectedColor READ unselectedColor WRITE setUnselectedColor NOTIFY unselectedColorChanged)
  Q_PROPERTY(int textIndent READ textIndent WRITE setTextIndent NOTIFY textIndentChanged)
  Q_PROPERTY(int textTop READ textTop WRITE setTextTop NOTIFY textTopChanged)
  Q_PROPERTY(int tabSpacing READ tabSpacing WRITE setTabSpacing NOTIFY tabSpacingChanged)

public:
  explicit QuickTabStrip(QQuickItem* parent = nullptr);
  ~QuickTabStrip() override;

  QStringList tabs() const;
  void setTabs(const QStringList& tabs);
  int count() const;
  int currentIndex() const;
  void setCurrentIndex(int index);
  QUrl skinSource() const { return FSkinSource; }
  void setSkinSource(const QUrl& source);
  int skinPieceWidth() const { return FPieceWidth; }
  void setSkinPieceWidth(int pixels);
  QFont selectedFont() const;
  void setSelectedFont(const QFont& font);
  QFont unselectedFont() const;
  void setUnselectedFont(const QFont& font);
  QColor selectedColor() const;
  void setSelectedColor(const QColor& color);
  QColor unselectedColor() const;
  void setUnselectedColor(const QColor& color);
  int textIndent() const;
  void setTextIndent(int pixels);
  int textTop() const;
  void setTextTop(int pixels);
  int tabSpacing() const;
  void setTabSpacing(int pixels);

  // Where tab `index` takes the pointer, in the item's coordinates; empty
  // for an index that names no tab.
  Q_INVOKABLE QRectF tabRect(int index) const;
  Q_INVOKABLE bool isTabEnabled(int index) const;
  Q_INVOKABLE void setTabEnabled(int index, bool enabled);

Q_SIGNALS:
  void tabsChanged();
  // Once per change of the current index: a click, a key, the setter, a
  // change of the tabs.
  void currentChanged(int index);
  // A press on tab `index` (-1: on no tab), before the selection follows.
  void clicked(int index);
  void doubleClicked(int index);
  void skinChanged();
  void selectedFontChanged();
  void unselectedFontChanged();
  void selectedColorChanged();
  void unselectedColorChanged();
  void textIndentChanged();
  void textTopChanged();
  void tabSpacingChanged();

protected:
  void densityChanged() override;
  void updateDescription() override;

private:
  vy::TabStrip* strip() const;
  // Cuts the skin once both its image and its piece width are known.
  void loadSkin();

  QUrl FSkinSource;
  int FPieceWidth = 0;
};

}  // namespace vy::quick
