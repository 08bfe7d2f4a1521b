// The Wayland side of the window-system seam. A client cannot place its
// top-level windows or learn where they are, and a region set on a window
// only decides what is hit, not what is shown. So a form that belongs to the
// main window is shown inside the main window's surface, where it moves and
// sizes with it in the same frame, and a layered window's companions are
// subsurfaces of its surface; the compositor moves and sizes the window
// itself from the press that asks for it.
#pragma once

#include <string>

#include "platform/internal/WindowSystem.h"

namespace vy {

class WaylandWindowSystem : public WindowSystem {
public:
  // Why the compositor's socket cannot be reached; empty when it can.
  static std::string DisplayProblem();
  // The layer draws in software and hands the compositor shared-memory
  // buffers; without this the toolkit loads the GL stack (tens of
  // milliseconds at the first show) that nothing here uses.
  static void PrepareToolkit();
  // The input region, in pixels, for a frame whose coverage keeps changing
  // (a zooming button, a live resize): its visible pixels coarsened to blocks,
  // so that it stays a few hundred rectangles whatever the picture, and is
  // cheap to make for every frame. A block with any visible pixel is hit as a
  // whole: coarsening never cuts a visible pixel out.
  static QRegion ChangingHitRegion(const QImage& frame);
  // The input region once the coverage has stayed put: exact (see
  // HitRegion), unless that takes more than a bounded number of rectangles;
  // then in the smallest blocks of 2, 4, ... pixels that fit.
  static QRegion SettledHitRegion(const QImage& frame);

  bool PlacesWindows() const override { return false; }
  void Present(LayeredSurface& surface, const QRect& changed, bool coverageChanged, const QRegion* visible,
               bool carrierShows) override;
  void ApplyShape(LayeredSurface& surface) override;
  bool StartMoveOrSize(LayeredSurface& surface, Qt::Edges edges, QPoint pressScreenPos) override;
  void AttachOwned(TForm& owned, TForm& owner) override;
  QRect NativeGeometry(const TForm& form) const override;
  void Raise(TForm& form) override;
  // A companion is a subsurface of its owner's surface: drawn by itself,
  // wherever it is placed relative to the owner, also beyond its edges, and
  // moved with it by the compositor in the same frame.
  void AttachCompanion(QWidget& companion, LayeredSurface& owner) override;
  void PlaceCompanion(QWidget& companion, LayeredSurface& owner, QPoint offset, QSize size) override;
  void AttachCompanion(QWindow& companion, LayeredSurface& owner) override;
  void PlaceCompanion(QWindow& companion, LayeredSurface& owner, QPoint offset, QSize size) override;
  bool CompanionsWaitForOwner() const override { return true; }
};

// The side's entry for the seam.
const WindowSystemSide& WaylandSide();

}  // namespace vy
