#include "platform/wayland/WaylandWindowSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/Forms.h"
#include "platform/internal/Bitmap.h"
#include "platform/internal/Forms.h"
#include "platform/internal/LayeredSurface.h"

namespace vy {

namespace {

// While the picture changes, the region that is hit is coarsened to at most
// this many blocks each way (of at least kMinBlock pixels): it is made anew
// for each frame whose coverage changed.
constexpr int kMaxBlocks = 64;
constexpr int kMinBlock = 4;
// How long the picture's coverage must stay put before the exact region
// replaces the coarse one.
constexpr int kSettleMs = 250;
// Regions go to the compositor at most once a heartbeat.
constexpr int kSendIntervalMs = 20;
// The most rectangles a settled region may have. Each is one request to the
// compositor, which also walks them for every hit test; a larger window with
// more edges is given blocks of 2, 4, ... pixels until it fits.
constexpr int kMaxRects = 2048;

// The surface whose window `widget` is shown inside; null for a window of its
// own.
LayeredSurface* HostOf(const QWidget* widget) {
  return widget && !widget->isWindow() ? LayeredSurface::Of(widget->parentWidget()) : nullptr;
}

}  // namespace

std::string WaylandWindowSystem::DisplayProblem() {
  QByteArray name = qgetenv("WAYLAND_DISPLAY");
  if (name.isEmpty()) name = "wayland-0";
  QByteArray path = name;
  if (!name.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return "no Wayland compositor to show the windows on";
    path = runtime + '/' + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
    return "the Wayland socket path " + path.toStdString() + " is too long";
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "cannot open a socket to the Wayland compositor";
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  if (!connected) return "cannot reach the Wayland compositor at " + path.toStdString();
  return {};
}

namespace {

QtMessageHandler previousHandler = nullptr;

// The toolkit reports the integration it was asked not to load, in two lines,
// as if something had gone wrong; nothing has.
void QuietBufferIntegration(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool expected = qstrcmp(context.category, "qt.qpa.wayland") == 0 &&
                        (message.startsWith(QLatin1String("Failed to load client buffer integration: \"none\"")) ||
                         message.startsWith(QLatin1String("Available client buffer integrations:")));
  if (expected) return;
  if (previousHandler)
    previousHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

}  // namespace

void WaylandWindowSystem::PrepareToolkit() {
  // Whoever chose an integration of their own keeps it.
  if (!qEnvironmentVariableIsEmpty("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION")) return;
  qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
  previousHandler = qInstallMessageHandler(QuietBufferIntegration);
}

QRegion WaylandWindowSystem::ChangingHitRegion(const QImage& frame) {
  const double scale = frame.devicePixelRatio();
  const int w = static_cast<int>(std::ceil(frame.width() / scale));
  const int h = static_cast<int>(std::ceil(frame.height() / scale));
  return HitRegion(frame, std::max(kMinBlock, (w + kMaxBlocks - 1) / kMaxBlocks),
                   std::max(kMinBlock, (h + kMaxBlocks - 1) / kMaxBlocks));
}

QRegion WaylandWindowSystem::SettledHitRegion(const QImage& frame) {
  QRegion region = HitRegion(frame, 1, 1);
  for (int block = 2; region.rectCount() > kMaxRects; block *= 2) region = HitRegion(frame, block, block);
  return region;
}

namespace {

// What this side keeps per window that shows a frame: what of the frame is
// hit, whether that is the settled, exact region, and the timers that settle
// it and that hold back sends within one heartbeat.
class HitState : public QObject {
public:
  explicit HitState(LayeredSurface& surface)
      : QObject(surface.surfaceObject()), FSurface(surface) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(kSettleMs);
    connect(&FSettle, &QTimer::timeout, this, [this] {
      frameHit = WaylandWindowSystem::SettledHitRegion(FSurface.frame);
      settled = true;
      WindowSystem::Current().ApplyShape(FSurface);
    });
    FSend.setSingleShot(true);
    connect(&FSend, &QTimer::timeout, this, [this] { WindowSystem::Current().ApplyShape(FSurface); });
  }

  static HitState& Of(LayeredSurface& surface) {
    if (!surface.sideData) surface.sideData = new HitState(surface);
    return *static_cast<HitState*>(surface.sideData);
  }

  // The frame's coverage changed: a coarse region stands in until it stays
  // put for kSettleMs.
  void coverageChanged() {
    frameHit = WaylandWindowSystem::ChangingHitRegion(FSurface.frame);
    settled = false;
    FSettle.start();
  }

  // Sets `region` as what is hit, now or, when a region went out less than a
  // heartbeat ago, once the heartbeat is over. The latest region asked for
  // is the one sent.
  void send(const QRegion& region) {
    if (region == FSurface.hitRegion()) {
      FSend.stop();
      return;
    }
    if (FSent.isValid() && FSent.elapsed() < kSendIntervalMs) {
      if (!FSend.isActive()) FSend.start(static_cast<int>(kSendIntervalMs - FSent.elapsed()));
      return;
    }
    FSend.stop();
    FSurface.setHitRegion(region);
    FSent.start();
  }

  QRegion frameHit;  // in pixels
  bool settled = false;

private:
  LayeredSurface& FSurface;  // goes with the widget, and this with it
  QTimer FSettle, FSend;
  QElapsedTimer FSent;
};

}  // namespace

void WaylandWindowSystem::Present(LayeredSurface& surface, const QRect& changed, bool coverageChanged,
                                  const QRegion*, bool carrierShows) {
  if (coverageChanged) {
    HitState::Of(surface).coverageChanged();
    ApplyShape(surface);
  }
  if (!carrierShows) surface.repaintSurface(ToLogical(changed, surface.frame.devicePixelRatio()));
}

void WaylandWindowSystem::ApplyShape(LayeredSurface& surface) {
  QWidget* carrier = surface.surfaceWidget();
  if (!carrier) {
    // A window of its own: what is hit is the frame's visible pixels.
    if (!surface.isLayered() || surface.frame.isNull()) return;
    HitState& state = HitState::Of(surface);
    state.send(state.frameHit.isEmpty() ? QRegion(-1, -1, 1, 1) : state.frameHit);
    return;
  }
  QWidget& widget = *carrier;
  if (LayeredSurface* host = HostOf(&widget)) {
    // Inside the main window a region clips what is drawn as well as what is
    // hit; the host's input region takes it in.
    if (!surface.hasWindowRegion) {
      if (!widget.mask().isEmpty()) widget.clearMask();
    } else {
      const QRegion r = surface.windowRegion.isEmpty() ? QRegion(-1, -1, 1, 1) : surface.windowRegion;
      if (r != widget.mask()) widget.setMask(r);
    }
    ApplyShape(*host);
    return;
  }
  const bool layered = surface.isLayered() && !surface.frame.isNull();
  if (!layered) {
    // A window of its own with a region: the region is what is hit.
    if (!surface.hasWindowRegion && !widget.mask().isEmpty()) widget.clearMask();
    if (surface.hasWindowRegion && surface.windowRegion != widget.mask()) widget.setMask(surface.windowRegion);
    return;
  }
  // What is hit: the frame's visible pixels and every window shown inside it.
  // The compositor takes the region in pixels, not device pixels.
  HitState& state = HitState::Of(surface);
  QRegion r = state.frameHit;
  for (QObject* child : widget.children()) {
    auto* innerWidget = qobject_cast<QWidget*>(child);
    LayeredSurface* inner = innerWidget ? LayeredSurface::Of(innerWidget) : nullptr;
    if (!inner || innerWidget->isHidden() || innerWidget->isWindow()) continue;
    const QRegion area = inner->hasWindowRegion ? inner->windowRegion : QRegion(innerWidget->rect());
    r += area.translated(innerWidget->pos());
  }
  if (r.isEmpty()) r = QRegion(-1, -1, 1, 1);
  // A region goes to the compositor only when it changed, and at most once a
  // heartbeat: sent every frame, a large one costs it milliseconds and can
  // flood the connection.
  state.send(r);
}

bool WaylandWindowSystem::StartMoveOrSize(LayeredSurface& surface, Qt::Edges edges, QPoint) {
  QWindow* window = surface.surfaceWidget() ? surface.surfaceWidget()->window()->windowHandle() : surface.surfaceWindow();
  if (!window) return false;
  // Only the compositor moves a window, and only for the press being handled.
  const bool started = edges ? window->startSystemResize(edges) : window->startSystemMove();
  if (!started) return false;
  // The compositor keeps the release to itself; the window hears of one now,
  // so that no button counts as held once the drag is over.
  surface.surfaceReleaseTaken();
  const QPointF local = window->mapFromGlobal(QCursor::pos());
  QMouseEvent release(QEvent::MouseButtonRelease, local, local, QCursor::pos(), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
  return true;
}

void WaylandWindowSystem::AttachOwned(TForm& owned, TForm& owner) {
  QWidget* w = NativeWidget(&owned);
  QWidget* host = NativeWidget(&owner);
  if (!w || !host) return;
  // A plain child: drawn into the main window's buffer, clipped by its own
  // region, with its own keyboard focus.
  w->setParent(host);
  if (LayeredSurface* inner = LayeredSurface::Of(w)) ApplyShape(*inner);
}

QRect WaylandWindowSystem::NativeGeometry(const TForm& form) const {
  QWidget* w = NativeWidget(const_cast<TForm*>(&form));
  if (auto* host = dynamic_cast<FormWidget*>(HostOf(w)))
    if (TForm* owner = host->form())
      return CompanionGeometry(QPoint(), QPoint(form.Left(), form.Top()) - QPoint(owner->Left(), owner->Top()),
                               QSize(form.Width(), form.Height()));
  return WindowSystem::NativeGeometry(form);
}

void WaylandWindowSystem::Raise(TForm& form) {
  // Top-level windows are stacked by the compositor alone.
  QWidget* w = NativeWidget(&form);
  if (w && !w->isWindow()) w->raise();
}

void WaylandWindowSystem::AttachCompanion(QWidget& companion, LayeredSurface& owner) {
  // The companion's window becomes a child of the owner's: a subsurface,
  // drawn from its own buffer beside or over the owner, hit where it is, and
  // moved with the owner by the compositor.
  if (QWidget* ownerWidget = owner.surfaceWidget()) ownerWidget->winId();
  companion.winId();
  QWindow* window = companion.windowHandle();
  QWindow* parent = owner.surfaceWindow();
  if (window && parent && window->parent() != parent) window->setParent(parent);
}

void WaylandWindowSystem::PlaceCompanion(QWidget& companion, LayeredSurface&, QPoint offset, QSize size) {
  // A child window's place is relative to its parent's.
  const QRect at = CompanionGeometry(QPoint(), offset, size);
  if (companion.geometry() != at) companion.setGeometry(at);
}

void WaylandWindowSystem::AttachCompanion(QWindow& companion, LayeredSurface& owner) {
  // As a widget's: a child of the owner's window, a subsurface.
  QWindow* parent = owner.surfaceWindow();
  if (parent && companion.parent() != parent) companion.setParent(parent);
}

void WaylandWindowSystem::PlaceCompanion(QWindow& companion, LayeredSurface&, QPoint offset, QSize size) {
  const QRect at = CompanionGeometry(QPoint(), offset, size);
  if (companion.geometry() != at) companion.setGeometry(at);
}

const WindowSystemSide& WaylandSide() {
  static const WindowSystemSide side{
      "wayland",
      [](const QByteArray& platform) { return platform.startsWith("wayland"); },
      // The toolkit prefers Wayland wherever a compositor is announced.
      [] { return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); },
      &WaylandWindowSystem::DisplayProblem,
      &WaylandWindowSystem::PrepareToolkit,
      [](bool) -> std::unique_ptr<WindowSystem> { return std::make_unique<WaylandWindowSystem>(); },
  };
  return side;
}

}  // namespace vy
