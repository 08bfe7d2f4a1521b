// The zooming button strip as a QML item: `RolloverStrip` of the module Vy.
#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "qml/internal/FaceItem.h"

namespace vy {
class RolloverStrip;
}

namespace vy::quick {

// A row or column of image buttons that grow under the pointer (see
// vy::RolloverStrip, which it drives: the same pixels, animation, pointer
// handling and keys). Pictures are URLs resolved against the QML file (qrc:,
// file: or relative), each with its @2x and @3x files picked for the
// density. Its implicit size is the widget's size hint: every button at full
// size.
class QuickRolloverStrip : public vy::quick::FaceItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(RolloverStrip)
  Q_PROPERTY(QList<QUrl> sources READ sources WRITE setSources NOTIFY picturesChanged)
  Q_PROPERTY(QList<QUrl> hoverSources READ hoverSources WRITE setHoverSources NOTIFY picturesChanged)
  Q_PROPERTY(QList<QUrl> pressedSources READ pressedSources WRITE setPressedSources NOTIFY picturesChanged)
  Q_PROPERTY(int count READ count NOTIFY picturesChanged)
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
  Q_PROPERTY(int restSizePercent READ restSizePercent WRITE setRestSizePercent NOTIFY restSizePercentChanged)
  Q_PROPERTY(int zoomStep READ zoomStep WRITE setZoomStep NOTIFY zoomStepChanged)
  Q_PROPERTY(int zoomInterval READ zoomInterval WRITE setZoomInterval NOTIFY zoomIntervalChanged)
  Q_PROPERTY(QStringList toolTips READ toolTips WRITE setToolTips NOTIFY toolTipsChanged)
  Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY hoveredChanged)

public:
  explicit QuickRolloverStrip(QQuickItem* parent = nullptr);
  ~QuickRolloverStrip() override;

  QList<QUrl> sources() const { return FSources[0]; }
  void setSources(const QList<QUrl>& urls);
  QList<QUrl> hoverSources() const { return FSources[1]; }
  void setHoverSources(const QList<QUrl>& urls);
  QList<QUrl> pressedSources() const { return FSources[2]; }
  void setPressedSources(const QList<QUrl>& urls);
  int count() const;
  Qt::Orientation orientation() const;
  void setOrientation(Qt::Orientation orientation);
  int restSizePercent() const;
  void setRestSizePercent(int percent);
  int zoomStep() const;
  void setZoomStep(int points);
  int zoomInterval() const;
  void setZoomInterval(int milliseconds);
  QStringList toolTips() const;
  void setToolTips(const QStringList& tips);
  int hoveredIndex() const;

  // Where button `index` takes the pointer, in the item's coordinates;
  // empty for an index that names no button.
  Q_INVOKABLE QRectF buttonRect(int index) const;
  Q_INVOKABLE bool isButtonEnabled(int index) const;
  Q_INVOKABLE void setButtonEnabled(int index, bool enabled);
  Q_INVOKABLE void setButtonCheckable(int index, bool checkable);
  Q_INVOKABLE bool isButtonChecked(int index) const;
  Q_INVOKABLE void setButtonChecked(int index, bool checked);

Q_SIGNALS:
  // A button was clicked, with the pointer, the keyboard or by an assistive
  // technology.
  void clicked(int index);
  void toggled(int index, bool checked);
  // The pointer came onto another button, or off the buttons (-1).
  void hoveredChanged(int index);
  void picturesChanged();
  void orientationChanged();
  void restSizePercentChanged();
  void zoomStepChanged();
  void zoomIntervalChanged();
  void toolTipsChanged();

protected:
  void densityChanged() override;
  void updateDescription() override;

private:
  vy::RolloverStrip* strip() const;
  void setSourcesOf(int kind, const QList<QUrl>& urls);
  // Reads every picture for the density and hands them to the strip.
  void loadPictures();

  QList<QUrl> FSources[3];  // normal, hover, pressed
};

}  // namespace vy::quick
