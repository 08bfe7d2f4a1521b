// A strip of zooming image buttons for Qt Widgets programs.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "Export.h"

class QAction;

namespace vy {

class RolloverStripPrivate;

// A row or column of image buttons. At rest each is drawn reduced to
// restSizePercent of its picture; the one under the pointer grows step by
// step (zoomStep percentage points every zoomInterval milliseconds) to full
// size with its hover picture, while the others shrink back. A pressed
// button shows its pressed picture.
//
// Every picture has the size of the first normal picture at its device
// pixel ratio; a picture of a higher ratio is drawn at its full resolution.
// The hover and pressed lists may be shorter than the normal one: a button
// without a picture there keeps its normal one.
//
// Buttons come from pictures (setPictures) or from icons (setIcons,
// addAction). An icon gives a button its pictures as a QToolButton's icon
// does, at the strip's device pixel ratio (so an icon with @2x files is drawn
// from them on a screen of 200 %): QIcon::Normal at rest, QIcon::Active under
// the pointer, QIcon::Selected in the On state while pressed or checked, and
// QIcon::Disabled while disabled. Pictures without a disabled one are greyed
// as Qt greys icons.
//
// Each button can be disabled (drawn so, not raised under the pointer, no
// clicked(), passed over by the keys) and checkable; a click toggles a
// checkable button, which then shows its pressed picture while checked.
//
// An action set on a button drives it as QToolButton::setDefaultAction
// does: the button is enabled, checkable and checked as the action is, shows
// the action's icon when it has one, takes the action's tool tip and is named
// by its text for assistive technologies; a click triggers it.
//
// The strip takes the focus from the Tab key, never from a click. Left and
// Right (Up and Down in a column), Home and End move a focus mark, shown as
// the hover picture while the keyboard is in use; Space or Enter presses the
// marked button, clicking it on release. Assistive technologies see a group
// of push buttons named by their tool tips, or else by their actions' texts.
//
// The strip draws nothing but its pictures: the parent shows through
// everywhere else.
class VY_WIDGETS_EXPORT RolloverStrip : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY picturesChanged)
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
  Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
  Q_PROPERTY(int restSizePercent READ restSizePercent WRITE setRestSizePercent NOTIFY restSizePercentChanged)
  Q_PROPERTY(int zoomStep READ zoomStep WRITE setZoomStep NOTIFY zoomStepChanged)
  Q_PROPERTY(int zoomInterval READ zoomInterval WRITE setZoomInterval NOTIFY zoomIntervalChanged)
  Q_PROPERTY(QStringList toolTips READ toolTips WRITE setToolTips NOTIFY toolTipsChanged)
  Q_PROPERTY(QSize iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
  Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY hoveredChanged)

public:
  explicit RolloverStrip(QWidget* parent = nullptr);
  ~RolloverStrip() override;

  // One button per normal picture. False (with a warning, keeping the
  // pictures as they were) when a picture is null or of another size than
  // the first normal one. Empty lists remove every button.
  bool setPictures(const QList<QImage>& normal, const QList<QImage>& hover = {}, const QList<QImage>& pressed = {});
  QList<QImage> pictures() const;
  QList<QImage> hoverPictures() const;
  QList<QImage> pressedPictures() const;
  int count() const;

  // One button per icon, replacing every button (and the pictures). Empty
  // icons make buttons that show nothing until an action gives them one.
  void setIcons(const QList<QIcon>& icons);
  QList<QIcon> icons() const;
  // The icon of one button; an index that names no button is ignored.
  QIcon icon(int index) const;
  void setIcon(int index, const QIcon& icon);
  // Appends a button driven by `action` (see setAction) and returns its
  // index; on a strip of pictures the button shows the action's icon.
  int addAction(QAction* action);
  // The size of the buttons made from icons. An invalid size (the default)
  // takes the first icon's smallest available size, else 32 x 32. Buttons
  // made from pictures have the first picture's size.
  QSize iconSize() const;
  void setIconSize(const QSize& size);

  // Per-button state, as QAbstractButton has it for one button; while an
  // action drives the button, the action's state is the button's. Getters
  // give false (enabled: true) for an index that names no button.
  bool isButtonEnabled(int index) const;
  void setButtonEnabled(int index, bool enabled);
  bool isButtonCheckable(int index) const;
  void setButtonCheckable(int index, bool checkable);
  bool isButtonChecked(int index) const;
  void setButtonChecked(int index, bool checked);

  // Buttons side by side (Qt::Horizontal) or one below the other.
  Qt::Orientation orientation() const;
  void setOrientation(Qt::Orientation orientation);
  // Where a zoomed picture lies across the strip: top, vertical centre or
  // bottom in a row; left, horizontal centre or right in a column. Along the
  // strip it is always centred in its button's cell. Qt::AlignCenter by
  // default.
  Qt::Alignment alignment() const;
  void setAlignment(Qt::Alignment alignment);

  // Size of a button at rest, in percent of its picture.
  int restSizePercent() const;
  void setRestSizePercent(int percent);
  // Percentage points of growth per step, kept within 5..50.
  int zoomStep() const;
  void setZoomStep(int points);
  // Milliseconds between steps.
  int zoomInterval() const;
  void setZoomInterval(int milliseconds);

  // Line i is button i's tool tip, shown under the pointer, and its name for
  // assistive technologies. A tool tip is one line: line breaks become
  // spaces.
  QStringList toolTips() const;
  void setToolTips(const QStringList& toolTips);

  // The action that drives button `index` (see above): a click triggers it
  // after clicked(index), or, when it is checkable, before, toggling it.
  // Null for none. The strip does not take ownership; an action that is
  // deleted is forgotten.
  void setAction(int index, QAction* action);
  QAction* action(int index) const;

  // The button under the pointer; -1 for none.
  int hoveredIndex() const;
  // Where button `index` takes the pointer, in the strip's coordinates; an
  // empty rectangle for an index that names no button.
  QRect buttonRect(int index) const;

  // Every button at full size along the strip, the pictures' size across it.
  QSize sizeHint() const override;
  // Every button at rest size.
  QSize minimumSizeHint() const override;

Q_SIGNALS:
  // A button was clicked, with the mouse, the keyboard or by an assistive
  // technology. A disabled button gives none.
  void clicked(int index);
  // A checkable button was checked or unchecked, by a click, the program or
  // its action.
  void toggled(int index, bool checked);
  void iconSizeChanged(const QSize& size);
  // The pointer came onto another button, or off the buttons (-1).
  void hoveredChanged(int index);
  void picturesChanged();
  void orientationChanged(Qt::Orientation orientation);
  void alignmentChanged(Qt::Alignment alignment);
  void restSizePercentChanged(int percent);
  void zoomStepChanged(int points);
  void zoomIntervalChanged(int milliseconds);
  void toolTipsChanged();

protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

private:
  friend class RolloverStripPrivate;
  std::unique_ptr<RolloverStripPrivate> d;
};

}  // namespace vy
