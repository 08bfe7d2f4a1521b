// The two program windows: composition of the back image, the repaint cycle,
// placement of the content window and the coordination of the two windows.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "AppFixture.h"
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

struct AppTest : AppFixture {
  // The window that has the focus, wherever the content window is shown.
  QWindow* focusWindow() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->window()->windowHandle() : window();
  }
  // A key pressed in `form`: the focus on the window itself, which is
  // activated first (the content window is a window of its own only where
  // the program can place windows).
  void keyIn(TForm* form, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = NativeWidget(form);
    QWindow* native = w->window()->windowHandle();
    native->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(native));
    w->setFocus();
    QTest::keyClick(native, k, m);
  }
  void restart() {
    TearDown();
    SetUp();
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
  // Right after a change of size the region that is hit may be coarser; it
  // settles to the visible pixels.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main->mask().contains(QPoint(2, 418)); }, 3000))
      << "an alpha-0 corner far from any picture is not hit";
  // The keyed background lets the main window's picture through; the page is
  // the content window's own.
  click(40 + 53, 27 + 47);  // "Close" on the first page
  EXPECT_TRUE(Application->Terminated());
}

// What is hit of a frame, in pixels: every pixel with a visible device pixel
// in it, exactly once the picture has settled; while it changes, blocks that
// cover them in few rectangles.
TEST(HitRegions, SettledExactlyChangingCoarselyNeverCuttingAVisiblePixel) {
  struct Row {
    const char* name;
    int w, h;  // in pixels
    double scale;
    bool exact;  // whether the settled region fits its rectangle bound exactly
  } rows[] = {{"small", 37, 23, 1, true},
              {"the demo", 653, 421, 1, true},
              {"the demo at 200 %", 653, 421, 2, true},
              {"the demo at 150 %", 653, 421, 1.5, true},
              {"a large screen", 3840, 2160, 1, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int dw = static_cast<int>(std::ceil(r.w * r.scale)), dh = static_cast<int>(std::ceil(r.h * r.scale));
    QImage image(dw, dh, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 0, 0, 100));
      p.drawEllipse(QRectF(dw * 0.1, dh * 0.2, dw * 0.7, dh * 0.6));
      p.drawEllipse(QRectF(dw * 0.6, -dh * 0.1, dw * 0.5, dh * 0.5));
      p.setFont(QFont(QStringLiteral("Tahoma"), 9));
      p.setPen(Qt::black);
      p.drawText(QPointF(2, dh - 4), QStringLiteral("Seite 1 Seite 2"));
    }
    image.setPixel(dw - 1, dh - 1, 0x01000000);  // one faint pixel alone in a corner
    image.setPixel(dw / 2, 1, 0x01000000);       // and one in a free row
    image.setDevicePixelRatio(r.scale);
    // Which pixels hold part of a visible device pixel.
    QImage wanted(r.w, r.h, QImage::Format_Grayscale8);
    wanted.fill(0);
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x)
        if (qAlpha(image.pixel(x, y)))
          for (int ly = static_cast<int>(y / r.scale); ly < std::min<double>(r.h, std::ceil((y + 1) / r.scale)); ++ly)
            for (int lx = static_cast<int>(x / r.scale); lx < std::min<double>(r.w, std::ceil((x + 1) / r.scale)); ++lx)
              wanted.scanLine(ly)[lx] = 1;
    // How many pixels of the region are visible (`hit`) or how many visible
    // ones it leaves out.
    const auto count = [&](const QRegion& region, bool hit) {
      QImage drawn(r.w, r.h, QImage::Format_Grayscale8);
      drawn.fill(0);
      {
        QPainter p(&drawn);
        p.setClipRegion(region);
        p.fillRect(drawn.rect(), QColor(1, 1, 1));
      }
      int n = 0;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) n += wanted.constScanLine(y)[x] == 1 && (drawn.constScanLine(y)[x] != 0) == hit;
      return n;
    };
    const QRegion changing = WaylandWindowSystem::ChangingHitRegion(image);
    EXPECT_LE(changing.rectCount(), 300);
    EXPECT_EQ(count(changing, false), 0) << "no visible pixel is cut out while it changes";
    if (r.w > 100) {
      EXPECT_FALSE(changing.contains(QPoint(0, r.h / 2))) << "an empty edge stays clear";
    }

    const QRegion settled = WaylandWindowSystem::SettledHitRegion(image);
    EXPECT_LE(settled.rectCount(), 2048);
    EXPECT_EQ(count(settled, false), 0) << "no visible pixel is cut out once settled";
    if (r.exact) {
      const int wantedPixels = count(QRegion(0, 0, r.w, r.h), true);
      int hitPixels = 0;
      for (const QRect& rect : settled) hitPixels += rect.width() * rect.height();
      EXPECT_EQ(hitPixels, wantedPixels) << "nothing but the visible pixels is hit";
    }
  }
}

// On the side where the compositor hit-tests by the region it is given, the
// demo's region is coarse while the picture changes and exact once it has
// stayed put, and goes out at most once a heartbeat.
TEST_F(AppTest, TheRegionThatIsHitSettlesToTheVisiblePixels) {
  if (qgetenv("VY_WINDOW_SYSTEM") != "wayland") GTEST_SKIP() << "runs as app_test_wayland_side";
  showMain();
  Form1->HeartbeatTimer(nullptr);
  QWidget* main = NativeWidget(Form1);
  FormWidget* w = FormWidgetOf(Form1);
  QWidget* content = NativeWidget(Form2);
  // The settled region outside the content window is the frame's visible
  // pixels, pixel for pixel.
  const auto exact = [&] {
    QImage hit(w->frame.size(), QImage::Format_Grayscale8);
    hit.fill(0);
    {
      QPainter p(&hit);
      p.setClipRegion(main->mask());
      p.fillRect(hit.rect(), Qt::white);
    }
    for (int y = 0; y < hit.height(); ++y)
      for (int x = 0; x < hit.width(); ++x)
        if (!content->geometry().contains(x, y) && (hit.constScanLine(y)[x] != 0) != (qAlpha(w->frame.pixel(x, y)) != 0))
          return false;
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(exact, 2000));
  // A transparent pixel beside a visible one, in the left half, that a
  // coarse region of the frame holds.
  const auto besideVisible = [&] {
    const QRegion coarse = WaylandWindowSystem::ChangingHitRegion(w->frame);
    for (int y = 0; y < w->frame.height(); ++y)
      for (int x = 0; x < w->frame.width() / 2; ++x)
        if (!content->geometry().contains(x, y) && qAlpha(w->frame.pixel(x, y)) == 0 && coarse.contains(QPoint(x, y)))
          return QPoint(x, y);
    return QPoint(-1, -1);
  };
  QPoint beside = besideVisible();
  ASSERT_GE(beside.x(), 0);
  EXPECT_FALSE(main->mask().contains(beside));

  // A hover changes pixels over the opaque strip only: the region stays.
  QTest::mouseMove(window(), QPoint(625, 20));
  Form1->HeartbeatTimer(nullptr);
  EXPECT_TRUE(exact());

  // A resize changes what is covered: blocks stand in, then the exact region
  // again.
  QTest::qWait(30);  // a heartbeat after the last region went out
  Form1->SetBounds(0, 0, 700, 450);
  Form1->HeartbeatTimer(nullptr);
  beside = besideVisible();
  ASSERT_GE(beside.x(), 0);
  EXPECT_TRUE(main->mask().contains(beside)) << "a coarse region while the picture changes";
  EXPECT_TRUE(QTest::qWaitFor(exact, 2000));
  EXPECT_FALSE(main->mask().contains(beside));

  // Two regions asked for within one heartbeat: the first goes at once, the
  // second once the heartbeat is over. The exact region above went less
  // than a heartbeat ago; a heartbeat later, the first goes at once.
  QTest::qWait(30);
  QElapsedTimer since;  // from before the first region went
  since.start();
  Form1->SetBounds(0, 0, 653, 421);
  Form1->HeartbeatTimer(nullptr);
  const QRegion first = main->mask();
  Form1->SetBounds(0, 0, 680, 421);
  Form1->HeartbeatTimer(nullptr);
  // A slow build may take a heartbeat to compose; then the region may go at
  // once.
  if (since.elapsed() < 15) {
    EXPECT_EQ(main->mask(), first) << "a second region within a heartbeat waits";
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return main->mask() != first; }, 1000));
  EXPECT_TRUE(QTest::qWaitFor(exact, 2000));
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
    // The shape kept from frame to frame; the side that hit-tests by a
    // region it makes anew for each frame keeps none.
    if (qgetenv("VY_WINDOW_SYSTEM") != "wayland") {
      EXPECT_TRUE(visible.xored(w->shownRegion).isEmpty());
    }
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

// Each embedded image is there at 2x and 3x as well, at exactly that many
// times its 1x size, so that pieces cut from a strip keep their places.
TEST(Pictures, HighDensityImagesAreTheirMultipleOfThe1xSize) {
  struct Row {
    const char* name;
    const char* extension;
  } rows[] = {{"tabskin", ".png"},        {"buttons_normal", ".png"}, {"buttons_hover", ".png"},
              {"buttons_pressed", ".png"}, {"logo", ".png"},           {"portrait", ".jpg"}};
  auto load = [](const Row& r, const std::string& suffix) {
    std::unique_ptr<TDecodedImage> image;
    if (std::string(r.extension) == ".jpg")
      image = std::make_unique<TJPEGImage>();
    else
      image = std::make_unique<TPngImage>();
    image->LoadFromResource(std::string(":/vy/") + r.name + suffix + r.extension);
    return image;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto one = load(r, "");
    ASSERT_GT(one->Width(), 0);
    for (int density : {2, 3}) {
      const auto dense = load(r, "@" + std::to_string(density) + "x");
      EXPECT_EQ(dense->Width(), density * one->Width()) << density << "x";
      EXPECT_EQ(dense->Height(), density * one->Height()) << density << "x";
    }
  }
}

// --- Keyboard ------------------------------------------------------------------

TEST_F(AppTest, KeysSwitchTabsFromEitherWindowAndTheNewTabsColoursAreShown) {
  showMain();
  struct Row {
    const char* name;
    bool inContentWindow;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int start, tab;
  } rows[] = {
      {"Ctrl+Tab: the next tab", false, Qt::Key_Tab, Qt::ControlModifier, 0, 1},
      {"Ctrl+Tab on the last tab: the first", true, Qt::Key_Tab, Qt::ControlModifier, 2, 0},
      {"Ctrl+Shift+Tab on the first tab: the last", false, Qt::Key_Backtab,
       Qt::ControlModifier | Qt::ShiftModifier, 0, 2},
      {"Ctrl+Page Down", true, Qt::Key_PageDown, Qt::ControlModifier, 1, 2},
      {"Ctrl+Page Up", false, Qt::Key_PageUp, Qt::ControlModifier, 1, 0},
      {"Alt+Left: back, as the arrow", true, Qt::Key_Left, Qt::AltModifier, 2, 1},
      {"Alt+Left on the first tab stays", false, Qt::Key_Left, Qt::AltModifier, 0, 0},
  };
  const std::uint32_t ellipse1[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Form1->VyTransTabV21->SetTabIndex(r.start);
    Form1->HeartbeatTimer(nullptr);
    keyIn(r.inContentWindow ? static_cast<TForm*>(Form2) : Form1, r.key, r.mods);
    EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), r.tab);
    EXPECT_EQ(Form2->PageControl1->ActivePageIndex(), r.tab);
    if (r.tab != r.start) {
      EXPECT_TRUE(Form1->NeedsRepaint());
    }
    Form1->HeartbeatTimer(nullptr);
    EXPECT_EQ(Form1->BackImage()->Pixel(100, 100), ellipse1[r.tab]) << "ellipse 1 in the tab's colour";
  }
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(AppTest, CtrlWOrAltF4InEitherWindowClosesBothAndEndsTheProgram) {
  struct Row {
    const char* name;
    bool inContentWindow;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } rows[] = {
      {"Ctrl+W in the main window", false, Qt::Key_W, Qt::ControlModifier},
      {"Ctrl+W in the content window", true, Qt::Key_W, Qt::ControlModifier},
      {"Alt+F4 where no window manager takes it", false, Qt::Key_F4, Qt::AltModifier},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    restart();
    showMain();
    keyIn(r.inContentWindow ? static_cast<TForm*>(Form2) : Form1, r.key, r.mods);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
  }
  restart();
  showMain();
  keyIn(Form2, Qt::Key_W);
  keyIn(Form2, Qt::Key_Escape);
  EXPECT_FALSE(Application->Terminated()) << "other keys close nothing";
  EXPECT_TRUE(Form2->Visible());
}

// Tab goes from the tab strip to the button strip, on through the controls of
// the page the content window shows and back to the tab strip; Shift+Tab the
// other way round. Also where the content window is a window of its own. A
// group of radio buttons is one stop, as everywhere on the desktop: the arrow
// keys choose within it.
TEST_F(AppTest, TabGoesRoundTheControlsOfBothWindows) {
  showMain();
  QWidget* strip = NativeWidget(Form1->VyTransTabV21);
  QWidget* buttons = NativeWidget(Form1->VyRollover1);
  QWidget* close = NativeWidget(Form2->Button1)->findChild<QPushButton*>();
  const QList<QRadioButton*> radios = NativeWidget(Form2->RadioGroup1)->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  struct Row {
    const char* name;
    int page;
    Qt::Key key;
    std::vector<QWidget*> round;  // from the tab strip on
  } rows[] = {
      {"first page", 0, Qt::Key_Tab, {buttons, close, strip}},
      {"first page, backwards", 0, Qt::Key_Backtab, {close, buttons, strip}},
      {"second page", 1, Qt::Key_Tab, {buttons, radios[0], strip}},
      {"the portrait's page has no controls", 2, Qt::Key_Tab, {buttons, strip}},
      {"the portrait's page, backwards", 2, Qt::Key_Backtab, {buttons, strip}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Form1->VyTransTabV21->SetTabIndex(r.page);
    ASSERT_TRUE(Form1->VyTransTabV21->SetFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == strip; }));
    for (size_t k = 0; k < r.round.size(); ++k) {
      SCOPED_TRACE(k);
      QTest::keyClick(focusWindow(), r.key, r.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == r.round[k]; }, 2000));
    }
  }
  EXPECT_TRUE(Form1->VyTransTabV21->FocusVisible()) << "reached by the keyboard, so it shows";
}

// The activation gives the tab strip the focus without a word; until a key is
// used the window looks as it does without any focus.
TEST_F(AppTest, UntilAKeyIsUsedTheFocusLeavesThePictureAsItWas) {
  showMain();
  ASSERT_TRUE(Form1->VyTransTabV21->SetFocus());
  ASSERT_TRUE(QTest::qWaitFor([] { return Form1->VyTransTabV21->Focused(); }));
  auto picture = [] {
    Form1->VyTransTabV21NeedsRepaint(nullptr);
    Form1->HeartbeatTimer(nullptr);
    return FormWidgetOf(Form1)->frame.copy();
  };
  const QImage focused = picture();
  NativeWidget(Form1->VyTransTabV21)->clearFocus();
  const QImage unfocused = picture();
  EXPECT_TRUE(focused == unfocused) << "a focus that no key brought shows nothing";

  ASSERT_TRUE(Form1->VyTransTabV21->SetFocus());
  QTest::keyClick(window(), Qt::Key_Up);  // taken by nothing
  EXPECT_TRUE(Form1->VyTransTabV21->FocusVisible());
  const QImage marked = picture();
  QRect changed;
  for (int y = 0; y < marked.height(); ++y)
    for (int x = 0; x < marked.width(); ++x)
      if (marked.pixel(x, y) != unfocused.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_TRUE(QRect(0, 0, 185, 29).contains(changed)) << "the mark stays on the selected tab";
}

TEST_F(AppTest, AltF7AndAltF8MoveAndSizeTheMainWindowFromTheKeyboard) {
  showMain();
  rec.interactiveDrag = true;
  const bool places = qgetenv("VY_WINDOW_SYSTEM") != "wayland";
  struct Row {
    const char* name;
    Qt::Key command;
    std::uintptr_t wParam;
    TRect main;
  } rows[] = {
      {"Alt+F8 sizes", Qt::Key_F8, SC_SIZE, Rect(0, 0, 661, 429)},
      // Where the program cannot place windows, only the pointer moves them.
      {"Alt+F7 moves", Qt::Key_F7, SC_MOVE, places ? Rect(8, 8, 669, 437) : Rect(0, 0, 661, 429)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    keyIn(Form1, r.command, Qt::AltModifier);
    EXPECT_EQ(rec.lastMsg, WM_SYSCOMMAND);
    EXPECT_EQ(rec.lastWParam, r.wParam);
    EXPECT_EQ(rec.lastLParam, 0);
    QTest::keyClick(window(), Qt::Key_Right);
    QTest::keyClick(window(), Qt::Key_Down);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(Form1->BoundsRect(), r.main);
    const TRect m = Form1->BoundsRect();
    EXPECT_EQ(Form2->BoundsRect(), Rect(m.Left + 40, m.Top + 27, m.Right - 120, m.Bottom - 53)) << "it follows";
  }
}

// --- Assistive technologies ----------------------------------------------------

TEST_F(AppTest, AssistiveTechnologiesSeeBothWindowsAndTheirControlsAndCanUseThem) {
  showMain();
  QAccessibleInterface* main = QAccessible::queryAccessibleInterface(NativeWidget(Form1));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->role(), QAccessible::Window);
  EXPECT_EQ(main->text(QAccessible::Name), "Vy-Demo");
  EXPECT_FALSE(main->text(QAccessible::Description).isEmpty()) << "how to use it from the keyboard";
  EXPECT_EQ(NativeWidget(Form1)->windowTitle(), "Form1") << "the title stays as defined";

  const QPoint origin = NativeWidget(Form1)->mapToGlobal(QPoint(0, 0));
  QAccessibleInterface* tabs = FindAccessible(main, QAccessible::PageTabList, "Seiten");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* tab = tabs->child(i);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QString("Seite %1").arg(i + 1));
    EXPECT_EQ(tab->rect(), QRect(origin + QPoint(185 * i, 0), QSize(185, 29)));
    EXPECT_EQ(tab->state().selected, i == 0);
    EXPECT_TRUE(tab->state().focusable);
  }
  QAccessibleInterface* buttons = FindAccessible(main, QAccessible::Grouping);
  ASSERT_NE(buttons, nullptr);
  ASSERT_EQ(buttons->childCount(), 2);
  const char* names[] = {"Zurück", "Schließen"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(buttons->child(i)->role(), QAccessible::Button);
    EXPECT_EQ(buttons->child(i)->text(QAccessible::Name), QString::fromUtf8(names[i]));
    EXPECT_EQ(buttons->child(i)->rect(), QRect(origin + QPoint(553 + 48 * i, -4), QSize(48, 48)));
    EXPECT_TRUE(buttons->child(i)->state().focusable);
  }

  // The content window: a window of its own, or a part of the main window.
  QAccessibleInterface* content = QAccessible::queryAccessibleInterface(NativeWidget(Form2));
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->role(), NativeWidget(Form2)->isWindow() ? QAccessible::Window : QAccessible::Pane);
  EXPECT_EQ(content->text(QAccessible::Name), "Seiteninhalt");
  if (!NativeWidget(Form2)->isWindow()) {
    EXPECT_EQ(FindAccessible(main, QAccessible::Pane, "Seiteninhalt"), content);
  }
  EXPECT_NE(FindAccessible(content, QAccessible::Button, "Close"), nullptr);
  for (const char* label : {"Seite 1 zum schließen", "Kreis um zu schließem"})
    EXPECT_NE(FindAccessible(content, QAccessible::StaticText, QString::fromUtf8(label)), nullptr) << label;

  // Focus and selection are told as they change.
  AccessibleEvents heard;
  ASSERT_TRUE(Form1->VyTransTabV21->SetFocus());
  QTest::keyClick(window(), Qt::Key_Right);
  QCoreApplication::processEvents();
  EXPECT_TRUE(tabs->child(1)->state().focused);
  EXPECT_EQ(heard.named(QAccessible::Selection, QAccessible::PageTab), std::vector<QString>{"Seite 2"});
  EXPECT_EQ(heard.named(QAccessible::SelectionRemove, QAccessible::PageTab), std::vector<QString>{"Seite 1"});
  EXPECT_FALSE(heard.named(QAccessible::Focus, QAccessible::PageTab).empty());
  EXPECT_EQ(heard.named(QAccessible::Focus, QAccessible::PageTab).back(), "Seite 2");

  // Pressing a tab through the interface shows its page; pressing the close
  // button ends the program.
  tabs->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), 2);
  EXPECT_EQ(Form2->PageControl1->ActivePageIndex(), 2);
  EXPECT_TRUE(Form1->NeedsRepaint());
  buttons->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), 1) << "back, as the arrow";
  EXPECT_FALSE(Application->Terminated());
  buttons->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(Form1->Visible());
  EXPECT_FALSE(Form2->Visible());
}
