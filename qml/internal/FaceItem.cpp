#include "qml/internal/FaceItem.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace vy::quick {

Q_LOGGING_CATEGORY(lcQuick, "vy.quick")

bool FaceItem::WidgetsAvailable() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  qCCritical(lcQuick, "Vy's TabStrip and RolloverStrip need a QApplication (with widgets), not a "
                      "QGuiApplication: they show nothing");
  return false;
}

FaceItem::FaceItem(QQuickItem* parent, QWidget* face) : QQuickItem(parent), FFace(face) {
  if (!FFace) return;
  setFlag(ItemHasContents);
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);
  setActiveFocusOnTab(true);
  // The face is a window of its own that is never shown on the screen: it
  // stands where the item is, draws into it and takes its events. Shown to
  // the toolkit, its controls repaint and animate as on the screen.
  FFace->setAttribute(Qt::WA_DontShowOnScreen);
  // Nor does it keep the program running once its windows are closed.
  FFace->setWindowFlag(Qt::Tool);
  FFace->setAttribute(Qt::WA_QuitOnClose, false);
  FFace->setFocusPolicy(Qt::StrongFocus);
  watch(FFace.get());
  FFace->show();
  FFace->setFocus(Qt::OtherFocusReason);
  updateImplicitSize();
}

FaceItem::~FaceItem() {
  // The face's controls may still tell of repaints while they go.
  FRendering = true;
  FFace.reset();
}

void FaceItem::watch(QObject* object) {
  object->installEventFilter(this);
  for (QObject* child : object->children())
    if (child->isWidgetType()) watch(child);
}

void FaceItem::updateImplicitSize() {
  if (!FFace) return;
  const QSize hint = FFace->sizeHint();
  if (hint.isValid()) setImplicitSize(hint.width(), hint.height());
}

qreal FaceItem::density() const {
  if (const QQuickWindow* w = window()) return w->effectiveDevicePixelRatio();
  return qApp ? qApp->devicePixelRatio() : 1;
}

QUrl FaceItem::resolved(const QUrl& url) const {
  if (const QQmlContext* context = qmlContext(this)) return context->resolvedUrl(url);
  return url;
}

void FaceItem::followDensity() {
  if (!FFace) return;
  // The face stands on the item's screen: its controls pick pictures and
  // compose at that density.
  if (const QQuickWindow* w = window(); w && w->screen() && FFace->windowHandle() &&
                                        FFace->windowHandle()->screen() != w->screen())
    FFace->windowHandle()->setScreen(w->screen());
  const qreal now = density();
  if (now == FDensity) return;
  FDensity = now;
  densityChanged();
  repaint();
}

void FaceItem::repaint() {
  polish();
  update();
}

void FaceItem::updatePolish() {
  if (!FFace) return;
  const qreal scale = density();
  const QSize device(static_cast<int>(std::ceil(width() * scale - 1e-9)),
                     static_cast<int>(std::ceil(height() * scale - 1e-9)));
  if (device.isEmpty()) {
    FPicture = QImage();
  } else {
    if (FPicture.size() != device || FPicture.devicePixelRatio() != scale) {
      FPicture = QImage(device, QImage::Format_ARGB32_Premultiplied);
      FPicture.setDevicePixelRatio(scale);
    }
    FPicture.fill(Qt::transparent);
    FRendering = true;
    FFace->render(&FPicture, QPoint(), QRegion(), QWidget::DrawChildren);
    FRendering = false;
  }
  FPictureNew = true;
}

QSGNode* FaceItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (FPicture.isNull() || !window()) {
    delete node;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Nearest);
  }
  if (FPictureNew || !node->texture()) {
    FPictureNew = false;
    node->setTexture(window()->createTextureFromImage(FPicture, QQuickWindow::TextureHasAlphaChannel));
  }
  node->setRect(QRectF(QPointF(0, 0), FPicture.deviceIndependentSize()));
  return node;
}

void FaceItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (!FFace) return;
  const QSize size(static_cast<int>(std::ceil(newGeometry.width())), static_cast<int>(std::ceil(newGeometry.height())));
  if (FFace->size() != size) FFace->resize(size);
  repaint();
}

void FaceItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange && value.window)
    connect(value.window, &QWindow::screenChanged, this, &FaceItem::followDensity, Qt::UniqueConnection);
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) followDensity();
  if (change == ItemEnabledHasChanged && FFace) FFace->setEnabled(isEnabled());
}

bool FaceItem::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::Paint:
      // On the screen the face is the item: a paint asked for is a frame of
      // the item; the face paints when the item draws it.
      if (FRendering) return false;
      repaint();
      return true;
    case QEvent::ChildAdded:
      if (QObject* child = static_cast<QChildEvent*>(e)->child(); child && child->isWidgetType()) watch(child);
      break;
    case QEvent::LayoutRequest:
      if (watched == FFace.get()) updateImplicitSize();
      break;
    default:
      break;
  }
  return QQuickItem::eventFilter(watched, e);
}

bool FaceItem::forward(QEvent* e) {
  QWindow* w = FFace ? FFace->windowHandle() : nullptr;
  if (!w) return false;
  e->setAccepted(false);
  QCoreApplication::sendEvent(w, e);
  return e->isAccepted();
}

void FaceItem::forwardPointer(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers) {
  QMouseEvent e(type, at, at, mapToGlobal(at), button, buttons, modifiers);
  forward(&e);
}

void FaceItem::mousePressEvent(QMouseEvent* e) {
  FHeld = e->buttons();
  QMouseEvent m(QEvent::MouseButtonPress, e->position(), e->position(), e->globalPosition(), e->button(),
                e->buttons(), e->modifiers());
  // The item takes the press where the face's control does; elsewhere it
  // goes to what lies beneath, as for the widgets.
  e->setAccepted(forward(&m));
}

void FaceItem::mouseMoveEvent(QMouseEvent* e) {
  forwardPointer(QEvent::MouseMove, e->position(), Qt::NoButton, e->buttons(), e->modifiers());
}

void FaceItem::mouseReleaseEvent(QMouseEvent* e) {
  FHeld = e->buttons();
  forwardPointer(QEvent::MouseButtonRelease, e->position(), e->button(), e->buttons(), e->modifiers());
}

void FaceItem::mouseDoubleClickEvent(QMouseEvent* e) {
  QMouseEvent m(QEvent::MouseButtonDblClick, e->position(), e->position(), e->globalPosition(), e->button(),
                e->buttons(), e->modifiers());
  e->setAccepted(forward(&m));
}

void FaceItem::mouseUngrabEvent() {
  // Another item took the pointer while a button was down: the face hears of
  // the release away from its controls, which clicks nothing.
  const QPointF away(-1, -1);
  for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    if (FHeld & b) {
      FHeld &= ~b;
      forwardPointer(QEvent::MouseButtonRelease, away, b, FHeld, Qt::NoModifier);
    }
}

void FaceItem::hoverEnterEvent(QHoverEvent* e) {
  forwardPointer(QEvent::MouseMove, e->position(), Qt::NoButton, Qt::NoButton, e->modifiers());
}

void FaceItem::hoverMoveEvent(QHoverEvent* e) {
  forwardPointer(QEvent::MouseMove, e->position(), Qt::NoButton, Qt::NoButton, e->modifiers());
}

void FaceItem::hoverLeaveEvent(QHoverEvent*) {
  QEvent leave(QEvent::Leave);
  forward(&leave);
}

void FaceItem::keyPressEvent(QKeyEvent* e) {
  // Tab and Backtab move the focus among the scene's items, not inside the
  // face.
  if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
    e->ignore();
    return;
  }
  QKeyEvent k(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
  e->setAccepted(forward(&k));
}

void FaceItem::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
    e->ignore();
    return;
  }
  QKeyEvent k(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
  e->setAccepted(forward(&k));
}

void FaceItem::focusInEvent(QFocusEvent* e) {
  QQuickItem::focusInEvent(e);
  if (FFace) FFace->setFocus(Qt::TabFocusReason);
}

void FaceItem::focusOutEvent(QFocusEvent* e) {
  QQuickItem::focusOutEvent(e);
  repaint();
}

}  // namespace vy::quick
