// The layered window of the Qt face: frames made only when something changed,
// the shape that is hit taken from the frame's alpha, moves and sizes from
// presses, companions that follow, size limits, and frames in device pixels.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QHelpEvent>
#include <QToolTip>
#include <vy/widgets/LayeredWindow.h>
#include <vy/widgets/RolloverStrip.h>
#include <vy/widgets/TabStrip.h>

#include <QRasterWindow>
#include <QWindow>
#include <climits>
#include <cmath>

#include "TestSupport.h"
#include "platform/internal/LayeredSurface.h"

using namespace vy;
using namespace vy::test;

namespace {

// An unset variable reads as an empty byte array, so tests take the other branch unless it says
// exactly "wayland". The branches differ in where the hit region is read, in which units, and in
// how a companion hangs on the window.
bool WaylandSide() { return qgetenv("VY_WINDOW_SYSTEM") == "wayland"; }

// Two tabs of flat colours: selected red, not selected blue, 8-pixel pieces.
TabStrip* FlatTabs(QWidget* parent) {
  // Six pieces of 8 pixels make the 48 columns. Piece k covers columns 8k to 8k + 7, so pieces 0
  // to 2 (columns 0 to 23) are red and 3 to 5 (24 to 47) blue.
  QImage skin(48, 24, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, so the loops must write each one.
  for (int k = 0; k < 6; ++k)
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 8; ++x) skin.setPixel(8 * k + x, y, k < 3 ? 0xFFFF0000u : 0xFF0000FFu);
  auto* tabs = new TabStrip(parent);
  tabs->setTabs({"Eins", "Zwei"});
  tabs->setSkin(skin, 8);
  return tabs;
}

// A disc on transparent pixels: everything outside it is a hole. The disc's
// colour is the program's state, painted anew for each frame.
class DiscWindow : public LayeredWindow {
public:
  QColor colour = QColor(0x20, 0x60, 0xC0);
  // Grows over the whole life of the window; tests compare two readings and not the number itself.
  int paints = 0;
  bool dropsClip = false;  // paints as if its painter were unclipped

protected:
  void paintPicture(QPainter& painter) override {
    ++paints;
    // With the clip gone, the ellipse below covers the whole window on each call, even when a
    // small part was to be repainted.
    if (dropsClip) painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The ellipse touches the middle of each window edge and leaves the four corners transparent,
    // which the hit tests depend on.
    painter.drawEllipse(QRectF(0, 0, width(), height()));
  }
};

// What the layered windows did: frames presented, and interactive moves and
// sizes asked for (recorded, never started: tests press without releasing).
struct SurfaceRecord : SurfaceHook {
  int presented = 0;
  // The constant opacity that came with the last frame, from 0 to 255.
  std::uint32_t lastConstant = 0;
  int dragCalls = 0;
  Qt::Edges lastEdges;
  bool lastWasMove = false;

  // One hook is installed at a time: the constructor puts this record in and the destructor takes
  // it out again, so two records must not live side by side.
  SurfaceRecord() { InstallSurfaceHook(this); }
  ~SurfaceRecord() override { InstallSurfaceHook(nullptr); }
  // A copy would clear the hook when destroyed, while the first record still counted on being
  // called.
  SurfaceRecord(const SurfaceRecord&) = delete;
  SurfaceRecord& operator=(const SurfaceRecord&) = delete;

  void Presented(LayeredSurface&, std::uint32_t constant) override {
    ++presented;
    lastConstant = constant;
  }
  bool StartMoveOrSize(LayeredSurface&, Qt::Edges edges) override {
    ++dragCalls;
    lastEdges = edges;
    // No edges means the whole window is to be moved; one or two edges mean a size from that side
    // or corner.
    lastWasMove = !edges;
    return false;
  }
};

// Polls every 5 ms with the event loop running. The condition is asked once more after the loop,
// so one that turns true just at the deadline still counts. It is called many times and must not
// change anything itself.
template <class F>
bool WaitFor(F done, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(5);
  return done();
}

struct LayeredWindowTest : ::testing::Test {
  // Declared before the window, so the hook is in place before the window's first frame and is
  // removed only after the window is destroyed.
  SurfaceRecord record;
  DiscWindow window;

  // Each test starts from a window of 200 by 120 whose first frames are already out; the
  // coordinates in the tests are based on that size. Without the settling, a late first frame
  // would be counted in a test's first difference.
  void SetUp() override {
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
  }
  // The layered state the window carries.
  LayeredSurface* shown() { return LayeredSurface::Of(&window); }
  // Lets every frame asked for so far be made and shown.
  void settle() { QTest::qWait(60); }
  // Returns how many frames were presented because of the action. The settling before the second
  // reading matters, since frames are made from the event loop and not inside the call that asks
  // for them.
  int presentedWhile(const std::function<void()>& act) {
    const int before = record.presented;
    act();
    settle();
    return record.presented - before;
  }
};

}  // namespace

TEST_F(LayeredWindowTest, AnUnchangedWindowPresentsNothingWhileIdle) {
  // Both readings are taken after SetUp has settled, so anything counted from here on was made
  // without a cause.
  const int before = record.presented;
  const int paintsBefore = window.paints;
  QTest::qWait(10000);
  EXPECT_EQ(record.presented - before, 0);
  EXPECT_EQ(window.paints - paintsBefore, 0) << "no frame is even composed";
}

TEST_F(LayeredWindowTest, FramesFollowUpdateAndChildrenOnly) {
  TabStrip* tabs = FlatTabs(&window);
  tabs->setGeometry(40, 40, 120, 24);
  tabs->show();
  settle();
  ASSERT_GT(record.presented, 0);

  EXPECT_EQ(presentedWhile([&] { window.update(); }), 0) << "the same picture again is not sent";
  // The colour alone tells the window nothing; it is the update that has the picture painted
  // again. Exactly one frame is expected, so a change presented twice fails too.
  EXPECT_EQ(presentedWhile([&] {
              window.colour = Qt::red;
              window.update();
            }),
            1);
  // The frame is held in device pixels, so window coordinates are multiplied by the density: at 2,
  // the point (100, 90) is read at (200, 180).
  const double scale = shown()->frame.devicePixelRatio();
  const QRgb below = shown()->frame.pixel(100 * scale, 90 * scale);  // inside the disc, under the tabs
  EXPECT_GT(qRed(below), 200) << "the frame shows the new colour";

  // A deep copy, so that whatever is later composed into the frame leaves this picture as it was.
  const QImage before = shown()->frame.copy();
  EXPECT_GE(presentedWhile([&] { tabs->setCurrentIndex(1); }), 1) << "a child's change makes a frame";
  // The strip starts at (40, 40), so this point lies 10 pixels into its first tab, which is
  // selected until the index changes to 1.
  const QPoint firstTab(50 * scale, 50 * scale);
  EXPECT_EQ(qBlue(before.pixel(firstTab)), 0) << "the selected tab is red";
  EXPECT_GT(qBlue(shown()->frame.pixel(firstTab)), 200) << "and then blue, composed into the frame";
  EXPECT_EQ(presentedWhile([] {}), 0) << "and then nothing more";
}

TEST_F(LayeredWindowTest, ChangesAreComposedUnderThemAlone) {
  // A half see-through picture that drops its painter's clip: were it drawn
  // beyond what changed, the pixels there would be blended twice, and the
  // label between the two changes would be lost.
  window.colour = QColor(0x20, 0x60, 0xC0, 0x80);
  window.dropsClip = true;
  window.update();
  TabStrip* upper = FlatTabs(&window);
  upper->setGeometry(40, 16, 120, 24);
  auto* label = new QLabel(QStringLiteral("Between"), &window);
  label->setGeometry(40, 50, 120, 20);
  TabStrip* lower = FlatTabs(&window);
  lower->setGeometry(40, 80, 120, 24);
  // Qt does not show child widgets that are added to a window already visible, so each is shown
  // explicitly.
  for (QWidget* w : window.findChildren<QWidget*>()) w->show();
  settle();
  const double scale = shown()->frame.devicePixelRatio();
  const QImage before = shown()->frame.copy();
  const int paintsBefore = window.paints;
  // Both strips change within one action, so the changes can fall into one frame. They lie at rows
  // 16 to 39 and 80 to 103; a single rectangle around both would take in the label at rows 50 to
  // 69.
  ASSERT_GE(presentedWhile([&] {
              upper->setCurrentIndex(1);
              lower->setCurrentIndex(1);
            }),
            1);
  EXPECT_GE(window.paints - paintsBefore, 1) << "the picture under the tabs is painted anew";
  const QImage after = shown()->frame.copy();
  // A widget's rectangle in device pixels: at a density of 1.25, a strip at x 40 that is 120 wide
  // becomes x 50 and 150 wide.
  const auto device = [scale](const QWidget* w) {
    return QRect(QPointF(w->x() * scale, w->y() * scale).toPoint(), (QSizeF(w->size()) * scale).toSize());
  };
  // The count inside keeps the test honest: if the tabs had not changed at all, nothing outside
  // would differ either and the first check would mean nothing.
  int changedOutside = 0, changedInside = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y))
        ++(device(upper).contains(x, y) || device(lower).contains(x, y) ? changedInside : changedOutside);
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(changedInside, 0);
  // And the frame is what composing all of it anew gives.
  window.resize(201, 120);
  // Back to the size of the copy, since images of different sizes are never equal. The detour over
  // 201 is needed because a resize to the size the window already has changes nothing.
  window.resize(200, 120);
  settle();
  EXPECT_EQ(shown()->frame, after) << "frames composed in parts equal one composed whole";
}

TEST_F(LayeredWindowTest, AButtonThatZoomedBackShowsItsRestingPixelsAgain) {
  // Round pictures on transparent pixels, zooming in and out step by step:
  // each step repaints what it changed, and the last leaves nothing behind.
  const auto round = [](QColor colour) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // The pixels start uninitialised, and the corners around the disc must be truly transparent
    // for the frames to be comparable.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // One pixel of margin on each side keeps the smoothed rim inside the 32-pixel picture.
    p.drawEllipse(QRectF(1, 1, 30, 30));
    return image;
  };
  auto* strip = new RolloverStrip(&window);
  strip->setPictures({round(Qt::white), round(Qt::white), round(Qt::white)},
                     {round(Qt::yellow), round(Qt::yellow), round(Qt::yellow)});
  // At rest the pictures are drawn below their full size, which leaves room to grow under the
  // pointer.
  strip->setRestSizePercent(60);
  strip->setGeometry(40, 40, 120, 40);
  strip->show();
  settle();
  const QImage rest = shown()->frame.copy();
  // With only 30 ms at each button, the pointer can leave one while it is still zooming, so
  // several may be on their way at once. It ends on the middle one.
  for (int button : {0, 2, 1}) {
    QTest::mouseMove(&window, strip->mapTo(&window, strip->buttonRect(button).center()));
    QTest::qWait(30);
  }
  // Without this check the test could pass with a strip that never reacted, as the frame would
  // equal its resting state throughout.
  ASSERT_TRUE(WaitFor([&] { return shown()->frame != rest; })) << "the button under the pointer grew";
  // The strip covers rows 40 to 79, so row 110 is below it and no button is under the pointer any
  // more.
  QTest::mouseMove(&window, QPoint(100, 110));
  // The whole frame must match bit for bit, so a single pixel left over from a larger step fails
  // the test. The wait covers the zoom back, which takes several frames.
  EXPECT_TRUE(WaitFor([&] { return shown()->frame == rest; }, 3000))
      << "first difference " << FirstDifference(shown()->frame, rest);
}

// The disc has half axes of 100 and 60 around (100, 60). For (2, 2) the sum 0.98² + 0.97² is about
// 1.9, more than 1 and so outside; for (3, 60) it is 0.97², about 0.94, just inside.
TEST_F(LayeredWindowTest, HolesAreNotHitAndPaintedPixelsAre) {
  // The corners lie outside the disc; its centre and the middle of its
  // edges inside.
  struct Row {
    const char* name;
    QPoint at;
    bool hit;
  } rows[] = {
      {"top-left corner", {2, 2}, false},
      {"bottom-right corner", {197, 117}, false},
      {"centre", {100, 60}, true},
      {"left edge's middle", {3, 60}, true},
  };
  if (WaylandSide()) QTest::qWait(400);  // the exact region replaces the coarse one
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // On Wayland the region is the native window's mask, in window coordinates, so the scale below
    // is 1. Elsewhere it is the surface's own region in device pixels, and the point must be
    // scaled.
    const QRegion hit = WaylandSide() ? window.windowHandle()->mask() : shown()->shownRegion;
    const double scale = WaylandSide() ? 1 : shown()->frame.devicePixelRatio();
    EXPECT_EQ(hit.contains(QPoint(row.at.x() * scale, row.at.y() * scale)), row.hit);
  }
}

TEST_F(LayeredWindowTest, PressesMoveOnTheSurfaceAndSizeInTheZone) {
  // In a window of 200 by 120 the zone of 12 starts at x 188 on the right and y 108 at the bottom,
  // so the rows at 192 and 112 lie in it.
  window.setSizeZone(12);
  auto* label = new QLabel(QStringLiteral("Titel"), &window);
  label->setGeometry(60, 20, 60, 20);
  label->show();
  TabStrip* tabs = FlatTabs(&window);
  tabs->setGeometry(40, 80, 120, 24);
  tabs->show();
  settle();
  struct Row {
    const char* name;
    QPoint at;
    // Only selects what the loop expects: 0xF011 a move, 0xF008 a size from the bottom right
    // corner, 0 no call at all. The hook never sees these values.
    std::uintptr_t command;  // 0: none
  } rows[] = {
      {"free surface", {100, 50}, 0xF011},
      {"a label, which takes no presses", {80, 30}, 0xF011},
      {"right zone", {192, 60}, 0xF008},
      {"bottom zone", {100, 112}, 0xF008},
      {"a tab", {60, 90}, 0},
  };
  // Presses go to the native window and not to a widget, so Qt finds the child under the point
  // itself. That is how a tab gets to keep its press while a label lets it through to the window.
  QWindow* native = window.windowHandle();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int before = record.dragCalls;
    QTest::mousePress(native, Qt::LeftButton, {}, row.at);
    QTest::mouseRelease(native, Qt::LeftButton, {}, row.at);
    if (row.command == 0) {
      EXPECT_EQ(record.dragCalls, before);
    } else {
      EXPECT_EQ(record.dragCalls, before + 1);
      EXPECT_EQ(record.lastWasMove, row.command == 0xF011);
      if (row.command == 0xF008) {
        // Sizing from the corner is expected in both zones, even for a press in the middle of the
        // right or bottom side.
        EXPECT_EQ(record.lastEdges, Qt::RightEdge | Qt::BottomEdge) << "from the corner";
      }
    }
  }
  // The point pressed below is the free surface that started a move in the first row, so only this
  // setting can make the difference.
  window.setMovable(false);
  const int before = record.dragCalls;
  QTest::mousePress(native, Qt::LeftButton, {}, QPoint(100, 50));
  QTest::mouseRelease(native, Qt::LeftButton, {}, QPoint(100, 50));
  EXPECT_EQ(record.dragCalls, before) << "a window that is not movable stays";
}

TEST_F(LayeredWindowTest, EveryEdgeAndCornerSizesWhereItsZoneIs) {
  // The zone is 10 wide, so x below 10 or from 190 and y below 10 or from 110 belong to it. A
  // point in two of these strips, such as (197, 2), sizes from the corner.
  window.setSizeZone(10);
  window.setSizeEdges(Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
  struct Row {
    QPoint at;
    Qt::Edges edges;  // none: a move
  } rows[] = {
      {{3, 60}, Qt::LeftEdge},
      {{196, 60}, Qt::RightEdge},
      {{100, 2}, Qt::TopEdge},
      {{100, 117}, Qt::BottomEdge},
      {{2, 2}, Qt::LeftEdge | Qt::TopEdge},
      {{197, 2}, Qt::RightEdge | Qt::TopEdge},
      {{2, 117}, Qt::LeftEdge | Qt::BottomEdge},
      {{197, 117}, Qt::RightEdge | Qt::BottomEdge},
      {{100, 60}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.at.x() << ", " << row.at.y());
    const int before = record.dragCalls;
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, row.at);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, row.at);
    // Stops here when no call came, because the record would still hold the edges of the row
    // before.
    ASSERT_EQ(record.dragCalls, before + 1);
    EXPECT_EQ(record.lastEdges, row.edges);
  }
  // The left edge alone: its zone sizes from it, the others' zones move.
  window.setSizeEdges(Qt::LeftEdge);
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(197, 117));
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(197, 117));
  EXPECT_TRUE(record.lastWasMove);
}

TEST_F(LayeredWindowTest, CompanionsKeepTheirPlaceAndSizeRule) {
  // Made without a parent; adding it makes the window its parent, as checked below, and so its
  // owner. The test deletes only the badge itself.
  auto* playlist = new QListWidget;
  auto* badge = new QLabel(QStringLiteral("badge"));
  // As the demo's content window: 40 to the right, 27 down, 160 and 80
  // smaller than the window.
  window.addCompanion(playlist, QMargins(40, 27, 120, 53));
  window.addCompanion(badge, QPoint(10, 5), QSize(30, 20));
  settle();
  // With the window at (70, 90) and 300 by 200, the playlist belongs at (110, 117) with 140 by
  // 120, and the badge at (80, 95) with its fixed 30 by 20.
  const auto expect = [&](QRect windowRect) {
    const QPoint origin = windowRect.topLeft();
    EXPECT_EQ(window.companionGeometry(playlist),
              QRect(origin + QPoint(40, 27), QSize(windowRect.width() - 160, windowRect.height() - 80)));
    EXPECT_EQ(window.companionGeometry(badge), QRect(origin + QPoint(10, 5), QSize(30, 20)));
  };
  window.resize(300, 200);
  window.move(70, 90);
  ASSERT_EQ(window.windowGeometry(), QRect(70, 90, 300, 200));
  // No events run between the changes and this check: the companion's place must be right as soon
  // as the calls return.
  expect(window.windowGeometry());
  window.resize(360, 240);
  expect(window.windowGeometry());
  EXPECT_TRUE(playlist->isVisible());
  EXPECT_EQ(playlist->size(), QSize(200, 160)) << "the companion widget fills its place";
  EXPECT_TRUE(playlist->isWindow()) << "a window of its own";
  EXPECT_EQ(playlist->parentWidget(), &window) << "that belongs to the window";
  if (WaylandSide()) {
    EXPECT_EQ(playlist->windowHandle()->parent(), window.windowHandle()) << "a part of the window's surface";
    EXPECT_EQ(playlist->pos(), QPoint(40, 27)) << "placed relative to the window";
  } else {
    // Away from Wayland a companion is placed in screen coordinates, so its own geometry is the
    // answer itself.
    EXPECT_EQ(playlist->geometry(), window.companionGeometry(playlist));
  }

  window.hide();
  EXPECT_FALSE(playlist->isVisible()) << "hidden with the window";
  window.show();
  EXPECT_TRUE(playlist->isVisible());

  delete badge;
  QTest::qWait(10);
  EXPECT_EQ(window.companions(), QList<QWidget*>{playlist}) << "a deleted companion is forgotten";
}

TEST_F(LayeredWindowTest, ACompanionsOwnCloseCanBeRefused) {
  auto* playlist = new QListWidget;
  window.addCompanion(playlist, QPoint(10, 10), QSize(100, 60));
  // Concerns a close of the companion itself. The second half closes it again with the rule
  // lifted, to show that the refusal came from here.
  window.setCompanionClosable(playlist, false);
  settle();
  playlist->close();
  EXPECT_TRUE(playlist->isVisible());
  window.setCompanionClosable(playlist, true);
  playlist->close();
  EXPECT_FALSE(playlist->isVisible());
}

TEST_F(LayeredWindowTest, SizesStayWithinTheLimits) {
  window.setMinimumWindowSize(QSize(150, 100));
  window.setMaximumWindowSize(QSize(400, 300));
  EXPECT_EQ(window.minimumSize(), QSize(150, 100)) << "the window system is told";
  EXPECT_EQ(window.maximumSize(), QSize(400, 300));
  struct Row {
    QSize asked, got;
  } rows[] = {{{100, 80}, {150, 100}}, {{900, 700}, {400, 300}}, {{250, 180}, {250, 180}}};
  for (const Row& row : rows) {
    window.resize(row.asked);
    EXPECT_EQ(window.windowGeometry().size(), row.got);
    EXPECT_EQ(window.size(), row.got);
    // Also when the window manager ignores the hints.
    window.windowHandle()->resize(row.asked);
    // The native resize goes past the window's own resize and is put right when the event arrives,
    // so events must run before the size is read.
    QTest::qWait(20);
    EXPECT_EQ(window.size(), row.got);
  }
}

TEST(LayeredWindowBeforeShow, TheWindowGoesWhereTheProgramPutItInOneStep) {
  DiscWindow window;
  window.setMinimumWindowSize(QSize(150, 100));
  window.resize(420, 300);
  window.move(120, 100);
  EXPECT_EQ(window.windowGeometry(), QRect(120, 100, 420, 300)) << "told before the window is shown";
  window.resize(100, 80);
  // The limit raises 100 by 80 to 150 by 100 and leaves the place alone.
  EXPECT_EQ(window.windowGeometry(), QRect(120, 100, 150, 100)) << "within the limits";
  window.resize(420, 300);
  QList<QRect> heard;
  // Connected only now, so the changes made above are not in the list and whatever it holds comes
  // from showing the window.
  QObject::connect(&window, &LayeredWindow::windowGeometryChanged, [&](const QRect& r) { heard << r; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Time for a second, late report to arrive, which would make the list too long.
  QTest::qWait(60);
  EXPECT_EQ(window.windowGeometry(), QRect(120, 100, 420, 300));
  EXPECT_EQ(heard, QList<QRect>{QRect(120, 100, 420, 300)}) << "once, with no size or place in between";
}

// A companion added before the window is shown, as programs do in their
// constructors, leaves the window's child widgets drawn into its frame: a
// native window each would be painted and flushed on its own, and would clip
// what reaches the window.
TEST(LayeredWindowBeforeShow, ACompanionLeavesTheChildWidgetsAlien) {
  DiscWindow window;
  window.resize(300, 200);
  auto* title = new QLabel(QStringLiteral("Title"), &window);
  TabStrip* tabs = FlatTabs(&window);
  tabs->setGeometry(10, 10, 120, 24);
  auto* playlist = new QListWidget;
  window.addCompanion(playlist, QMargins(20, 60, 20, 20));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The companion may appear later than the window, and its native window is needed for the last
  // check.
  ASSERT_TRUE(WaitFor([&] { return playlist->isVisible() && playlist->windowHandle(); }));
  if (WaylandSide()) GTEST_SKIP() << "a companion is a subsurface there, made from the widget's window at once";
  // Asks with internalWinId because winId would create the native window whose absence is being
  // tested.
  EXPECT_FALSE(title->internalWinId()) << "the label";
  EXPECT_FALSE(tabs->internalWinId()) << "the tab strip";
  EXPECT_EQ(playlist->windowHandle()->transientParent(), window.windowHandle()) << "the companion belongs to it";
}

TEST_F(LayeredWindowTest, ItIsATopLevelWindowAsAnyOther) {
  EXPECT_TRUE(window.isWindow());
  EXPECT_EQ(window.window(), &window);
  EXPECT_TRUE(QApplication::topLevelWidgets().contains(&window));
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_EQ(window.winId(), window.windowHandle()->winId());
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);

  window.setWindowTitle(QStringLiteral("Panel"));
  EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("Panel"));
  QPixmap icon(16, 16);
  icon.fill(Qt::red);
  window.setWindowIcon(QIcon(icon));
  EXPECT_FALSE(window.windowHandle()->icon().isNull());

  // Where the program placed it, also across a save and a restore.
  window.move(300, 200);
  // Saved at (300, 200) with 200 by 120. Place and size are both changed afterwards, so the
  // restore has to bring back each of them.
  const QByteArray saved = window.saveGeometry();
  window.move(20, 20);
  window.resize(260, 150);
  EXPECT_TRUE(window.restoreGeometry(saved));
  EXPECT_EQ(window.geometry(), QRect(300, 200, 200, 120));
  EXPECT_EQ(window.frameGeometry(), window.geometry()) << "no frame";

  // A window of the program's main window, of any type, with any hints.
  QWidget owner;
  // Declared after its owner and so destroyed first; otherwise the owner would delete a child that
  // lives on the stack.
  LayeredWindow tool(&owner, Qt::Tool | Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(tool.isWindow());
  EXPECT_EQ(tool.windowType(), Qt::Tool);
  EXPECT_TRUE(tool.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(tool.windowFlags() & Qt::FramelessWindowHint);
  LayeredWindow child(&owner);
  EXPECT_TRUE(child.isWindow()) << "a parent makes no child widget of it";
}

TEST_F(LayeredWindowTest, NewWindowFlagsKeepTheCompanions) {
  auto* playlist = new QListWidget;
  window.addCompanion(playlist, QPoint(210, 0), QSize(100, 60));
  settle();
  // A new native window for the window; the companion's goes with it.
  window.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Qt hides a widget whose window flags change, so it has to be shown again.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return playlist->isVisible(); }, 2000));
  // An offset of 210 puts the companion beside the window, which is 200 wide, and the same offset
  // must hold for the new native window.
  EXPECT_EQ(window.companionGeometry(playlist), QRect(window.pos() + QPoint(210, 0), QSize(100, 60)));
  if (WaylandSide()) {
    EXPECT_EQ(playlist->windowHandle()->parent(), window.windowHandle());
  } else {
    EXPECT_EQ(playlist->windowHandle()->transientParent(), window.windowHandle());
  }
}

TEST_F(LayeredWindowTest, ACompanionsTitleIsItsWindows) {
  auto* playlist = new QListWidget;
  window.addCompanion(playlist, QPoint(210, 0), QSize(100, 60));
  playlist->setWindowTitle(QStringLiteral("Playlist"));
  ASSERT_NE(playlist->windowHandle(), nullptr);
  EXPECT_EQ(playlist->windowHandle()->title(), QStringLiteral("Playlist"));
}

TEST_F(LayeredWindowTest, ClosingHidesTheWindowAndItsCompanions) {
  auto* playlist = new QListWidget;
  window.addCompanion(playlist, QPoint(10, 10), QSize(100, 60));
  auto* button = new QWidget(&window);
  button->setGeometry(10, 10, 40, 20);
  button->setToolTip(QStringLiteral("Close"));
  button->show();
  settle();
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(playlist->isVisible());
  // The toolkit's request for the tip of the control the pointer rested on
  // comes after the window closed: no tip shows, which would count as an
  // open window that keeps the program from ending.
  QHelpEvent request(QEvent::ToolTip, QPoint(5, 5), window.mapToGlobal(QPoint(15, 15)));
  // Sent directly to the button, since a closed window gets no pointer events. The point (5, 5) in
  // the button is (15, 15) in the window, as the button sits at (10, 10).
  QCoreApplication::sendEvent(button, &request);
  EXPECT_FALSE(QToolTip::isVisible());
  // Tips are shared by the whole program; this keeps one from staying up into the next test if the
  // check fails.
  QToolTip::hideText();
}

TEST_F(LayeredWindowTest, TheFrameIsComposedInDevicePixels) {
  // A line half a pixel wide, half a pixel in: a single device column at a
  // density of 2.
  window.setPicture([] {
    QImage picture(400, 240, QImage::Format_ARGB32_Premultiplied);
    // At a density of 2 the 400 by 240 pixels cover the window's 200 by 120, and the painter below
    // works in window coordinates: x 10.5 is device column 21.
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.fillRect(QRectF(10.5, 0, 0.5, 120), Qt::green);
    p.fillRect(QRectF(20, 20, 160, 80), QColor(0, 0, 255, 128));
    return picture;
  }());
  auto* label = new QLabel(&window);
  label->setGeometry(30, 30, 50, 20);
  label->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0)"));
  label->show();
  settle();
  const double scale = window.devicePixelRatioF();
  const QImage& frame = shown()->frame;
  EXPECT_EQ(frame.size(), QSize(200 * scale, 120 * scale));
  EXPECT_EQ(frame.devicePixelRatio(), scale);
  EXPECT_EQ(qRed(frame.pixel(40 * scale, 40 * scale)), 255) << "the child is composed";
  EXPECT_TRUE(window.mask().isEmpty()) << "what is hit clips nothing that is composed";
  // The point lies in the half see-through blue, which spans (20, 20) to (180, 100), and clear of
  // the label, so neither may have made it opaque.
  EXPECT_EQ(qAlpha(frame.pixel(100 * scale, 90 * scale)), 128) << "per-pixel alpha stays";
  // Only at this density does the line fill one device column exactly; at others it shares columns
  // with its surroundings.
  if (scale == 2) {
    EXPECT_EQ(qGreen(frame.pixel(21, 60)), 255);
    EXPECT_EQ(qAlpha(frame.pixel(20, 60)), 0);
    EXPECT_EQ(qAlpha(frame.pixel(22, 60)), 0);
  }
}

TEST_F(LayeredWindowTest, OpacityAppliesOnTopFromEitherSetter) {
  // The disc is opaque at its centre, so the alpha there is the opacity alone: 0.5 of 255 gives
  // 128 and 0.25 gives 64, with 1 allowed for rounding.
  const auto centreAlpha = [&] { return qAlpha(shown()->frame.pixel(shown()->frame.width() / 2, shown()->frame.height() / 2)); };
  window.setOpacity(0.5);
  settle();
  EXPECT_EQ(record.lastConstant, 128u);
  EXPECT_NEAR(centreAlpha(), 128, 1);
  window.setWindowOpacity(0.25);
  settle();
  EXPECT_NEAR(window.opacity(), 0.25, 0.01);
  EXPECT_NEAR(centreAlpha(), 64, 1) << "Qt's own setter reaches the frames";
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    EXPECT_EQ(window.windowHandle()->opacity(), 1) << "and not the window system, which would apply it twice";
  }
}

// Values that no window can have get an answer, and the window goes on
// showing frames after each.
TEST_F(LayeredWindowTest, BadValuesAreHeldAndTheWindowLivesOn) {
  const QSize screens = QGuiApplication::primaryScreen()->virtualSize();
  auto* playlist = new QListWidget;
  window.addCompanion(playlist, QPoint(10, 10), QSize(50, 40));
  auto* far = new QLabel(QStringLiteral("far"));
  // Added to the window's place, these offsets can pass either end of int, and so can the right
  // edge of the width.
  window.addCompanion(far, QPoint(INT_MAX - 10, INT_MIN + 10), QSize(INT_MAX, 30));
  auto* wide = new QLabel(QStringLiteral("wide"));
  // The two side margins together exceed what an int holds, so plain subtraction from the window's
  // width would wrap. The width expected at the end is 0.
  window.addCompanion(wide, QMargins(INT_MAX - 5, 0, INT_MAX - 5, 0));
  struct Row {
    const char* name;
    std::function<void()> act;
  } rows[] = {
      {"a largest size beyond the screens", [&] { window.setMaximumWindowSize(QSize(100000, 100000)); }},
      {"then a size beyond it", [&] { window.resize(100000, 100000); }},
      {"a smallest size beyond the screens", [&] { window.setMinimumWindowSize(QSize(20000, 20000)); }},
      {"limits back to sense", [&] {
         window.setMinimumWindowSize(QSize(100, 80));
         window.setMaximumWindowSize(QSize(500, 400));
       }},
      {"no size", [&] { window.resize(0, 0); }},
      {"a negative size", [&] { window.resize(-5, -5); }},
      {"the largest geometry", [&] { window.setGeometry(0, 0, INT_MAX, INT_MAX); }},
      {"a place at the end of int", [&] { window.move(INT_MAX - 100, INT_MAX - 100); }},
      {"a place at its start", [&] { window.move(INT_MIN + 100, INT_MIN + 100); }},
      {"an opacity that is no number", [&] { window.setOpacity(std::nan("")); }},
      {"an opacity above 1", [&] { window.setOpacity(7); }},
      {"an opacity below 0", [&] { window.setOpacity(-3); }},
  };
  // The rows build on each other: each starts from the limits, size and place the one before left
  // behind, so their order matters. The checks are the same after each.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.act();
    settle();
    EXPECT_LE(window.maximumSize().width(), screens.width());
    EXPECT_LE(window.maximumSize().height(), screens.height());
    // Holds even when a smallest size of 20000 is asked for, so the range between the limits is
    // never empty.
    EXPECT_LE(window.minimumSize().width(), window.maximumSize().width());
    EXPECT_GE(window.width(), window.minimumSize().width());
    EXPECT_LE(window.width(), window.maximumSize().width());
    EXPECT_GE(window.height(), window.minimumSize().height());
    EXPECT_LE(window.height(), window.maximumSize().height());
    const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_TRUE(window.geometry().intersects(all)) << "some of the window stays on the screens";
    EXPECT_FALSE(std::isnan(window.opacity()));
    EXPECT_GE(window.opacity(), 0);
    EXPECT_LE(window.opacity(), 1);
    EXPECT_EQ(shown()->frame.size(), window.size() * window.devicePixelRatioF()) << "the frame is the window's size";
  }
  // Held, and then a change still makes a frame.
  window.setOpacity(1);
  // Within the limits of 100 by 80 and 500 by 400 that the rows left, so the size is taken as
  // asked.
  window.resize(220, 140);
  settle();
  const int before = record.presented;
  window.colour = Qt::green;
  window.update();
  settle();
  EXPECT_GT(record.presented, before);
  EXPECT_EQ(shown()->frame.size(), QSize(220, 140) * window.devicePixelRatioF());
  // 16777215 is the largest extent Qt allows a widget, far below the INT_MAX that was asked for.
  EXPECT_LE(window.companionGeometry(far).width(), (1 << 24) - 1);
  EXPECT_EQ(window.companionGeometry(wide).width(), 0);
}

namespace {

// A plain window of the toolkit's, no widget, carrying the layered state: it
// paints the frames it is handed.
class PlainLayeredWindow : public QRasterWindow, public LayeredSurface {
public:
  // QRasterWindow stands first in the list of bases, so the window is already constructed when its
  // pointer is handed to the surface.
  PlainLayeredWindow() : LayeredSurface(static_cast<QWindow*>(this)) {
    QSurfaceFormat f = format();
    // Asks for an alpha channel, without which the holes of a frame could not show through. It is
    // set in the constructor because the format must be known before the native window is created.
    f.setAlphaBufferSize(8);
    setFormat(f);
  }
  // Only schedules a repaint; the drawing happens later, when paintEvent is called with the
  // region.
  void repaintSurface(const QRegion& region) override { update(region); }
  QRegion paintedRegion;

protected:
  void paintEvent(QPaintEvent* e) override {
    painted(e->region());
    // Added up over events, because one change may be painted in several parts.
    paintedRegion += e->region();
    QPainter painter(this);
    paintFrame(painter, e->region());
  }
};

}  // namespace

TEST(LayeredSurfaceOnAWindow, APlainWindowShowsItsFramesAndIsHitByThem) {
  PlainLayeredWindow window;
  window.resize(100, 80);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const double scale = window.devicePixelRatio();
  // Its upper half shows, its lower half is a hole.
  QImage frame(QSize(100, 80) * scale, QImage::Format_ARGB32_Premultiplied);
  // Set before painting, so that the rectangle below is given in window coordinates and covers the
  // upper half at any density.
  frame.setDevicePixelRatio(scale);
  frame.fill(Qt::transparent);
  // The painter is a temporary that ends with this statement, so the image is finished before it
  // is presented.
  QPainter(&frame).fillRect(QRect(0, 0, 100, 40), Qt::red);
  // Forgets what was painted when the window first appeared; otherwise the check below could pass
  // without the new frame being painted.
  window.paintedRegion = QRegion();
  // The whole frame is named as changed, at the full constant opacity of 255.
  ASSERT_TRUE(window.present(frame, frame.rect(), 255, true));
  QTest::qWait(400);  // on Wayland the exact region replaces the coarse one
  EXPECT_TRUE(window.paintedRegion.contains(QPoint(50, 20))) << "the window paints the frame where it changed";
  EXPECT_EQ(window.frame.pixel(QPoint(50, 20) * scale), 0xFFFF0000u);
  if (WaylandSide()) {
    EXPECT_TRUE(window.mask().contains(QPoint(50, 20)));
    EXPECT_FALSE(window.mask().contains(QPoint(50, 60))) << "presses in the hole go through";
  } else {
    // This region is in device pixels, unlike the mask above, so the points are scaled.
    EXPECT_TRUE(window.shownRegion.contains(QPoint(50, 20) * scale));
    EXPECT_FALSE(window.shownRegion.contains(QPoint(50, 60) * scale)) << "the hole is cut out";
  }
}
