// The two program windows under input no careful user gives: thousands of
// random pointer, key, size, move and close events, and sizes from outside
// far below and above what the main window accepts. Nothing may crash; the
// main window keeps its size within its limits, the content window stays on
// it, and the back image has the window's size.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Win32Record.h"

using namespace vy;
using namespace vy::test;

namespace {

// A failure prints the seed and the number of the event after which it
// showed; the same seed replays the same events. VY_RANDOM_SEED overrides it
// to explore other sequences.
constexpr std::uint32_t kSeed = 20240611;
constexpr int kEvents = 2000;
const QSize kMinSize(240, 160);

QSize MaxSize() {
  const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
  return screens.size();
}

QWindow* WindowOf(TForm* form) { return NativeWidget(form)->windowHandle(); }

std::string SizeText(QSize s) { return std::to_string(s.width()) + " x " + std::to_string(s.height()); }
std::string RectText(QRect r) {
  return SizeText(r.size()) + " at " + std::to_string(r.x()) + ", " + std::to_string(r.y());
}
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// The demo program as its start creates it: both windows, the main window
// shown, its timers running.
class Program {
public:
  Program() { start(); }

  void start() {
    app = std::make_unique<TApplication>(argc, argv);
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();  // what the message loop's start does
    (void)QTest::qWaitForWindowExposed(WindowOf(Form1));
  }
  void restart() {
    app.reset();
    start();
  }

private:
  int argc = 1;
  char name[8] = "vydemo";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<TApplication> app;
};

// Resizes the main window's native window as a window manager does: the new
// size arrives as a change of the window's geometry, whatever its limits.
void ResizeFromOutside(int w, int h) {
  WindowOf(Form1)->resize(w, h);
  QCoreApplication::processEvents();
}

// Waits until the heartbeat has presented whatever repaint is pending. False
// when it never does: the program hangs.
bool PendingRepaintPresented() {
  QCoreApplication::processEvents();
  return QTest::qWaitFor([] { return !Form1->NeedsRepaint(); }, 20000);
}

// What is wrong with the two windows' sizes and places; empty when nothing.
std::string BrokenInvariants() {
  std::ostringstream out;
  const QSize maxSize = MaxSize();
  const QRect main(Form1->Left(), Form1->Top(), Form1->Width(), Form1->Height());
  if (main.width() < kMinSize.width() || main.height() < kMinSize.height() || main.width() > maxSize.width() ||
      main.height() > maxSize.height())
    out << "Form1 is " << SizeText(main.size()) << ", outside " << SizeText(kMinSize) << " .. " << SizeText(maxSize)
        << "; ";
  QWidget* native1 = NativeWidget(Form1);
  if (native1->geometry() != main || WindowOf(Form1)->geometry() != main)
    out << "Form1 reports " << RectText(main) << ", its native window is " << RectText(WindowOf(Form1)->geometry())
        << "; ";
  if (!Form1->Visible() || !native1->isVisible()) out << "Form1 is hidden; ";

  // The content window: 40, 27 into the main window, 160 x 80 smaller, never
  // of negative size, and not shown while it has no area.
  const QRect content(main.x() + 40, main.y() + 27, std::max(0, main.width() - 160), std::max(0, main.height() - 80));
  const QRect form2 = ToQRect(Form2->BoundsRect());
  if (form2 != content) out << "Form2 is " << RectText(form2) << ", want " << RectText(content) << "; ";
  QWidget* native2 = NativeWidget(Form2);
  if (content.isEmpty()) {
    if (native2->isVisible()) out << "Form2 has no area but its native window is shown; ";
  } else if (!native2->isVisible()) {
    out << "Form2's native window is hidden; ";
  } else if (native2->geometry() != content || WindowOf(Form2)->geometry() != content) {
    out << "Form2's native window is " << RectText(WindowOf(Form2)->geometry()) << ", want " << RectText(content)
        << "; ";
  }
  return out.str();
}

// Sizes and places once the next heartbeat has done its work, with the back
// image and the frame it presents, which must have the window's size.
std::string BrokenInvariantsAfterHeartbeat() {
  if (!PendingRepaintPresented()) return "a requested repaint was never presented; ";
  std::string broken = BrokenInvariants();
  const QSize size(Form1->Width(), Form1->Height());
  const QSize back(Form1->BackImage()->Width(), Form1->BackImage()->Height());
  if (back != size) broken += "the back image is " + SizeText(back) + ", the window " + SizeText(size) + "; ";
  const QSize frame = FormWidgetOf(Form1)->frame.size();
  if (frame != size) broken += "the frame shown is " + SizeText(frame) + ", the window " + SizeText(size) + "; ";
  return broken;
}

}  // namespace

TEST(OutsideSizes, EndAtTheMainWindowsLimitsAndTheContentWindowFollows) {
  Program program;
  const QSize maxSize = MaxSize();
  struct Row {
    const char* name;
    QSize given, expected;
  } rows[] = {
      {"1 x 1", {1, 1}, kMinSize},
      {"100 x 50", {100, 50}, kMinSize},
      {"just below the minimum width", {239, 300}, {240, 300}},
      {"just below the minimum height", {300, 159}, {300, 160}},
      {"exactly the minimum", kMinSize, kMinSize},
      {"wide and flat", {10000, 1}, {maxSize.width(), 160}},
      {"narrow and tall", {1, 10000}, {240, maxSize.height()}},
      {"back to the start size", {653, 421}, {653, 421}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResizeFromOutside(r.given.width(), r.given.height());
    const std::string broken = BrokenInvariantsAfterHeartbeat();
    EXPECT_EQ(SizeText(QSize(Form1->Width(), Form1->Height())), SizeText(r.expected));
    EXPECT_EQ(broken, "");
  }
}

namespace {

// Random events on the two windows. The pointer is one: while a button is
// held every pointer event goes to the window that got the first press, as
// the window system's implicit grab does.
class RandomInput {
public:
  explicit RandomInput(std::uint32_t seed) : FSeed(seed), FRandom(seed) {}

  // Started again whenever the input ends it.
  Program program;

  // Runs `count` events, checking the invariants after each batch. Returns
  // the first broken invariant with where it showed; empty when none broke.
  std::string run(int count) {
    int batchEnd = 0;
    for (FEvent = 1; FEvent <= count; ++FEvent) {
      if (FEvent == count / 2)
        if (std::string b = hugeSize(10000, 10000); !b.empty()) return b;
      if (std::string b = oneEvent(); !b.empty()) return failure(b);
      if (Application->Terminated())
        if (std::string b = closedAndRestarted(); !b.empty()) return failure(b);
      if (FEvent >= batchEnd) {
        if (std::string b = BrokenInvariantsAfterHeartbeat(); !b.empty()) return failure(b);
        batchEnd = FEvent + between(10, 40);
      }
    }
    return "";
  }

  // Lets go of every held button, where the pointer is.
  void releaseAll() {
    for (Qt::MouseButton b : kButtons)
      if (FHeld & b) {
        FHeld &= ~b;
        send("release", FGrab, b, pointIn(FGrab, Area::Anywhere));
      }
    FGrab = nullptr;
  }

  int restarts() const { return FRestarts; }

private:
  enum class Area { Anywhere, TabStrip, ButtonStrip, SizingEdge, CloseButton, RadioGroup };
  static constexpr std::array<Qt::MouseButton, 3> kButtons{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};

  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
  bool chance(int percent) { return between(1, 100) <= percent; }

  std::string failure(const std::string& broken) {
    std::ostringstream out;
    out << "seed " << FSeed << ", after event " << FEvent << " (" << FRestarts << " restarts so far): " << broken
        << "\nlast events:\n";
    for (const std::string& e : FLog) out << "  " << e << "\n";
    return out.str();
  }
  void log(std::string text) {
    FLog.push_back("#" + std::to_string(FEvent) + " " + std::move(text));
    if (FLog.size() > 30) FLog.pop_front();
  }

  QWindow* someWindow() { return WindowOf(chance(60) ? static_cast<TForm*>(Form1) : Form2); }
  const char* nameOf(QWindow* w) { return w == WindowOf(Form1) ? "Form1" : "Form2"; }

  // A point inside `w`, in one of the areas where something happens.
  QPoint pointIn(QWindow* w, Area area) {
    const int W = std::max(1, w->width()), H = std::max(1, w->height());
    QRect r(0, 0, W, H);
    switch (area) {
      case Area::Anywhere: break;
      case Area::TabStrip: r = QRect(0, 0, W - 96, 29); break;
      case Area::ButtonStrip: r = QRect(W - 100, 0, 96, 44); break;
      case Area::SizingEdge: r = QRect(W - 30, 0, 30, H); break;
      case Area::CloseButton: r = QRect(16, 35, 75, 25); break;
      case Area::RadioGroup: r = QRect(3, 3, 185, 105); break;
    }
    r &= QRect(0, 0, W, H);
    if (r.isEmpty()) r = QRect(0, 0, W, H);
    QPoint p(between(r.left(), r.right()), between(r.top(), r.bottom()));
    // QTest takes the null point for the window's centre.
    if (p.isNull() && W > 1) p.setX(1);
    return p;
  }
  QPoint somePoint(QWindow* w) {
    if (w == WindowOf(Form1)) {
      static constexpr Area kAreas[] = {Area::Anywhere, Area::Anywhere,    Area::Anywhere,  Area::TabStrip,
                                        Area::TabStrip, Area::ButtonStrip, Area::SizingEdge};
      return pointIn(w, kAreas[between(0, 6)]);
    }
    static constexpr Area kAreas[] = {Area::Anywhere, Area::Anywhere,   Area::Anywhere,
                                      Area::RadioGroup, Area::RadioGroup, Area::CloseButton};
    return pointIn(w, kAreas[between(0, 5)]);
  }

  void send(const char* what, QWindow* w, Qt::MouseButton b, QPoint p) {
    const char* button = b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
    log(std::string(what) + " " + button + " on " + nameOf(w) + " at " + std::to_string(p.x()) + ", " +
        std::to_string(p.y()));
    if (what[0] == 'p')
      QTest::mousePress(w, b, Qt::NoModifier, p);
    else
      QTest::mouseRelease(w, b, Qt::NoModifier, p);
  }

  void press() {
    std::vector<Qt::MouseButton> free;
    for (Qt::MouseButton b : kButtons)
      if (!(FHeld & b)) free.push_back(b);
    if (free.empty()) return release();
    const Qt::MouseButton b = free[between(0, int(free.size()) - 1)];
    if (!FGrab) FGrab = someWindow();
    FHeld |= b;
    send("press", FGrab, b, somePoint(FGrab));
  }
  void release() {
    std::vector<Qt::MouseButton> held;
    for (Qt::MouseButton b : kButtons)
      if (FHeld & b) held.push_back(b);
    if (held.empty()) return press();
    const Qt::MouseButton b = held[between(0, int(held.size()) - 1)];
    FHeld &= ~b;
    send("release", FGrab, b, somePoint(FGrab));
    if (!FHeld) FGrab = nullptr;
  }
  void click() {
    if (FHeld) return release();
    QWindow* w = someWindow();
    const QPoint p = somePoint(w);
    send("press", w, Qt::LeftButton, p);
    send("release", w, Qt::LeftButton, p);
  }
  void move() {
    QWindow* w = FGrab ? FGrab : someWindow();
    const QPoint p = somePoint(w);
    log(std::string("move on ") + nameOf(w) + " to " + std::to_string(p.x()) + ", " + std::to_string(p.y()));
    QTest::mouseMove(w, p);
  }
  void key() {
    static constexpr Qt::Key kKeys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return,
                                        Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Left,  Qt::Key_Right,
                                        Qt::Key_Up,   Qt::Key_Down,    Qt::Key_A,     Qt::Key_F4};
    const Qt::Key k = kKeys[between(0, 11)];
    const Qt::KeyboardModifiers m = chance(20) ? Qt::AltModifier : Qt::NoModifier;
    QWindow* w = someWindow();
    log("key " + QKeySequence(k | m).toString().toStdString() + " on " + nameOf(w));
    QTest::keyClick(w, k, m);
  }
  void resize() {
    static constexpr QSize kExtremes[] = {{1, 1},   {100, 50},  {0, 0},     {239, 159}, {240, 160},
                                          {241, 161}, {10000, 1}, {1, 10000}, {160, 80},  {161, 81}};
    const QSize s = chance(30) ? kExtremes[between(0, 9)] : QSize(between(1, 1600), between(1, 1200));
    log("resize Form1 from outside to " + SizeText(s));
    ResizeFromOutside(s.width(), s.height());
  }
  void moveFromOutside() {
    const QPoint p(between(-400, 2000), between(-300, 1400));
    log("move Form1 from outside to " + std::to_string(p.x()) + ", " + std::to_string(p.y()));
    WindowOf(Form1)->setPosition(p);
    QCoreApplication::processEvents();
  }
  std::string closeRequestForForm2() {
    log("close request for Form2");
    WindowOf(Form2)->close();
    QCoreApplication::processEvents();
    if (!Form2->Visible() || !NativeWidget(Form2)->isVisible() || !Form1->Visible() || Application->Terminated())
      return "a close request for Form2 was not refused; ";
    return "";
  }
  void activate() {
    QWindow* w = someWindow();
    log(std::string("activate ") + nameOf(w));
    w->requestActivate();
    QCoreApplication::processEvents();
  }
  void wait() {
    const int ms = between(1, 20);
    log("wait " + std::to_string(ms) + " ms");
    QTest::qWait(ms);
  }

  std::string oneEvent() {
    // Weights: move, press, release, click, key, resize, move from outside,
    // close request, activation, wait.
    static const std::vector<int> kWeights{30, 10, 10, 10, 8, 8, 5, 3, 3, 8};
    std::discrete_distribution<int> kind(kWeights.begin(), kWeights.end());
    switch (kind(FRandom)) {
      case 0: move(); break;
      case 1: press(); break;
      case 2: release(); break;
      case 3: click(); break;
      case 4: key(); break;
      case 5: resize(); break;
      case 6: moveFromOutside(); break;
      case 7: return closeRequestForForm2();
      case 8: activate(); break;
      default: wait(); break;
    }
    return "";
  }

  // A size far above the maximum in both directions, which must end at the
  // maximum; left again at once, so that the run composes few frames of that
  // size.
  std::string hugeSize(int w, int h) {
    log("resize Form1 from outside to " + SizeText({w, h}));
    ResizeFromOutside(w, h);
    std::string broken = BrokenInvariantsAfterHeartbeat();
    if (const QSize got(Form1->Width(), Form1->Height()); got != MaxSize())
      broken += "Form1 is " + SizeText(got) + " after a resize to " + SizeText({w, h}) + ", want the maximum; ";
    if (!broken.empty()) return failure(broken);
    log("resize Form1 from outside to 653 x 421");
    ResizeFromOutside(653, 421);
    return "";
  }

  // The close circle, the Close button or a key on it ended the program:
  // both windows must be gone. Then the program starts again.
  std::string closedAndRestarted() {
    log("the program ended");
    std::string broken;
    if (Form1->Visible() || NativeWidget(Form1)->isVisible()) broken += "Form1 still shown after the end; ";
    if (Form2->Visible() || NativeWidget(Form2)->isVisible()) broken += "Form2 still shown after the end; ";
    releaseAll();
    ++FRestarts;
    program.restart();
    return broken;
  }

  std::uint32_t FSeed;
  std::mt19937 FRandom;
  int FEvent = 0;
  int FRestarts = 0;
  QWindow* FGrab = nullptr;  // the window that gets the pointer while buttons are held
  Qt::MouseButtons FHeld;
  std::deque<std::string> FLog;
};

std::uint32_t Seed() {
  bool ok = false;
  const std::uint32_t s = qEnvironmentVariable("VY_RANDOM_SEED").toUInt(&ok);
  return ok ? s : kSeed;
}

// Waits until the rollover strip's animation has ended and its last picture
// has been presented.
bool Settled() {
  return QTest::qWaitFor([] { return !Form1->VyRollover1->TimerActive() && !Form1->NeedsRepaint(); }, 20000);
}

}  // namespace

TEST(RandomInput, ThousandsOfEventsKeepTheWindowsWithinTheirLimitsAndTheProgramResponsive) {
  // Qt's own complaints during the run are findings too.
  static std::vector<std::string> messages;
  messages.clear();
  struct Collect {
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
      // The headless platform says so each time a window asks for something
      // it does not keep (stacking, pointer grabs, size hints).
      if (type != QtDebugMsg && type != QtInfoMsg && !m.startsWith(QLatin1String("This plugin does not support")))
        messages.push_back(m.toStdString());
    });
    ~Collect() { qInstallMessageHandler(previous); }
  };
  std::optional<Collect> collect(std::in_place);

  Win32Record rec;
  RandomInput input(Seed());
  const std::string broken = input.run(kEvents);
  EXPECT_EQ(broken, "");
  std::cout << "[          ] " << input.restarts() << " restarts after the program was closed by the input\n";

  // Still responsive: hovering the close circle presents a new picture of it,
  // a click on a tab switches the content window's page.
  input.releaseAll();
  ResizeFromOutside(653, 421);
  QWindow* main = WindowOf(Form1);
  QTest::mouseMove(main, QPoint(300, 395));  // on the surface, off every control
  ASSERT_TRUE(Settled());
  const QImage before = FormWidgetOf(Form1)->frame;
  const int presented = rec.presented;
  QTest::mouseMove(main, QPoint(625, 20));
  ASSERT_TRUE(Settled());
  EXPECT_GT(rec.presented, presented);
  const QImage after = FormWidgetOf(Form1)->frame;
  EXPECT_NE(after.pixel(612, 20), before.pixel(612, 20)) << "the close circle grew under the pointer";
  EXPECT_NE(after.pixel(638, 20), before.pixel(638, 20)) << "the close circle grew under the pointer";

  const int next = (Form1->VyTransTabV21->TabIndex() + 1) % 3;
  const QPoint tab(next * 185 + 92, 12);
  QTest::mouseMove(main, tab);
  QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier, tab);
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), next);
  EXPECT_EQ(Form2->PageControl1->ActivePageIndex(), next);
  EXPECT_EQ(BrokenInvariantsAfterHeartbeat(), "");

  collect.reset();
  EXPECT_TRUE(messages.empty()) << messages.size() << " messages, the first: " << messages.front();
}
