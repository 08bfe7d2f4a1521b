/*
 * Puts a vy::RolloverStrip widget behind a QML item: the base FaceItem owns the widget, draws it
 * into the scene and feeds it events, while this class carries its properties and signals across.
 * Apart from the picture URLs, kept in FSources, the state lives in the widget, and the property
 * setters leave it to the widget's own signals to tell QML of a change. strip() is null when the
 * base got no face, so whatever reaches for the widget tests it first.
 */
#include "qml/RolloverStrip.h"

#include <QAccessible>
#include <QQmlInfo>

#include "qml/internal/ImageSource.h"
#include "widgets/RolloverStrip.h"

namespace vy::quick {

QuickRolloverStrip::QuickRolloverStrip(QQuickItem* parent) : FaceItem(parent, MakeFace<vy::RolloverStrip>()) {
  vy::RolloverStrip* s = strip();
  if (!s) return;
  connect(s, &vy::RolloverStrip::clicked, this, &QuickRolloverStrip::clicked);
  connect(s, &vy::RolloverStrip::toggled, this, &QuickRolloverStrip::toggled);
  connect(s, &vy::RolloverStrip::hoveredChanged, this, &QuickRolloverStrip::hoveredChanged);
  // The size hint is taken anew before QML hears of the turn, so a handler already reads the new
  // implicit size.
  connect(s, &vy::RolloverStrip::orientationChanged, this, [this] {
    updateImplicitSize();
    Q_EMIT orientationChanged();
  });
  connect(s, &vy::RolloverStrip::restSizePercentChanged, this, &QuickRolloverStrip::restSizePercentChanged);
  connect(s, &vy::RolloverStrip::zoomStepChanged, this, &QuickRolloverStrip::zoomStepChanged);
  connect(s, &vy::RolloverStrip::zoomIntervalChanged, this, &QuickRolloverStrip::zoomIntervalChanged);
  connect(s, &vy::RolloverStrip::toolTipsChanged, this, &QuickRolloverStrip::toolTipsChanged);
  // The description is built from the tips and the hovered index, so both signals refresh it.
  // Until the component is complete describe() does nothing; FaceItem::componentComplete() then
  // makes the first one.
  connect(s, &vy::RolloverStrip::toolTipsChanged, this, &QuickRolloverStrip::updateDescription);
  connect(s, &vy::RolloverStrip::hoveredChanged, this, &QuickRolloverStrip::updateDescription);
}

QuickRolloverStrip::~QuickRolloverStrip() = default;

void QuickRolloverStrip::updateDescription() {
  // Assistive technologies see a group of buttons named by their tool tips,
  // the one under the pointer as its description.
  if (!strip()) return;
  const QStringList tips = strip()->toolTips();
  const int hovered = strip()->hoveredIndex();
  // With 3 tips, a hovered index of 3 (a button without a tip) or -1 (no button) gives an empty
  // description. describe() leaves alone what the QML file has set itself.
  describe(QAccessible::Grouping, tips.join(QStringLiteral(", ")),
           hovered >= 0 && hovered < tips.size() ? tips.at(hovered) : QString());
}

// The cast holds because the constructor hands the base no other kind of face; a null face stays
// null.
vy::RolloverStrip* QuickRolloverStrip::strip() const { return static_cast<vy::RolloverStrip*>(face()); }

void QuickRolloverStrip::setSources(const QList<QUrl>& urls) { setSourcesOf(0, urls); }
void QuickRolloverStrip::setHoverSources(const QList<QUrl>& urls) { setSourcesOf(1, urls); }
void QuickRolloverStrip::setPressedSources(const QList<QUrl>& urls) { setSourcesOf(2, urls); }

// `kind` indexes FSources: 0 normal, 1 hover, 2 pressed. An equal list returns early and spares
// reading the files again. Loading comes before the signal because `count` is notified by it too.
void QuickRolloverStrip::setSourcesOf(int kind, const QList<QUrl>& urls) {
  if (urls == FSources[kind]) return;
  FSources[kind] = urls;
  loadPictures();
  Q_EMIT picturesChanged();
}

void QuickRolloverStrip::densityChanged() { loadPictures(); }

void QuickRolloverStrip::loadPictures() {
  if (!strip()) return;
  QList<QImage> pictures[3];
  const qreal at = density();
  for (int kind = 0; kind < 3; ++kind)
    for (const QUrl& url : FSources[kind]) {
      QString error;
      const QImage image = LoadPicture(resolved(url), at, &error);
      // One unreadable picture ends the whole load before setPictures(), so the strip keeps the
      // pictures it had, although FSources already holds the new URLs.
      if (image.isNull()) {
        qmlWarning(this) << "RolloverStrip: " << error;
        return;
      }
      pictures[kind] << image;
    }
  // All three lists go over together, even when just one of them changed.
  if (!strip()->setPictures(pictures[0], pictures[1], pictures[2]))
    qmlWarning(this) << "RolloverStrip: every picture must have the size of the first one";
  updateImplicitSize();
  repaint();
}

int QuickRolloverStrip::count() const { return strip() ? strip()->count() : 0; }
Qt::Orientation QuickRolloverStrip::orientation() const { return strip() ? strip()->orientation() : Qt::Horizontal; }
// No signal is emitted here: orientationChanged comes through the connection made in the
// constructor. Without a strip the value is dropped, not remembered.
void QuickRolloverStrip::setOrientation(Qt::Orientation o) {
  if (strip()) strip()->setOrientation(o);
}
int QuickRolloverStrip::restSizePercent() const { return strip() ? strip()->restSizePercent() : 0; }
void QuickRolloverStrip::setRestSizePercent(int percent) {
  if (strip()) strip()->setRestSizePercent(percent);
}
int QuickRolloverStrip::zoomStep() const { return strip() ? strip()->zoomStep() : 0; }
void QuickRolloverStrip::setZoomStep(int points) {
  if (strip()) strip()->setZoomStep(points);
}
int QuickRolloverStrip::zoomInterval() const { return strip() ? strip()->zoomInterval() : 0; }
void QuickRolloverStrip::setZoomInterval(int milliseconds) {
  if (strip()) strip()->setZoomInterval(milliseconds);
}
QStringList QuickRolloverStrip::toolTips() const { return strip() ? strip()->toolTips() : QStringList(); }
void QuickRolloverStrip::setToolTips(const QStringList& tips) {
  if (strip()) strip()->setToolTips(tips);
}
int QuickRolloverStrip::hoveredIndex() const { return strip() ? strip()->hoveredIndex() : 0; }

// Needs no mapping: FaceItem draws the face from the item's origin at the same scale, so the
// strip's coordinates are the item's.
QRectF QuickRolloverStrip::buttonRect(int index) const { return strip() ? strip()->buttonRect(index) : QRectF(); }
bool QuickRolloverStrip::isButtonEnabled(int index) const { return strip() ? strip()->isButtonEnabled(index) : false; }
void QuickRolloverStrip::setButtonEnabled(int index, bool enabled) {
  if (strip()) strip()->setButtonEnabled(index, enabled);
}
void QuickRolloverStrip::setButtonCheckable(int index, bool checkable) {
  if (strip()) strip()->setButtonCheckable(index, checkable);
}
bool QuickRolloverStrip::isButtonChecked(int index) const { return strip() ? strip()->isButtonChecked(index) : false; }
void QuickRolloverStrip::setButtonChecked(int index, bool checked) {
  if (strip()) strip()->setButtonChecked(index, checked);
}

}  // namespace vy::quick
