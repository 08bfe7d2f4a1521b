#include "widgets/LayeredWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPlatformSurfaceEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/FormClient.h"
#include "platform/internal/LayeredSurface.h"
#include "widgets/internal/Conversions.h"

namespace vy {

namespace {

// The size of a widget's rectangle, also after a place so far out that the
// toolkit's right and bottom edges wrapped around: taken modulo 2^32, as the
// toolkit's sums wrap, which gives back the size itself.
QSize SizeOf(const QRect& r) {
  const auto span = [](int first, int last) {
    return static_cast<int>(static_cast<unsigned>(last) - static_cast<unsigned>(first) + 1u);
  };
  return QSize(span(r.left(), r.right()), span(r.top(), r.bottom()));
}

// Whether the toolkit's platform keeps a window's opacity (its X11 platform
// does; the others say on the console that they cannot).
bool ToolkitKeepsWindowOpacity() { return QGuiApplication::platformName().startsWith(QLatin1String("xcb")); }

// Where a window of `size` asked to go to `at` is held: with at least one
// pixel on the screens, so that it can be seen and reached, and far from
// where sums of places and sizes would overflow.
QPoint HeldPlace(QPoint at, QSize size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return at;
  const QRect all = screen->virtualGeometry();
  const auto hold = [](int v, int first, int last, int extent) {
    return std::clamp(v, std::min(first, last) - std::max(0, extent - 1), std::max(first, last));
  };
  return QPoint(hold(at.x(), all.left(), all.right(), size.width()), hold(at.y(), all.top(), all.bottom(), size.height()));
}

}  // namespace

struct Companion {
  QPointer<QWidget> widget;
  QPoint offset;
  QSize size;        // fixed size
  QMargins margins;  // kept from the window's edges when the size follows
  bool follows = false;
  bool closable = true;
};

class LayeredWindowPrivate : public LayeredSurface {
public:
  explicit LayeredWindowPrivate(LayeredWindow* window) : LayeredSurface(window), q(window) {}

  void surfaceScaleChanged() override { q->update(); }
  bool childChanged(QWidget& child, const QRect& rect) override;

  // Composes the picture and the children under `region` (pixels), all of
  // the window where its size, density or opacity changed, and takes them
  // into the frame. Where `toolkitPaints`, the toolkit, painting the window
  // there, shows them; otherwise the window system's side does.
  void compose(QRegion region, bool toolkitPaints = true);
  // The frame the window's size, density and opacity call for: its density,
  // its size in device pixels and the constant alpha applied to it.
  struct FrameFormat {
    qreal scale;
    QSize device;
    std::uint32_t constant;
  };
  FrameFormat frameFormat() const;
  void paintPictureOn(QPainter& painter);
  // Whether the picture under `area` (pixels) is kept in underChildren,
  // painted there now where it was not; false at densities that are not
  // whole, where the picture is painted each time.
  bool takePictureUnder(const QRect& area, qreal scale);
  // The children's changes gathered while the program was busy.
  void showChildChanges();
  // The toolkit paints `region` of the window (or of `child`, in the
  // child's pixels): what of it was not composed in this paint is composed
  // first.
  void composeFor(const QRegion& region, const QWidget* child = nullptr);
  // The window's limits anew: those the program asked for, held within the
  // screens.
  void applyLimits();
  // After the window moved or changed its size.
  void geometryChanged();
  QSize companionSize(const Companion& c) const;
  void place(Companion& c);
  void showCompanions();
  // Before the native window goes, and once a new one is there.
  void detachCompanions();
  void attachCompanions();
  void watch(QObject* object);
  void pressed(QMouseEvent* event);
  Companion* find(QWidget* widget) const;
  void forgetGoneCompanions();
  void takeOpacity();

  LayeredWindow* q;
  QImage picture;
  qreal opacity = 1;
  qreal seenWindowOpacity = 1;  // windowOpacity() as last taken
  bool movable = true;
  int sizeZone = 0;
  Qt::Edges sizeEdges = Qt::RightEdge | Qt::BottomEdge;
  QSize askedMinimum{0, 0};
  QSize askedMaximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  bool composing = false;  // paints go into the frame, not onto the screen
  bool dying = false;
  bool detached = false;  // companions have left a native window that went
  // Composed in the toolkit's paint under way (pixels): the window's own
  // paint comes first, and its children's paints within it find their
  // pixels ready.
  QRegion fresh;
  QRegion childChanges;  // pixels; shown by showChildChanges
  // The picture under the children whose steps are shown past the toolkit
  // (pixels, at a whole density): what the program paints there only changes
  // where the toolkit paints the window, which drops it.
  QImage underChildren;
  QRect underChildrenRect;
  QMetaObject::Connection waitsToShow;  // showChildChanges before the event loop waits
  std::optional<QRect> toldGeometry;  // as windowGeometryChanged told it last
  QPointer<QWindow> watchedWindow;
  std::vector<std::unique_ptr<Companion>> companions;
};

LayeredWindowPrivate::FrameFormat LayeredWindowPrivate::frameFormat() const {
  const qreal scale = q->devicePixelRatioF();
  return {scale,
          QSize(static_cast<int>(std::ceil(q->width() * scale - 1e-9)),
                static_cast<int>(std::ceil(q->height() * scale - 1e-9))),
          static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255))};
}

void LayeredWindowPrivate::compose(QRegion region, bool toolkitPaints) {
  const int w = q->width(), h = q->height();
  if (dying || w <= 0 || h <= 0) return;
  const auto [scale, device, constant] = frameFormat();
  // A frame of a new size, density or opacity is composed whole.
  if (!continuesFrame(device, scale, constant)) region = QRect(0, 0, w, h);
  region &= QRect(0, 0, w, h);
  if (region.isEmpty()) return;
  // Only the region's bounds are composed, into an image of their size,
  // from a corner that is a whole device pixel at whole pixels, so that each
  // pixel comes out as it would in a frame composed whole; at densities
  // with no such corner near, the frame's own corner.
  QPoint corner = region.boundingRect().topLeft();
  const auto whole = [scale](int v) { return std::abs(v * scale - std::round(v * scale)) < 1e-6; };
  for (int back = 0; !(whole(corner.x()) && whole(corner.y())); ++back) {
    if (back == 8) {
      corner = QPoint(0, 0);
      break;
    }
    if (!whole(corner.x())) corner.rx() = std::max(0, corner.x() - 1);
    if (!whole(corner.y())) corner.ry() = std::max(0, corner.y() - 1);
  }
  const QPoint at(static_cast<int>(std::lround(corner.x() * scale)), static_cast<int>(std::lround(corner.y() * scale)));
  const QRegion deviceRegion = ScaledOutwards(region, scale) & QRect(QPoint(0, 0), device);
  const QRect bounds = deviceRegion.boundingRect();
  const QSize partSize(bounds.right() + 1 - at.x(), bounds.bottom() + 1 - at.y());
  QImage part(partSize, QImage::Format_ARGB32_Premultiplied);
  if (part.isNull()) {
    qCWarning(widgets::lcWidgets, "LayeredWindow: no memory to compose %d x %d pixels; the last frame stays",
              partSize.width(), partSize.height());
    return;
  }
  part.setDevicePixelRatio(scale);
  // Nothing is drawn beyond the region, whatever clip the picture's painter
  // is given: it is the engine's own clip, in device pixels.
  QPaintEngine* engine = part.paintEngine();
  engine->setSystemClip(deviceRegion.translated(-at));
  QPointer<LayeredWindow> alive(q);
  {
    QPainter painter(&part);
    painter.translate(-corner);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, 0, w, h), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!toolkitPaints && takePictureUnder(region.boundingRect(), scale)) {
      painter.drawImage(underChildrenRect.topLeft(), underChildren);
    } else {
      if (toolkitPaints && underChildrenRect.intersects(region.boundingRect())) underChildren = QImage();
      paintPictureOn(painter);
    }
    // The children over the picture, bottom first, each only under the
    // region; windows of their own are no part of the frame.
    composing = true;
    for (QObject* object : q->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (!alive || !child || child->isWindow() || child->isHidden()) continue;
      // The toolkit puts the region's corner at the target offset.
      const QRegion under = region & child->geometry();
      if (!under.isEmpty())
        child->render(&painter, under.boundingRect().topLeft(), under.translated(-child->pos()),
                      QWidget::DrawChildren);
    }
  }
  if (!alive) return;
  composing = false;
  presentPainted(part, at, device, deviceRegion, constant, toolkitPaints);
}

// A control that steps (a button growing under the pointer) would have the
// toolkit paint and flush the window's store each step, with a round trip to
// the window system for the store and an event posted to start the paint:
// where the window system's side can take the change to the window itself,
// the changes of all controls are composed into the frame and sent once the
// program is done with what woke it, before it waits again.
bool LayeredWindowPrivate::childChanged(QWidget& child, const QRect& rect) {
  if (dying || composing || !child.isVisible() || !q->isVisible() || q->width() <= 0 || q->height() <= 0)
    return false;
  const QRegion changed = QRect(child.mapTo(q, rect.topLeft()), rect.size()) & q->rect();
  if (changed.isEmpty()) return true;
  const auto [scale, device, constant] = frameFormat();
  // A new frame is the toolkit's to paint whole.
  if (!continuesFrame(device, scale, constant)) return false;
  const QRegion all = childChanges | changed;
  if (!showsChangesItself(ScaledOutwards(all, scale).boundingRect())) return false;
  if (!waitsToShow) {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(q->thread());
    if (!loop) return false;
    waitsToShow = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, q, [this] { showChildChanges(); });
  }
  childChanges = all;
  return true;
}

void LayeredWindowPrivate::showChildChanges() {
  if (childChanges.isEmpty()) return;
  compose(std::exchange(childChanges, QRegion()), false);
}

void LayeredWindowPrivate::paintPictureOn(QPainter& painter) {
  if (!picture.isNull()) {
    painter.drawImage(QRect(0, 0, q->width(), q->height()), picture);
    return;
  }
  painter.save();
  q->paintPicture(painter);
  painter.restore();
}

bool LayeredWindowPrivate::takePictureUnder(const QRect& area, qreal scale) {
  if (scale != std::round(scale)) return false;
  if (!underChildren.isNull() && underChildren.devicePixelRatio() == scale && underChildrenRect.contains(area))
    return true;
  // Kept for what steps: all of the window's children that hold the area.
  QRect keep = area;
  for (QObject* object : q->children())
    if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow() && child->geometry().intersects(area))
      keep |= child->geometry();
  if (!underChildren.isNull() && underChildren.devicePixelRatio() == scale) keep |= underChildrenRect;
  keep &= q->rect();
  QImage under(keep.size() * static_cast<int>(scale), QImage::Format_ARGB32_Premultiplied);
  if (under.isNull()) return false;
  under.setDevicePixelRatio(scale);
  under.fill(Qt::transparent);
  QPointer<LayeredWindow> alive(q);
  {
    QPainter painter(&under);
    painter.translate(-keep.topLeft());
    paintPictureOn(painter);
  }
  if (!alive) return false;
  underChildren = std::move(under);
  underChildrenRect = keep;
  return true;
}

void LayeredWindowPrivate::composeFor(const QRegion& region, const QWidget* child) {
  if (!child) {
    // The window's own paint opens the toolkit's paint, and its children's
    // paints follow.
    compose(region);
    fresh = region;
    return;
  }
  // A child painted alone (an opaque one) is in the midst of its paint: the
  // window is painted there next, and composed then.
  const QRegion missing = region.translated(child->mapTo(q, QPoint(0, 0))) - fresh;
  if (!missing.isEmpty()) q->update(missing);
}

void LayeredWindowPrivate::applyLimits() {
  const QSize screens = LayeredSurface::ScreensSize();
  const QSize minimum = askedMinimum.boundedTo(screens);
  const QSize maximum = askedMaximum.boundedTo(screens).expandedTo(minimum);
  const QSize minBefore = q->minimumSize(), maxBefore = q->maximumSize();
  // The toolkit passes these on as the window's size hints, and holds every
  // size the program asks for within them.
  if (minimum != minBefore) q->setMinimumSize(minimum);
  if (maximum != maxBefore) q->setMaximumSize(maximum);
  if (q->minimumSize() != minBefore) Q_EMIT q->minimumWindowSizeChanged(q->minimumSize());
  if (q->maximumSize() != maxBefore) Q_EMIT q->maximumWindowSizeChanged(q->maximumSize());
}

void LayeredWindowPrivate::geometryChanged() {
  if (dying) return;
  for (auto& c : companions) place(*c);
  const QRect now = q->geometry();
  if (toldGeometry == now) return;
  toldGeometry = now;
  Q_EMIT q->windowGeometryChanged(now);
}

QSize LayeredWindowPrivate::companionSize(const Companion& c) const {
  if (!c.follows) return c.size;
  // In wide arithmetic: margins near the limits of int do not overflow.
  const auto span = [](int whole, int a, int b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(whole) - a - b, 0, LayeredSurface::Farthest()));
  };
  return QSize(span(q->width(), c.margins.left(), c.margins.right()),
               span(q->height(), c.margins.top(), c.margins.bottom()));
}

void LayeredWindowPrivate::place(Companion& c) {
  if (c.widget) placeCompanion(*c.widget, c.offset, companionSize(c));
}

void LayeredWindowPrivate::showCompanions() {
  if (dying || !q->isVisible()) return;
  // Where companions are parts of the window's surface, the window is on the
  // screen before they are.
  if (CompanionsWaitForExposure() && (!q->windowHandle() || !q->windowHandle()->isExposed())) return;
  for (auto& c : companions) {
    if (!c->widget || c->widget->isVisible()) continue;
    place(*c);
    c->widget->show();
    c->widget->raise();
  }
}

void LayeredWindowPrivate::detachCompanions() {
  for (auto& c : companions) {
    QWidget* w = c->widget;
    if (!w) continue;
    w->hide();
    if (QWindow* window = w->windowHandle(); window && window->parent() == q->windowHandle()) window->setParent(nullptr);
  }
  detached = true;
}

void LayeredWindowPrivate::attachCompanions() {
  detached = false;
  for (auto& c : companions)
    if (c->widget) {
      attachCompanion(*c->widget);
      place(*c);
    }
  QPointer<LayeredWindow> alive(q);
  QMetaObject::invokeMethod(
      q, [alive] { if (alive && alive->d) alive->d->showCompanions(); }, Qt::QueuedConnection);
}

void LayeredWindowPrivate::watch(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  // Windows of their own (dialogs, menus, companions) are not part of the
  // frame.
  if (!widget || widget->isWindow() || find(widget)) return;
  widget->installEventFilter(q);
  for (QObject* child : widget->children()) watch(child);
}

void LayeredWindowPrivate::pressed(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const Qt::Edges edges = SizeEdgesAt(e->position().toPoint(), q->size(), sizeZone, sizeEdges);
  if (!edges && !movable) return;
  e->accept();
  startMoveOrSize(edges, e->globalPosition().toPoint());
}

Companion* LayeredWindowPrivate::find(QWidget* widget) const {
  for (const auto& c : companions)
    if (widget && c->widget == widget) return c.get();
  return nullptr;
}

void LayeredWindowPrivate::forgetGoneCompanions() {
  std::erase_if(companions, [](const std::unique_ptr<Companion>& c) { return c->widget.isNull(); });
}

void LayeredWindowPrivate::takeOpacity() {
  // The window's opacity goes into its frames, where it applies on every
  // window system, with or without a compositing manager, and holes stay
  // holes; the window system's own would come on top of it.
  // The toolkit keeps the window's opacity in steps of 1/255, rounded down:
  // a value that rounds to the one taken last is that one.
  const qreal level = q->windowOpacity();
  // Set back to 1, the toolkit's window tells of it once more, and nothing
  // is left to do then.
  if (QWindow* window = q->windowHandle(); window && window->opacity() != 1 && ToolkitKeepsWindowOpacity())
    window->setOpacity(1);
  if (level <= seenWindowOpacity && seenWindowOpacity - level < 1.0 / 255) return;
  seenWindowOpacity = level;
  opacity = level;
  q->update();
  Q_EMIT q->opacityChanged(level);
}

// --- LayeredWindow --------------------------------------------------------------

namespace {

Qt::WindowFlags WindowFlags(Qt::WindowFlags flags) {
  if ((flags & Qt::WindowType_Mask) == Qt::Widget) flags |= Qt::Window;
  return flags | Qt::FramelessWindowHint;
}

}  // namespace

LayeredWindow::LayeredWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, WindowFlags(flags)), d(std::make_unique<LayeredWindowPrivate>(this)) {
  widgets::StartLayer();
  // The window shows only its frames: nothing of the window system's, and
  // pixels of any alpha. The toolkit needs to know before the window is made.
  setAttribute(Qt::WA_TranslucentBackground);
  resize(640, 480);
  d->applyLimits();
  // Screens come and go while the program runs; the limits go with them.
  LayeredSurface::FollowScreens(this, [this] { d->applyLimits(); });
  installEventFilter(this);
}

LayeredWindow::~LayeredWindow() {
  d->dying = true;
  // Companions go first: on Wayland they are parts of this window's surface.
  for (auto& c : d->companions) delete c->widget.data();
  d->companions.clear();
}

QImage LayeredWindow::picture() const { return d->picture; }

void LayeredWindow::setPicture(const QImage& picture) {
  d->picture = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  update();
  Q_EMIT pictureChanged();
}

qreal LayeredWindow::opacity() const { return d->opacity; }

void LayeredWindow::setOpacity(qreal opacity) {
  if (std::isnan(opacity)) {
    qCWarning(widgets::lcWidgets, "LayeredWindow: an opacity that is not a number is ignored");
    return;
  }
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (opacity == d->opacity) return;
  d->opacity = opacity;
  // Where the toolkit keeps a window's opacity, windowOpacity() tells the
  // same; elsewhere it would only say on the console that it cannot.
  if (ToolkitKeepsWindowOpacity()) {
    setWindowOpacity(opacity);
    d->seenWindowOpacity = windowOpacity();
  }
  update();
  Q_EMIT opacityChanged(opacity);
}

bool LayeredWindow::isMovable() const { return d->movable; }

void LayeredWindow::setMovable(bool movable) {
  if (movable == d->movable) return;
  d->movable = movable;
  Q_EMIT movableChanged(movable);
}

int LayeredWindow::sizeZone() const { return d->sizeZone; }

void LayeredWindow::setSizeZone(int pixels) {
  pixels = std::max(0, pixels);
  if (pixels == d->sizeZone) return;
  d->sizeZone = pixels;
  Q_EMIT sizeZoneChanged(pixels);
}

Qt::Edges LayeredWindow::sizeEdges() const { return d->sizeEdges; }

void LayeredWindow::setSizeEdges(Qt::Edges edges) {
  if (edges == d->sizeEdges) return;
  d->sizeEdges = edges;
  Q_EMIT sizeEdgesChanged(edges);
}

QSize LayeredWindow::minimumWindowSize() const { return minimumSize(); }
QSize LayeredWindow::maximumWindowSize() const { return maximumSize(); }

void LayeredWindow::setMinimumWindowSize(const QSize& size) {
  d->askedMinimum = size.expandedTo(QSize(0, 0));
  d->askedMaximum = d->askedMaximum.expandedTo(d->askedMinimum);
  d->applyLimits();
}

void LayeredWindow::setMaximumWindowSize(const QSize& size) {
  d->askedMaximum = size.expandedTo(d->askedMinimum);
  d->applyLimits();
}

QRect LayeredWindow::windowGeometry() const { return geometry(); }

void LayeredWindow::addCompanion(QWidget* companion, const QPoint& offset, const QSize& size) {
  if (!companion || companion == this || companion->isAncestorOf(this) || d->find(companion)) return;
  auto c = std::make_unique<Companion>();
  c->widget = companion;
  c->offset = offset;
  c->size = size.expandedTo(QSize(0, 0));
  Companion* raw = c.get();
  d->companions.push_back(std::move(c));
  // A window of its own that belongs to this one: the window manager keeps
  // it above, and it goes with this window.
  companion->setParent(this, Qt::Tool | Qt::FramelessWindowHint);
  // Not a part of the frame, even where it was watched as a child a moment.
  companion->removeEventFilter(this);
  for (QWidget* w : companion->findChildren<QWidget*>()) w->removeEventFilter(this);
  companion->installEventFilter(this);
  d->attachCompanion(*companion);
  connect(companion, &QObject::destroyed, this, [this] {
    QMetaObject::invokeMethod(
        this, [this] { d->forgetGoneCompanions(); }, Qt::QueuedConnection);
  });
  d->place(*raw);
  d->showCompanions();
}

void LayeredWindow::addCompanion(QWidget* companion, const QMargins& margins) {
  addCompanion(companion, QPoint(margins.left(), margins.top()), QSize());
  if (Companion* c = d->find(companion)) {
    c->follows = true;
    c->margins = margins;
    d->place(*c);
  }
}

void LayeredWindow::removeCompanion(QWidget* companion) {
  Companion* c = d->find(companion);
  if (!c) return;
  disconnect(companion, &QObject::destroyed, this, nullptr);
  companion->removeEventFilter(this);
  companion->hide();
  if (QWindow* window = companion->windowHandle(); window && window->parent()) window->setParent(nullptr);
  companion->setParent(nullptr, Qt::Window);
  std::erase_if(d->companions, [c](const std::unique_ptr<Companion>& p) { return p.get() == c; });
}

QList<QWidget*> LayeredWindow::companions() const {
  QList<QWidget*> out;
  for (const auto& c : d->companions)
    if (c->widget) out << c->widget;
  return out;
}

void LayeredWindow::setCompanionClosable(QWidget* companion, bool closable) {
  if (Companion* c = d->find(companion)) c->closable = closable;
}

QRect LayeredWindow::companionGeometry(QWidget* companion) const {
  const Companion* c = d->find(companion);
  if (!c) return {};
  return LayeredSurface::CompanionGeometry(geometry().topLeft(), c->offset, d->companionSize(*c));
}

void LayeredWindow::setVisible(bool visible) {
  if (!d || d->dying) {
    QWidget::setVisible(visible);
    return;
  }
  if (!visible) {
    for (auto& c : d->companions)
      if (c->widget) c->widget->hide();
    QWidget::setVisible(false);
    return;
  }
  // A place asked for before the window is shown is held as any other.
  if (const QPoint held = HeldPlace(pos(), SizeOf(geometry())); held != pos()) move(held);
  // The first frame is there before the window is first painted.
  d->compose(rect());
  QWidget::setVisible(true);
  d->geometryChanged();
  d->showCompanions();
}

void LayeredWindow::paintPicture(QPainter&) {}

void LayeredWindow::paintEvent(QPaintEvent* e) {
  // On the screen the window shows its frame, composed anew where the
  // toolkit paints: only there can anything have changed.
  d->painted(e->region());
  d->composeFor(e->region());
  QPainter painter(this);
  d->paintFrame(painter, this, e->region());
}

void LayeredWindow::mousePressEvent(QMouseEvent* e) {
  // Window managers raise a window that is clicked; its companions go back
  // above it.
  for (auto& c : d->companions)
    if (c->widget && c->widget->isVisible()) c->widget->raise();
  d->pressed(e);
}

void LayeredWindow::moveEvent(QMoveEvent* e) {
  if (const QPoint held = HeldPlace(pos(), SizeOf(geometry())); held != pos()) {
    move(held);
    return;
  }
  QWidget::moveEvent(e);
  d->geometryChanged();
}

void LayeredWindow::resizeEvent(QResizeEvent* e) {
  // A window manager that ignores the size hints is answered with the
  // nearest allowed size.
  const QSize allowed = size().expandedTo(minimumSize()).boundedTo(maximumSize());
  if (allowed != size()) {
    resize(allowed);
    return;
  }
  QWidget::resizeEvent(e);
  d->geometryChanged();
}

bool LayeredWindow::event(QEvent* e) {
  if (!d || d->dying) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::UpdateRequest:
      // The toolkit's paint starts: nothing of it is composed yet.
      d->fresh = QRegion();
      break;
    case QEvent::WinIdChange:
      // A native window made anew: its shape, and its opacity taken into
      // the frames.
      if (QWindow* window = windowHandle(); window && window != d->watchedWindow) {
        const bool again = !d->watchedWindow.isNull() || d->detached;
        d->watchedWindow = window;
        window->installEventFilter(this);
        connect(window, &QWindow::opacityChanged, this, [this] { d->takeOpacity(); });
        // Companions belong to the new window as they did to the old one.
        if (again) d->attachCompanions();
      }
      d->takeOpacity();
      d->applyShape();
      break;
    case QEvent::Show:
      d->applyShape();
      d->followScale();
      break;
    case QEvent::ScreenChangeInternal:
      d->followScale();
      break;
    case QEvent::WindowStateChange:
      // Where the window system places windows and nothing minimized this
      // one (no window manager), it is not minimized: it is on the screen.
      if (isMinimized() && ProgramPlacesWindows()) {
        QPointer<LayeredWindow> alive(this);
        QTimer::singleShot(500, this, [alive] {
          if (alive && alive->isMinimized() && alive->isVisible() && alive->windowHandle() &&
              alive->windowHandle()->isExposed())
            alive->setWindowState(alive->windowState() & ~Qt::WindowMinimized);
        });
      }
      break;
    case QEvent::WindowActivate:
      for (auto& c : d->companions)
        if (c->widget && c->widget->isVisible()) c->widget->raise();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

bool LayeredWindow::eventFilter(QObject* watched, QEvent* e) {
  if (!d || d->dying) return false;
  // The toolkit asks for a tool tip a moment after the pointer rests, and
  // the window may have closed in that moment. A widget that is not on the
  // screen shows none: on Wayland a tip with no window on the screen to hang
  // from never shows, and yet counts as an open window, which keeps the
  // program from ending when its last window closes.
  if (e->type() == QEvent::ToolTip)
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->isVisible()) {
      e->ignore();
      return true;
    }
  if (watched == d->watchedWindow) {
    // The native window goes (new window flags make a new one): companions
    // that are parts of it leave it first, or they would go with it.
    if (e->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
      d->detachCompanions();
    // Where companions wait for the window to be on the screen.
    if (e->type() == QEvent::Expose) {
      QPointer<LayeredWindow> alive(this);
      QMetaObject::invokeMethod(
          this, [alive] { if (alive && alive->d) alive->d->showCompanions(); }, Qt::QueuedConnection);
    }
    return false;
  }
  if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() && d->find(widget)) {
    Companion* c = d->find(widget);
    // A companion's own close request, from the window manager.
    if (e->type() == QEvent::Close && !c->closable && isVisible()) {
      e->ignore();
      return true;
    }
    return false;
  }
  switch (e->type()) {
    case QEvent::ChildAdded:
      d->watch(static_cast<QChildEvent*>(e)->child());
      break;
    case QEvent::ChildRemoved:
      if (QObject* child = static_cast<QChildEvent*>(e)->child()) child->removeEventFilter(this);
      break;
    case QEvent::Paint:
      if (d->composing || watched == this) break;
      // On the screen the window shows its frame, into which this child is
      // composed; a paint asked for means that something may have changed.
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this) {
        const QRegion region = static_cast<QPaintEvent*>(e)->region();
        d->composeFor(region, w);
        QPainter painter(w);
        d->paintFrame(painter, w, region);
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace vy
