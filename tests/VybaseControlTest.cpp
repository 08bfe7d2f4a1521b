// The paint-target protocol: where a control paints and when it tells the host.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"
#include "controls/VybaseControl.h"

using namespace vy;
using namespace vy::test;

namespace {

// Paints one pixel at its own position so that a paint is visible in a target.
class Probe : public TVyBaseControl {
public:
  using TVyBaseControl::TVyBaseControl;
  int paints = 0;
  TBitmap* lastTarget = nullptr;

protected:
  void Paint() override {
    ++paints;
    // The surface's OX and OY offset the control's drawing inside a shared target. With bounds
    // starting at (3, 2) the pixel lands on target pixel (3, 2), not (0, 0).
    const PaintSurface s = ChoosePaintSurface();
    lastTarget = PaintToBMP();
    if (PaintToBMP()) PaintToBMP()->SetPixel(s.OX, s.OY, Opaque(0x00FF00));
  }
};

struct BaseControlTest : ::testing::Test {
  TComponent owner{nullptr};
  // Declared after owner because members are initialised in declaration order and the constructor
  // is handed owner's address.
  Probe* probe = new Probe(&owner);
  std::unique_ptr<TBitmap> target = MakeBitmap(8, 8);
  int notified = 0;
  void SetUp() override {
    probe->SetBounds(3, 2, 4, 4);
    probe->SetOnNeedsRepaint([this](TObject* sender) {
      EXPECT_EQ(sender, probe);
      ++notified;
    });
  }
};

}  // namespace

// The second write passes the same pointer, so the test rules out a shortcut for an unchanged
// target: two writes give two paints and two notifications.
TEST_F(BaseControlTest, EveryTargetWritePaintsAtTheControlsPositionAndNotifies) {
  probe->SetPaintToBMP(target.get());
  EXPECT_EQ(target->Pixel(3, 2), Opaque(0x00FF00));
  probe->SetPaintToBMP(target.get());
  EXPECT_EQ(probe->paints, 2);
  EXPECT_EQ(notified, 2);
}

TEST_F(BaseControlTest, NullTargetInvalidatesWithoutNotifying) {
  probe->SetPaintToBMP(nullptr);
  EXPECT_EQ(probe->paints, 0) << "an ordinary repaint happens later, not now";
  EXPECT_EQ(notified, 0);
}

TEST_F(BaseControlTest, WithoutAHandlerItStillPaints) {
  probe->SetOnNeedsRepaint(nullptr);
  probe->SetPaintToBMP(target.get());
  EXPECT_EQ(probe->paints, 1);
  EXPECT_FALSE(probe->Redrawing());
}

// The outer write paints once and enters the handler; there the write of other and the Redraw
// paint once more each, which makes three paints. Redrawing() is true throughout the handler, and
// notified stays at 1 instead of recursing without end.
TEST_F(BaseControlTest, RedrawFromInsideTheHandlerPaintsAgainButDoesNotNotifyAgain) {
  auto other = MakeBitmap(8, 8);
  bool redrawingInside = false;
  probe->SetOnNeedsRepaint([&](TObject*) {
    ++notified;
    redrawingInside = probe->Redrawing();
    probe->SetPaintToBMP(other.get());
    probe->Redraw();
  });
  probe->SetPaintToBMP(target.get());
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(probe->paints, 3);
  EXPECT_EQ(probe->lastTarget, other.get()) << "the nested paints go into the target current then";
  EXPECT_TRUE(redrawingInside);
  EXPECT_FALSE(probe->Redrawing());
}

TEST_F(BaseControlTest, HiddenControlStillPaintsIntoItsTarget) {
  probe->SetVisible(false);
  probe->SetPaintToBMP(target.get());
  EXPECT_EQ(probe->paints, 1);
}

// If the guard stayed set after the exception, the later Redraw would count as nested and would
// skip the handler. The value 1 in later shows that this does not happen.
TEST_F(BaseControlTest, ThrowingHandlerReachesTheCallerAndResetsTheGuard) {
  probe->SetOnNeedsRepaint([](TObject*) { throw std::runtime_error("handler failed"); });
  EXPECT_THROW(probe->SetPaintToBMP(target.get()), std::runtime_error);
  EXPECT_FALSE(probe->Redrawing());
  int later = 0;
  probe->SetOnNeedsRepaint([&](TObject*) { ++later; });
  probe->Redraw();
  EXPECT_EQ(later, 1) << "later redraws notify again";
}

// The null pointer at the end shows that the handler ran and that SetPaintToBMP still returned
// normally to its caller.
TEST_F(BaseControlTest, HandlerMayFreeTheControl) {
  probe->SetOnNeedsRepaint([this](TObject*) {
    delete probe;
    probe = nullptr;
  });
  probe->SetPaintToBMP(target.get());  // must not touch the freed control
  EXPECT_EQ(probe, nullptr);
}
