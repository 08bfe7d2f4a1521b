// The two program windows: composition of the back image, the repaint cycle,
// placement of the content window and the coordination of the two windows.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QScreen>

#include "TestSupport.h"
#include "Unit1.h"
#include "Unit2.h"
#include "controls/VYGDI.h"
#include "platform/Picture.h"
#include "Win32Record.h"
#include "platform/internal/PixelMath.h"
#include "platform/wayland/WaylandWindowSystem.h"

using namespace vy;
using namespace vy::test;

namespace {

struct AppTest : ::testing::Test {
  int argc = 1;
  char name[8] = "vydemo";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<TApplication> app;
  Win32Record rec;

  void SetUp() override {
    rec.interactiveDrag = false;  // presses here are never released by a user
    app = std::make_unique<TApplication>(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    // Ticks are run by hand here, so that none comes between a request and
    // the check of it.
    Form1->Heartbeat->SetEnabled(false);
  }
  void TearDown() override { app.reset(); }

  // Shows the main window at 0, 0 and runs pending events.
  void showMain() {
    Form1->Show();
    Form1->SetBounds(0, 0, 653, 421);
    (void)QTest::qWaitForWindowExposed(window());
  }
  QWindow* window() { return NativeWidget(Form1)->windowHandle(); }
  void click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseMove(window(), QPoint(x, y));
    QTest::mouseClick(window(), b, Qt::NoModifier, QPoint(x, y));
  }
};

}  // namespace

TEST(BackImageEllipses, BrushesFollowTheTab) {
  struct Row {
    int tab;
    ARGB expected[5];
  } rows[] = {
      {0, {0xFFFF0000, 0x80C0C0C0, 0xC8C0C0C0, 0x64FFFF00, 0x64FFFFFF}},
      {1, {0xFF00FF00, 0x80808080, 0xC8808080, 0x64FFFF00, 0x64FFFF00}},
      {2, {0xFF0000FF, 0x80800000, 0xC8800000, 0x64FFFF00, 0x6400FFFF}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tab);
    const auto ellipses = TForm1::Ellipses(r.tab, 653);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ColorToARGB(ellipses[i].Color, ellipses[i].Alpha), r.expected[i]) << i;
  }
  const auto e5 = TForm1::Ellipses(0, 653)[4];
  EXPECT_EQ(e5.X, 453);
  EXPECT_EQ(e5.Y, -100);
}

TEST_F(AppTest, BackImageHoldsTheEllipsesTheLogoAndTheControls) {
  TBitmap* b = Form1->BackImage();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Width(), 653);
  EXPECT_EQ(b->Pixel(100, 100), 0xFFFF0000u) << "inside the opaque red ellipse only";
  EXPECT_EQ(b->Pixel(5, 415), 0u) << "outside every ellipse: transparent";
  EXPECT_EQ(b->Pixel(350, 300), 0x64646400u) << "the yellow ellipse alone, premultiplied";
  int logo = 0;
  for (int y = 10; y < 80; ++y)
    for (int x = 10; x < 80; ++x) logo += b->Pixel(x, y) != 0xFFFF0000u;
  EXPECT_GT(logo, 200) << "the logo covers part of the red ellipse";
  EXPECT_EQ(b->Pixel(100, 2) >> 24, 0xFFu) << "the selected tab's skin";
  EXPECT_NE(b->Pixel(577, 20), b->Pixel(577 - 20, 20)) << "the back arrow at rest";
}

TEST_F(AppTest, RebuildsAlternateBetweenTheTwoBuffersWithAFreshBitmapEachTime) {
  EXPECT_EQ(Form1->BackImage(), Form1->BackBuffer2());
  Form1->PrepareBackImage();
  EXPECT_EQ(Form1->BackImage(), Form1->BackBuffer1());
  TBitmap* shown = Form1->BackImage();
  Form1->PrepareBackImage();
  EXPECT_EQ(Form1->BackImage(), Form1->BackBuffer2());
  EXPECT_EQ(Form1->BackBuffer1(), shown) << "the image shown until now is left alone";
}

TEST_F(AppTest, RepaintRequestsBetweenTwoTicksGiveOnePresentation) {
  showMain();
  Form1->HeartbeatTimer(nullptr);  // whatever start-up left pending
  const int before = rec.updateLayeredCalls;
  Form1->HeartbeatTimer(nullptr);
  EXPECT_EQ(rec.updateLayeredCalls, before) << "a tick without the flag does nothing";
  for (int i = 0; i < 5; ++i) Form1->VyTransTabV21NeedsRepaint(Form1->VyRollover1);
  Form1->HeartbeatTimer(nullptr);
  EXPECT_EQ(rec.updateLayeredCalls, before + 1);
  EXPECT_FALSE(Form1->NeedsRepaint()) << "requests raised by the rebuild itself are absorbed";
  Form1->HeartbeatTimer(nullptr);
  EXPECT_EQ(rec.updateLayeredCalls, before + 1);

  EXPECT_EQ(rec.lastBlend.SourceConstantAlpha, 254);
  EXPECT_EQ(rec.lastBlend.AlphaFormat, AC_SRC_ALPHA);
  EXPECT_EQ(rec.lastFlags, ULW_ALPHA);
  EXPECT_EQ(rec.openDCs, 0) << "the screen's device context is released";
}

TEST_F(AppTest, LayeredStyleIsAddedOnce) {
  const int before = rec.setWindowLongCalls;
  Form1->Paint();
  Form1->Paint();
  EXPECT_EQ(rec.setWindowLongCalls, before + 1);
  EXPECT_TRUE(Form1->Layered());
}

TEST_F(AppTest, RebuildStartedDuringARebuildChangesNothing) {
  TBitmap* during = nullptr;
  bool nestedRan = false;
  Form1->VyRollover1->SetOnNeedsRepaint([&](TObject*) {
    if (!Form1->IsInPrep() || nestedRan) return;
    nestedRan = true;
    during = Form1->BackImage();
    Form1->PrepareBackImage();
    EXPECT_EQ(Form1->BackImage(), during);
  });
  Form1->PrepareBackImage();
  EXPECT_TRUE(nestedRan);
  EXPECT_FALSE(Form1->IsInPrep());
}

TEST_F(AppTest, GrownWindowIsFilledWholeWithTheSheetColour) {
  Form1->SetBounds(0, 0, 800, 500);
  TBitmap* b = Form1->BackImage();
  ASSERT_EQ(b->Width(), 800);
  ASSERT_EQ(b->Height(), 500);
  EXPECT_EQ(b->Pixel(799, 499), 0u) << "no white left by the new bitmap";
  EXPECT_EQ(Form1->VyTransTabV21->Width(), 800 - 96);
  EXPECT_EQ(Form1->VyRollover1->Left(), 800 - 100);
}

TEST_F(AppTest, ContentWindowSitsInsideTheMainWindowWithARoundedRegion) {
  struct Row {
    int w, h;
  } rows[] = {{653, 421}, {760, 560}, {240, 160}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.w);
    Form1->SetBounds(0, 0, r.w, r.h);
    EXPECT_EQ(Form2->BoundsRect(), Rect(40, 27, 40 + r.w - 160, 27 + r.h - 80));
    const QRegion region = FormWidgetOf(Form2)->windowRegion;
    EXPECT_EQ(region.boundingRect(), QRect(3, 3, r.w - 160 - 6, r.h - 80 - 6));
    EXPECT_FALSE(region.contains(QPoint(4, 4))) << "corner cut by the 40 x 40 ellipse";
    EXPECT_TRUE(region.contains(QPoint(23, 3)));
  }
  Form1->SetBounds(100, 50, 653, 421);
  EXPECT_EQ(Form2->BoundsRect(), Rect(140, 77, 140 + 493, 77 + 341)) << "a move moves it by the same distance";
}

// Sizes from anywhere end within the main window's limits, and the content
// window follows each of them: asked for by the program, or given to the
// native window by a window manager that ignores the size hints.
TEST_F(AppTest, EverySizeOfTheMainWindowStaysWithinItsLimitsAndTheContentWindowFollows) {
  showMain();
  QWidget* main = NativeWidget(Form1);
  EXPECT_EQ(window()->minimumSize(), QSize(240, 160)) << "the window system knows the minimum";
  const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
  EXPECT_EQ(window()->maximumSize(), screen) << "the window system knows the maximum";
  struct Row {
    const char* name;
    int w, h, wantW, wantH;
  } rows[] = {
      {"1 x 1", 1, 1, 240, 160},
      {"100 x 50", 100, 50, 240, 160},
      {"narrow and tall", 10, 700, 240, 700},
      {"10000 x 10000", 10000, 10000, screen.width(), screen.height()},
      {"back to the start", 653, 421, 653, 421},
  };
  for (bool native : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (native ? " from the window system" : " from the program"));
      if (native) {
        // What a window manager's configure does: the native window's size
        // changes first, the form hears of it afterwards.
        main->setMinimumSize(0, 0);
        main->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        main->resize(r.w, r.h);
        Form1->SetMinSize(240, 160);
        Form1->SetMaxSize(Form1->MaxWidth(), Form1->MaxHeight());
      } else {
        Form1->SetBounds(0, 0, r.w, r.h);
      }
      EXPECT_EQ(Form1->Width(), r.wantW);
      EXPECT_EQ(Form1->Height(), r.wantH);
      EXPECT_EQ(main->size(), QSize(r.wantW, r.wantH));
      EXPECT_EQ(Form2->BoundsRect(), Rect(40, 27, 40 + r.wantW - 160, 27 + r.wantH - 80));
      EXPECT_TRUE(NativeWidget(Form2)->isVisible());
      Form1->HeartbeatTimer(nullptr);
      EXPECT_EQ(Form1->BackImage()->Width(), r.wantW);
      EXPECT_EQ(Form1->BackImage()->Height(), r.wantH);
    }
  }
}

TEST_F(AppTest, AWindowWithNoSizeLeavesTheScreenUntilItHasOneAgain) {
  showMain();
  // Below 160 x 80 the content window would have no size; a program with a
  // smaller minimum than the demo's gets there.
  Form1->SetMinSize(0, 0);
  Form1->SetBounds(0, 0, 150, 300);
  EXPECT_EQ(Form2->Width(), 0);
  EXPECT_EQ(Form2->Height(), 220);
  EXPECT_TRUE(Form2->Visible()) << "still shown as far as the program is concerned";
  EXPECT_FALSE(NativeWidget(Form2)->isVisible());
  Form1->SetBounds(0, 0, 100, 50);
  EXPECT_EQ(Form2->Width(), 0) << "never negative";
  EXPECT_EQ(Form2->Height(), 0);
  Form1->SetBounds(0, 0, 653, 421);
  EXPECT_TRUE(NativeWidget(Form2)->isVisible());
  EXPECT_EQ(Form2->BoundsRect(), Rect(40, 27, 533, 368));
}

TEST_F(AppTest, TabChoiceShowsThePageAndAsksForARepaint) {
  showMain();
  Form1->HeartbeatTimer(nullptr);
  click(200, 10);
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), 1);
  EXPECT_EQ(Form2->PageControl1->ActivePageIndex(), 1);
  EXPECT_TRUE(Form1->NeedsRepaint());
  Form1->HeartbeatTimer(nullptr);
  EXPECT_EQ(Form1->BackImage()->Pixel(100, 100), 0xFF00FF00u) << "ellipse 1 in the second tab's colour";
}

TEST_F(AppTest, BackArrowSelectsThePreviousTabAndStopsAtTheFirst) {
  showMain();
  Form1->VyTransTabV21->SetTabIndex(2);
  click(577, 20);
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), 1);
  EXPECT_EQ(Form2->PageControl1->ActivePageIndex(), 1);
  Form1->VyTransTabV21->SetTabIndex(0);
  click(577, 20);
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), 0);
  EXPECT_EQ(Form2->PageControl1->ActivePageIndex(), 0);

  Form1->VyTransTabV21->SetTabIndex(2);
  Form1->act_close->SetActionComponent(Form1);  // run by anything else: ignored
  Form1->act_close->Execute();
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), 2);
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(AppTest, PressesMoveTheWindowOrSizeItNearTheRightEdgeWithAnyButton) {
  showMain();
  struct Row {
    int x;
    Qt::MouseButton button;
    std::uintptr_t command;
    std::intptr_t lParam;
  } rows[] = {
      {653 - 30, Qt::LeftButton, 0xF011, 0},
      {653 - 29, Qt::LeftButton, 0xF008, -1},
      {653 - 29, Qt::RightButton, 0xF008, -1},
      {300, Qt::MiddleButton, 0xF011, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
      const int calls = rec.sendMessageCalls;
    QTest::mouseClick(window(), r.button, Qt::NoModifier, QPoint(r.x, 395));
    EXPECT_EQ(rec.sendMessageCalls, calls + 1);
    EXPECT_EQ(rec.lastMsg, WM_SYSCOMMAND);
    EXPECT_EQ(rec.lastWParam, r.command);
    EXPECT_EQ(rec.lastLParam, r.lParam);
  }
}

TEST_F(AppTest, ContentWindowRefusesToCloseAlone) {
  showMain();
  Form2->PageControl1->SetActivePageIndex(1);
  Form2->Close();
  NativeWidget(Form2)->close();  // as the window system's close request arrives
  EXPECT_TRUE(Form2->Visible());
  EXPECT_TRUE(Form1->Visible());
  EXPECT_EQ(Form2->PageControl1->ActivePageIndex(), 1);
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(AppTest, CloseButtonClosesBothWindowsAndEndsTheProgram) {
  showMain();
  Form2->Button1->Click();
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form1->Visible());
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(AppTest, CloseCircleClosesBothWindowsAndEndsTheProgram) {
  showMain();
  click(625, 20);
  EXPECT_EQ(Form1->VyRollover1->Index(), 1);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_TRUE(Application->Terminated());
}

// Where the program cannot place its windows, the content window is shown
// inside the main window: a child at the same relative place, clipped by its
// rounded region, and hit wherever it shows.
TEST_F(AppTest, WithoutPlacementTheContentWindowLivesInsideTheMainWindow) {
  if (qgetenv("VY_WINDOW_SYSTEM") != "wayland") GTEST_SKIP() << "runs as app_test_wayland_side";
  showMain();
  Form1->HeartbeatTimer(nullptr);
  QWidget* main = NativeWidget(Form1);
  QWidget* content = NativeWidget(Form2);
  ASSERT_EQ(content->parentWidget(), main);
  EXPECT_FALSE(content->isWindow());
  EXPECT_TRUE(content->isVisible());
  struct Row {
    int w, h;
  } rows[] = {{653, 421}, {760, 560}, {240, 160}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.w);
    Form1->SetBounds(0, 0, r.w, r.h);
    Form1->HeartbeatTimer(nullptr);
    EXPECT_EQ(content->geometry(), QRect(40, 27, r.w - 160, r.h - 80));
    EXPECT_EQ(content->mask(), FormWidgetOf(Form2)->windowRegion) << "the region clips the child";
    EXPECT_FALSE(content->mask().contains(QPoint(4, 4)));
    EXPECT_TRUE(main->mask().contains(QPoint(40 + 20, 27 + (r.h - 80) / 2)))
        << "what the content window shows is hit";
  }
  Form1->SetBounds(0, 0, 653, 421);
  Form1->HeartbeatTimer(nullptr);
  EXPECT_FALSE(main->mask().contains(QPoint(2, 418))) << "an alpha-0 corner far from any picture is not hit";
  // The keyed background lets the main window's picture through; the page is
  // the content window's own.
  click(40 + 53, 27 + 47);  // "Close" on the first page
  EXPECT_TRUE(Application->Terminated());
}

TEST(CoarseInputRegion, CoversEveryVisiblePixelInFewRectangles) {
  struct Row {
    const char* name;
    int w, h;
  } rows[] = {{"small", 37, 23}, {"the demo", 653, 421}, {"a large screen", 3840, 2160}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    QImage image(r.w, r.h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 0, 0, 100));
      p.drawEllipse(QRectF(r.w * 0.1, r.h * 0.2, r.w * 0.7, r.h * 0.6));
      p.drawEllipse(QRectF(r.w * 0.6, -r.h * 0.1, r.w * 0.5, r.h * 0.5));
    }
    image.setPixel(r.w - 1, r.h - 1, 0x01000000);  // one faint pixel alone in a corner
    const QRegion region = WaylandWindowSystem::CoarseVisibleRegion(image);
    EXPECT_LE(region.rectCount(), 300);
    int missed = 0;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x)
        if (qAlpha(image.pixel(x, y)) && !region.contains(QPoint(x, y))) ++missed;
    EXPECT_EQ(missed, 0) << "no visible pixel is cut out";
    EXPECT_FALSE(region.contains(QPoint(0, r.h - 1))) << "an empty corner stays clear";
  }
}

// Frames are built from a drawn-once background and presented where they
// changed; each must still be exactly what a rebuild from scratch and a
// presentation of the whole picture give.
TEST_F(AppTest, EveryFrameIsExactlyWhatAFullRebuildAndPresentationShow) {
  showMain();
  Form1->HeartbeatTimer(nullptr);
  FormWidget* w = FormWidgetOf(Form1);
  const auto frameMatchesFull = [&](const std::string& step) {
    SCOPED_TRACE(step);
    Form1->VyTransTabV21NeedsRepaint(nullptr);
    Form1->HeartbeatTimer(nullptr);
    const QImage shown = w->frame.copy();
    const QRegion shape = w->shownRegion;
    // From scratch: the background drawn anew, the frame made whole again.
    Form1->ForgetBackground();
    w->source = QImage();
    Form1->VyTransTabV21NeedsRepaint(nullptr);
    Form1->HeartbeatTimer(nullptr);
    ASSERT_EQ(w->frame.size(), QSize(Form1->Width(), Form1->Height()));
    EXPECT_TRUE(w->frame == shown) << "the frame differs from a full rebuild";
    EXPECT_TRUE(shape.xored(w->shownRegion).isEmpty()) << "the shape differs from a full presentation";
  };
  // Hover: the close circle grows step by step on the strip's own timer, then
  // shrinks back when the pointer moves on to the back arrow.
  for (const auto& [name, point] : {std::pair{"hover on the close circle", QPoint(625, 20)},
                                    std::pair{"hover on the back arrow", QPoint(577, 20)}}) {
    QTest::mouseMove(window(), point);
    for (int step = 0; step < 4; ++step) {
      frameMatchesFull(std::string(name) + ", step " + std::to_string(step));
      QTest::qWait(25);
    }
  }
  click(400, 12);
  frameMatchesFull("a click on the third tab");
  click(577, 20);
  frameMatchesFull("the back arrow");
  Form1->SetBounds(0, 0, 700, 460);
  frameMatchesFull("a larger window");
  Form1->SetBounds(0, 0, 653, 421);
  frameMatchesFull("back to the first size");
}

// A layered window shown from a small bitmap, frame after frame: each frame
// and shape must be what the whole bitmap gives, whatever changed and
// whether the visible area grew, shrank or stayed.
TEST(LayeredPresentation, EachFrameAndShapeFollowTheWholePictureWhereverItChanged) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 24, 16);
  form.Show();
  SetWindowLongW(form.Handle(), GWL_EXSTYLE, static_cast<std::int32_t>(WS_EX_LAYERED));
  TBitmap picture(24, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) picture.SetPixel(x, y, 0);
  BLENDFUNCTION blend;
  blend.SourceConstantAlpha = 254;
  blend.AlphaFormat = AC_SRC_ALPHA;
  struct Row {
    const char* name;
    QRect area;
    std::uint32_t pixel;  // premultiplied
  } rows[] = {
      {"first frame, nothing visible", QRect(), 0},
      {"a square appears", QRect(4, 3, 6, 5), 0xFF204060},
      {"its colour changes, not its area", QRect(5, 4, 3, 2), 0x80102030},
      {"a second square, apart in both directions", QRect(15, 10, 5, 4), 0x40404040},
      {"part of the first one goes", QRect(4, 3, 3, 5), 0},
      {"a faint pixel at the last corner", QRect(23, 15, 1, 1), 0x01000000},
      {"nothing changes", QRect(), 0},
      {"everything goes", QRect(0, 0, 24, 16), 0},
  };
  FormWidget* w = FormWidgetOf(&form);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (int y = r.area.top(); y <= r.area.bottom(); ++y)
      for (int x = r.area.left(); x <= r.area.right(); ++x) picture.SetPixel(x, y, r.pixel);
    SIZE size{24, 16};
    TPoint origin{0, 0};
    ASSERT_TRUE(UpdateLayeredWindow(form.Handle(), nullptr, &origin, &size, picture.Canvas()->Handle(), &origin, 0,
                                    &blend, ULW_ALPHA));
    QImage whole(24, 16, QImage::Format_ARGB32_Premultiplied);
    QRegion visible;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        const std::uint32_t want = ByteMul(picture.Pixel(x, y), 254);
        EXPECT_EQ(static_cast<std::uint32_t>(w->frame.pixel(x, y)), want) << "at " << x << ", " << y;
        whole.setPixel(x, y, want);
        if (want >> 24) visible += QRect(x, y, 1, 1);
      }
    // The side that coarsens its input region coarsens the whole picture's.
    if (qgetenv("VY_WINDOW_SYSTEM") == "wayland") visible = WaylandWindowSystem::CoarseVisibleRegion(whole);
    EXPECT_TRUE(visible.xored(w->shownRegion).isEmpty());
  }
}

TEST(Pictures, UnreadableImagesAreReportedByName) {
  const std::vector<std::uint8_t> junk{0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34};
  try {
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(junk, "portrait.jpg");
    FAIL() << "a broken JPEG stream was accepted";
  } catch (const EImageError& e) {
    EXPECT_NE(std::string(e.what()).find("portrait.jpg"), std::string::npos);
  }
  TPngImage png;
  EXPECT_THROW(png.LoadFromBytes(junk, "logo.png"), EImageError);
  EXPECT_THROW(ReadResource(":/vy/no-such-image.png"), EImageError);
}

TEST(Pictures, EmbeddedPortraitDecodesThroughLibjpeg) {
  TJPEGImage jpeg;
  jpeg.LoadFromResource(":/vy/portrait.jpg");
  EXPECT_EQ(jpeg.Width(), 66);
  EXPECT_EQ(jpeg.Height(), 80);
}
