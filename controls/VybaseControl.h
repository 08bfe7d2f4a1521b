// Base of the library's controls: a windowless control that can paint itself
// into a bitmap the host owns, at its own position, and tell the host so.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/Export.h"

namespace vy {

class VY_API TVyBaseControl : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

  // Raised after the control has painted itself into its paint target.
  const TNotifyEvent& OnNeedsRepaint() const { return FNeedsRepaint; }
  void SetOnNeedsRepaint(TNotifyEvent handler) { FNeedsRepaint = std::move(handler); }

  // The paint target: a bitmap that maps the parent's client area one to one.
  // Borrowed, never freed here; the host keeps it alive while it is set (or
  // sets another first). Every write redraws in the new mode, also a write of
  // the current target or of null.
  TBitmap* PaintToBMP() const { return FPaintToBMP; }
  void SetPaintToBMP(TBitmap* Value);

  // True while a Redraw is delivering OnNeedsRepaint.
  bool Redrawing() const { return FisInRedraw; }

  // Brings the picture up to date now: with a target, paints into it and
  // raises OnNeedsRepaint (not again from inside that handler); without one,
  // asks for an ordinary repaint.
  virtual void Redraw();

protected:
  // Where Paint draws: the target's canvas at the control's position, or the
  // control's own canvas at 0, 0.
  struct PaintSurface {
    TCanvas* Canvas;
    int OX;
    int OY;
  };
  PaintSurface ChoosePaintSurface();

private:
  TBitmap* FPaintToBMP = nullptr;
  bool FisInRedraw = false;
  TNotifyEvent FNeedsRepaint;
};

}  // namespace vy
