#include "controls/VybaseControl.h"

namespace vy {

void TVyBaseControl::SetPaintToBMP(TBitmap* Value) {
  FPaintToBMP = Value;
  Redraw();
}

TVyBaseControl::PaintSurface TVyBaseControl::ChoosePaintSurface() {
  if (FPaintToBMP) return {FPaintToBMP->Canvas(), Left(), Top()};
  return {Canvas(), 0, 0};
}

void TVyBaseControl::Redraw() {
  if (FPaintToBMP)
    Paint();
  else
    Invalidate();
  if (FisInRedraw) return;  // the outer Redraw delivers the notification
  if (!FNeedsRepaint || !FPaintToBMP) return;

  // The handler may free this control; touch nothing of it afterwards unless
  // it is still alive.
  Guard alive(this);
  FisInRedraw = true;
  struct ResetFlag {
    Guard& alive;
    bool& flag;
    ~ResetFlag() {
      if (alive) flag = false;
    }
  } reset{alive, FisInRedraw};
  TNotifyEvent handler = FNeedsRepaint;
  handler(this);
}

}  // namespace vy
