#include "qml/LayeredWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QQmlInfo>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/FormClient.h"
#include "platform/internal/LayeredSurface.h"
#include "qml/internal/FaceItem.h"

namespace vy::quick {

namespace {

// Whether the scene graph renders with the software adaptation, which draws
// into a paint device: chosen for the program where nothing chose before.
// Once a Qt Quick window exists, the program's scene graph is settled.
bool SoftwareSceneGraph() {
  const QString asked = QQuickWindow::sceneGraphBackend();
  const QByteArray told = qgetenv("QT_QUICK_BACKEND");
  if (asked == QLatin1String("software") || (asked.isEmpty() && told == "software")) return true;
  if (!asked.isEmpty() || !told.isEmpty()) return false;
  for (QWindow* window : QGuiApplication::allWindows())
    if (qobject_cast<QQuickWindow*>(window)) return false;
  QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
  return true;
}

}  // namespace

void LayeredWindowAttached::setOffset(QPointF asked) {
  const QPoint offset = asked.toPoint();
  if (offset == FOffset) return;
  FOffset = offset;
  Q_EMIT offsetChanged();
}

// The window on the screen: it carries the layered state, shows the frames
// it is handed and passes what the user does to the scene.
class Carrier : public QRasterWindow, public LayeredSurface {
public:
  explicit Carrier(LayeredWindowPrivate& owner);

  void repaintSurface(const QRegion& region) override {
    // A closed window has no native window until it is shown again.
    if (handle()) update(region);
  }
  void surfaceScaleChanged() override;
  void surfaceReleaseTaken() override;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  LayeredWindowPrivate& d;  // owns this
};

// The scene's render control, telling Qt Quick which window on the screen
// stands for the scene (for the cursor, the screen, global positions).
class SceneControl : public QQuickRenderControl {
public:
  explicit SceneControl(QWindow*& carrier) : FCarrier(carrier) {}
  QWindow* renderWindow(QPoint* offset) override {
    if (offset) *offset = QPoint();
    return FCarrier;
  }

private:
  QWindow*& FCarrier;  // the carrier, once made
};

struct QuickCompanion {
  QPointer<QWindow> window;
  QPointer<LayeredWindowAttached> place;
};

class LayeredWindowPrivate : public QObject {
public:
  explicit LayeredWindowPrivate(QuickLayeredWindow* q);
  ~LayeredWindowPrivate() override;

  void requestFrame();
  // Renders the scene into the image and presents it: only the pixels that
  // changed reach the window system.
  void compose();
  void applyLimits();
  void geometryChanged();
  void place(QuickCompanion& c);
  void showCompanions();
  // Companions above the window again, where the window system stacks them.
  void raiseCompanions();
  void addCompanion(QWindow* window);
  // A key for the item with the focus.
  void deliverKey(QKeyEvent* event);
  // A press where no item took it: a move or a sizing.
  void surfacePressed(QMouseEvent* event);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QuickLayeredWindow* q;
  QWindow* carrierWindow = nullptr;  // the carrier, for the scene's control
  bool software = false;
  // Declared in this order: the control goes before the scene it renders,
  // the carrier after both (its events reach them).
  std::unique_ptr<Carrier> carrier;
  std::unique_ptr<SceneControl> control;
  std::unique_ptr<QQuickWindow> scene;
  QImage image;  // the scene's pixels, kept from frame to frame
  QTimer frameTimer;
  bool dying = false;
  bool visible = false;
  bool complete = false;
  bool placing = false;  // companions are placed at the next pass of the event loop
  bool sceneDirty = true;  // the scene must be synchronised before it renders
  qreal opacity = 1;
  bool movable = true;
  int sizeZone = 0;
  Qt::Edges sizeEdges = Qt::RightEdge | Qt::BottomEdge;
  QSize askedMinimum{0, 0};
  QSize askedMaximum{LayeredSurface::Farthest(), LayeredSurface::Farthest()};
  int frames = 0;
  QPoint askedPlace;  // the place the program asked for last
  std::vector<QuickCompanion> companions;
};

Carrier::Carrier(LayeredWindowPrivate& owner) : LayeredSurface(static_cast<QWindow*>(this)), d(owner) {
  setFlags(Qt::Window | Qt::FramelessWindowHint);
  // Pixels of any alpha: the toolkit picks a visual with alpha for it.
  QSurfaceFormat f = format();
  f.setAlphaBufferSize(8);
  setFormat(f);
}

void Carrier::surfaceScaleChanged() {
  if (d.scene && screen()) d.scene->setScreen(screen());
  d.requestFrame();
}

void Carrier::surfaceReleaseTaken() {
  // The scene hears of the release the window system kept for its move.
  if (!d.scene) return;
  const QPointF local = mapFromGlobal(QCursor::pos());
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, QCursor::pos(), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(d.scene.get(), &release);
}

void Carrier::paintEvent(QPaintEvent* e) {
  painted(e->region());
  QPainter painter(this);
  paintFrame(painter, e->region());
}

bool Carrier::event(QEvent* e) {
  if (d.dying || !d.scene) return QRasterWindow::event(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      // Window managers raise a window that is clicked; its companions go
      // back above it.
      d.raiseCompanions();
      auto* m = static_cast<QMouseEvent*>(e);
      QCoreApplication::sendEvent(d.scene.get(), e);
      if (!d.scene->mouseGrabberItem()) d.surfacePressed(m);
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      d.deliverKey(static_cast<QKeyEvent*>(e));
      return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      QCoreApplication::sendEvent(d.scene.get(), e);
      return true;
    case QEvent::UpdateRequest:
    case QEvent::Paint:
      // A closed window has no native window to paint until it is shown.
      if (!handle()) return true;
      break;
    case QEvent::Expose:
      if (!handle()) return true;
      followScale();
      QMetaObject::invokeMethod(&d, [alive = QPointer<LayeredWindowPrivate>(&d)] {
        if (alive) alive->showCompanions();
      }, Qt::QueuedConnection);
      break;
    case QEvent::Show:
      applyShape();
      followScale();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      d.geometryChanged();
      break;
    case QEvent::Close: {
      Q_EMIT d.q->closing();
      for (QuickCompanion& c : d.companions)
        if (c.window) c.window->hide();
      const bool was = d.visible;
      d.visible = false;
      if (was) Q_EMIT d.q->visibleChanged();
      break;
    }
    case QEvent::WindowActivate:
      d.raiseCompanions();
      QCoreApplication::sendEvent(d.scene.get(), e);
      break;
    default:
      break;
  }
  return QRasterWindow::event(e);
}

LayeredWindowPrivate::LayeredWindowPrivate(QuickLayeredWindow* window) : q(window) {
  software = SoftwareSceneGraph();
  carrier = std::make_unique<Carrier>(*this);
  carrierWindow = carrier.get();
  carrier->resize(640, 480);
  if (!software) return;
  control = std::make_unique<SceneControl>(carrierWindow);
  scene = std::make_unique<QQuickWindow>(control.get());
  scene->setColor(Qt::transparent);
  scene->resize(carrier->size());
  scene->contentItem()->setSize(carrier->size());
  frameTimer.setSingleShot(true);
  frameTimer.setInterval(0);
  connect(&frameTimer, &QTimer::timeout, this, [this] { compose(); });
  // A change of the scene is synchronised before it renders; an animation
  // frame of what is synchronised renders alone.
  connect(control.get(), &QQuickRenderControl::sceneChanged, this, [this] {
    sceneDirty = true;
    requestFrame();
  });
  connect(control.get(), &QQuickRenderControl::renderRequested, this, [this] { requestFrame(); });
  connect(carrier.get(), &QWindow::screenChanged, this, [this](QScreen* screen) {
    if (screen) scene->setScreen(screen);
    carrier->followScale();
  });
  for (auto signal : {&QWindow::xChanged, &QWindow::yChanged})
    connect(carrier.get(), signal, this, [this] { geometryChanged(); });
  // Where the program places its windows, the place is the window's;
  // elsewhere it is the one the program asked for (see x()).
  connect(carrier.get(), &QWindow::xChanged, this, [this] {
    if (ProgramPlacesWindows()) Q_EMIT q->xChanged();
  });
  connect(carrier.get(), &QWindow::yChanged, this, [this] {
    if (ProgramPlacesWindows()) Q_EMIT q->yChanged();
  });
  connect(carrier.get(), &QWindow::widthChanged, q, &QuickLayeredWindow::widthChanged);
  connect(carrier.get(), &QWindow::heightChanged, q, &QuickLayeredWindow::heightChanged);
  connect(carrier.get(), &QWindow::windowTitleChanged, q, &QuickLayeredWindow::titleChanged);
  applyLimits();
  LayeredSurface::FollowScreens(this, [this] { applyLimits(); });
}

LayeredWindowPrivate::~LayeredWindowPrivate() = default;

void LayeredWindowPrivate::requestFrame() {
  // A hidden window composes its first frame when it is shown.
  if (!dying && scene && visible && !frameTimer.isActive()) frameTimer.start();
}

void LayeredWindowPrivate::compose() {
  if (dying || !scene) return;
  const QSize size = carrier->size();
  if (size.isEmpty()) return;
  const qreal scale = carrier->devicePixelRatio();
  const QSize device(static_cast<int>(std::ceil(size.width() * scale - 1e-9)),
                     static_cast<int>(std::ceil(size.height() * scale - 1e-9)));
  if (image.size() != device || image.devicePixelRatio() != scale) {
    image = QImage();
    image = QImage(device, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
      qCWarning(lcQuick, "LayeredWindow: no memory for a frame of %d x %d pixels; the last frame stays",
                size.width(), size.height());
      return;
    }
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    scene->setRenderTarget(QQuickRenderTarget::fromPaintDevice(&image));
    sceneDirty = true;
  }
  if (scene->size() != size) {
    scene->resize(size);
    scene->contentItem()->setSize(size);
  }
  control->polishItems();
  control->beginFrame();
  if (sceneDirty) {
    sceneDirty = false;
    control->sync();
  }
  control->render();
  control->endFrame();
  const auto constant = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
  carrier->present(image, image.rect(), constant, true);
  ++frames;
  Q_EMIT q->frameCountChanged();
}

void LayeredWindowPrivate::applyLimits() {
  const QSize screens = LayeredSurface::ScreensSize();
  const QSize minimum = askedMinimum.boundedTo(screens);
  const QSize maximum = askedMaximum.boundedTo(screens).expandedTo(minimum);
  const QSize minBefore = carrier->minimumSize(), maxBefore = carrier->maximumSize();
  if (minimum != minBefore) carrier->setMinimumSize(minimum);
  if (maximum != maxBefore) carrier->setMaximumSize(maximum);
  const QSize held = carrier->size().expandedTo(minimum).boundedTo(maximum);
  if (held != carrier->size()) carrier->resize(held);
  if (carrier->minimumSize() != minBefore || carrier->maximumSize() != maxBefore) Q_EMIT q->limitsChanged();
}

void LayeredWindowPrivate::geometryChanged() {
  if (dying) return;
  // Once for all that changes in one pass of the event loop: the sizes that
  // companions bind to the window's are settled by then.
  if (!placing) {
    placing = true;
    QMetaObject::invokeMethod(this, [this] {
      placing = false;
      if (dying) return;
      for (QuickCompanion& c : companions) place(c);
    }, Qt::QueuedConnection);
  }
  requestFrame();
}

void LayeredWindowPrivate::place(QuickCompanion& c) {
  if (!c.window) return;
  const QPoint offset = c.place ? c.place->offset().toPoint() : QPoint();
  carrier->placeCompanion(*c.window, offset, c.window->size());
}

void LayeredWindowPrivate::showCompanions() {
  if (dying || !visible || !carrier->isVisible()) return;
  // Where the window system says so, companions show once the window is
  // exposed: parts of its surface shown before are never painted.
  if (LayeredSurface::CompanionsWaitForExposure() && !carrier->isExposed()) return;
  for (QuickCompanion& c : companions)
    if (c.window && !c.window->isVisible()) {
      place(c);
      c.window->show();
      place(c);
    }
}

void LayeredWindowPrivate::raiseCompanions() {
  // Placing a shown companion raises it where the window system stacks it.
  for (QuickCompanion& c : companions)
    if (c.window && c.window->isVisible()) place(c);
}

void LayeredWindowPrivate::addCompanion(QWindow* window) {
  for (const QuickCompanion& c : companions)
    if (c.window == window) return;
  QuickCompanion c{window, qobject_cast<LayeredWindowAttached*>(qmlAttachedPropertiesObject<QuickLayeredWindow>(window))};
  window->setFlags(Qt::Tool | Qt::FramelessWindowHint);
  window->installEventFilter(this);
  carrier->attachCompanion(*window);
  if (c.place)
    connect(c.place, &LayeredWindowAttached::offsetChanged, this, [this] { geometryChanged(); });
  connect(window, &QWindow::widthChanged, this, [this] { geometryChanged(); });
  connect(window, &QWindow::heightChanged, this, [this] { geometryChanged(); });
  companions.push_back(c);
  place(companions.back());
  showCompanions();
}

bool LayeredWindowPrivate::eventFilter(QObject* watched, QEvent* e) {
  // A companion closes only with the window.
  if (e->type() == QEvent::Close && visible && qobject_cast<QWindow*>(watched)) {
    e->ignore();
    return true;
  }
  return false;
}

void LayeredWindowPrivate::deliverKey(QKeyEvent* e) {
  if (scene->activeFocusItem()) {
    QCoreApplication::sendEvent(scene.get(), e);
    return;
  }
  // NOTE: Qt Quick 6.4 gives a scene of its own no active focus while the
  // window on the screen has it: the key goes to the item that has the
  // focus within its scopes, and on to its parents until one takes it.
  QQuickItem* item = scene->contentItem();
  while (item->scopedFocusItem()) item = item->scopedFocusItem();
  for (QPointer<QQuickItem> at = item; at && at != scene->contentItem(); at = at->parentItem()) {
    e->setAccepted(false);
    QCoreApplication::sendEvent(at, e);
    if (e->isAccepted()) return;
  }
}

void LayeredWindowPrivate::surfacePressed(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const Qt::Edges edges =
      LayeredSurface::SizeEdgesAt(e->position().toPoint(), carrier->size(), sizeZone, sizeEdges);
  if (!edges && !movable) return;
  carrier->startMoveOrSize(edges, e->globalPosition().toPoint());
}

// --- LayeredWindow --------------------------------------------------------------

QuickLayeredWindow::QuickLayeredWindow(QObject* parent)
    : QObject(parent), d(std::make_unique<LayeredWindowPrivate>(this)) {
  if (!d->software)
    qCWarning(lcQuick, "LayeredWindow: Qt Quick renders with the \"%s\" scene graph, made before the first "
                       "LayeredWindow; a LayeredWindow needs \"software\" (QT_QUICK_BACKEND=software): it shows "
                       "nothing", qPrintable(QQuickWindow::sceneGraphBackend()));
}

QuickLayeredWindow::~QuickLayeredWindow() {
  d->dying = true;
  d->frameTimer.stop();
  // Companions go first: on Wayland they are parts of the window's surface.
  for (QuickCompanion& c : d->companions) delete c.window.data();
  d->companions.clear();
  if (d->scene)
    for (QQuickItem* item : d->scene->contentItem()->childItems()) item->setParentItem(nullptr);
}

LayeredWindowAttached* QuickLayeredWindow::qmlAttachedProperties(QObject* object) {
  return new LayeredWindowAttached(object);
}

QQmlListProperty<QObject> QuickLayeredWindow::data() {
  const auto append = [](QQmlListProperty<QObject>* list, QObject* object) {
    auto* self = static_cast<QuickLayeredWindow*>(list->object);
    if (!object) return;
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      if (self->d->scene) item->setParentItem(self->d->scene->contentItem());
    } else if (auto* window = qobject_cast<QWindow*>(object)) {
      self->d->addCompanion(window);
    }
    if (!object->parent()) object->setParent(self);
  };
  const auto count = [](QQmlListProperty<QObject>* list) -> qsizetype {
    return static_cast<QuickLayeredWindow*>(list->object)->children().size();
  };
  const auto at = [](QQmlListProperty<QObject>* list, qsizetype i) -> QObject* {
    const QObjectList& all = static_cast<QuickLayeredWindow*>(list->object)->children();
    return i >= 0 && i < all.size() ? all.at(i) : nullptr;
  };
  return QQmlListProperty<QObject>(this, nullptr, append, count, at, nullptr);
}

QQuickItem* QuickLayeredWindow::contentItem() const { return d->scene ? d->scene->contentItem() : nullptr; }

// Where no program places its windows (Wayland), the place read back is the
// one the program asked for, as a widget's is, not the toolkit's 0, 0.
int QuickLayeredWindow::x() const { return ProgramPlacesWindows() ? d->carrier->x() : d->askedPlace.x(); }
int QuickLayeredWindow::y() const { return ProgramPlacesWindows() ? d->carrier->y() : d->askedPlace.y(); }

void QuickLayeredWindow::setX(int x) {
  const bool told = x != d->askedPlace.x();
  d->askedPlace.setX(x);
  d->carrier->setX(x);
  if (told && !ProgramPlacesWindows()) Q_EMIT xChanged();
}

void QuickLayeredWindow::setY(int y) {
  const bool told = y != d->askedPlace.y();
  d->askedPlace.setY(y);
  d->carrier->setY(y);
  if (told && !ProgramPlacesWindows()) Q_EMIT yChanged();
}
int QuickLayeredWindow::width() const { return d->carrier->width(); }
void QuickLayeredWindow::setWidth(int width) {
  d->carrier->resize(std::clamp(width, d->carrier->minimumWidth(), d->carrier->maximumWidth()), height());
}
int QuickLayeredWindow::height() const { return d->carrier->height(); }
void QuickLayeredWindow::setHeight(int height) {
  d->carrier->resize(width(), std::clamp(height, d->carrier->minimumHeight(), d->carrier->maximumHeight()));
}

bool QuickLayeredWindow::isVisible() const { return d->visible; }

void QuickLayeredWindow::setVisible(bool visible) {
  if (visible == d->visible) return;
  d->visible = visible;
  if (d->complete) {
    if (visible) {
      // The first frame is there before the window is first painted.
      d->frameTimer.stop();
      d->compose();
      d->carrier->show();
      d->showCompanions();
    } else {
      for (QuickCompanion& c : d->companions)
        if (c.window) c.window->hide();
      d->carrier->hide();
    }
  }
  Q_EMIT visibleChanged();
}

void QuickLayeredWindow::componentComplete() {
  d->complete = true;
  if (d->visible) {
    d->visible = false;
    setVisible(true);
  }
}

QString QuickLayeredWindow::title() const { return d->carrier->title(); }
void QuickLayeredWindow::setTitle(const QString& title) { d->carrier->setTitle(title); }

qreal QuickLayeredWindow::opacity() const { return d->opacity; }

void QuickLayeredWindow::setOpacity(qreal opacity) {
  if (std::isnan(opacity)) {
    qmlWarning(this) << "LayeredWindow: an opacity that is not a number is ignored";
    return;
  }
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == d->opacity) return;
  d->opacity = opacity;
  d->requestFrame();
  Q_EMIT opacityChanged();
}

bool QuickLayeredWindow::isMovable() const { return d->movable; }
void QuickLayeredWindow::setMovable(bool movable) {
  if (movable == d->movable) return;
  d->movable = movable;
  Q_EMIT movableChanged();
}

int QuickLayeredWindow::sizeZone() const { return d->sizeZone; }
void QuickLayeredWindow::setSizeZone(int pixels) {
  pixels = std::max(0, pixels);
  if (pixels == d->sizeZone) return;
  d->sizeZone = pixels;
  Q_EMIT sizeZoneChanged();
}

Qt::Edges QuickLayeredWindow::sizeEdges() const { return d->sizeEdges; }
void QuickLayeredWindow::setSizeEdges(Qt::Edges edges) {
  if (edges == d->sizeEdges) return;
  d->sizeEdges = edges;
  Q_EMIT sizeEdgesChanged();
}

int QuickLayeredWindow::minimumWidth() const { return d->carrier->minimumWidth(); }
int QuickLayeredWindow::minimumHeight() const { return d->carrier->minimumHeight(); }
int QuickLayeredWindow::maximumWidth() const { return d->carrier->maximumWidth(); }
int QuickLayeredWindow::maximumHeight() const { return d->carrier->maximumHeight(); }

void QuickLayeredWindow::setMinimumWidth(int width) {
  d->askedMinimum.setWidth(std::max(0, width));
  d->askedMaximum = d->askedMaximum.expandedTo(d->askedMinimum);
  d->applyLimits();
}

void QuickLayeredWindow::setMinimumHeight(int height) {
  d->askedMinimum.setHeight(std::max(0, height));
  d->askedMaximum = d->askedMaximum.expandedTo(d->askedMinimum);
  d->applyLimits();
}

void QuickLayeredWindow::setMaximumWidth(int width) {
  d->askedMaximum.setWidth(std::max(width, d->askedMinimum.width()));
  d->applyLimits();
}

void QuickLayeredWindow::setMaximumHeight(int height) {
  d->askedMaximum.setHeight(std::max(height, d->askedMinimum.height()));
  d->applyLimits();
}

QWindow* QuickLayeredWindow::window() const { return d->carrier.get(); }
int QuickLayeredWindow::frameCount() const { return d->frames; }

void QuickLayeredWindow::close() { d->carrier->close(); }

void QuickLayeredWindow::raise() {
  d->carrier->raise();
  d->raiseCompanions();
}

}  // namespace vy::quick
