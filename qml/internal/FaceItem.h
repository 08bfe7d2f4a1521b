// What the QML items share: a widget face of the library, held off the
// screen, drawn into the item and fed the item's pointer, hover and key
// events. The face owns the control; the item adds no painting, hit testing,
// animation or keyboard handling of its own, so the QML items and the
// widgets show the same pixels and behave the same. Not installed.
#pragma once

#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QWidget;

namespace vy::quick {

Q_DECLARE_LOGGING_CATEGORY(lcQuick)

class FaceItem : public QQuickItem {
  Q_OBJECT
  // Known to QML tools as the items' base, not made from QML.
  QML_ANONYMOUS

public:
  ~FaceItem() override;

protected:
  // `face` is the widget the item shows; the item owns it from here on.
  // Null where the program has no application object with widgets: the
  // item then shows nothing and does nothing.
  FaceItem(QQuickItem* parent, QWidget* face);
  // A new face of type W; null, with an error on the console, without an
  // application object with widgets (QApplication), which widgets need.
  template <class W>
  static QWidget* MakeFace() {
    return WidgetsAvailable() ? new W : nullptr;
  }
  static bool WidgetsAvailable();
  QWidget* face() const { return FFace.get(); }
  // The face changed: drawn anew at the next polish.
  void repaint();
  // The face's size hint became the item's implicit size anew.
  void updateImplicitSize();
  // The density the item is shown at (its window's, else the screen's).
  qreal density() const;
  // Called when the density changed; pictures from URLs are loaded anew.
  virtual void densityChanged() {}
  // Tells assistive technologies, through QML's Accessible, what the item
  // is: `role` (a QAccessible::Role), `name` and `description`, as
  // `Accessible.role: ...` does in QML. A value the QML file set itself is
  // left as it is.
  void describe(int role, const QString& name, const QString& description = {});
  // Describes the item anew (describe); called once the item is complete,
  // and by the item whenever what it tells changed.
  virtual void updateDescription() {}
  void componentComplete() override;
  // `url` resolved against the QML file that set it.
  QUrl resolved(const QUrl& url) const;

  // The face is drawn on the GUI thread while the item polishes, and shown
  // as an image node, pixel for pixel at the item's density.
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  // Hands `event` to the face's window, which finds the control under the
  // point, grabs and tells of enter and leave as for a widget on the screen.
  bool forward(QEvent* event);
  // A key press or release for the face; Tab and Backtab are the scene's.
  void forwardKey(QKeyEvent* event);
  void forwardPointer(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers);
  void watch(QObject* object);
  void followDensity();

  // Draws the face into FPicture; whether it differs from the last picture.
  bool drawFace();

  std::unique_ptr<QWidget> FFace;
  QTimer FSettle;   // draws the face while it may still be changing
  int FStill = 0;   // draws in a row that changed nothing
  QImage FPicture;  // the face as last drawn
  QVariantMap FDescribed;  // what describe() set last, by property
  bool FPictureNew = false;  // not yet in the node
  qreal FDensity = 0;
  Qt::MouseButtons FHeld;   // buttons the face was told are down
};

}  // namespace vy::quick
