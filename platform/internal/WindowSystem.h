// The window-system seam: everything that differs between window systems, for
// the forms and the window-system calls. One side per window system lives in
// a folder of its own (x11/, wayland/); a new window system is one more side.
// Not installed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;
class QWindow;

namespace vy {

class LayeredSurface;
class TForm;

class WindowSystem;

// The pixels of alpha above 0 of an image, taken row by row (top to bottom,
// each row once) and merged into bands of equal rows.
class VisibleRows {
public:
  void add(const std::uint32_t* line, int width, int y);
  QRegion take();

private:
  std::vector<QRect> FRects;
  std::vector<std::pair<int, int>> FPrevious, FCurrent;
  std::size_t FBandStart = 0;
  int FLastY = -2;
};

// What the seam knows of a side before the toolkit starts. Each side gives
// one; the seam tries them in the toolkit's own order of preference.
struct WindowSystemSide {
  const char* name;
  // Whether the toolkit's platform of this name is this side's.
  bool (*serves)(const QByteArray& platform);
  // Whether the session asks for this side when no platform is named.
  bool (*sessionPrefers)();
  // Why its display cannot be used; empty when it can.
  std::string (*displayProblem)();
  // Settings the toolkit reads at its start.
  void (*prepareToolkit)();
  // `real` is false on a headless platform standing in for it.
  std::unique_ptr<WindowSystem> (*make)(bool real);
};

class WindowSystem {
public:
  virtual ~WindowSystem() = default;

  // The side for the platform the toolkit runs on, chosen at the first call;
  // needs the application object.
  static WindowSystem& Current();
  // Before the toolkit starts: why the display it is about to use cannot be
  // opened, as one line for the user naming `program`; empty when it can.
  static std::string CheckDisplay(const std::string& program);
  // Before the toolkit starts, once the display is known to work: settings
  // the toolkit reads at its start.
  static void PrepareToolkit();

  // Whether the program can place its top-level windows and learn where they
  // are. Where it cannot, windows that belong to the main window are shown
  // inside it.
  virtual bool PlacesWindows() const = 0;

  // Whether the side wants the pixels of alpha above 0 of each new frame
  // (one of a new size, density or alpha), gathered while the frame is made:
  // each row is then still in the processor's cache.
  virtual bool WantsVisiblePixels() const { return false; }
  // Shows the surface's frame (premultiplied pixels with the constant alpha
  // applied, of the window's size) where it changed: `changed` holds every
  // pixel that differs from the frame shown before, and `coverageChanged`
  // says whether the set of pixels with alpha above 0 changed with them.
  // `visible` holds those pixels for a new frame where the side wants them,
  // and is null otherwise. Where `carrierShows`, the carrier is painting the
  // changed pixels into the toolkit's store that moment, and the toolkit
  // shows them: the side brings only the shape up to date.
  virtual void Present(LayeredSurface& surface, const QRect& changed, bool coverageChanged, const QRegion* visible,
                       bool carrierShows) = 0;
  // Whether Present, not asked to leave it to the carrier, takes a change
  // within `area` (device pixels of the surface's frame as it is) to the
  // window itself, without a paint of the toolkit's.
  virtual bool ShowsItself(LayeredSurface& /*surface*/, const QRect& /*area*/) { return false; }
  // The carrier is about to paint `region` (pixels) of the surface's window
  // from its frame into the toolkit's store.
  virtual void Painted(LayeredSurface& /*surface*/, const QRegion& /*region*/) {}
  // Brings what the window system shows and hits of the window up to date
  // with its frame and window region.
  virtual void ApplyShape(LayeredSurface& surface) = 0;
  // Starts the interactive move (no edges), or the sizing from `edges`, from
  // the press being handled, which landed at `pressScreenPos`. False when
  // none could start.
  virtual bool StartMoveOrSize(LayeredSurface& surface, Qt::Edges edges, QPoint pressScreenPos) = 0;
  // `owned` belongs to `owner` and is about to be shown for the first time.
  virtual void AttachOwned(TForm& owned, TForm& owner) = 0;
  // Where the native widget of a form goes for the form's bounds.
  virtual QRect NativeGeometry(const TForm& form) const;
  // The program has put `form` at its bounds (the window system's reports of
  // where a window went do not come here).
  virtual void Placed(TForm& /*form*/) {}
  // Puts a window on top of the others (an owned window on top of its owner).
  virtual void Raise(TForm& form) = 0;

  // A companion of a layered window: a top-level widget of the program's
  // that is shown beside or over the window, wherever it is placed relative
  // to it, and follows it. Called before the companion is first shown.
  virtual void AttachCompanion(QWidget& companion, LayeredSurface& owner) = 0;
  // Puts the companion at `offset` from the owner's top-left corner, with
  // `size`.
  virtual void PlaceCompanion(QWidget& companion, LayeredSurface& owner, QPoint offset, QSize size) = 0;
  // The same for a companion that is a window without a widget.
  virtual void AttachCompanion(QWindow& companion, LayeredSurface& owner) = 0;
  virtual void PlaceCompanion(QWindow& companion, LayeredSurface& owner, QPoint offset, QSize size) = 0;
  // Whether companions may be shown only once the owner's window is on the
  // screen.
  virtual bool CompanionsWaitForOwner() const { return false; }

  // Where a companion of `size` at `offset` from its owner's top-left
  // corner is, for an owner there at `ownerAt`. Places and sizes beyond what
  // a window can have are held at its limits, so nothing overflows.
  static QRect CompanionGeometry(QPoint ownerAt, QPoint offset, QSize size);
  // The farthest a window's corner is placed from the origin, and its
  // largest size, in pixels: the toolkit's own limit for a window's size.
  static constexpr int kFarthest = (1 << 24) - 1;

  // The pixels (not device pixels) of a frame that show something: those with
  // any device pixel of alpha above 0, taken in blocks of `blockWidth` x
  // `blockHeight` pixels from the top left, each block whole or not at all.
  // With blocks of 1 x 1 the region is exact at a density of 1, and holds no
  // device pixel further than one from a visible one at 2.
  static QRegion HitRegion(const QImage& frame, int blockWidth, int blockHeight);

protected:
  // The pixels of alpha above 0 in rows `top` to `bottom` (inclusive), as
  // rows of runs merged into bands.
  static QRegion VisibleRegion(const QImage& image, int top, int bottom);
};

}  // namespace vy
