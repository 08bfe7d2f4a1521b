// The X11 side of the window-system seam: windows of their own, placed by the
// program, shaped from their frames' alpha, moved and sized by a drag of our
// own (window managers differ too much in theirs, and there may be none).
#pragma once

#include <string>

#include "platform/internal/WindowSystem.h"

namespace vy {

class X11WindowSystem : public WindowSystem {
public:
  // `real` is false on the headless platform, which keeps no shapes or
  // stacking order.
  explicit X11WindowSystem(bool real) : FReal(real) {}

  // Why the X display named by DISPLAY cannot be opened; empty when it can.
  static std::string DisplayProblem();

  bool PlacesWindows() const override { return true; }
  bool WantsVisiblePixels() const override { return true; }
  void Present(LayeredSurface& surface, const QRect& changed, bool coverageChanged, const QRegion* visible,
               bool carrierShows) override;
  bool ShowsItself(LayeredSurface& surface, const QRect& area) override;
  void Painted(LayeredSurface& surface, const QRegion& region) override;
  void ApplyShape(LayeredSurface& surface) override;
  bool StartMoveOrSize(LayeredSurface& surface, Qt::Edges edges, QPoint pressScreenPos) override;
  void AttachOwned(TForm& owned, TForm& owner) override;
  void Placed(TForm& form) override;
  void Raise(TForm& form) override;
  void AttachCompanion(QWidget& companion, LayeredSurface& owner) override;
  void PlaceCompanion(QWidget& companion, LayeredSurface& owner, QPoint offset, QSize size) override;
  void AttachCompanion(QWindow& companion, LayeredSurface& owner) override;
  void PlaceCompanion(QWindow& companion, LayeredSurface& owner, QPoint offset, QSize size) override;

private:
  // Gives the native window `shape` (device pixels; null: none), unless it
  // has it already.
  static void SendShape(LayeredSurface& surface, const QRegion* shape);

  bool FReal;
};

// The side's entry for the seam.
const WindowSystemSide& X11Side();

}  // namespace vy
