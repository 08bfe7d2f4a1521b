// The rollover strip: zoom geometry by pixels, hover animation, press and
// click by real pointer and key events, survival of a strip freed by the code
// it calls, and what assistive technologies see of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "controls/VyRollover.h"

using namespace vy;
using namespace vy::test;

namespace {

// Flat colours of the buttons' normal, hover and pressed pictures.
constexpr std::uint32_t kNormal[] = {0xD02020, 0x20B040, 0x3050E0};
constexpr std::uint32_t kHigh = 0xF0C000;
constexpr std::uint32_t kClick[] = {0x800080, 0x008080};

// The strip's timer is one of its owned components; its tick handler is what
// the timer runs.
TTimer* TimerOf(TVyRollover* strip) {
  // Takes the first timer among the owned components and gives null if there is none, which the
  // fixture's tick() checks.
  for (int k = 0; k < strip->ComponentCount(); ++k)
    if (auto* t = dynamic_cast<TTimer*>(strip->Components(k))) return t;
  return nullptr;
}

// One number per button: 0 is the resting size, 100 the full size, whatever the resting percentage
// is.
std::vector<int> Sizes(const TVyRollover& strip) {
  std::vector<int> s;
  for (const TStateRecord& r : strip.StateRecords()) s.push_back(r.SizeHighPercent);
  return s;
}

// Zero is fully transparent, so after a Clear a pixel that is still 0 was not painted, while
// painted black reads as Opaque(0).
void Clear(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, 0);
}

// Expects colour `c` on the w x h pixels from x, y: at the four corners, and
// not one pixel beyond each edge.
void ExpectImageAt(const TBitmap& b, int x, int y, int w, int h, std::uint32_t c) {
  SCOPED_TRACE(testing::Message() << "image at " << x << "," << y << " size " << w << "x" << h);
  EXPECT_EQ(b.Pixel(x, y), Opaque(c));
  EXPECT_EQ(b.Pixel(x + w - 1, y), Opaque(c));
  EXPECT_EQ(b.Pixel(x, y + h - 1), Opaque(c));
  EXPECT_EQ(b.Pixel(x + w - 1, y + h - 1), Opaque(c));
  // The neighbours are read too, so callers place the image at least one pixel inside the bitmap.
  // A neighbouring button may touch the image, as its colour differs.
  EXPECT_NE(b.Pixel(x - 1, y), Opaque(c));
  EXPECT_NE(b.Pixel(x, y - 1), Opaque(c));
  EXPECT_NE(b.Pixel(x + w, y + h - 1), Opaque(c));
  EXPECT_NE(b.Pixel(x + w - 1, y + h), Opaque(c));
}

// The window system drops a move to where the pointer already is, and the
// last test may have ended there; start every test from a free spot.
void ParkPointer(HostWindow& window) { window.leaveTo(2, 110); }

// The main window's strip: 96 x 48, two 48 x 48 buttons, rest size 50 %,
// steps of 20.
struct RolloverTest : ::testing::Test {
  std::unique_ptr<TBitmap> target = MakeBitmap(700, 80);  // outlives the strip
  // The window's root owns the strip, and members are destroyed in reverse order. `target`
  // therefore has to stay declared above `window`, or the strip would outlive the bitmap it holds
  // a pointer to.
  HostWindow window;
  TVyRollover* strip = nullptr;
  TImageList* images = nullptr;
  int notes = 0;

  void SetUp() override {
    // Parked before the strip exists, so this move can't reach it and start a hover.
    ParkPointer(window);
    strip = new TVyRollover(&window.root);
    strip->SetBounds(100, 10, 96, 48);
    strip->SetParent(window.host);
    // With 48-pixel pictures, 50 % gives 24 pixels at rest, 12 in from each side of the cell. The
    // increment of 20 makes five steps from rest to full size.
    strip->SetSizePercentUnselected(50);
    strip->SetIncrement(20);
    // Steps are driven by hand; interval 0 keeps the timer's on/off state
    // without real ticks.
    strip->SetTimerintervall(0);
    images = FlatImageList(&window.root, 48, 48, {kNormal[0], kNormal[1]});
    strip->SetImageList(images);
    strip->SetOnNeedsRepaint([this](TObject* sender) {
      EXPECT_EQ(sender, strip);
      ++notes;
    });
  }

  // Runs the handler directly, whether the timer is on or off. The assertion ends just this
  // function, not the test that called it.
  void tick() {
    TTimer* t = TimerOf(strip);
    ASSERT_NE(t, nullptr);
    t->OnTimer()(t);
  }
  // A fresh picture of the strip alone in the target.
  void repaint() {
    Clear(*target);
    // Setting the target makes the strip paint at once, even when it is the target already set. It
    // also stays set, so later hover changes and ticks paint there and signal through
    // OnNeedsRepaint.
    strip->SetPaintToBMP(target.get());
  }
  std::uint32_t px(int x, int y) const { return target->Pixel(x, y); }
  // Centre of button i on the target; covered at every size.
  std::uint32_t centreOf(int i) const { return px(strip->Left() + 48 * i + 24, strip->Top() + 24); }
  // Leaves to a spot away from the strip. The strip has to report -1 right away, without a tick.
  void leave() {
    window.leaveTo(5, 100);
    ASSERT_EQ(strip->MouseOverIndex(), -1);
  }
};

}  // namespace

TEST_F(RolloverTest, RestingButtonsSitHalfSizeInTheMiddleOfTheirCells) {
  // The strip is placed off the fixture's usual spot and partly above the window. On the target
  // its picture still starts at its Left and Top: 553 + 12 = 565 and -4 + 12 = 8, the second
  // button 48 further right.
  strip->SetBounds(553, -4, 96, 48);
  repaint();
  ExpectImageAt(*target, 565, 8, 24, 24, kNormal[0]);
  ExpectImageAt(*target, 613, 8, 24, 24, kNormal[1]);

  // Without a target the strip paints on its own canvas at 0, 0.
  strip->SetPaintToBMP(nullptr);
  const QImage own = NativeWidget(strip)->grab().toImage();
  // A grab of 96 pixels means one device pixel per pixel, which the fixed positions below rely on.
  // The first picture covers 12 to 35, the second 60 to 83.
  ASSERT_EQ(own.width(), 96);
  EXPECT_EQ(own.pixel(12, 12), Opaque(kNormal[0]));
  EXPECT_EQ(own.pixel(35, 35), Opaque(kNormal[0]));
  EXPECT_EQ(own.pixel(60, 12), Opaque(kNormal[1]));
  EXPECT_EQ(own.pixel(83, 35), Opaque(kNormal[1]));
}

// The factor F runs from 0.5 to 1 with the size: size 40 gives 0.7 and 33.6 pixels. Placement
// truncates that to 33 and halves the rest, (48 - 33) / 2 = 7. Coverage reaches 34 pixels, because
// the centre of the last one, 33.5, still lies inside 33.6.
TEST_F(RolloverTest, EachGrowingStepZoomsTheButtonAboutItsCellCentre) {
  // The transform covers 48 x F pixels from the corner, and a pixel counts as
  // covered when its centre lies inside: at F = 0.6 that is 28.8 pixels, so 29
  // pixels from the corner although the placement used the truncated 28.
  struct Row {
    int size;     // SizeHighPercent
    int corner;   // cell-local, in both directions
    int covered;  // pixels in each direction
  } rows[] = {{0, 12, 24}, {20, 10, 29}, {40, 7, 34}, {60, 5, 38}, {80, 2, 43}, {100, 0, 48}};

  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "size " << r.size);
    // The hover change itself makes the first step, from 0 to 20, so ticks are needed from size 40
    // on.
    if (r.size == 20) window.move(strip, 10, 10);
    if (r.size > 20) tick();
    ASSERT_EQ(strip->StateRecords().at(0).SizeHighPercent, r.size);
    repaint();
    ExpectImageAt(*target, 100 + r.corner, 10 + r.corner, r.covered, r.covered, kNormal[0]);
    // The other button must stay at rest all along: 100 + 48 + 12 = 160 across and 10 + 12 = 22
    // down.
    ExpectImageAt(*target, 160, 22, 24, 24, kNormal[1]);
  }
}

// Along the strip a picture is centred in its cell, across it is aligned within the height or
// width of the images, not of the strip. A 40 x 20 image at half size is 20 x 10; in a 50-pixel
// cell it starts at (50 - 20) / 2 = 15. Centred across it sits at (20 - 10) / 2 = 5, though the
// strip is 30 high.
TEST(RolloverPlacement, OrientationPlacesTheImageAcrossTheStripAndCentresItAlong) {
  // The strip stands at 7, 3 on the target, so every corner includes that origin.
  struct Row {
    const char* name;
    bool horizontal;
    TOrientation orientation;
    int width, height;  // of the strip
    int iw, ih;         // of the images
    int count;
    int rest;  // SizePercentUnselected
    // For three cells over 100 pixels the cell edges are truncated to 0, 33, 66 and 100. The
    // 24-pixel pictures then start at 4, 33 + 4 = 37 and 66 + 5 = 71, because the last cell is one
    // pixel wider. Cells of a fixed 33 pixels would put the last one at 70.
    std::vector<TPoint> corners;  // strip-local
    int w, h;                     // covered pixels
  } rows[] = {
      {"horizontal, top", true, orLeftTop, 100, 30, 40, 20, 2, 50, {{15, 0}, {65, 0}}, 20, 10},
      {"horizontal, middle", true, orCenter, 100, 30, 40, 20, 2, 50, {{15, 5}, {65, 5}}, 20, 10},
      {"horizontal, bottom of the image row", true, orBottomRight, 100, 30, 40, 20, 2, 50, {{15, 10}, {65, 10}}, 20, 10},
      {"vertical, left", false, orLeftTop, 60, 80, 40, 20, 2, 50, {{0, 15}, {0, 55}}, 20, 10},
      {"vertical, middle", false, orCenter, 60, 80, 40, 20, 2, 50, {{10, 15}, {10, 55}}, 20, 10},
      {"vertical, right of the image column", false, orBottomRight, 60, 80, 40, 20, 2, 50, {{20, 15}, {20, 55}}, 20, 10},
      {"vertical, 48-pixel images flush right in their column, not the strip", false, orBottomRight, 80, 96, 48, 48, 2,
       50, {{24, 12}, {24, 60}}, 24, 24},
      {"painted cells split the width as a real number: 0-33, 33-66, 66-100", true, orCenter, 100, 48, 48, 48, 3, 50,
       {{4, 12}, {37, 12}, {71, 12}}, 24, 24},
      {"full size at rest still fills its cell", true, orCenter, 96, 48, 48, 48, 2, 100, {{0, 0}, {48, 0}}, 48, 48},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TComponent root(nullptr);
    auto* list = new TImageList(&root);
    list->SetSize(r.iw, r.ih);
    for (int i = 0; i < r.count; ++i) list->Add(*MakeBitmap(r.iw, r.ih, Opaque(kNormal[i])));
    auto* strip = new TVyRollover(&root);
    strip->SetBounds(7, 3, r.width, r.height);
    strip->SetHorizontal(r.horizontal);
    strip->SetOrientation(r.orientation);
    strip->SetSizePercentUnselected(r.rest);
    strip->SetImageList(list);
    auto target = MakeBitmap(200, 120);
    // The target is set last, so the one picture painted on it has all settings applied. No window
    // is needed for this.
    strip->SetPaintToBMP(target.get());
    for (int i = 0; i < r.count; ++i)
      ExpectImageAt(*target, 7 + r.corners[i].X, 3 + r.corners[i].Y, r.w, r.h, kNormal[i]);
  }
}

// The steps build on each other and can't be reordered: each expects the sizes the one before
// left. Entering or leaving a button moves all sizes by one increment at once and starts the
// timer; ticks carry on from there. The timer goes off on the first tick that finds nothing to
// change, not on the one that reaches 100.
TEST_F(RolloverTest, HoverGrowsOneButtonWhileTheOtherShrinksAndTheTimerStopsWhenAllRest) {
  struct Step {
    std::function<void()> act;
    std::vector<int> sizes;
    int notesAdded;  // with a paint target, a hover change signals twice
    bool timerOn;
  };
  // Both helpers return a callable and do nothing themselves, so the pointer moves and the ticks
  // happen in the loop below. The position is captured by value, since the outer call has ended by
  // then.
  auto move = [this](int x) { return [this, x] { window.move(strip, x, 20); }; };
  auto tock = [this] { return [this] { tick(); }; };
  const Step steps[] = {
      {move(10), {20, 0}, 2, true},
      {tock(), {40, 0}, 1, true},
      {tock(), {60, 0}, 1, true},
      {tock(), {80, 0}, 1, true},
      {tock(), {100, 0}, 1, true},
      {tock(), {100, 0}, 0, false},  // the first tick that changes nothing
      {move(60), {80, 20}, 2, true},
      {move(70), {80, 20}, 0, true},  // inside the same button: nothing
      {tock(), {60, 40}, 1, true},
      {tock(), {40, 60}, 1, true},
      {tock(), {20, 80}, 1, true},
      {tock(), {0, 100}, 1, true},
      {tock(), {0, 100}, 0, false},
      {move(90), {0, 100}, 0, false},
      {[this] { window.leaveTo(5, 100); }, {0, 80}, 2, true},
      {tock(), {0, 60}, 1, true},
      {tock(), {0, 40}, 1, true},
      {tock(), {0, 20}, 1, true},
      {tock(), {0, 0}, 1, true},
      {tock(), {0, 0}, 0, false},
  };
  strip->SetPaintToBMP(target.get());
  for (size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(testing::Message() << "step " << k);
    // Setting the target above signals as well, and so does each earlier step, so the count starts
    // afresh here.
    notes = 0;
    steps[k].act();
    EXPECT_EQ(Sizes(*strip), steps[k].sizes);
    EXPECT_EQ(notes, steps[k].notesAdded);
    EXPECT_EQ(strip->TimerActive(), steps[k].timerOn);
  }
  EXPECT_FALSE(strip->StateRecords()[1].DestinationHigh) << "the last step of button 1 shrank it";
}

TEST_F(RolloverTest, HoverChangeSignalsTheHostAlsoWithoutAPaintTarget) {
  window.move(strip, 60, 20);
  // One signal belongs to the hover change itself. The second one seen with a paint target comes
  // from the repaint, which signals only when it has a target to paint to.
  EXPECT_EQ(notes, 1);
  EXPECT_TRUE(strip->StateRecords()[1].DestinationHigh);
  EXPECT_FALSE(strip->StateRecords()[0].DestinationHigh);
  tick();
  EXPECT_EQ(notes, 1) << "a tick only repaints; without a target nobody is told";
}

TEST_F(RolloverTest, TheRealTimerCarriesTheAnimationToItsEndAndStops) {
  strip->SetTimerintervall(20);
  strip->SetPaintToBMP(target.get());
  // Cleared after the target is set, as that paints and signals too.
  notes = 0;
  window.move(strip, 60, 20);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !strip->TimerActive(); }, 10000));
  EXPECT_EQ(Sizes(*strip), (std::vector<int>{0, 100}));
  // The hover change brings the size to 20 with two signals. Four ticks then go to 40, 60, 80 and
  // 100 with one each, and the tick that stops the timer changes nothing and is silent.
  EXPECT_EQ(notes, 2 + 4) << "the hover change twice, then one per changing tick";
  EXPECT_EQ(centreOf(1), Opaque(kNormal[1]));
}

TEST_F(RolloverTest, DisabledStripIgnoresThePointerAndRestsEveryButtonInOneStep) {
  window.move(strip, 60, 20);
  window.click(strip, 60, 20);
  ASSERT_EQ(strip->Index(), 1);
  tick();
  ASSERT_EQ(Sizes(*strip), (std::vector<int>{0, 40}));

  // Disabling changes no size by itself: button 1 stays at 40 until the next tick. That tick takes
  // it straight to 0, where an enabled strip would have gone to 20 first.
  strip->SetEnabled(false);
  window.move(strip, 10, 20);
  // The hovered index is frozen too, so it still names button 1 although the pointer is over
  // button 0.
  EXPECT_EQ(strip->MouseOverIndex(), 1);
  window.click(strip, 10, 20);
  EXPECT_EQ(strip->Index(), 1) << "no pressed index is recorded while disabled";
  tick();
  EXPECT_EQ(Sizes(*strip), (std::vector<int>{0, 0}));
  tick();
  EXPECT_FALSE(strip->TimerActive());

  // The leave path too: one step back to rest.
  strip->SetEnabled(true);
  // The pointer already stands at 10, 20 and a move to the same place would be dropped, hence 15.
  window.move(strip, 15, 20);
  tick();
  ASSERT_EQ(Sizes(*strip), (std::vector<int>{40, 0}));
  strip->SetEnabled(false);
  // A leave is handled even while disabled: the index becomes -1, and the size falls from 40 to 0
  // in the leave itself, without a tick.
  leave();
  EXPECT_EQ(Sizes(*strip), (std::vector<int>{0, 0}));
}

TEST_F(RolloverTest, ClickRunsTheActionWithThePressedButtonWhileItShowsItsPressedPicture) {
  // The hover list has no picture for button 1, which then shows its normal one.
  strip->SetImageListHigh(FlatImageList(&window.root, 48, 48, {kHigh}));
  strip->SetImageListClick(FlatImageList(&window.root, 48, 48, {kClick[0], kClick[1]}));
  auto* action = new TAction(&window.root);
  strip->SetAction(action);
  // -9 is neither a button nor the -1 for no button, so it would show that the handler never ran.
  int runs = 0, indexSeen = -9;
  bool pressSeen = false;
  action->SetOnExecute([&](TObject*) {
    ++runs;
    indexSeen = strip->Index();
    pressSeen = strip->MouseIsDown();
    EXPECT_EQ(action->ActionComponent(), strip);
  });
  int ownClicks = 0;
  strip->SetOnClick([&](TObject*) { ++ownClicks; });
  strip->SetPaintToBMP(target.get());

  window.move(strip, 60, 20);
  EXPECT_EQ(centreOf(1), Opaque(kNormal[1]));
  window.press(strip, 60, 20);
  EXPECT_EQ(centreOf(1), Opaque(kClick[1]));
  // Hover and press are tracked apart: button 0 shows its hover picture while button 1 keeps the
  // pressed one.
  window.move(strip, 10, 20);  // still held
  EXPECT_EQ(centreOf(0), Opaque(kHigh));
  EXPECT_EQ(centreOf(1), Opaque(kClick[1])) << "the pressed button keeps its picture while held";
  // Back over button 1 first, so that the release happens on the button that was pressed.
  window.move(strip, 60, 20);
  window.release(strip, 60, 20);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(indexSeen, 1);
  EXPECT_TRUE(pressSeen) << "the action runs before the release is handled";
  EXPECT_FALSE(strip->MouseIsDown());
  EXPECT_EQ(centreOf(1), Opaque(kNormal[1]));
  EXPECT_EQ(ownClicks, 0) << "OnClick is kept for the host, never raised";
}

TEST_F(RolloverTest, PressAndReleaseRepaintOnlyWithAPressedPictureList) {
  struct Row {
    const char* name;
    bool clickList;
    int notesOnPress, notesOnRelease;
  } rows[] = {{"with pressed pictures", true, 1, 1}, {"without", false, 0, 0}};
  strip->SetPaintToBMP(target.get());
  // The pointer rests on button 0 before the loop. The presses then bring no hover change, whose
  // signals would add to the counts.
  window.move(strip, 10, 20);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    strip->SetImageListClick(r.clickList ? FlatImageList(&window.root, 48, 48, {kClick[0], kClick[1]}) : nullptr);
    // Cleared after the list is exchanged, so that just the press is counted.
    notes = 0;
    window.press(strip, 10, 20, Qt::RightButton);  // any button presses
    EXPECT_EQ(notes, r.notesOnPress);
    EXPECT_TRUE(strip->MouseIsDown());
    EXPECT_EQ(centreOf(0), Opaque(r.clickList ? kClick[0] : kNormal[0]));
    notes = 0;
    window.release(strip, 10, 20, Qt::RightButton);
    EXPECT_EQ(notes, r.notesOnRelease);
    EXPECT_FALSE(strip->MouseIsDown());
  }
}

TEST_F(RolloverTest, LeavingWhileHeldClearsThePress) {
  strip->SetImageListClick(FlatImageList(&window.root, 48, 48, {kClick[0], kClick[1]}));
  strip->SetPaintToBMP(target.get());
  window.press(strip, 10, 20);
  ASSERT_EQ(centreOf(0), Opaque(kClick[0]));
  // While a button is held the pointer is grabbed and no leave arrives, so the
  // leave is delivered to the strip's native widget directly.
  QEvent leaveEvent(QEvent::Leave);
  // sendEvent delivers the event before it returns, so the state can be checked on the next line.
  QCoreApplication::sendEvent(NativeWidget(strip), &leaveEvent);
  EXPECT_FALSE(strip->MouseIsDown());
  EXPECT_EQ(strip->MouseOverIndex(), -1);
  repaint();
  EXPECT_EQ(centreOf(0), Opaque(kNormal[0]));
  // The window system still counts the button as held after the leave delivered by hand. The
  // release ends that, so the next test starts with no button down.
  window.release(strip, 10, 20);
}

TEST_F(RolloverTest, HoveredButtonsHintBecomesTheTooltip) {
  // Hit testing uses whole-pixel cells, unlike painting: 100 / 3 gives 33, so x = 99 falls in cell
  // 99 / 33 = 3, one past the last button. No button grows there, yet the index is 3 and a fourth
  // hint line, if there is one, is used.
  struct Row {
    const char* name;
    int width, count;
    std::vector<UnicodeString> hints;
    int x;
    int index;
    UnicodeString hint;
    bool grows;
  } rows[] = {
      {"a line per button", 96, 2, {u"Zurück", u"Schließen"}, 60, 1, u"Schließen", true},
      {"an empty list keeps the hint", 96, 2, {}, 60, 1, u"vorher", true},
      {"a list too short for the button keeps the hint", 96, 2, {u"Zurück"}, 60, 1, u"vorher", true},
      {"the last pixel of 100 over three hit cells names no button", 100, 3, {u"a", u"b", u"c"}, 99, 3, u"vorher",
       false},
      {"a fourth line is read for it", 100, 3, {u"a", u"b", u"c", u"d"}, 99, 3, u"d", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    strip->SetWidth(r.width);
    images->Clear();
    for (int i = 0; i < r.count; ++i) images->Add(*MakeBitmap(48, 48, Opaque(kNormal[i])));
    // Set again although it is the same list: the strip takes over a changed image count when it
    // redraws, and this write makes it do so.
    strip->SetImageList(images);
    TStringList hints;
    for (const UnicodeString& h : r.hints) hints.Add(h);
    strip->SetHints(hints);
    // Known text to fall back on: a hover without a matching line has to leave it alone.
    strip->SetHint(u"vorher");

    window.move(strip, r.x, 20);
    EXPECT_EQ(strip->MouseOverIndex(), r.index);
    EXPECT_EQ(UnicodeToUtf8(strip->Hint()), UnicodeToUtf8(r.hint));
    EXPECT_EQ(NativeWidget(strip)->toolTip().toStdU16String(), r.hint) << "shown as the tooltip";
    int grown = 0;
    for (int s : Sizes(*strip)) grown += s > 0;
    EXPECT_EQ(grown, r.grows ? 1 : 0);
    leave();
    // Six ticks are enough even from full size, five steps of 20 and one that stops the timer, so
    // every row starts at rest.
    for (int k = 0; k < 6; ++k) tick();
  }
}

// Values outside the range are moved to the nearer end, negative ones included, and not rejected.
TEST_F(RolloverTest, IncrementIsKeptWithinFiveToFifty) {
  struct Row {
    int value, stored;
  } rows[] = {{3, 5}, {5, 5}, {-100, 5}, {20, 20}, {50, 50}, {60, 50}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    strip->SetIncrement(r.value);
    EXPECT_EQ(strip->Increment(), r.stored);
  }
  strip->SetIncrement(60);
  window.move(strip, 10, 20);
  tick();
  // 60 is stored as 50: the hover change makes the first step to 50 and the tick the second to
  // 100.
  EXPECT_EQ(Sizes(*strip), (std::vector<int>{100, 0})) << "two steps of 50";
}

// The setters in the first rows repaint even when the value stays the same: the image list and the
// 50 % are already in place from SetUp and still signal once. A new pressed list repaints nothing
// here, as no button is held.
TEST_F(RolloverTest, OnlyWritesThatChangeThePictureRepaint) {
  struct Row {
    const char* name;
    std::function<void()> write;
    int notes;
  } rows[] = {
      {"ImageList", [this] { strip->SetImageList(images); }, 1},
      {"ImageListHigh", [this] { strip->SetImageListHigh(images); }, 1},
      {"Horizontal", [this] { strip->SetHorizontal(true); }, 1},
      {"SizePercentUnselected", [this] { strip->SetSizePercentUnselected(50); }, 1},
      {"Orientation", [this] { strip->SetOrientation(orCenter); }, 1},
      {"ImageListClick", [this] { strip->SetImageListClick(images); }, 0},
      {"Hints", [this] { strip->SetHints(TStringList{u"x"}); }, 0},
      {"Increment", [this] { strip->SetIncrement(10); }, 0},
      {"Timerintervall", [this] { strip->SetTimerintervall(30); }, 0},
  };
  strip->SetPaintToBMP(target.get());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    notes = 0;
    r.write();
    EXPECT_EQ(notes, r.notes);
  }
  EXPECT_FALSE(strip->TimerActive()) << "a new interval does not start the animation";
  EXPECT_EQ(strip->Timerintervall(), 30);
}

TEST_F(RolloverTest, WithoutImagesADashedBlackFrameMarksTheWholeArea) {
  struct Row {
    const char* name;
    bool emptyList;  // else no list at all
  } rows[] = {{"no image list", false}, {"an image list without images", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    strip->SetImageList(r.emptyList ? new TImageList(&window.root) : nullptr);
    repaint();
    // Last column and last row are inclusive: the frame lies on 100 to 195 and 10 to 57.
    const int l = 100, t = 10, rr = 100 + 96 - 1, b = 10 + 48 - 1;
    EXPECT_EQ(px(l, t), Opaque(0));
    int inked = 0, gaps = 0;
    // The target was cleared before, so a pixel of the top edge is either opaque black or counts
    // as a gap.
    for (int x = l; x <= rr; ++x) (px(x, t) == Opaque(0) ? inked : gaps)++;
    EXPECT_GT(inked, 20);
    EXPECT_GT(gaps, 5) << "dashed, not solid";
    auto inkedOn = [this](int x0, int y0, int x1, int y1) {
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          if (px(x, y) == Opaque(0)) return true;
      return false;
    };
    EXPECT_TRUE(inkedOn(l, b, rr, b)) << "bottom edge";
    EXPECT_TRUE(inkedOn(l, t, l, b)) << "left edge";
    EXPECT_TRUE(inkedOn(rr, t, rr, b)) << "right edge";
    // The check leaves out the frame's own pixels, one on each side, and finds any black fill or
    // line within.
    EXPECT_FALSE(inkedOn(l + 1, t + 1, rr - 1, b - 1)) << "the inside stays as it was";
    EXPECT_FALSE(inkedOn(l - 1, t - 1, rr + 1, t - 1) || inkedOn(l - 1, b + 1, rr + 1, b + 1) ||
                 inkedOn(l - 1, t, l - 1, b) || inkedOn(rr + 1, t, rr + 1, b))
        << "nothing outside the strip";
    EXPECT_TRUE(strip->StateRecords().empty());
  }
}

// The strip keeps one state entry per image. Images added to a list it already holds are not
// noticed until something redraws the strip; until then a plain window paint finds images without
// entries and must draw neither them nor the frame.
TEST_F(RolloverTest, TheStateArrayFollowsTheImageCountOnlyOnRedraw) {
  auto* later = new TImageList(&window.root);
  later->SetSize(48, 48);
  strip->SetImageList(later);
  strip->SetPaintToBMP(target.get());
  later->Add(*MakeBitmap(48, 48, Opaque(kNormal[0])));
  later->Add(*MakeBitmap(48, 48, Opaque(kNormal[1])));

  // A paint the window system asks for, before any Redraw saw the images:
  // nothing at all, not even the frame for a strip without images.
  Clear(*target);
  (void)NativeWidget(strip)->grab();
  // Every third pixel is enough: the resting pictures are 24 pixels wide, and the steps also land
  // on the frame's bottom row 57 and right column 195.
  for (int y = 0; y < target->Height(); y += 3)
    for (int x = 0; x < target->Width(); x += 3) ASSERT_EQ(px(x, y), 0u) << x << "," << y;
  EXPECT_TRUE(strip->StateRecords().empty());

  strip->Redraw();
  EXPECT_EQ(centreOf(1), Opaque(kNormal[1]));
  window.move(strip, 60, 20);
  // The third image has no entry until Redraw. Button 1 is half way through its animation, so the
  // entry list must grow without starting it over.
  later->Add(*MakeBitmap(48, 48, Opaque(kNormal[2])));
  EXPECT_EQ(Sizes(*strip), (std::vector<int>{0, 20}));
  strip->Redraw();
  EXPECT_EQ(Sizes(*strip), (std::vector<int>{0, 20, 0})) << "kept entries keep their state";
  later->Clear();
  repaint();
  EXPECT_EQ(Sizes(*strip), (std::vector<int>{})) << "shrinks with the list";
}

// One pixel over two buttons gives hit cells of 1 / 2 = 0 whole pixels. The strip has to answer -1
// there instead of dividing by that zero. Its entries exist all the same, both at rest, and a
// click still runs the action.
TEST(RolloverShortStrip, FewerPixelsThanButtonsMeansNoButtonAnywhere) {
  struct Row {
    const char* name;
    bool horizontal;
    int width, height;
  } rows[] = {{"one pixel wide row", true, 1, 48}, {"one pixel high column", false, 48, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HostWindow window;
    ParkPointer(window);
    auto* strip = new TVyRollover(&window.root);
    strip->SetBounds(20, 20, r.width, r.height);
    strip->SetParent(window.host);
    strip->SetHorizontal(r.horizontal);
    strip->SetImageList(FlatImageList(&window.root, 48, 48, {kNormal[0], kNormal[1]}));
    auto* action = new TAction(&window.root);
    int indexSeen = -9;
    action->SetOnExecute([&](TObject*) { indexSeen = strip->Index(); });
    strip->SetAction(action);
    auto target = MakeBitmap(120, 120);
    strip->SetPaintToBMP(target.get());

    window.move(strip, 0, 0);
    window.click(strip, 0, 0);
    EXPECT_EQ(strip->MouseOverIndex(), -1);
    EXPECT_EQ(Sizes(*strip), (std::vector<int>{0, 0}));
    EXPECT_FALSE(strip->TimerActive());
    EXPECT_EQ(indexSeen, -1) << "the action learns that no button was pressed";
  }
}

TEST(RolloverLifetime, AStripFreedByTheCodeItCallsTouchesNothingAfterwards) {
  struct Row {
    const char* name;
    bool paintTarget;
    int interval;    // of the animation timer; 0: no real ticks
    // With a paint target a hover change signals twice, first for the repaint and then for itself.
    // Calls 1 and 2 therefore belong to entering, 3 and 4 to leaving, and 3 also to the first tick
    // or a press after entering. Without a target call 1 is already the hover change's own signal.
    int freeOnNote;  // the handler of OnNeedsRepaint frees the strip on this call; 0: never
    bool freeInAction;
    std::function<void(HostWindow&, TVyRollover*&)> drive;
  } rows[] = {
      {"freed while its timer runs", true, 20, 0, false,
       [](HostWindow& w, TVyRollover*& s) {
         w.move(s, 60, 20);
         ASSERT_TRUE(s->TimerActive());
         delete s;
       }},
      {"freed by the host on the repaint of a hover change", true, 0, 1, false,
       [](HostWindow& w, TVyRollover*& s) { w.move(s, 60, 20); }},
      {"freed by the host on the hover change's own signal", false, 0, 1, false,
       [](HostWindow& w, TVyRollover*& s) { w.move(s, 60, 20); }},
      {"freed by the host on the second signal of a hover change", true, 0, 2, false,
       [](HostWindow& w, TVyRollover*& s) { w.move(s, 60, 20); }},
      {"freed by the host on the repaint of a leave", true, 0, 3, false,
       [](HostWindow& w, TVyRollover*& s) {
         w.move(s, 60, 20);
         w.leaveTo(5, 100);
       }},
      {"freed by the host on the second signal of a leave", true, 0, 4, false,
       [](HostWindow& w, TVyRollover*& s) {
         w.move(s, 60, 20);
         w.leaveTo(5, 100);
       }},
      {"freed by the host on the repaint of a timer tick", true, 20, 3, false,
       [](HostWindow& w, TVyRollover*& s) { w.move(s, 60, 20); }},
      {"freed by the host on the repaint of a press", true, 0, 3, false,
       [](HostWindow& w, TVyRollover*& s) {
         w.move(s, 60, 20);
         w.press(s, 60, 20);
       }},
      {"freed by the action a click runs", true, 0, 0, true,
       [](HostWindow& w, TVyRollover*& s) { w.click(s, 60, 20); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HostWindow window;
    ParkPointer(window);
    auto target = MakeBitmap(300, 120);
    auto* strip = new TVyRollover(&window.root);
    strip->SetBounds(20, 20, 96, 48);
    strip->SetParent(window.host);
    strip->SetIncrement(20);
    strip->SetTimerintervall(r.interval);
    strip->SetImageList(FlatImageList(&window.root, 48, 48, {kNormal[0], kNormal[1]}));
    strip->SetImageListClick(FlatImageList(&window.root, 48, 48, {kClick[0], kClick[1]}));
    // Set before the handler is installed, so the paint it causes is not counted and call 1 is the
    // first signal of `drive`.
    if (r.paintTarget) strip->SetPaintToBMP(target.get());
    // The guard turns false when the strip is destroyed. It is what the test asks later, as
    // `strip` itself dangles from then on.
    TComponent::Guard alive(strip);
    int note = 0;
    strip->SetOnNeedsRepaint([&](TObject*) {
      // The count goes up before the delete and nothing follows it, because the handler being run
      // may go away together with the strip.
      if (++note == r.freeOnNote) delete strip;
    });
    auto* action = new TAction(&window.root);
    action->SetOnExecute([&](TObject*) {
      if (r.freeInAction) delete strip;
    });
    strip->SetAction(action);

    r.drive(window, strip);
    // Let timer ticks and deferred deletions run, and keep the pointer busy
    // over where the strip was.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive; }, 5000));
    if (r.freeOnNote > 0) {
      // An exact count also proves that the strip did not go on to its next signal after the
      // handler returned.
      EXPECT_EQ(note, r.freeOnNote) << "freed by the intended signal, and nothing signalled after it";
    }
    // 30, 30 lies inside the area the strip covered, from 20, 20 to 115, 67. The release also ends
    // the press of the rows that free the strip while a button is down.
    window.move(window.host, 30, 30);
    window.release(window.host, 30, 30);
    // Time for several ticks at 20 ms, should a timer have outlived its strip.
    QTest::qWait(100);
  }
}

namespace {

// A strip of two buttons with hover and pressed pictures and an action, alone
// in a window of its own, and what it did.
struct KeyedStrip {
  // Declared above the window for the same reason as in RolloverTest: the window's root owns the
  // strip, which must go first.
  std::unique_ptr<TBitmap> target = MakeBitmap(300, 80);
  HostWindow window;
  TVyRollover* strip = nullptr;
  int notes = 0;
  int runs = 0;
  int indexSeen = -9;
  bool downSeen = false;

  // At most three buttons, as there are three normal colours. The hover and pressed lists have two
  // pictures each, so a third button has neither.
  explicit KeyedStrip(int buttons = 2) {
    ParkPointer(window);
    strip = new TVyRollover(&window.root);
    strip->SetBounds(100, 10, 48 * buttons, 48);
    strip->SetParent(window.host);
    strip->SetIncrement(20);
    strip->SetTimerintervall(0);
    std::vector<std::uint32_t> normal(kNormal, kNormal + buttons);
    auto* images = new TImageList(&window.root);
    images->SetSize(48, 48);
    for (std::uint32_t c : normal) images->Add(*MakeBitmap(48, 48, Opaque(c)));
    strip->SetImageList(images);
    strip->SetImageListHigh(FlatImageList(&window.root, 48, 48, {kHigh, kHigh ^ 0x3F3F3F}));
    strip->SetImageListClick(FlatImageList(&window.root, 48, 48, {kClick[0], kClick[1]}));
    auto* action = new TAction(&window.root);
    action->SetOnExecute([this](TObject*) {
      ++runs;
      indexSeen = strip->Index();
      // Pointer and key presses are held in separate flags; either counts, so both ways of
      // pressing can be compared.
      downSeen = strip->MouseIsDown() || strip->KeyIsDown();
    });
    strip->SetAction(action);
    strip->SetOnNeedsRepaint([this](TObject*) { ++notes; });
    strip->SetPaintToBMP(target.get());
    // Setting the target has just painted and signalled, so the count is cleared to start at zero
    // for the test.
    notes = 0;
  }
  void tick() { TimerOf(strip)->OnTimer()(TimerOf(strip)); }
  // The focus by keyboard: the strip is the window's only stop.
  void tabIn() {
    // Keys go to the active window, so it has to be activated before Tab. These assertions return
    // from this function only, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(window.activate());
    window.key(Qt::Key_Tab);
    ASSERT_TRUE(strip->FocusVisible());
  }
};

// What one step left behind, for comparing two ways of getting there.
struct Seen {
  std::vector<int> sizes;
  int notes;
  bool timer;
  int runs;
  int index;
  bool downSeen;
  QImage picture;
  friend bool operator==(const Seen&, const Seen&) = default;
};

Seen SeenOf(KeyedStrip& k) {
  // The order matters: the counts are taken before the Redraw below, which signals itself and
  // would add to them.
  Seen s{Sizes(*k.strip), k.notes, k.strip->TimerActive(), k.runs, k.strip->Index(), k.downSeen, {}};
  Clear(*k.target);
  k.strip->Redraw();
  // The QImage refers to the target's own memory, which the next step paints over, so copy() makes
  // a picture that stays.
  s.picture = QImage(reinterpret_cast<const uchar*>(k.target->ScanLine(0)), 300, 80,
                     QImage::Format_ARGB32_Premultiplied)
                  .copy();
  // Drops the signal of this Redraw, so the next step starts from zero.
  k.notes = 0;
  return s;
}

}  // namespace

// The mark moves and grows as the pointer's hover does, and Space presses the
// marked button as the left mouse button does: step by step the same sizes,
// signals, pictures and action.
TEST(RolloverKeys, KeysMoveTheMarkAndPressAsThePointerWould) {
  // Two separate strips in two windows, one driven by keys and one by the pointer, are compared
  // after every step. Whatever has no counterpart on the other side shows at the step where it
  // happens.
  KeyedStrip keys, pointer;
  ASSERT_NO_FATAL_FAILURE(keys.tabIn());
  const std::vector<int> grown0{100, 0}, grown1{0, 100};
  struct Step {
    const char* name;
    std::function<void()> byKey, byPointer;
  };
  // The key side does nothing here because tabIn() already put the mark on button 0. That made the
  // same first step to 20 and the same signals as the pointer's entry does.
  std::vector<Step> steps{{"the mark shows on the first button, the pointer enters it", [] {},
                           [&] { pointer.window.move(pointer.strip, 10, 20); }}};
  // The focus arrived before the first look: the key side starts one step on.
  for (int t = 0; t < 6; ++t) steps.push_back({"a tick", [&] { keys.tick(); }, [&] { pointer.tick(); }});
  steps.push_back({"Right, the pointer to the second button", [&] { keys.window.key(Qt::Key_Right); },
                   [&] { pointer.window.move(pointer.strip, 60, 20); }});
  for (int t = 0; t < 6; ++t) steps.push_back({"a tick", [&] { keys.tick(); }, [&] { pointer.tick(); }});
  steps.push_back({"Space down, the button down", [&] { keys.window.keyDown(Qt::Key_Space); },
                   [&] { pointer.window.press(pointer.strip, 60, 20); }});
  steps.push_back({"Space up, the button up", [&] { keys.window.keyUp(Qt::Key_Space); },
                   [&] { pointer.window.release(pointer.strip, 60, 20); }});
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "step " << k << ": " << steps[k].name);
    steps[k].byKey();
    steps[k].byPointer();
    const Seen a = SeenOf(keys), b = SeenOf(pointer);
    EXPECT_EQ(a.sizes, b.sizes);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.timer, b.timer);
    EXPECT_EQ(a.runs, b.runs);
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.downSeen, b.downSeen);
    EXPECT_TRUE(a.picture == b.picture) << "the pictures differ";
  }
  // Checked for the keys alone: the comparisons above carry the result over to the pointer.
  EXPECT_EQ(keys.runs, 1);
  EXPECT_EQ(keys.indexSeen, 1);
  EXPECT_TRUE(keys.downSeen) << "the action runs while the press still shows";
}

// The mark starts on button 0 when the focus arrives and stops at either end instead of wrapping:
// three times Right from 0 gives 2. Arrows across the strip's direction are ignored.
TEST(RolloverKeys, TheMarkFollowsTheStripsDirectionAndStopsAtItsEnds) {
  struct Row {
    const char* name;
    bool horizontal;
    std::vector<Qt::Key> keys;
    int mark;
  } rows[] = {
      {"Right", true, {Qt::Key_Right}, 1},
      {"Right past the last", true, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}, 2},
      {"Left before the first", true, {Qt::Key_Left}, 0},
      {"End, then Left", true, {Qt::Key_End, Qt::Key_Left}, 1},
      {"Home", true, {Qt::Key_End, Qt::Key_Home}, 0},
      {"Down in a row does nothing", true, {Qt::Key_Down}, 0},
      {"Down in a column", false, {Qt::Key_Down, Qt::Key_Down}, 2},
      {"Up in a column", false, {Qt::Key_End, Qt::Key_Up}, 1},
      {"Right in a column does nothing", false, {Qt::Key_Right}, 0},
      {"modified keys belong to the program", true, {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KeyedStrip k(3);
    k.strip->SetHorizontal(r.horizontal);
    // A column of three 48-pixel cells needs 144 pixels of height.
    if (!r.horizontal) k.strip->SetBounds(100, 10, 48, 144);
    ASSERT_NO_FATAL_FAILURE(k.tabIn());
    for (Qt::Key key : r.keys) k.window.key(key);
    // Sent in every row, after its own keys: Ctrl+Right and Alt+Down must not move the mark,
    // whichever direction the strip has.
    k.window.key(Qt::Key_Right, Qt::ControlModifier);
    k.window.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(k.strip->FocusIndex(), r.mark);
    // After its last move the marked button stands at 20 or more, so four ticks bring it to 100.
    // The others have shrunk to 0 by then.
    for (int t = 0; t < 6; ++t) k.tick();
    std::vector<int> expected(3, 0);
    expected[static_cast<size_t>(r.mark)] = 100;
    EXPECT_EQ(Sizes(*k.strip), expected) << "the marked button alone is raised";
  }
}

// The window system repeats a held key as releases and presses marked as
// repeats; the button is pressed once. A press whose key loses the focus
// before its release presses nothing.
TEST(RolloverKeys, AHeldKeyPressesOnceAndAPressThatLosesTheFocusPressesNothing) {
  KeyedStrip k;
  ASSERT_NO_FATAL_FAILURE(k.tabIn());
  QWindow* w = k.window.window();
  // The last argument marks a repeat. The events go to the window directly so that it can be set:
  // one real press, three pairs of repeats, then the real release.
  QTest::simulateEvent(w, true, Qt::Key_Space, Qt::NoModifier, " ", false);
  for (int r = 0; r < 3; ++r) {
    QTest::simulateEvent(w, false, Qt::Key_Space, Qt::NoModifier, " ", true);
    QTest::simulateEvent(w, true, Qt::Key_Space, Qt::NoModifier, " ", true);
  }
  // The action runs on the real release, so the releases marked as repeats must not run it.
  EXPECT_EQ(k.runs, 0);
  EXPECT_EQ(k.target->Pixel(100 + 24, 10 + 24), Opaque(kClick[0])) << "held down meanwhile";
  QTest::simulateEvent(w, false, Qt::Key_Space, Qt::NoModifier, " ", false);
  EXPECT_EQ(k.runs, 1);
  EXPECT_EQ(k.indexSeen, 0);

  k.window.keyDown(Qt::Key_Return);
  ASSERT_TRUE(k.strip->KeyIsDown());
  // Activating another window takes the focus away while Return is down. The strip must forget the
  // press at that moment, and its pressed picture with it.
  HostWindow other(100, 50);
  ASSERT_TRUE(other.activate());
  EXPECT_FALSE(k.strip->KeyIsDown());
  Clear(*k.target);
  k.strip->Redraw();
  EXPECT_NE(k.target->Pixel(100 + 24, 10 + 24), Opaque(kClick[0]));
  // The release reaches the strip again after the window is back in front, but without a press to
  // go with it.
  ASSERT_TRUE(k.window.activate());
  k.window.keyUp(Qt::Key_Return);
  EXPECT_EQ(k.runs, 1) << "the release alone presses nothing";
}

TEST(RolloverKeys, AStripFreedByTheActionAKeyRunsTouchesNothingAfterwards) {
  KeyedStrip k;
  ASSERT_NO_FATAL_FAILURE(k.tabIn());
  TComponent::Guard alive(k.strip);
  // This replaces the recording handler, which would read the strip. After the delete `k.strip`
  // dangles, so the test goes on with the guard alone.
  dynamic_cast<TAction*>(k.strip->Action())->SetOnExecute([&](TObject*) { delete k.strip; });
  k.window.key(Qt::Key_Space);
  EXPECT_FALSE(alive);
  // Lets events still queued for the strip come up while its window is alive.
  QTest::qWait(50);
}

TEST(RolloverKeys, AssistiveTechnologiesSeeAGroupOfPushButtonsNamedByTheirHints) {
  KeyedStrip k;
  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(NativeWidget(k.strip));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  ASSERT_EQ(group->childCount(), 2);
  // Accessible rectangles are in screen coordinates, so the strip's corner has to be mapped first.
  const QPoint origin = NativeWidget(k.strip)->mapToGlobal(QPoint(0, 0));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* b = group->child(i);
    EXPECT_EQ(b->role(), QAccessible::Button);
    // A button's rectangle is its whole 48 x 48 cell, not the smaller picture drawn at rest.
    EXPECT_EQ(b->rect(), QRect(origin + QPoint(48 * i, 0), QSize(48, 48)));
    EXPECT_TRUE(b->state().focusable);
    EXPECT_FALSE(b->state().focused);
  }

  AccessibleEvents heard;
  // The names are given first, then the hints; each change is told once.
  struct Row {
    const char* name;
    std::vector<UnicodeString> hints, names;
    QString first, second;
    // The names heard in the order they were announced. In the third row both names come first,
    // then "Back" alone, because button 1 has no hint and keeps its name.
    std::vector<QString> told;
  } rows[] = {
      {"neither: nameless", {}, {}, "", "", {}},
      {"names from the program", {}, {u"Zurück", u"Schließen"}, "Zurück", "Schließen", {"Zurück", "Schließen"}},
      {"a hint wins over a name", {u"Back"}, {u"Zurück", u"Schließen"}, "Back", "Schließen",
       {"Zurück", "Schließen", "Back"}},
      {"an empty hint leaves the name", {u"", u"Close"}, {u"Zurück", u"Schließen"}, "Zurück", "Close",
       {"Zurück", "Schließen", "Close"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Also drops what the resets at the end of the previous row announced.
    heard.events.clear();
    TStringList hints, names;
    for (const UnicodeString& h : r.hints) hints.Add(h);
    for (const UnicodeString& n : r.names) names.Add(n);
    k.strip->SetAccessibleNames(names);
    k.strip->SetHints(hints);
    EXPECT_EQ(group->child(0)->text(QAccessible::Name), r.first);
    EXPECT_EQ(group->child(1)->text(QAccessible::Name), r.second);
    EXPECT_EQ(heard.named(QAccessible::NameChanged, QAccessible::Button), r.told);
    // Both lists are emptied, so the next row starts with nameless buttons and each name it sets
    // is a change.
    k.strip->SetHints(TStringList{});
    k.strip->SetAccessibleNames(TStringList{});
  }

  heard.events.clear();
  ASSERT_NO_FATAL_FAILURE(k.tabIn());
  QCoreApplication::processEvents();
  EXPECT_TRUE(group->child(0)->state().focused);
  k.window.key(Qt::Key_Right);
  EXPECT_TRUE(group->child(1)->state().focused);
  EXPECT_EQ(group->focusChild(), group->child(1));
  // Tab announces the first button and Right the second; moving the mark counts as a focus change
  // although the strip keeps the keyboard focus.
  EXPECT_EQ(heard.named(QAccessible::Focus, QAccessible::Button).size(), 2u) << "the first button, then the second";
  k.window.keyDown(Qt::Key_Space);
  EXPECT_TRUE(group->child(1)->state().pressed);
  k.window.keyUp(Qt::Key_Space);
  EXPECT_FALSE(group->child(1)->state().pressed);

  // Pressed through its action, a button runs the strip's action as a click.
  QAccessibleActionInterface* press = group->child(0)->actionInterface();
  ASSERT_NE(press, nullptr);
  // The Space press above has already run the action once.
  k.runs = 0;
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(k.runs, 1);
  // The button pressed is the one asked, button 0, although the mark is still on button 1.
  EXPECT_EQ(k.indexSeen, 0);
  // The same interface is used again: the strip's state is looked at when the action is carried
  // out, not when the interface was fetched.
  k.strip->SetEnabled(false);
  press->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(k.runs, 1) << "a disabled strip is not pressed";
  EXPECT_TRUE(group->child(0)->state().disabled);
}
