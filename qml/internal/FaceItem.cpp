#include "qml/internal/FaceItem.h"

#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace vy::quick {

Q_LOGGING_CATEGORY(lcQuick, "vy.quick")

namespace {

// How often the face is drawn while it may be changing, and how long it
// must keep still before it is drawn no more (a control's animation steps
// come every 20 ms by default).
constexpr int kSettleFrame = 16;
constexpr int kSettleTime = 200;

}  // namespace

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
  // stands where the item is, is drawn into it and takes its events. Shown
  // to the toolkit, its controls take events and animate as on the screen.
  FFace->setAttribute(Qt::WA_DontShowOnScreen);
  // Nor does it keep the program running once its windows are closed.
  FFace->setWindowFlag(Qt::Tool);
  FFace->setAttribute(Qt::WA_QuitOnClose, false);
  FFace->setFocusPolicy(Qt::StrongFocus);
  watch(FFace.get());
  FFace->show();
  FFace->setFocus(Qt::OtherFocusReason);
  // NOTE: a window that is not on the screen is never exposed, and on X11
  // and Wayland the toolkit then tells of no repaint its widgets ask for.
  // The face is drawn anew after everything that can change it (a property,
  // an event handed to it) and, since a control may go on animating from a
  // timer, every frame after that until it has kept still for a while.
  FSettle.setInterval(kSettleFrame);
  connect(&FSettle, &QTimer::timeout, this, [this] {
    if (drawFace()) {
      FStill = 0;
      update();
    } else if (++FStill * kSettleFrame >= kSettleTime) {
      FSettle.stop();
    }
  });
  updateImplicitSize();
}

FaceItem::~FaceItem() {
  FSettle.stop();
  FFace.reset();
}

void FaceItem::componentComplete() {
  QQuickItem::componentComplete();
  updateDescription();
}

void FaceItem::describe(int role, const QString& name, const QString& description) {
  // Qt Quick's attached Accessible, written as the item's QML file would:
  // the item becomes a part of the window's accessibility tree as in QML.
  QQmlContext* context = qmlContext(this);
  if (!context || !isComponentComplete()) return;
  const auto set = [&](const char* property, const QVariant& value) {
    QQmlProperty attached(this, QStringLiteral("Accessible.") + QLatin1String(property), context);
    if (!attached.isValid()) return;
    const QVariant now = attached.read();
    // Untouched since it was set here, or never set at all.
    const bool ours = FDescribed.contains(QLatin1String(property))
                          ? now == FDescribed.value(QLatin1String(property))
                          : (value.typeId() == QMetaType::Int ? now.toInt() == QAccessible::NoRole
                                                               : now.toString().isEmpty());
    if (!ours) return;
    attached.write(value);
    FDescribed.insert(QLatin1String(property), attached.read());
  };
  set("role", role);
  set("name", name);
  set("description", description);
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
  FStill = 0;
  if (!FSettle.isActive()) FSettle.start();
}

void FaceItem::updatePolish() {
  if (drawFace()) update();
}

bool FaceItem::drawFace() {
  if (!FFace) return false;
  const qreal scale = density();
  const QSize device(static_cast<int>(std::ceil(width() * scale - 1e-9)),
                     static_cast<int>(std::ceil(height() * scale - 1e-9)));
  if (device.isEmpty()) {
    const bool had = !FPicture.isNull();
    FPicture = QImage();
    return had;
  }
  QImage next(device, QImage::Format_ARGB32_Premultiplied);
  next.setDevicePixelRatio(scale);
  next.fill(Qt::transparent);
  FFace->render(&next, QPoint(), QRegion(), QWidget::DrawChildren);
  if (next == FPicture) return false;
  FPicture = std::move(next);
  FPictureNew = true;
  return true;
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
  // NOTE: the toolkit takes a window not shown on the screen for a widget
  // embedded in a graphics scene, and then keeps the control a press landed
  // on as the receiver of every later move, also after the release. While
  // an event is handed over it is a window like any other.
  FFace->setAttribute(Qt::WA_DontShowOnScreen, false);
  QCoreApplication::sendEvent(w, e);
  if (FFace) FFace->setAttribute(Qt::WA_DontShowOnScreen, true);
  repaint();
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

void FaceItem::keyPressEvent(QKeyEvent* e) { forwardKey(e); }

void FaceItem::keyReleaseEvent(QKeyEvent* e) { forwardKey(e); }

void FaceItem::forwardKey(QKeyEvent* e) {
  // Tab and Backtab move the focus among the scene's items, not inside the
  // face.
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
