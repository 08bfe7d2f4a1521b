// A skinned tab strip for Qt Widgets programs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "Export.h"

namespace vy {

class TabStripPrivate;

// A row of equally wide tabs drawn from a skin of image pieces, with
// anti-aliased captions that are shortened with ".." when they do not fit,
// and the tab under the pointer marked. It is used as a QTabBar is: tabs are
// added, inserted, removed and moved by index, each with its text, data,
// tool tip and enabled state.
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
//
// Fonts and colours of the captions, what wins over what:
//   1. a per-state font or colour the program set (setSelectedFont,
//      setUnselectedColor, ...; a reset gives it up again);
//   2. else the strip's own font (QWidget::setFont, a parent's font, a style
//      sheet's `font`) for both states, and its palette's text colour
//      (QWidget::setPalette, a parent's palette, a style sheet's `color`);
//   3. else the library's default look: Tahoma, which the library brings.
// A family that is not installed falls back as Qt's font matching chooses, so
// a caption is always drawn. A disabled tab (or every tab of a disabled strip)
// is drawn in the palette's disabled text colour, never marked under the
// pointer.
//
// A disabled tab (setTabEnabled) is passed over by the keys and not selected
// by a click; setCurrentIndex still selects it, as QTabBar's does.
class VY_WIDGETS_EXPORT TabStrip : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QStringList tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
  Q_PROPERTY(int count READ count NOTIFY tabsChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentChanged)
  Q_PROPERTY(int skinPieceWidth READ skinPieceWidth WRITE setSkinPieceWidth NOTIFY skinChanged)
  Q_PROPERTY(QString skinSource READ skinSource WRITE setSkinSource NOTIFY skinChanged)
  Q_PROPERTY(QImage skin READ skin NOTIFY skinChanged DESIGNABLE false)
  Q_PROPERTY(QFont selectedFont READ selectedFont WRITE setSelectedFont RESET resetSelectedFont NOTIFY
                 selectedFontChanged)
  Q_PROPERTY(QFont unselectedFont READ unselectedFont WRITE setUnselectedFont RESET resetUnselectedFont NOTIFY
                 unselectedFontChanged)
  Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor RESET resetSelectedColor NOTIFY
                 selectedColorChanged)
  Q_PROPERTY(QColor unselectedColor READ unselectedColor WRITE setUnselectedColor RESET resetUnselectedColor NOTIFY
                 unselectedColorChanged)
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
  // Inserts a tab before `index` and returns its index; an index out of
  // range appends. The current tab stays current (its index moves with it);
  // into an empty strip the new tab becomes current.
  int insertTab(int index, const QString& text);
  // Removes tab `index`; an index that names no tab is ignored. When the
  // current tab goes, the one that takes its place (else the last) becomes
  // current, or the nearest enabled one beyond it.
  void removeTab(int index);
  // Moves tab `from` to `to` (both naming tabs) with its state; the current
  // tab stays current. tabMoved() tells of it.
  void moveTab(int from, int to);
  int count() const;

  // Per-tab values, kept with their tab when tabs are inserted, removed or
  // moved. Getters give an empty value (tabs: enabled) for an index that
  // names no tab; setters ignore it.
  QString tabText(int index) const;
  void setTabText(int index, const QString& text);
  QVariant tabData(int index) const;
  void setTabData(int index, const QVariant& data);
  // Shown while the pointer is over the tab.
  QString tabToolTip(int index) const;
  void setTabToolTip(int index, const QString& tip);
  // Disabling the current tab makes the next enabled tab current, else the
  // nearest enabled one before it; with none it stays current.
  bool isTabEnabled(int index) const;
  void setTabEnabled(int index, bool enabled);

  // The selected tab; -1 while there are no tabs.
  int currentIndex() const;

  // Sets the skin; false (with a warning, keeping the skin as it was) unless
  // the image's width holds exactly 6 or 12 pieces of pieceWidth pixels at
  // its device pixel ratio. A null image removes the skin.
  bool setSkin(const QImage& pieces, int pieceWidth);
  QImage skin() const;
  int skinPieceWidth() const;
  // The skin as properties, for Designer, style sheets
  // (`qproperty-skinSource: ":/skins/tabs.png"`) and .ui files: the image
  // read from a file or resource, and the piece width. Either may come first;
  // the skin is cut once both are known, with the warnings of setSkin. An
  // empty source removes the skin.
  QString skinSource() const;
  void setSkinSource(const QString& fileName);
  void setSkinPieceWidth(int pieceWidth);

  // The fonts and colours the captions are drawn with (see above for which
  // wins). A setter makes its value win over the strip's font and palette;
  // the reset gives that up.
  QFont selectedFont() const;
  void setSelectedFont(const QFont& font);
  void resetSelectedFont();
  QFont unselectedFont() const;
  void setUnselectedFont(const QFont& font);
  void resetUnselectedFont();
  QColor selectedColor() const;
  void setSelectedColor(const QColor& color);
  void resetSelectedColor();
  QColor unselectedColor() const;
  void setUnselectedColor(const QColor& color);
  void resetUnselectedColor();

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
  // Once per change of the current index, from a click, a key, the setter or
  // a change of the tabs, and when the current tab is removed; the new index
  // (-1 when no tab is left).
  void currentChanged(int index);
  // A press of a mouse button on tab `index` (-1: on no tab), disabled tabs
  // included, before the selection follows it.
  void tabBarClicked(int index);
  // The second press of a double click on tab `index` (-1: on no tab).
  void tabBarDoubleClicked(int index);
  void tabMoved(int from, int to);
  // The tabs or their texts changed.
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
