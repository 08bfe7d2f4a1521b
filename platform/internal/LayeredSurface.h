// The layered state of a top-level window: the frame it shows, what of it is
// shown and hit, and how it moves and sizes from a press. Any top-level
// window can carry one, a widget's or a window of its own: the layer's forms
// do, so does the Qt face's layered window, and a plain QWindow that paints
// the frame can. The window-system sides work on the native window and this
// state. Not installed; exported for the library's faces.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>

#include "platform/Bitmap.h"
#include "platform/Export.h"
#include "platform/internal/Bitmap.h"

class QObject;
class QPainter;
class QWidget;
class QWindow;

namespace vy {

class VY_API LayeredSurface {
public:
  // `window` is the top-level widget, or the window, that carries the state,
  // and outlives it. A window of its own paints the frame itself
  // (repaintSurface, painted, paintFrame).
  explicit LayeredSurface(QWidget* window);
  explicit LayeredSurface(QWindow* window);
  virtual ~LayeredSurface();
  LayeredSurface(const LayeredSurface&) = delete;
  LayeredSurface& operator=(const LayeredSurface&) = delete;

  // The state that `widget` carries; null for none.
  static LayeredSurface* Of(const QWidget* widget);
  // The carrying widget; null where a window of its own carries the state.
  QWidget* surfaceWidget() const { return FWidget; }
  // The native window; null before it is made.
  QWindow* surfaceWindow() const;
  // The widget or the window: what the sides' own state for it goes with.
  QObject* surfaceObject() const;
  double surfaceScale() const;
  // Whether the window is made, mapped and shown.
  bool surfaceOnScreen() const;
  bool surfaceVisible() const;
  // While on, pointer events go to the window wherever the pointer is.
  void grabSurfacePointer(bool on);

  // Repaints `region` (pixels) of the window from the frame; a widget is
  // asked to update it.
  virtual void repaintSurface(const QRegion& region);
  // The carrier is about to paint `region` (pixels) of its window from the
  // frame into the toolkit's store; its paint calls this first.
  void painted(const QRegion& region);

  // A widget inside the carrier changed under `rect` (the widget's pixels).
  // True where the state takes the change to the window system itself, past
  // the toolkit's paint; false where the caller is to ask the toolkit to
  // repaint it, as for any widget. By default, false.
  virtual bool childChanged(QWidget& /*child*/, const QRect& /*rect*/) { return false; }

  // Whether the window shows only the frames it is handed (layered), rather
  // than what it paints itself; a form decides by its style.
  virtual bool isLayered() const { return true; }

  // Makes the device pixels `area` of `source` the window's frame, with
  // `constant` (0 to 255) applied to every pixel and, unless `perPixel`, the
  // pixels taken as opaque. Only the pixels that differ from the frame shown
  // before reach the window system. `history` is the bitmap the source comes
  // from, if any: two sources assigned from the same bitmap differ only where
  // either was touched since. False, with a warning, when no memory can be
  // had for a frame of a new size: the window keeps its last frame.
  bool present(const QImage& source, const QRect& area, std::uint32_t constant, bool perPixel,
               const TBitmap::Impl* history = nullptr);
  // The carrier composed `region` (device pixels of the frame) anew into
  // `part`, whose corner lies at `at` in a frame of `size` device pixels,
  // while it paints the window there itself: the frame takes in those
  // pixels with `constant` applied, and the shape follows; nothing else
  // reaches the window system. Where the frame's size, density or constant
  // changed, `region` must be all of it. False, with a warning, when no
  // memory can be had for a frame of a new size: the last frame stays.
  // Unless `carrierPaints`, the carrier paints nothing: the pixels that
  // changed go to the window system as present() sends them.
  bool presentPainted(const QImage& part, QPoint at, QSize size, const QRegion& region, std::uint32_t constant,
                      bool carrierPaints = true);
  // Whether a frame of `size` device pixels at `scale` with `constant`
  // applied would take up where the last one left off.
  bool continuesFrame(QSize size, double scale, std::uint32_t constant) const;
  // Whether a change within `area` (device pixels of the frame) that
  // continues the frame reaches the window from the window system's side
  // alone, with no paint of the toolkit's.
  bool showsChangesItself(const QRect& area);
  // Draws the frame under `region` (in the coordinates of `target`, the
  // carrying widget or a widget inside it) onto `painter`, replacing what is
  // there. Nothing while there is no frame.
  void paintFrame(QPainter& painter, const QWidget* target, const QRegion& region) const;
  // The same onto the carrying window's own paint device.
  void paintFrame(QPainter& painter, const QRegion& region) const;

  // A region that clips what is shown and hit (in pixels), with its outline
  // for other densities where it has one; cleared, none.
  void setWindowRegion(const QRegion& region, const QPainterPath& outline);
  void clearWindowRegion();

  // Brings what the window system shows and hits of the window up to date.
  void applyShape();
  // Takes in a device pixel ratio other than the one last seen: the shape
  // goes anew at it, and the carrier hears of it (surfaceScaleChanged).
  virtual void followScale();

  // Starts the interactive move (no edges) or the sizing from `edges`, for
  // the press being handled, which landed at `pressScreenPos`. False when
  // none could start.
  bool startMoveOrSize(Qt::Edges edges, QPoint pressScreenPos);

  // Companions: top-level widgets of the program's shown beside or over the
  // window, wherever they are placed relative to it, and following it.
  // Attach one before it is first shown; where the window system says so,
  // show it only once the window is exposed.
  void attachCompanion(QWidget& companion);
  void placeCompanion(QWidget& companion, QPoint offset, QSize size);
  // The same for a companion that is a window of its own without a widget
  // (a Qt Quick window).
  void attachCompanion(QWindow& companion);
  void placeCompanion(QWindow& companion, QPoint offset, QSize size);
  static bool CompanionsWaitForExposure();
  // The size of all screens together, within what a window can have, and
  // `follow` called on `context` whenever it may have changed (screens
  // come, go and change).
  static QSize ScreensSize();
  static void FollowScreens(QObject* context, const std::function<void()>& follow);
  // A companion of `size` at `offset` from a window at `at`; sums beyond
  // what a window can have are held at its limits.
  static QRect CompanionGeometry(QPoint at, QPoint offset, QSize size);
  // The edges a press at `at` (pixels, in a window of `size`) sizes the
  // window from: those of `edges` within `zone` pixels of it. Where `edges`
  // are the two of one corner, a press in either zone sizes from that
  // corner, as a size grip does. None for a zone of 0.
  static Qt::Edges SizeEdgesAt(QPoint at, QSize size, int zone, Qt::Edges edges);
  // The farthest a window's corner is placed from the origin, and its
  // largest size, in pixels.
  static int Farthest();

  // What of the window the window system hits, where it is told by region
  // (in pixels); by default the native window's mask, which clips nothing
  // the window paints.
  virtual QRegion hitRegion() const;
  virtual void setHitRegion(const QRegion& region);

  // Where the window is and how large, as the program knows it.
  virtual QRect surfaceGeometry() const;
  // Where an interactive move or sizing puts the window.
  virtual void setSurfaceGeometry(const QRect& geometry);
  // The size the window takes when `size` is asked for.
  virtual QSize constrainSurfaceSize(const QSize& size) const;
  // The window system took the press's release for its own move or sizing;
  // the carrier counts no button as held any more.
  virtual void surfaceReleaseTaken() {}
  // The device pixel ratio changed (followScale).
  virtual void surfaceScaleChanged() {}

  // The state the window-system sides keep; not for programs.

  // The device pixels shown, the constant alpha applied; its device pixel
  // ratio is the density it was composed at.
  QImage frame;
  QImage source;  // what the frame was made from, to find what changes
  PixelPool framePool, sourcePool;
  std::uint32_t sourceConstant = 255;
  bool sourcePerPixel = true;
  // The bitmap the source was assigned from, its generation then, and the
  // device pixels touched on top (see TBitmap::Impl).
  const void* sourceBase = nullptr;
  std::uint64_t sourceBaseGeneration = 0;
  QRect sourceTouched;
  QRegion shownRegion;      // alpha > 0 pixels of the frame, in its device pixels (X11)
  QRegion windowRegion;     // in pixels; empty: none
  QPainterPath windowPath;  // the region's outline, where it has one
  bool hasWindowRegion = false;
  // The window region in device pixels at `scale`: rounded at that density
  // where it has an outline.
  QRegion deviceWindowRegion(double scale) const;
  // What the window system was last given as the window's shape, and for
  // which native window.
  QRegion sentShape;
  quintptr sentShapeWindow = 0;
  bool shapeSent = false;
  // What the window-system side keeps for this window beyond the above; a
  // child of the widget, so it goes with it.
  QObject* sideData = nullptr;
  double knownScale = 0;  // the device pixel ratio last seen

private:
  QWidget* FWidget = nullptr;
  QWindow* FWindow = nullptr;  // the carrier, where it is a window of its own
};

// Observes frames and interactive moves from outside the product: tests
// count them, benchmarks time them. Not installed.
class VY_API SurfaceHook {
public:
  virtual ~SurfaceHook() = default;
  // A frame's changed pixels have been handed to the window system.
  virtual void Presented(LayeredSurface&, std::uint32_t /*constant*/) {}
  // False keeps the interactive move or sizing from starting (tests press
  // without ever releasing).
  virtual bool StartMoveOrSize(LayeredSurface&, Qt::Edges /*edges*/) { return true; }
};
// Installs the hook (null removes it); the caller keeps it alive meanwhile.
VY_API void InstallSurfaceHook(SurfaceHook* hook);

}  // namespace vy
