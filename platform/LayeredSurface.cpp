/*
 * Keeps the frame a window shows, premultiplied and with per-pixel alpha, for a surface that is
 * either a QWidget or a QWindow. present() compares a source image with the last one, multiplies
 * the changed pixels by the constant alpha into `frame` and hands the changed area to the
 * WindowSystem; presentPainted() does the like for pixels already painted, comparing them with
 * `frame` itself. paintFrame() copies the kept frame to a painter. The other methods pass shape,
 * geometry, sizing and companions on to the widget, the window or the WindowSystem.
 */
#include "platform/internal/LayeredSurface.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QLoggingCategory>
#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/internal/PixelMath.h"
#include "platform/internal/WindowSystem.h"

namespace vy {

namespace {

Q_LOGGING_CATEGORY(lcSurface, "vy.surface")

QHash<const QObject*, LayeredSurface*>& Surfaces() {
  // Finds a surface from its widget or window. The constructors enter it and the destructor takes
  // it out, so an entry lasts as long as its surface.
  static QHash<const QObject*, LayeredSurface*> surfaces;
  return surfaces;
}

// The hook is a plain pointer that is not owned here; null, the initial value, means there is
// none.
SurfaceHook*& CurrentHook() {
  static SurfaceHook* hook = nullptr;
  return hook;
}

}  // namespace

void InstallSurfaceHook(SurfaceHook* hook) { CurrentHook() = hook; }

// Each constructor sets just one of FWidget and FWindow. The methods below test FWidget and
// otherwise take FWindow as set.
LayeredSurface::LayeredSurface(QWidget* window) : FWidget(window) { Surfaces().insert(window, this); }

LayeredSurface::LayeredSurface(QWindow* window) : FWindow(window) { Surfaces().insert(window, this); }

LayeredSurface::~LayeredSurface() { Surfaces().remove(surfaceObject()); }

LayeredSurface* LayeredSurface::Of(const QWidget* widget) { return widget ? Surfaces().value(widget) : nullptr; }

// Null for a widget that has no native window yet, so callers have to check the result.
QWindow* LayeredSurface::surfaceWindow() const { return FWidget ? FWidget->windowHandle() : FWindow; }

QObject* LayeredSurface::surfaceObject() const {
  if (FWidget) return FWidget;
  return FWindow;
}

double LayeredSurface::surfaceScale() const {
  return FWidget ? FWidget->devicePixelRatioF() : FWindow->devicePixelRatio();
}

// Stricter than surfaceVisible(): a widget must also be created and mapped, and a window must have
// its platform handle and be exposed.
bool LayeredSurface::surfaceOnScreen() const {
  if (FWidget)
    return FWidget->testAttribute(Qt::WA_WState_Created) && FWidget->testAttribute(Qt::WA_Mapped) &&
           FWidget->isVisible();
  return FWindow->handle() && FWindow->isVisible() && FWindow->isExposed();
}

bool LayeredSurface::surfaceVisible() const { return FWidget ? FWidget->isVisible() : FWindow->isVisible(); }

void LayeredSurface::grabSurfacePointer(bool on) {
  if (FWidget) {
    if (on)
      FWidget->grabMouse();
    else
      FWidget->releaseMouse();
  } else {
    FWindow->setMouseGrabEnabled(on);
  }
}

void LayeredSurface::repaintSurface(const QRegion& region) {
  // A surface on a QWindow gets no repaint request from here.
  if (FWidget) FWidget->update(region);
}

void LayeredSurface::painted(const QRegion& region) { WindowSystem::Current().Painted(*this, region); }

// The window region in device pixels. Where an outline is known, the path is scaled before it is
// turned into a polygon, so curves follow the device pixels instead of showing enlarged steps;
// without one the region's own rectangles are scaled outwards.
QRegion LayeredSurface::deviceWindowRegion(double scale) const {
  if (scale == 1) return windowRegion;
  if (windowPath.isEmpty()) return ScaledOutwards(windowRegion, scale);
  return QRegion(QTransform::fromScale(scale, scale).map(windowPath).toFillPolygon().toPolygon());
}

void LayeredSurface::setWindowRegion(const QRegion& region, const QPainterPath& outline) {
  // Kept apart from the region itself, because an empty region that was set is not the same as
  // having none.
  hasWindowRegion = true;
  windowRegion = region;
  windowPath = outline;
  applyShape();
}

void LayeredSurface::clearWindowRegion() {
  hasWindowRegion = false;
  windowRegion = QRegion();
  windowPath = QPainterPath();
  applyShape();
}

void LayeredSurface::applyShape() { WindowSystem::Current().ApplyShape(*this); }

// Reapplies the shape whenever the scale differs from the known one, but reports a change only
// against the scale assumed so far. A knownScale of 0 means none was seen yet, and DeviceScale()
// stands in: if that is 1.5 and the surface is at 1.5 too, the first call only applies the shape,
// while a later move to 2 does both.
void LayeredSurface::followScale() {
  const double scale = surfaceScale();
  if (scale == knownScale) return;
  const double before = knownScale != 0 ? knownScale : DeviceScale();
  // Stored before the calls below, so that a nested call at the same scale returns at once.
  knownScale = scale;
  applyShape();
  if (scale != before) surfaceScaleChanged();
}

// Empty both when no mask is set and when there is no native window yet.
QRegion LayeredSurface::hitRegion() const {
  const QWindow* window = surfaceWindow();
  return window ? window->mask() : QRegion();
}

void LayeredSurface::setHitRegion(const QRegion& region) {
  // winId() makes the widget create its native window; before that windowHandle() can be null and
  // the mask would be lost.
  if (FWidget) FWidget->winId();
  if (QWindow* window = surfaceWindow()) window->setMask(region);
}

QRect LayeredSurface::surfaceGeometry() const { return FWidget ? FWidget->geometry() : FWindow->geometry(); }

void LayeredSurface::setSurfaceGeometry(const QRect& geometry) {
  if (FWidget)
    FWidget->setGeometry(geometry);
  else
    FWindow->setGeometry(geometry);
}

// The maximum is applied last, so it wins where the two limits conflict.
QSize LayeredSurface::constrainSurfaceSize(const QSize& size) const {
  if (FWidget) return size.expandedTo(FWidget->minimumSize()).boundedTo(FWidget->maximumSize());
  return size.expandedTo(FWindow->minimumSize()).boundedTo(FWindow->maximumSize());
}

bool LayeredSurface::startMoveOrSize(Qt::Edges edges, QPoint pressScreenPos) {
  // The hook is asked first and can refuse by returning false; the window system then never hears
  // of the request.
  if (SurfaceHook* hook = CurrentHook(); hook && !hook->StartMoveOrSize(*this, edges)) return false;
  return WindowSystem::Current().StartMoveOrSize(*this, edges, pressScreenPos);
}

void LayeredSurface::attachCompanion(QWidget& companion) { WindowSystem::Current().AttachCompanion(companion, *this); }

void LayeredSurface::placeCompanion(QWidget& companion, QPoint offset, QSize size) {
  WindowSystem::Current().PlaceCompanion(companion, *this, offset, size);
}

void LayeredSurface::attachCompanion(QWindow& companion) {
  WindowSystem::Current().AttachCompanion(companion, *this);
}

void LayeredSurface::placeCompanion(QWindow& companion, QPoint offset, QSize size) {
  WindowSystem::Current().PlaceCompanion(companion, *this, offset, size);
}

// Tells which of the permitted edges the point p sizes from. For a size of 200 x 100 and a zone of
// 5, x from 0 to 4 is the left zone and x from 195 the right one, so (2, 2) gives left and top
// when all edges are permitted. A zone of 0 or less gives none.
Qt::Edges LayeredSurface::SizeEdgesAt(QPoint p, QSize size, int zone, Qt::Edges sizeEdges) {
  Qt::Edges edges;
  if (zone <= 0) return edges;
  const int w = size.width(), h = size.height();
  if ((sizeEdges & Qt::LeftEdge) && p.x() < zone) edges |= Qt::LeftEdge;
  if ((sizeEdges & Qt::RightEdge) && p.x() >= w - zone) edges |= Qt::RightEdge;
  if ((sizeEdges & Qt::TopEdge) && p.y() < zone) edges |= Qt::TopEdge;
  if ((sizeEdges & Qt::BottomEdge) && p.y() >= h - zone) edges |= Qt::BottomEdge;
  // The edges of one corner make a size grip: either zone sizes from it.
  const bool horizontal = (sizeEdges & (Qt::LeftEdge | Qt::RightEdge)) == Qt::LeftEdge ||
                          (sizeEdges & (Qt::LeftEdge | Qt::RightEdge)) == Qt::RightEdge;
  const bool vertical = (sizeEdges & (Qt::TopEdge | Qt::BottomEdge)) == Qt::TopEdge ||
                        (sizeEdges & (Qt::TopEdge | Qt::BottomEdge)) == Qt::BottomEdge;
  // With only right and bottom permitted on that 200 x 100 window, (197, 50) lies in the right
  // zone alone, yet both edges are returned. With all four permitted, neither direction has a
  // single edge and the result stays as found.
  if (edges && horizontal && vertical) edges = sizeEdges;
  return edges;
}

bool LayeredSurface::CompanionsWaitForExposure() { return WindowSystem::Current().CompanionsWaitForOwner(); }

QRect LayeredSurface::CompanionGeometry(QPoint at, QPoint offset, QSize size) {
  return WindowSystem::CompanionGeometry(at, offset, size);
}

int LayeredSurface::Farthest() { return WindowSystem::kFarthest; }

// The extent of the virtual desktop, held between 1 x 1 and kFarthest each way; without a screen
// it is kFarthest both ways.
QSize LayeredSurface::ScreensSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize farthest(WindowSystem::kFarthest, WindowSystem::kFarthest);
  if (!screen) return farthest;
  return screen->virtualSize().boundedTo(farthest).expandedTo(QSize(1, 1));
}

// Calls `follow` when a screen's virtual geometry changes and when screens come or go. `context`
// is the receiver of the connections, so they end when it is destroyed.
void LayeredSurface::FollowScreens(QObject* context, const std::function<void()>& follow) {
  if (!context || !qApp) return;
  const auto watch = [context, follow](QScreen* screen) {
    if (screen) QObject::connect(screen, &QScreen::virtualGeometryChanged, context, follow);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(qApp, &QGuiApplication::screenAdded, context, [watch, follow](QScreen* screen) {
    // A screen added later needs its own geometry connection, which the loop above couldn't make.
    watch(screen);
    follow();
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, context, follow);
}

void LayeredSurface::paintFrame(QPainter& painter, const QRegion& region) const {
  if (frame.isNull()) return;
  painter.save();
  painter.setClipRegion(region);
  // Source mode replaces the pixels, alpha included. Blending would make translucent parts denser
  // with each repaint.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(), frame);
  painter.restore();
}

void LayeredSurface::paintFrame(QPainter& painter, const QWidget* target, const QRegion& region) const {
  if (frame.isNull() || !target || !FWidget || (target != FWidget && !FWidget->isAncestorOf(target))) return;
  painter.save();
  painter.setClipRegion(region);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // A child gets its own part of the frame: for one at (10, 20) in the surface's widget the image
  // is drawn at (-10, -20).
  painter.drawImage(target == FWidget ? QPoint() : -target->mapTo(FWidget, QPoint(0, 0)), frame);
  painter.restore();
}

namespace {

// An area left empty means that no pixel differs, and present() then notifies nobody.
struct FrameChange {
  QRect area;                      // the device pixels that differ from the frame shown before
  bool coverageChanged = false;    // whether any pixel went from alpha 0 to above or back
  std::optional<QRegion> visible;  // the alpha > 0 pixels of a new frame, where wanted
};

}  // namespace

namespace {

// Takes the device pixels `area` of `input` in as the surface's frame and
// tells what changed. Pixels outside `mayDiffer` (device pixels of the area;
// null: anywhere) are the source's of last time. False when no memory can be
// had for a frame of a new size.
bool TakeFrame(LayeredSurface& s, const QImage& input, const QRect& area, std::uint32_t constant, bool perPixel,
               const TBitmap::Impl* bitmap, const QRect* mayDiffer, FrameChange& change) {
  const int width = area.width(), height = area.height();
  const double scale = input.devicePixelRatio();
  // The kept source can stand for the frame only if all of these match. With another constant
  // alpha, for instance, equal source pixels still give different frame pixels.
  const bool same = s.source.size() == area.size() && s.frame.size() == area.size() &&
                    s.frame.devicePixelRatio() == scale && s.sourceConstant == constant &&
                    s.sourcePerPixel == perPixel;
  if (!same) {
    // The frame shown stays until the new one has its memory: storage that
    // the pools would have to allocate afresh is had first, and the storage
    // they reuse only once the old images are let go comes after.
    const bool sourceFits = s.sourcePool.fits(width, height), frameFits = s.framePool.fits(width, height);
    QImage nextSource = sourceFits ? QImage() : s.sourcePool.take(width, height);
    QImage nextFrame = frameFits ? QImage() : s.framePool.take(width, height);
    if ((!sourceFits && nextSource.isNull()) || (!frameFits && nextFrame.isNull())) {
      qCWarning(lcSurface, "no memory for a frame of %d x %d device pixels; the window keeps its last frame", width,
                height);
      return false;
    }
    if (sourceFits) {
      s.source = QImage();
      nextSource = s.sourcePool.take(width, height);
    }
    if (frameFits) {
      s.frame = QImage();
      nextFrame = s.framePool.take(width, height);
    }
    if (nextSource.isNull() || nextFrame.isNull()) {
      qCWarning(lcSurface, "no memory for a frame of %d x %d device pixels", width, height);
      // Either old image may be gone by now, so both are dropped; the next call then finds no
      // match and starts a whole frame.
      s.source = s.frame = QImage();
      return false;
    }
    s.source = std::move(nextSource);
    s.frame = std::move(nextFrame);
    s.frame.setDevicePixelRatio(scale);
    s.sourceConstant = constant;
    s.sourcePerPixel = perPixel;
    // A new frame counts as changed all over, and its coverage too, as there is no earlier one of
    // its kind to compare with.
    change.area = QRect(0, 0, width, height);
    change.coverageChanged = true;
  }
  // A new frame is written whole, row by row: its visible pixels are taken
  // from each row while it is still at hand.
  std::optional<VisibleRows> visible;
  if (!same && WindowSystem::Current().WantsVisiblePixels()) visible.emplace();
  // Where the new source can differ from the one presented last: everywhere,
  // unless the caller knows better, or both were assigned from the same
  // bitmap unchanged since, and then only where either was touched after.
  QRect look(0, 0, width, height);
  if (same && mayDiffer) look &= *mayDiffer;
  const bool sameBase = same && bitmap && bitmap->base && bitmap->base == s.sourceBase &&
                        bitmap->baseGeneration == s.sourceBaseGeneration;
  // Outside both touched areas the two sources still equal the shared base, so only their union
  // needs comparing. It is moved from bitmap to area coordinates: a touched rectangle at (110, 60)
  // with the area at (100, 50) ends up at (10, 10).
  if (sameBase) look &= (bitmap->touched | s.sourceTouched).translated(-area.topLeft());
  // Recorded for the next call, and only after the comparison above has read the old values.
  // Without a bitmap the base is null, which rules out the shortcut next time.
  s.sourceBase = bitmap ? bitmap->base : nullptr;
  s.sourceBaseGeneration = bitmap ? bitmap->baseGeneration : 0;
  s.sourceTouched = bitmap ? bitmap->touched : QRect(QPoint(0, 0), input.size());
  // The bounds start inside out; bottom still being -1 after the loop means that no row differed.
  int top = height, bottom = -1, left = width, right = -1;
  for (int row = look.top(); row <= look.bottom(); ++row) {
    const auto* in =
        reinterpret_cast<const std::uint32_t*>(input.constScanLine(area.top() + row)) + area.left() + look.left();
    auto* kept = reinterpret_cast<std::uint32_t*>(s.source.scanLine(row)) + look.left();
    // Unchanged rows are skipped whole, but only while the frame continues; a new one needs every
    // row written.
    if (same && std::memcmp(in, kept, static_cast<size_t>(look.width()) * 4) == 0) continue;
    auto* out = reinterpret_cast<std::uint32_t*>(s.frame.scanLine(row)) + look.left();
    int first = 0, last = look.width() - 1;
    // Narrows the row to the span from its first to its last differing pixel. The scans need no
    // end test, since memcmp has just found a difference. With differences at 3 and 6 only, first
    // is 3, last is 6 and n is 4.
    if (same) {
      while (in[first] == kept[first]) ++first;
      while (in[last] == kept[last]) --last;
    }
    const int n = last - first + 1;
    // Compares the alpha still in the frame with the alpha to come, so it has to run before
    // MultiplyRun writes the row. One pixel crossing between 0 and above settles it, and later
    // rows skip the test.
    if (same && !change.coverageChanged)
      for (int i = first; i <= last; ++i) {
        // Without per-pixel alpha the source's top byte has no meaning and the pixel counts as
        // opaque.
        const std::uint32_t alpha = perPixel ? in[i] >> 24 : 255;
        if (((out[i] >> 24) == 0) != (ByteMul(alpha, constant) == 0)) {
          change.coverageChanged = true;
          break;
        }
      }
    MultiplyRun(in + first, out + first, n, constant, perPixel ? 0 : 0xFF000000u, kept + first);
    if (visible) visible->add(out, width, row);
    top = std::min(top, row);
    bottom = row;
    left = std::min(left, look.left() + first);
    right = std::max(right, look.left() + last);
  }
  // Both corners are inclusive, which is how QRect takes two points. With nothing found the area
  // stays empty.
  if (same && bottom >= 0) change.area = QRect(QPoint(left, top), QPoint(right, bottom));
  if (visible) change.visible = visible->take();
  return true;
}

}  // namespace

// Shows the part `area` of `input`, which has to lie wholly inside it. False means the area was
// unusable or there was no memory; true also covers a source equal to the last one, where neither
// the window system nor the hook is called.
bool LayeredSurface::present(const QImage& input, const QRect& area, std::uint32_t constant, bool perPixel,
                             const TBitmap::Impl* bitmap) {
  if (area.isEmpty() || !input.rect().contains(area)) return false;
  FrameChange change;
  if (!TakeFrame(*this, input, area, constant, perPixel, bitmap, nullptr, change)) return false;
  if (!change.area.isEmpty()) {
    WindowSystem::Current().Present(*this, change.area, change.coverageChanged,
                                    change.visible ? &*change.visible : nullptr, false);
    if (SurfaceHook* hook = CurrentHook()) hook->Presented(*this, constant);
  }
  return true;
}

// Whether presentPainted() may write into the present frame instead of starting another. Painted
// pixels carry their own alpha, so a frame made without per-pixel alpha doesn't qualify.
bool LayeredSurface::continuesFrame(QSize size, double scale, std::uint32_t constant) const {
  return !frame.isNull() && frame.size() == size && frame.devicePixelRatio() == scale && sourceConstant == constant &&
         sourcePerPixel;
}

bool LayeredSurface::showsChangesItself(const QRect& area) {
  return !frame.isNull() && WindowSystem::Current().ShowsItself(*this, area);
}

// Takes painted, premultiplied pixels into a frame of `size` device pixels. `part` holds those
// from `at` onwards, and `region` tells in frame coordinates which of them to take. Returns false
// for an empty area or when there is no memory, and true even if nothing differs.
bool LayeredSurface::presentPainted(const QImage& part, QPoint at, QSize size, const QRegion& region,
                                    std::uint32_t constant, bool carrierPaints) {
  // Clipped to both the frame and the part, so the row pointers below stay inside both images. A
  // part of 50 x 40 at (10, 20) can supply columns 10 to 59 and rows 20 to 59.
  const QRegion area = region & QRect(QPoint(0, 0), size) & QRect(at, part.size());
  if (area.isEmpty()) return false;
  const double scale = part.devicePixelRatio();
  FrameChange change;
  const bool same = continuesFrame(size, scale, constant);
  if (!same) {
    // As in present(): the frame shown stays until the new one has its
    // memory.
    QImage next = framePool.fits(size.width(), size.height()) ? QImage() : framePool.take(size.width(), size.height());
    if (next.isNull()) {
      frame = QImage();
      next = framePool.take(size.width(), size.height());
    }
    if (next.isNull()) {
      qCWarning(lcSurface, "no memory for a frame of %d x %d device pixels; the window keeps its last frame",
                size.width(), size.height());
      return false;
    }
    frame = std::move(next);
    frame.setDevicePixelRatio(scale);
    // Storage from the pool may hold old pixels, so what the area leaves unpainted is cleared. An
    // area covering the whole frame overwrites everything and needs no fill.
    if (area != QRegion(0, 0, size.width(), size.height())) frame.fill(Qt::transparent);
    sourceConstant = constant;
    sourcePerPixel = true;
    change.coverageChanged = true;
  }
  // The frames the carrier paints are not the window system's to compare:
  // what present() kept of earlier sources goes.
  source = QImage();
  // With `source` empty, the next present() finds its size different and builds a whole frame,
  // rather than comparing with a source that no longer matches `frame`.
  sourcePool = PixelPool();
  sourceBase = nullptr;
  std::optional<VisibleRows> visible;
  const bool whole = area == QRegion(0, 0, size.width(), size.height());
  // Collected only for a new frame painted in full; otherwise Present gets null for the visible
  // pixels.
  if (!same && whole && WindowSystem::Current().WantsVisiblePixels()) visible.emplace();
  // Under a constant alpha each run is made in a row of its own first; at
  // full opacity the painted pixels are the frame's as they are. Only runs
  // that differ from the frame shown count as changed.
  std::vector<std::uint32_t> run;
  int left = size.width(), right = -1, top = size.height(), bottom = -1;
  // bits() detaches an image whose data is shared, so the pointer is taken once, before any row is
  // written.
  uchar* frameBits = frame.bits();
  const qsizetype frameStride = frame.bytesPerLine();
  const uchar* partBits = part.constBits();
  const qsizetype partStride = part.bytesPerLine();
  for (const QRect& r : area) {
    const auto bytes = static_cast<size_t>(r.width()) * 4;
    if (constant != 255) run.resize(static_cast<size_t>(r.width()));
    for (int row = r.top(); row <= r.bottom(); ++row) {
      // Rows and columns of the part count from `at`: with `at` at (10, 20), frame row 25 is row 5
      // of the part, and a run starting at x 15 starts at its pixel 5.
      const auto* in = reinterpret_cast<const std::uint32_t*>(partBits + (row - at.y()) * partStride) + (r.left() - at.x());
      auto* out = reinterpret_cast<std::uint32_t*>(frameBits + row * frameStride) + r.left();
      if (constant != 255) {
        MultiplyRun(in, run.data(), r.width(), constant, 0);
        in = run.data();
      }
      // `in` already has the constant alpha applied here, so it compares directly with the frame.
      if (same && std::memcmp(in, out, bytes) == 0) continue;
      if (!change.coverageChanged) {
        // Without an early way out, so that the compiler takes whole
        // vectors of pixels at a time.
        bool differs = false;
        // Alpha is the top byte, so a value below 0x01000000 has alpha 0. The old pixels in `out`
        // are read before the copy below replaces them.
        for (int i = 0; i < r.width(); ++i) differs |= (out[i] < 0x01000000u) != (in[i] < 0x01000000u);
        change.coverageChanged = differs;
      }
      std::memcpy(out, in, bytes);
      // The bounds grow by the full width of the run, even if only one of its pixels differs.
      left = std::min(left, r.left());
      right = std::max(right, r.right());
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  // No run differed, so the frame on show is already right and nobody is notified.
  if (right < 0) return true;
  const QRect changed(QPoint(left, top), QPoint(right, bottom));
  if (visible) {
    // Read from the finished frame, once all runs have been copied.
    for (int row = 0; row < size.height(); ++row)
      visible->add(reinterpret_cast<const std::uint32_t*>(frame.constScanLine(row)), size.width(), row);
    change.visible = visible->take();
  }
  change.area = changed;
  WindowSystem::Current().Present(*this, change.area, change.coverageChanged,
                                  change.visible ? &*change.visible : nullptr, carrierPaints);
  // Called after the window system has the frame, and only when something changed, as in
  // present().
  if (SurfaceHook* hook = CurrentHook()) hook->Presented(*this, constant);
  return true;
}

}  // namespace vy
