// A skinned tab strip for Qt Widgets programs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "Export.h"

namespace vy {

class TabStripPrivate;

// A row of equally wide tabs drawn from a skin of image pieces, with
// anti-aliased captions that are shortened with ".." when they do not fit,
// and the tab under the pointer marked.
//
// The skin is one image of pieces side by side, each pieceWidth pixels wide
// and as high as the image, in groups of three (left end, middle stretched
// to the tab's width, right end): selected, not selected, and optionally
// selected under the pointer and not selected under the pointer. An image of
// a higher device pixel ratio is drawn at its full resolution.
//
// The strip takes the focus from the Tab key, never from a click. Left and
// Right select the neighbouring tab, Home and End the first and the last (no
// wrapping at the ends); a dotted frame marks the selected caption while the
// keyboard is in use. Assistive technologies see a page tab list of page tabs
// named by their captions.
//
// The strip draws nothing but its skin and captions: the parent shows through
// everywhere else.
class VY_WIDGETS_EXPORT TabStrip : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QStringList tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
  Q_PROPERTY(int count READ count NOTIFY tabsChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
  Q_PROPERTY(QImage skin READ skin NOTIFY skinChanged)
  Q_PROPERTY(int skinPieceWidth READ skinPieceWidth NOTIFY skinChanged)
  Q_PROPERTY(QFont selectedFont READ selectedFont WRITE setSelectedFont NOTIFY selectedFontChanged)
  Q_PROPERTY(QFont unselectedFont READ unselectedFont WRITE setUnselectedFont NOTIFY unselectedFontChanged)
  Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor NOTIFY selectedColorChanged)
  Q_PROPERTY(QColor unselectedColor READ unselectedColor WRITE setUnselectedColor NOTIFY unselectedColorChanged)
  Q_PROPERTY(int textIndent READ textIndent WRITE setTextIndent NOTIFY textIndentChanged)
  Q_PROPERTY(int textTop READ textTop WRITE setTextTop NOTIFY textTopChanged)
  Q_PROPERTY(int tabSpacing READ tabSpacing WRITE setTabSpacing NOTIFY tabSpacingChanged)

public:
  explicit TabStrip(QWidget* parent = nullptr);
  ~TabStrip() override;

  // The captions, one tab each. A caption is one line: line breaks in it
  // become spaces. The current tab stays where it is when it still exists,
  // else the last tab becomes current.
  QStringList tabs() const;
  void setTabs(const QStringList& tabs);
  // Appends a tab and returns its index. The first tab becomes current.
  int addTab(const QString& text);
  int count() const;

  // The selected tab; -1 while there are no tabs.
  int currentIndex() const;

  // Sets the skin; false (with a warning, keeping the skin as it was) unless
  // the image's width holds exactly 6 or 12 pieces of pieceWidth pixels at
  // its device pixel ratio. A null image removes the skin.
  bool setSkin(const QImage& pieces, int pieceWidth);
  QImage skin() const;
  int skinPieceWidth() const;

  QFont selectedFont() const;
  void setSelectedFont(const QFont& font);
  QFont unselectedFont() const;
  void setUnselectedFont(const QFont& font);
  QColor selectedColor() const;
  void setSelectedColor(const QColor& color);
  QColor unselectedColor() const;
  void setUnselectedColor(const QColor& color);

  // Distance from a tab's left edge to its caption.
  int textIndent() const;
  void setTextIndent(int pixels);
  // Distance from the strip's top edge to the top of the captions.
  int textTop() const;
  void setTextTop(int pixels);
  // Gap left free after each tab but the last.
  int tabSpacing() const;
  void setTabSpacing(int pixels);

  // Where tab `index` takes the pointer, in the strip's coordinates; an
  // empty rectangle for an index that names no tab.
  QRect tabRect(int index) const;

  // As high as the skin (or the captions without one), as wide as the tabs
  // need to show every caption whole.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  // Selects tab `index`; an index that names no tab is ignored.
  void setCurrentIndex(int index);

Q_SIGNALS:
  // Once per change of the selected tab, from a click, a key, the setter or
  // a change of the tabs; the new index (-1 when no tab is left).
  void currentChanged(int index);
  void tabsChanged();
  void skinChanged();
  void selectedFontChanged(const QFont& font);
  void unselectedFontChanged(const QFont& font);
  void selectedColorChanged(const QColor& color);
  void unselectedColorChanged(const QColor& color);
  void textIndentChanged(int pixels);
  void textTopChanged(int pixels);
  void tabSpacingChanged(int pixels);

protected:
  void changeEvent(QEvent* event) override;

private:
  friend class TabStripPrivate;
  std::unique_ptr<TabStripPrivate> d;
};

}  // namespace vy
