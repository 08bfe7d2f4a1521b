#include "platform/x11/X11WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QWindow>
#include <QSysInfo>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "platform/Forms.h"
#include "platform/internal/Bitmap.h"
#include "platform/internal/Forms.h"
#include "platform/internal/LayeredSurface.h"

namespace vy {

namespace {

// Where a drag by `delta` from `start` puts a window: moved along (no edges),
// or sized from `edges`, the opposite edges staying put, the size within
// what `constrain` allows.
template <typename Constrain>
QRect Dragged(const QRect& start, Qt::Edges edges, QPoint delta, Constrain constrain) {
  if (!edges) return start.translated(delta);
  int w = start.width(), h = start.height();
  if (edges & Qt::LeftEdge) w -= delta.x();
  if (edges & Qt::RightEdge) w += delta.x();
  if (edges & Qt::TopEdge) h -= delta.y();
  if (edges & Qt::BottomEdge) h += delta.y();
  const QSize size = constrain(QSize(std::max(1, w), std::max(1, h)));
  const int x = (edges & Qt::LeftEdge) ? start.x() + start.width() - size.width() : start.x();
  const int y = (edges & Qt::TopEdge) ? start.y() + start.height() - size.height() : start.y();
  return QRect(QPoint(x, y), size);
}

bool MovedOnServer(QWindow* window, bool shown, const QRect& now, const QRect& at);
xcb_connection_t* Connection();
std::vector<xcb_window_t> CompanionsMovedOnServer(QObject* owner);

// The companions' notifications of their moves, held back while their owner
// is dragged: at every step each would have the toolkit ask the X server for
// the window's frame, a round trip that costs a step more than the move. The
// last one of each is told to its window when the drag ends.
class HeldCompanionMoves : public QAbstractNativeEventFilter {
public:
  HeldCompanionMoves(QObject* owner, std::vector<xcb_window_t> windows) : FOwner(owner), FWindows(std::move(windows)) {
    qApp->installNativeEventFilter(this);
  }
  ~HeldCompanionMoves() override {
    qApp->removeNativeEventFilter(this);
    xcb_connection_t* c = Connection();
    if (!c || FHeld.empty() || !FOwner) return;
    // Only to windows that are still there and shown; one shown later is
    // placed anew by the program then.
    const std::vector<xcb_window_t> still = CompanionsMovedOnServer(FOwner);
    for (auto& [window, e] : FHeld) {
      if (std::find(still.begin(), still.end(), window) == still.end()) continue;
      // Told as the window manager tells a move: in the root's coordinates.
      e.response_type = XCB_CONFIGURE_NOTIFY;
      xcb_send_event(c, false, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
    }
    xcb_flush(c);
  }
  HeldCompanionMoves(const HeldCompanionMoves&) = delete;
  HeldCompanionMoves& operator=(const HeldCompanionMoves&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
    if (notify->event != notify->window ||
        std::find(FWindows.begin(), FWindows.end(), notify->window) == FWindows.end())
      return false;
    FHeld.insert_or_assign(notify->window, *notify);
    return true;
  }

private:
  QPointer<QObject> FOwner;
  std::vector<xcb_window_t> FWindows;
  std::map<xcb_window_t, xcb_configure_notify_event_t> FHeld;
};

// The interactive move or sizing of a window, from the press that starts it
// to the release of the mouse button: the window follows the pointer, and its
// move and size notifications run as it goes. It runs in the ordinary event
// loop, not a nested one, and ends itself.
class InteractiveDrag : public QObject {
public:
  InteractiveDrag(LayeredSurface& surface, Qt::Edges edges, QPoint pressAt)
      : FSurface(surface), FEdges(edges), FCarrier(surface.surfaceObject()), FStartCursor(pressAt) {}

  // Starts following the pointer; false when no button is held, in which
  // case nothing happens.
  bool start() {
    if (!FCarrier || QGuiApplication::mouseButtons() == Qt::NoButton) return false;
    // Measured from where the press landed: on a busy machine the pointer
    // may have moved on by the time the press is handled.
    FStart = FSurface.surfaceGeometry();
    if (!FEdges) {
      std::vector<xcb_window_t> companions = CompanionsMovedOnServer(FCarrier);
      if (!companions.empty()) FHeld = std::make_unique<HeldCompanionMoves>(FCarrier, std::move(companions));
    }
    qApp->installEventFilter(this);
    FSurface.grabSurfacePointer(true);
    return true;
  }

  void finish() {
    if (FFinished) return;
    FFinished = true;
    FHeld.reset();
    qApp->removeEventFilter(this);
    if (FCarrier) FSurface.grabSurfacePointer(false);
    deleteLater();
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (FFinished) return false;
    switch (e->type()) {
      case QEvent::MouseMove:
        follow(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonRelease:
        follow(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        finish();
        return false;
      case QEvent::Hide:
      case QEvent::Close:
        if (!FCarrier || !FSurface.surfaceVisible()) finish();
        return false;
      default:
        return false;
    }
  }

private:
  void follow(QPoint cursor) {
    if (FFinished) return;
    // The surface goes with its carrier.
    if (!FCarrier) {
      finish();
      return;
    }
    const QRect now = FSurface.surfaceGeometry();
    const QRect to = Dragged(FStart, FEdges, cursor - FStartCursor, [this](QSize s) {
      return FSurface.constrainSurfaceSize(s);
    });
    // A move on the X server is told to the toolkit a round trip later; until
    // then the place asked for last is the one to compare with.
    if (to == FAsked.value_or(now)) return;
    FAsked = to;
    if (!FEdges && MovedOnServer(FSurface.surfaceWindow(), FSurface.surfaceOnScreen(), now, to)) return;
    FSurface.setSurfaceGeometry(to);
  }

  LayeredSurface& FSurface;  // lives as long as its carrier
  Qt::Edges FEdges;
  QPointer<QObject> FCarrier;
  QPoint FStartCursor;
  QRect FStart;
  std::optional<QRect> FAsked;
  std::unique_ptr<HeldCompanionMoves> FHeld;  // while moving
  bool FFinished = false;
};
QPointer<InteractiveDrag>& CurrentDrag() {
  static QPointer<InteractiveDrag> drag;
  return drag;
}

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Changes up to this many device pixels go to the window as a plain upload.
// Larger ones go through the toolkit's backing store and its shared memory,
// which copies less; but before each paint that store waits for the X server
// to finish reading the last one, a round trip that costs a small change
// more than its pixels.
constexpr int kUploadPixels = 256 * 256;

// Whether the window's pixels are the frame's as they are: 32 bits a pixel
// with alpha, in the byte order of this machine.
bool TakesFramePixels(xcb_connection_t* c, xcb_window_t window) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  if (!attributes || !geometry || geometry->depth != 32) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) return false;
  bool format = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == 32) format = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  if (!format) return false;
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
    for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
      if (depth.data->depth != 32) continue;
      for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == attributes->visual)
          return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                 v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    }
  return false;
}

// What the side keeps for a window whose changes it uploads itself: the
// window and a graphics context for it, and the device pixels uploaded since
// the toolkit last painted them. The toolkit's backing store holds older
// pixels there, so they are painted anew before it answers an expose with
// what it holds.
class Uploads : public QObject {
public:
  explicit Uploads(LayeredSurface& surface) : QObject(surface.surfaceObject()), FSurface(surface) {}

  ~Uploads() override { release(); }

  // Ready to upload to the surface's native window; false when its pixels
  // are not the frame's.
  bool prepare(xcb_connection_t* c) {
    QWindow* handle = FSurface.surfaceWindow();
    if (!handle) return false;
    const auto window = static_cast<xcb_window_t>(handle->winId());
    if (window == FWindow) return FUsable;
    release();
    FConnection = c;
    FWindow = window;
    FUsable = TakesFramePixels(c, window);
    if (FUsable) {
      FGc = xcb_generate_id(c);
      xcb_create_gc(c, FGc, window, 0, nullptr);
    }
    if (handle != FHandle) {
      if (FHandle) FHandle->removeEventFilter(this);
      FHandle = handle;
      handle->installEventFilter(this);
    }
    return FUsable;
  }

  void upload(const QImage& frame, const QRect& area) {
    const int width = area.width();
    const std::size_t line = static_cast<std::size_t>(width) * 4;
    // Within the largest request the server takes.
    const std::size_t room = std::size_t{xcb_get_maximum_request_length(FConnection)} * 4 - 32;
    const int rowsPer = std::max(1, static_cast<int>(room / line));
    const bool whole = width == frame.width();
    for (int y = area.top(); y <= area.bottom(); y += rowsPer) {
      const int rows = std::min(rowsPer, area.bottom() + 1 - y);
      const std::uint8_t* data = frame.constScanLine(y);
      if (!whole) {
        FRows.resize(line * static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
          std::memcpy(FRows.data() + line * static_cast<std::size_t>(r),
                      frame.constScanLine(y + r) + static_cast<std::size_t>(area.left()) * 4, line);
        data = FRows.data();
      }
      xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FWindow, FGc, static_cast<uint16_t>(width),
                    static_cast<uint16_t>(rows), static_cast<int16_t>(area.left()), static_cast<int16_t>(y), 0, 32,
                    static_cast<uint32_t>(line * static_cast<std::size_t>(rows)), data);
    }
    xcb_flush(FConnection);
    FStale += area;
  }

  // The carrier paints `region` (pixels) into the toolkit's store: what it
  // covers is there anew; what lies beyond the window after it shrank is of
  // no concern.
  void painted(const QRegion& region) {
    if (FStale.isEmpty()) return;
    const QRegion stale = ToLogical(FStale, FSurface.surfaceScale());
    const QRect all(QPoint(0, 0), FSurface.surfaceGeometry().size());
    if (((stale - region) & all).isEmpty()) FStale = QRegion();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Every event of the window passes here (the pointer's among them): only
    // exposes are looked at further. The toolkit's store holds older pixels
    // where the side uploaded, so they are painted anew before it answers an
    // expose with what it holds.
    if (e->type() != QEvent::Expose || watched != FHandle || FStale.isEmpty()) return false;
    FSurface.repaintSurface(ToLogical(FStale, FSurface.surfaceScale()));
    return false;
  }

private:
  void release() {
    if (FGc && FConnection && Connection() == FConnection) xcb_free_gc(FConnection, FGc);
    FGc = 0;
    FWindow = 0;
    FUsable = false;
    FStale = QRegion();
  }

  LayeredSurface& FSurface;  // lives as long as its carrier, which owns this
  xcb_connection_t* FConnection = nullptr;
  xcb_window_t FWindow = 0;
  xcb_gcontext_t FGc = 0;
  bool FUsable = false;
  QPointer<QWindow> FHandle;
  QRegion FStale;  // device pixels
  std::vector<std::uint8_t> FRows;
};

// What uploads `changed` of the surface's frame straight to its window,
// where that is the cheaper way; null when the toolkit is to show it.
Uploads* UploadsFor(LayeredSurface& surface, const QRect& changed) {
  const QImage& frame = surface.frame;
  if (static_cast<qint64>(changed.width()) * changed.height() > kUploadPixels) return nullptr;
  // An unmapped window is painted whole by the toolkit when it is shown.
  if (!surface.surfaceOnScreen()) return nullptr;
  // A frame of another density is shown scaled.
  if (frame.devicePixelRatio() != surface.surfaceScale() || frame.format() != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  xcb_connection_t* c = Connection();
  if (!c) return nullptr;
  if (!surface.sideData) surface.sideData = new Uploads(surface);
  auto* uploads = static_cast<Uploads*>(surface.sideData);
  return uploads->prepare(c) ? uploads : nullptr;
}

// Uploads `changed` of the surface's frame straight to its window where that
// is the cheaper way; false when the toolkit is to show it.
bool Upload(LayeredSurface& surface, const QRect& changed) {
  Uploads* uploads = UploadsFor(surface, changed);
  if (uploads) uploads->upload(surface.frame, changed & surface.frame.rect());
  return uploads != nullptr;
}

// Owned windows placed in device pixels. The toolkit places a window at its
// position in pixels times the density, so at 200 % an owned window is always
// at an even device position, while the window manager may put its owner at
// an odd one: the owned window would land a device pixel off its place beside
// the owner. After each change of either window's place on the X server, and
// each placement by the program, the owned window goes to the owner's device
// position plus the program's offset between the two in device pixels.
//
// The offset is taken from where the program put the owned window, not from
// where the window system reports it: a program that sets its left and its
// top one after the other has the window reported at the new left and the old
// top for a moment. The owner's device position is asked of the X server and
// used only once the toolkit has heard of it.
class DevicePlacement : public QAbstractNativeEventFilter {
public:
  static DevicePlacement& Instance() {
    static auto* placement = new DevicePlacement;  // lives as long as the event filter may run
    return *placement;
  }

  // `owned` and `owner` are widgets or windows of their own.
  void attach(QObject* owned, QObject* owner, QPoint at) {
    if (Pair* p = find(owned)) {
      p->owner = owner;
      p->at = at;
      return;
    }
    FPairs.push_back({owned, owner, at});
    if (!FInstalled && qApp) {
      qApp->installNativeEventFilter(this);
      FInstalled = true;
    }
  }

  // The program has put `owned` at `at`, in pixels.
  void placed(QObject* owned, QPoint at) {
    if (Pair* p = find(owned)) {
      p->at = at;
      schedule();
    }
  }

  // The shown windows that belong to `owner` and are moved on the X server
  // with it (at a density of 1).
  std::vector<xcb_window_t> movedOnServerWith(QObject* owner) const {
    std::vector<xcb_window_t> out;
    for (const Pair& p : FPairs)
      if (p.owner == owner && p.owned && Visible(p.owned) && Scale(p.owned) == 1 && Scale(owner) == 1)
        if (const xcb_window_t id = Id(p.owned)) out.push_back(id);
    return out;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) return false;
    const xcb_window_t window = reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window;
    for (const Pair& p : FPairs)
      if (Id(p.owned) == window || Id(p.owner) == window) schedule();
    return false;  // the toolkit hears of it as ever
  }

private:
  struct Pair {
    QPointer<QObject> owned, owner;
    QPoint at;  // where the program put the owned window, in pixels
  };

  Pair* find(QObject* owned) {
    for (Pair& p : FPairs)
      if (p.owned == owned) return &p;
    return nullptr;
  }

  static xcb_window_t Id(const QPointer<QObject>& o) {
    if (auto* w = qobject_cast<QWidget*>(o.data()))
      return w->testAttribute(Qt::WA_WState_Created) ? static_cast<xcb_window_t>(w->internalWinId()) : XCB_NONE;
    if (auto* window = qobject_cast<QWindow*>(o.data()); window && window->handle())
      return static_cast<xcb_window_t>(window->winId());
    return XCB_NONE;
  }
  static bool Visible(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w->isVisible();
    auto* window = qobject_cast<QWindow*>(o);
    return window && window->isVisible();
  }
  static qreal Scale(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w->devicePixelRatioF();
    auto* window = qobject_cast<QWindow*>(o);
    return window ? window->devicePixelRatio() : 1;
  }
  static QPoint Place(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w->geometry().topLeft();
    auto* window = qobject_cast<QWindow*>(o);
    return window ? window->geometry().topLeft() : QPoint();
  }

  // Once for all that happens in one pass of the event loop, and only where
  // a window is shown at a density other than 1.
  void schedule() {
    if (FScheduled || std::none_of(FPairs.begin(), FPairs.end(), [](const Pair& p) { return p.owner && Scale(p.owner) != 1; }))
      return;
    FScheduled = true;
    QMetaObject::invokeMethod(
        qApp,
        [this] {
          FScheduled = false;
          placeAll();
        },
        Qt::QueuedConnection);
  }

  static bool DevicePosition(xcb_connection_t* c, xcb_window_t window, xcb_window_t root, QPoint& at) {
    xcb_translate_coordinates_reply_t* r =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!r) return false;
    at = QPoint(r->dst_x, r->dst_y);
    std::free(r);
    return true;
  }

  void placeAll() {
    std::erase_if(FPairs, [](const Pair& p) { return !p.owned || !p.owner; });
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    bool sent = false;
    for (const Pair& p : FPairs) {
      QObject* owned = p.owned;
      QObject* owner = p.owner;
      if (!Visible(owned) || !Visible(owner) || !Id(p.owned) || !Id(p.owner)) continue;
      // At a density of 1 the toolkit's place is exact.
      const qreal scale = Scale(owner);
      if (scale == 1 || Scale(owned) != scale) continue;
      QPoint ownerAt, ownedAt;
      if (!DevicePosition(c, Id(p.owner), root, ownerAt) || !DevicePosition(c, Id(p.owned), root, ownedAt)) continue;
      const QPoint ownerPlace = Place(owner);
      if (QPoint(qRound(ownerAt.x() / scale), qRound(ownerAt.y() / scale)) != ownerPlace) continue;
      const QPoint offset = p.at - ownerPlace;
      const QPoint want = ownerAt + QPoint(qRound(offset.x() * scale), qRound(offset.y() * scale));
      if (want == ownedAt) continue;
      const uint32_t values[] = {static_cast<uint32_t>(want.x()), static_cast<uint32_t>(want.y())};
      xcb_configure_window(c, Id(p.owned), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
      sent = true;
    }
    if (sent) xcb_flush(c);
  }

  std::vector<Pair> FPairs;
  bool FInstalled = false;
  bool FScheduled = false;
};

std::vector<xcb_window_t> CompanionsMovedOnServer(QObject* owner) {
  return DevicePlacement::Instance().movedOnServerWith(owner);
}

// Keeps a companion at its place: moved or sized by someone else (a window
// manager's late answer to an earlier request), it goes back, once for each
// place the program gives it, so that a window manager that insists is not
// fought. A child of the companion, so it goes with it.
class CompanionPlace : public QObject {
public:
  static CompanionPlace& Of(QWidget& companion) {
    for (QObject* child : companion.children())
      if (auto* place = dynamic_cast<CompanionPlace*>(child)) return *place;
    return *new CompanionPlace(companion);
  }

  void set(const QRect& at) {
    FAt = at;
    FCorrected = false;
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if ((e->type() != QEvent::Move && e->type() != QEvent::Resize) || FCorrected || !FCompanion.isVisible() ||
        FCompanion.geometry() == FAt)
      return false;
    FCorrected = true;
    QMetaObject::invokeMethod(
        this, [this] { FCompanion.setGeometry(FAt); }, Qt::QueuedConnection);
    return false;
  }

private:
  explicit CompanionPlace(QWidget& companion) : QObject(&companion), FCompanion(companion) {
    companion.installEventFilter(this);
  }

  QWidget& FCompanion;  // owns this
  QRect FAt;
  bool FCorrected = false;
};

// Moves the shown window from `now` to `at`, of the same size, on the X
// server itself, where that is exact (at a density of 1); false where the
// toolkit is to place it. The toolkit hears of the new place as of any other
// and writes no size hints, which the window manager would read again at
// every step of a drag.
bool MovedOnServer(QWindow* window, bool shown, const QRect& now, const QRect& at) {
  if (!shown || !window || !window->handle() || now.size() != at.size() || window->devicePixelRatio() != 1) return false;
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const uint32_t values[] = {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y())};
  xcb_configure_window(c, static_cast<xcb_window_t>(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(c);
  return true;
}

}  // namespace

std::string X11WindowSystem::DisplayProblem() {
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) return "no display to show the windows on";
  xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
  const bool failed = xcb_connection_has_error(c) != 0;
  xcb_disconnect(c);
  if (failed) return "cannot open display " + display.toStdString();
  return {};
}

void X11WindowSystem::Present(LayeredSurface& surface, const QRect& changed, bool coverageChanged,
                              const QRegion* visible, bool carrierShows) {
  if (coverageChanged) {
    if (visible) {
      surface.shownRegion = *visible;
    } else {
      // Only the rows that changed are looked at again.
      const QRect rows(0, changed.top(), surface.frame.width(), changed.height());
      surface.shownRegion = surface.shownRegion.subtracted(rows).united(
          VisibleRegion(surface.frame, changed.top(), changed.bottom()));
    }
    ApplyShape(surface);
  }
  if (carrierShows) return;
  if (!FReal || !Upload(surface, changed)) surface.repaintSurface(ToLogical(changed, surface.frame.devicePixelRatio()));
}

bool X11WindowSystem::ShowsItself(LayeredSurface& surface, const QRect& area) {
  return FReal && UploadsFor(surface, area) != nullptr;
}

void X11WindowSystem::Painted(LayeredSurface& surface, const QRegion& region) {
  if (FReal && surface.sideData) static_cast<Uploads*>(surface.sideData)->painted(region);
}

void X11WindowSystem::ApplyShape(LayeredSurface& surface) {
  // One bounding shape gives both the cut-out and the click-through, with or
  // without a compositing manager. It is given in the window's device pixels,
  // so that edges are as fine as the screen.
  const bool layered = surface.isLayered() && !surface.frame.isNull();
  if (!FReal) return;
  if (!layered && !surface.hasWindowRegion) {
    SendShape(surface, nullptr);
    return;
  }
  const double native = surface.surfaceScale();
  const double density = layered ? surface.frame.devicePixelRatio() : native;
  QRegion r = layered ? surface.shownRegion : surface.deviceWindowRegion(density);
  if (layered && surface.hasWindowRegion) r &= surface.deviceWindowRegion(density);
  // A frame composed for another screen's density is shown scaled.
  r = ScaledOutwards(r, native / density);
  // A window that shows nothing gets a region outside itself, not "no shape".
  if (r.isEmpty()) r = QRegion(-1, -1, 1, 1);
  SendShape(surface, &r);
}

void X11WindowSystem::SendShape(LayeredSurface& surface, const QRegion* shape) {
  QWindow* handle = surface.surfaceWindow();
  if (!handle || !handle->handle()) return;
  const quintptr window = handle->winId();
  const bool set = shape != nullptr;
  if (surface.sentShapeWindow == window && surface.shapeSent == set && (!set || surface.sentShape == *shape)) return;
  xcb_connection_t* c = Connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window);
  if (!set) {
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
  } else {
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<size_t>(shape->rectCount()));
    for (const QRect& r : *shape)
      rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                       static_cast<uint16_t>(r.height())});
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, id, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
  }
  xcb_flush(c);
  surface.sentShapeWindow = window;
  surface.shapeSent = set;
  surface.sentShape = set ? *shape : QRegion();
}

bool X11WindowSystem::StartMoveOrSize(LayeredSurface& surface, Qt::Edges edges, QPoint pressScreenPos) {
  // One drag at a time; a new press replaces a drag whose release was lost.
  if (InteractiveDrag* previous = CurrentDrag()) previous->finish();
  auto* drag = new InteractiveDrag(surface, edges, pressScreenPos);
  if (!drag->start()) {
    delete drag;
    return false;
  }
  CurrentDrag() = drag;
  return true;
}

void X11WindowSystem::AttachOwned(TForm& owned, TForm& owner) {
  // A utility window that the window manager keeps above the main window,
  // also when the main window is clicked.
  QWidget* w = NativeWidget(&owned);
  QWidget* mw = NativeWidget(&owner);
  if (!w || !mw) return;
  w->setWindowFlag(Qt::Tool, true);
  mw->winId();
  w->winId();
  if (w->windowHandle() && mw->windowHandle()) w->windowHandle()->setTransientParent(mw->windowHandle());
  if (FReal) DevicePlacement::Instance().attach(w, mw, NativeGeometry(owned).topLeft());
}

void X11WindowSystem::Placed(TForm& form) {
  if (!FReal) return;
  if (QWidget* w = NativeWidget(&form)) DevicePlacement::Instance().placed(w, NativeGeometry(form).topLeft());
}

void X11WindowSystem::Raise(TForm& form) {
  if (!FReal) return;
  if (QWidget* w = NativeWidget(&form)) w->raise();
}

void X11WindowSystem::AttachCompanion(QWidget& companion, LayeredSurface& owner) {
  // A window of its own that the window manager keeps above its owner. The
  // toolkit makes it transient for its parent widget's window when it makes
  // its native window; asked for that window before then, it would make the
  // owner's child widgets native windows as well, each painted and flushed
  // on its own, and clipping what is uploaded to the owner.
  QWidget* ownerWidget = owner.surfaceWidget();
  if (ownerWidget) ownerWidget->winId();
  if (companion.windowHandle() && owner.surfaceWindow())
    companion.windowHandle()->setTransientParent(owner.surfaceWindow());
  if (FReal) DevicePlacement::Instance().attach(&companion, owner.surfaceObject(), companion.pos());
}

void X11WindowSystem::PlaceCompanion(QWidget& companion, LayeredSurface& owner, QPoint offset, QSize size) {
  const QRect at = CompanionGeometry(owner.surfaceGeometry().topLeft(), offset, size);
  if (FReal) CompanionPlace::Of(companion).set(at);
  if (!FReal || !MovedOnServer(companion.windowHandle(), companion.isVisible(), companion.geometry(), at))
    companion.setGeometry(at);
  if (FReal) DevicePlacement::Instance().placed(&companion, at.topLeft());
}

void X11WindowSystem::AttachCompanion(QWindow& companion, LayeredSurface& owner) {
  // As a widget's: a window of its own that the window manager keeps above
  // its owner, placed in device pixels at high density.
  if (QWindow* ownerWindow = owner.surfaceWindow()) companion.setTransientParent(ownerWindow);
  if (FReal) DevicePlacement::Instance().attach(&companion, owner.surfaceObject(), companion.position());
}

void X11WindowSystem::PlaceCompanion(QWindow& companion, LayeredSurface& owner, QPoint offset, QSize size) {
  const QRect at = CompanionGeometry(owner.surfaceGeometry().topLeft(), offset, size);
  if (companion.geometry() != at && (!FReal || !MovedOnServer(&companion, companion.isVisible(), companion.geometry(), at)))
    companion.setGeometry(at);
  if (FReal) DevicePlacement::Instance().placed(&companion, at.topLeft());
}

const WindowSystemSide& X11Side() {
  static const WindowSystemSide side{
      "x11",
      [](const QByteArray& platform) { return platform.startsWith("xcb"); },
      [] { return true; },  // the toolkit's fallback wherever a session offers nothing else
      &X11WindowSystem::DisplayProblem,
      [] {},
      [](bool real) -> std::unique_ptr<WindowSystem> { return std::make_unique<X11WindowSystem>(real); },
  };
  return side;
}

}  // namespace vy
