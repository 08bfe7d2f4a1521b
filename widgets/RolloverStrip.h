// A strip of zooming image buttons for Qt Widgets programs.
#pragma once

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

  // An action that a click on button `index` triggers, after clicked(index);
  // null for none. The strip does not take ownership; an action that is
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
  // technology.
  void clicked(int index);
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

private:
  friend class RolloverStripPrivate;
  std::unique_ptr<RolloverStripPrivate> d;
};

}  // namespace vy
