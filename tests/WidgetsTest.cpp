// The Qt face: signals from real pointer and key events, the same pixels as
// the controls it drives, what assistive technologies see, size hints and
// layouts, skins of a higher density.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>
#include <vy/widgets/RolloverStrip.h>
#include <vy/widgets/TabStrip.h>

#include "TestSupport.h"
#include "controls/VyRollover.h"
#include "controls/VyTransTabV3.h"

using namespace vy;
using namespace vy::test;

namespace {

constexpr int kPiece = 8;     // skin piece width
constexpr int kSkinH = 30;    // skin height
constexpr int kStripW = 557;  // the demo's strip width

// Piece k of a 12-piece skin: ends half transparent, so that what lies under
// the strip shows through them; middles opaque.
QColor PieceColor(int k) {
  // Pieces come in groups of three: 0 and 2 are the ends of the first group, 1 its middle, then 3
  // to 5 and so on.
  const bool end = k % 3 != 1;
  // Green differs from piece to piece, so a wrongly chosen piece shows in a pixel comparison. For
  // the last of twelve it is 0x10 + 16 * 11 = 192, still within a byte.
  return QColor(0xA0, 0x10 + 16 * k, 0x10, end ? 0x80 : 0xFF);
}

// Pieces side by side, `scale` device pixels per pixel. At a scale above 1
// the first piece has a column of its own colour at each device column, so
// that a picture drawn from fewer pixels loses it.
QImage Skin(int pieces = 12, double scale = 1) {
  // The image is sized in device pixels: twelve pieces at a scale of 2 give 8 * 12 * 2 = 192 by
  // 60.
  const int w = static_cast<int>(kPiece * pieces * scale), h = static_cast<int>(kSkinH * scale);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // Source replaces the pixels, alpha included, instead of blending, so that the end pieces keep
  // exactly the alpha of PieceColor.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (int k = 0; k < pieces; ++k)
    p.fillRect(QRectF(k * kPiece * scale, 0, kPiece * scale, h), PieceColor(k));
  // At a scale of 2 the first piece is 16 device columns wide; the even ones turn blue and the odd
  // ones keep the piece's own colour.
  if (scale > 1)
    for (int x = 0; x < static_cast<int>(kPiece * scale); x += 2) p.fillRect(QRect(x, 0, 1, h), QColor(0x10, 0x20, 0xF0));
  p.end();
  // Set after the painting is done: until here the ratio is 1, and the coordinates above count
  // device pixels.
  image.setDevicePixelRatio(scale);
  return image;
}

// The same pixels as a bitmap of the layer, for the controls themselves.
std::unique_ptr<TBitmap> ToLayer(const QImage& image) {
  // The row copy below moves four bytes per pixel and relies on this format, whatever format the
  // caller's image has.
  const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  auto b = std::make_unique<TBitmap>();
  // The scale goes in before the size, and the size is given in density-independent pixels. The
  // copy below then runs over device rows, 60 of them for a skin 30 high at a density of 2.
  b->SetScale(src.devicePixelRatio());
  b->SetSize(static_cast<int>(src.deviceIndependentSize().width()), static_cast<int>(src.deviceIndependentSize().height()));
  // Going through ScanLine for each row makes no assumption about how the bitmap's rows follow one
  // another in memory.
  for (int y = 0; y < src.height(); ++y)
    std::memcpy(b->ScanLine(y), src.constScanLine(y), static_cast<size_t>(src.width()) * 4);
  return b;
}

// A transparent bitmap of w x h at the screen's density, for a control to
// paint into.
std::unique_ptr<TBitmap> Target(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h);
  // PixelHeight and PixelWidth count device pixels, which can be more than the w and h passed in;
  // clearing by w and h would leave part of a dense bitmap untouched.
  for (int y = 0; y < b->PixelHeight(); ++y)
    for (int x = 0; x < b->PixelWidth(); ++x) b->ScanLine(y)[x] = 0;
  return b;
}

// The result keeps a device pixel ratio of 1 and is measured in device pixels, as the result of
// Grab is, so the two can be compared directly.
QImage ToImage(TBitmap& b) {
  QImage image(b.PixelWidth(), b.PixelHeight(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.scanLine(y), b.ScanLine(y), static_cast<size_t>(image.width()) * 4);
  return image;
}

// What the widget and its children paint, on transparent pixels, in device
// pixels. (QWidget::grab would first fill with the window's background.)
QImage Grab(QWidget* w) {
  const qreal dpr = w->devicePixelRatioF();
  QImage image(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
  // With the ratio set, render draws at the screen's density and fills the enlarged image; without
  // it the widget would cover just a part of the image at 200 %.
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  // Passing DrawChildren alone leaves out DrawWindowBackground, so that pixels the widget does not
  // paint stay transparent.
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // Back to 1, so that copy and pixel on the result, and comparison with ToImage, all work in
  // plain device pixels.
  image.setDevicePixelRatio(1);
  return image;
}

// Waits (up to two seconds) until `done` holds.
template <class F>
bool WaitFor(F done) {
  // The waiting runs the event loop in slices of 5 ms, so timers and pointer events are handled
  // between two checks of the condition.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 2000) QTest::qWait(5);
  // The condition is evaluated once more here, even after it held in the loop. It must therefore
  // be repeatable and free of side effects.
  return done();
}

// Takes the first argument of each recorded emission, in order, so it suits signals whose first
// parameter is an index. An empty result means that the signal did not come.
std::vector<int> Ints(const QSignalSpy& spy) {
  std::vector<int> out;
  for (const QList<QVariant>& args : spy) out.push_back(args.at(0).toInt());
  return out;
}

// The size is in pixels, not points, and pairs with the height of -12 that Reference gives the
// control's fonts; the pixel comparisons depend on the two agreeing.
QFont Tahoma(bool bold) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(12);
  f.setBold(bold);
  return f;
}

// A plain top-level widget that the faces sit on, driven by real pointer and
// key events through its native window.
struct FaceWindow {
  QWidget top;
  FaceWindow() {
    top.resize(700, 200);
    // The window must be shown before the helpers below are used: windowHandle() gives the native
    // window that the events are sent to, and a widget has none before it is created.
    top.show();
    (void)QTest::qWaitForWindowExposed(&top);
    // Start every test with the pointer away from the faces.
    QTest::mouseMove(window(), QPoint(690, 195));
  }
  QWindow* window() { return top.windowHandle(); }
  // Points are given in the face's own coordinates and mapped to the top-level widget, because the
  // event goes to the window and Qt finds the widget under it.
  void click(QWidget* w, QPoint p) { QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, w->mapTo(&top, p)); }
  void move(QWidget* w, QPoint p) { QTest::mouseMove(window(), w->mapTo(&top, p)); }
  // The corner (690, 195) of the 700 x 200 window lies outside the faces that the tests place near
  // the top left.
  void moveAway() { QTest::mouseMove(window(), QPoint(690, 195)); }
  void key(Qt::Key k) { QTest::keyClick(window(), k); }
  // Key events reach a widget by way of the focus, so tests that send keys call this first and
  // stop if it returns false.
  bool activate() {
    top.activateWindow();
    return QTest::qWaitForWindowActive(&top);
  }
};

// The demo's strip: three tabs, bold white selected caption, 5 pixels
// between tabs.
struct TabStripTest : ::testing::Test {
  FaceWindow face;
  // The strip is a child of the top-level widget, which deletes it when the fixture goes.
  TabStrip* strip = new TabStrip(&face.top);

  void SetUp() override {
    strip->setGeometry(0, 0, kStripW, kSkinH);
    strip->show();
    strip->setTabs({"Seite 1", "Seite 2", "Seite 3"});
    // Twelve pieces of 8 pixels are one of the two accepted skin sizes, so a refusal here would
    // make the rest of the fixture pointless; hence the assertion that ends the test.
    ASSERT_TRUE(strip->setSkin(Skin(), kPiece));
    strip->setSelectedFont(Tahoma(true));
    strip->setSelectedColor(Qt::white);
    strip->setUnselectedFont(Tahoma(false));
    strip->setUnselectedColor(QColor(0x40, 0x00, 0x40));
    strip->setTabSpacing(5);
  }

  // The control itself, set up as the face was, through the layer.
  struct Reference {
    HostWindow window;
    TImageList* skin = new TImageList(&window.root);
    TVyTransTabV3* strip = new TVyTransTabV3(&window.root);
    // The settings here mirror SetUp value by value: same skin, captions, font size, colours and
    // spacing. A change on one side needs the same change on the other, or the pixel comparisons
    // fail.
    explicit Reference(const QImage& pieces, int width) {
      skin->SetSize(kPiece, kSkinH);
      skin->AddStrip(*ToLayer(pieces));
      strip->SetBounds(0, 0, width, kSkinH);
      strip->SetParent(window.host);
      TStringList tabs{u"Seite 1", u"Seite 2", u"Seite 3"};
      strip->SetTabs(tabs);
      strip->SetImageList(skin);
      strip->FontSel().SetHeight(-12);
      strip->FontSel().SetStyle({fsBold});
      strip->FontSel().SetColor(clWhite);
      strip->FontUnsel().SetHeight(-12);
      // Red and blue are both 0x40, so the value means the same colour as the face's QColor(0x40,
      // 0x00, 0x40) in either byte order.
      strip->FontUnsel().SetColor(0x00400040);
      strip->SetVerticalSpacing(5);
    }
    QImage paint() {
      auto target = Target(strip->Width(), strip->Height());
      // Setting a target paints into it at once, so the picture is complete when this call
      // returns.
      strip->SetPaintToBMP(target.get());
      // The target dies with this function; clearing it here keeps the control from holding a
      // pointer to a freed bitmap.
      strip->SetPaintToBMP(nullptr);
      return ToImage(*target);
    }
  };
};

TEST_F(TabStripTest, CurrentChangedComesOncePerChangeFromClicksKeysAndTheSetter) {
  QSignalSpy changed(strip, &TabStrip::currentChanged);
  ASSERT_TRUE(face.activate());
  // Integer division gives 185. Three tabs cover 555 of the 557 columns, so the click on column
  // 556 also checks that the columns left over belong to the last tab.
  const int tabW = kStripW / 3;
  struct Step {
    const char* name;
    // The steps run on one strip in this order, each from the state the one before left. Right is
    // silent because the click before it chose the last tab, and the setter's 0 counts as a change
    // because End had gone to 2.
    std::function<void()> act;
    std::vector<int> expected;  // what currentChanged carried
  } steps[] = {
      {"click on the second tab", [&] { face.click(strip, {tabW + 20, 10}); }, {1}},
      {"click on the selected tab", [&] { face.click(strip, {tabW + 40, 10}); }, {}},
      {"click on the last pixel of the strip", [&] { face.click(strip, {kStripW - 1, 10}); }, {2}},
      {"Tab takes the focus, changing nothing", [&] { face.key(Qt::Key_Tab); }, {}},
      {"Right at the last tab", [&] { face.key(Qt::Key_Right); }, {}},
      {"Home", [&] { face.key(Qt::Key_Home); }, {0}},
      {"Left at the first tab", [&] { face.key(Qt::Key_Left); }, {}},
      {"Right", [&] { face.key(Qt::Key_Right); }, {1}},
      {"End", [&] { face.key(Qt::Key_End); }, {2}},
      {"the setter", [&] { strip->setCurrentIndex(0); }, {0}},
      {"the setter, same index", [&] { strip->setCurrentIndex(0); }, {}},
      {"the setter, no such tab", [&] { strip->setCurrentIndex(3); }, {}},
      {"the setter, negative", [&] { strip->setCurrentIndex(-1); }, {}},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.name);
    changed.clear();
    s.act();
    EXPECT_EQ(Ints(changed), s.expected);
    // When no signal is expected there is no index to compare with; a step that wrongly moved the
    // selection in silence would then show up in a later step.
    if (!s.expected.empty()) {
      EXPECT_EQ(strip->currentIndex(), s.expected.back());
    }
  }
}

TEST_F(TabStripTest, ChangingTheTabsKeepsATabSelectedAndSaysSoOnce) {
  // Done before the spies are attached, so that this change is not recorded. Going down to two
  // tabs then has to pull the index from 2 back to 1.
  strip->setCurrentIndex(2);
  QSignalSpy changed(strip, &TabStrip::currentChanged);
  QSignalSpy tabs(strip, &TabStrip::tabsChanged);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<int> expected;
    int count;
  } steps[] = {
      {"the selected tab goes", [&] { strip->setTabs({"A", "B"}); }, {1}, 2},
      {"the same tabs again", [&] { strip->setTabs({"A", "B"}); }, {}, 2},
      {"a caption with a line break is one tab", [&] { strip->setTabs({"A", "B\nC"}); }, {}, 2},
      {"no tabs", [&] { strip->setTabs({}); }, {-1}, 0},
      {"the first tab", [&] { strip->addTab("X"); }, {0}, 1},
      {"a second tab", [&] { strip->addTab("Y"); }, {}, 2},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The spy on tabsChanged is left uncleared on purpose of the total checked at the end;
    // currentChanged is judged step by step.
    changed.clear();
    s.act();
    EXPECT_EQ(Ints(changed), s.expected);
    EXPECT_EQ(strip->count(), s.count);
    if (!s.expected.empty()) {
      EXPECT_EQ(strip->currentIndex(), s.expected.back());
    }
  }
  EXPECT_EQ(strip->tabs(), (QStringList{"X", "Y"}));
  // Six steps ran, and the one that set the same list again changed nothing, which leaves five.
  EXPECT_EQ(tabs.count(), 5) << "once per change of the tabs";
}

// The face shows the control's own picture: for each state, the face's
// pixels are those the control paints into a bitmap.
TEST_F(TabStripTest, PaintsThePixelsOfTheControlInTheSameState) {
  struct Row {
    const char* name;
    // At 557 pixels the tabs are 185 wide, so x = 400 falls into the third. At 150 they are 50
    // wide, and x = 20 lies over the first tab while the third is selected.
    int width;
    int selected;
    int hoverX;  // -1: pointer away
    // The row that sets this stands last: one strip serves the whole table, and the loop does not
    // take the focus back from it afterwards.
    bool keyboardFocus;
  } rows[] = {
      {"second tab selected", kStripW, 1, -1, false},
      {"pointer over the third tab", kStripW, 0, 400, false},
      {"captions shortened in a narrow strip", 150, 2, 20, false},
      {"focus mark from the keyboard", kStripW, 1, -1, true},
  };
  // One pointer and one active window: the control is brought into the state
  // and painted first, then the face.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The control is built anew for each row, while the face is reused and is therefore given its
    // width, selection and pointer position afresh.
    Reference ref(Skin(), r.width);
    ref.strip->SetTabIndex(r.selected);
    if (r.hoverX >= 0) ref.window.move(ref.strip, r.hoverX, 10);
    if (r.keyboardFocus) {
      ASSERT_TRUE(ref.window.activate());
      ref.window.key(Qt::Key_Tab);
      // Makes sure the mark is really in the reference picture; without it two pictures lacking
      // the mark would compare equal and the row would prove nothing.
      ASSERT_TRUE(ref.strip->FocusVisible());
    }
    const QImage painted = ref.paint();
    ref.window.leaveTo(690, 115);

    strip->resize(r.width, kSkinH);
    strip->setCurrentIndex(r.selected);
    if (r.hoverX >= 0) face.move(strip, {r.hoverX, 10});
    if (r.keyboardFocus) {
      ASSERT_TRUE(face.activate());
      face.key(Qt::Key_Tab);
    }
    const QImage faced = Grab(strip);
    EXPECT_TRUE(faced == painted) << "first difference " << FirstDifference(faced, painted);
    // Leaves the strip without hover, which the next row expects unless it sets a position of its
    // own.
    face.moveAway();
  }
}

TEST_F(TabStripTest, TheWindowShowsThroughWhereTheSkinIsTransparent) {
  QPalette blue = face.top.palette();
  blue.setColor(QPalette::Window, QColor(0, 0, 0xFF));
  face.top.setPalette(blue);
  // Makes the window fill itself with the palette's blue, which then lies beneath the strip's
  // transparent pixels.
  face.top.setAutoFillBackground(true);
  // Here QWidget::grab is the right call, unlike in Grab: its result includes the window's
  // background.
  const QImage window = face.top.grab().toImage();
  const double dpr = face.top.devicePixelRatioF();
  // Takes window coordinates and turns them into device pixels, because the grabbed image has the
  // screen's density.
  const auto at = [&](int x, int y) { return window.pixel(static_cast<int>(x * dpr), static_cast<int>(y * dpr)); };
  const int tabW = kStripW / 3;
  // The second tab starts at x = 185 and the spacing is 5, so the gap takes the columns 180 to
  // 184; 183 lies inside it.
  EXPECT_EQ(at(tabW - 2, 5), qRgb(0, 0, 0xFF)) << "the gap between two tabs";
  // A half transparent end over blue: half its colour, half the blue.
  const QColor end = PieceColor(3);
  // The second tab is unselected and begins with piece 3, colour (0xA0, 0x40, 0x10) at half alpha.
  // Red comes out near 160 / 2 = 80 and blue near 16 / 2 + 128 = 136; the tolerance of 2 absorbs
  // rounding in the blending.
  EXPECT_NEAR(qRed(at(tabW, 2)), end.red() / 2, 2);
  EXPECT_NEAR(qBlue(at(tabW, 2)), end.blue() / 2 + 0x80, 2);
}

// The refused rows come before the accepted ones, so each refusal is checked against the fixture's
// skin. A refusal has to leave image and piece width as they were and send no signal.
TEST_F(TabStripTest, SkinsOfOtherThanSixOrTwelvePiecesAreRefusedAndTheOldOneKept) {
  QSignalSpy skinChanged(strip, &TabStrip::skinChanged);
  struct Row {
    const char* name;
    QImage image;
    int pieceWidth;
    bool accepted;
  } rows[] = {
      {"nine pieces", Skin(9), kPiece, false},
      {"a width that is no multiple of the piece", Skin(12).copy(0, 0, 90, kSkinH), kPiece, false},
      {"a piece width of 0", Skin(12), 0, false},
      {"three pixels of one at a density of 2", Skin(12).copy(0, 0, 96, 3), kPiece, false},
      {"six pieces", Skin(6), kPiece, true},
      {"twelve pieces at a density of 2", Skin(12, 2), kPiece, true},
  };
  // Read at a density of 2, the 96 x 3 image is 48 x 1.5 pixels. The width would make six pieces
  // of 8, so it is the height that rules the image out.
  rows[3].image.setDevicePixelRatio(2);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int before = strip->skinPieceWidth();
    const QImage old = strip->skin();
    skinChanged.clear();
    EXPECT_EQ(strip->setSkin(r.image, r.pieceWidth), r.accepted);
    EXPECT_EQ(skinChanged.count(), r.accepted ? 1 : 0);
    if (!r.accepted) {
      EXPECT_EQ(strip->skinPieceWidth(), before);
      EXPECT_TRUE(strip->skin() == old);
    }
  }
  // The skin accepted last has 60 device rows at a density of 2, which makes 30 pixels.
  EXPECT_EQ(strip->sizeHint().height(), kSkinH) << "the skin's height in pixels, not in device pixels";
  // A null image is no refusal: it takes the skin away, returns true and sets the piece width back
  // to 0.
  EXPECT_TRUE(strip->setSkin(QImage(), 0));
  EXPECT_EQ(strip->skinPieceWidth(), 0);
}

// At its size hint every caption shows whole; a pixel less per tab and the
// widest is shortened.
TEST_F(TabStripTest, TheSizeHintHoldsEveryCaptionWhole) {
  strip->setTabs({"Seite 1", "Eine lange Seite", "Seite 3"});
  // The long caption is made current, so it is measured in the bold font of the selected tab.
  strip->setCurrentIndex(1);
  const QSize hint = strip->sizeHint();
  EXPECT_EQ(hint.height(), kSkinH);
  // The caption's room: from the indent to the right end of the tab's skin.
  const QRect caption(strip->textIndent(), 0, hint.width() / 3 - strip->textIndent() - kPiece - strip->tabSpacing(),
                      kSkinH);
  // The second tab's caption, in device pixels, at a strip width of w.
  const auto captionAt = [&](int w) {
    // Calling this resizes the strip and leaves it that way; hint was therefore stored before the
    // first call.
    strip->resize(w, kSkinH);
    const QRect r = caption.translated(w / 3, 0);
    const double dpr = strip->devicePixelRatioF();
    return Grab(strip).copy(QRectF(r.topLeft() * dpr, r.size() * dpr).toRect());
  };
  // With 300 pixels per tab the caption has ample room, which gives the picture of the whole
  // caption to compare with.
  const QImage roomy = captionAt(3 * 300);
  EXPECT_TRUE(captionAt(hint.width()) == roomy);
  EXPECT_FALSE(captionAt(hint.width() - 3) == roomy) << "one pixel less per tab shortens the caption";
}

TEST_F(TabStripTest, AssistiveTechnologiesSeeAPageTabListOfPageTabs) {
  strip->setCurrentIndex(1);
  // The search starts at the window's interface, so it also proves that the list can be reached
  // from there and not just by asking for the strip itself.
  QAccessibleInterface* list =
      FindAccessible(QAccessible::queryAccessibleInterface(&face.top), QAccessible::PageTabList);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* tab = list->child(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    // Names are counted from 1 in the captions and from 0 in the interface: child 0 is \"Seite
    // 1\".
    EXPECT_EQ(tab->text(QAccessible::Name), QString("Seite %1").arg(i + 1));
    EXPECT_EQ(tab->state().selected, i == 1);
    // Accessible rectangles are in screen coordinates, so the tab's own rectangle is mapped to
    // global before the comparison.
    EXPECT_EQ(tab->rect().topLeft(), strip->mapToGlobal(strip->tabRect(i).topLeft()));
  }
  // A screen reader's press selects, as a click does.
  QSignalSpy changed(strip, &TabStrip::currentChanged);
  // Tab 1 was current, so pressing tab 2 is a real change and one signal is due.
  list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Ints(changed), std::vector<int>{2});
}

// The density of the skin is kept: on a screen of 200 % each device pixel of
// a skin drawn at 2x is a pixel of the face.
TEST_F(TabStripTest, ASkinOfDensityTwoIsDrawnAtItsFullResolution) {
  ASSERT_TRUE(strip->setSkin(Skin(12, 2), kPiece));
  strip->setCurrentIndex(0);
  // The reference gets the same 2x skin, and ToLayer carries its density over to the control.
  Reference ref(Skin(12, 2), kStripW);
  const QImage faced = Grab(strip);
  EXPECT_TRUE(faced == ref.paint()) << "first difference " << FirstDifference(faced, ref.paint());
  const double dpr = strip->devicePixelRatioF();
  EXPECT_EQ(faced.height(), static_cast<int>(kSkinH * dpr));
  // The checks above hold at whatever density the screen has. Below 200 % there are fewer device
  // pixels than skin columns, so the ones that follow cannot be made.
  if (dpr < 2) GTEST_SKIP() << "the screen is of " << dpr * 100 << " %; the full resolution shows at 200 %";
  // The selected first tab starts with piece 0, whose even device columns are blue: columns 0 and
  // 2 are stripes and column 1 shows the piece's own colour. A skin scaled down and up again would
  // lose this alternation.
  const QRgb stripe = faced.pixel(0, 10), between = faced.pixel(1, 10);
  EXPECT_EQ(qBlue(stripe), 0xF0) << "the 2x skin's first device column";
  EXPECT_NE(stripe, between);
  EXPECT_EQ(faced.pixel(2, 10), stripe);
}

// --- RolloverStrip -------------------------------------------------------------------

QImage Flat(int w, int h, QColor c, double scale = 1) {
  // Width and height are given in pixels and multiplied here: 48 x 48 at a scale of 2 is stored as
  // 96 x 96 and still reports 48 x 48 once the ratio is set.
  QImage image(static_cast<int>(w * scale), static_cast<int>(h * scale), QImage::Format_ARGB32_Premultiplied);
  image.fill(c);
  image.setDevicePixelRatio(scale);
  return image;
}

// The third colour is half transparent, so the comparisons also cover a picture with alpha.
const QColor kNormal[] = {QColor(0xD0, 0x20, 0x20), QColor(0x20, 0xB0, 0x40), QColor(0x30, 0x50, 0xE0, 0x80)};
const QColor kHover(0xF0, 0xC0, 0x00);
const QColor kPressed(0x80, 0x00, 0x80);

// The main window's strip: 48 x 48 buttons, rest size 50 %.
struct RolloverStripTest : ::testing::Test {
  FaceWindow face;
  RolloverStrip* strip = new RolloverStrip(&face.top);

  void SetUp() override {
    strip->setGeometry(100, 10, 144, 48);
    strip->show();
    // The lists differ in length: there are three normal and three hover pictures, but two pressed
    // ones and two tool tips. The third button works without either, and the number of buttons
    // comes from the normal pictures.
    ASSERT_TRUE(strip->setPictures({Flat(48, 48, kNormal[0]), Flat(48, 48, kNormal[1]), Flat(48, 48, kNormal[2])},
                                   {Flat(48, 48, kHover), Flat(48, 48, kHover), Flat(48, 48, kHover)},
                                   {Flat(48, 48, kPressed), Flat(48, 48, kPressed)}));
    strip->setToolTips({"Zurück", "Schließen"});
    // A short interval and a coarse step let the zoom finish well within the two seconds that
    // WaitFor allows.
    strip->setZoomInterval(5);
    strip->setZoomStep(25);
  }
  QPoint centre(int i) { return strip->buttonRect(i).center(); }
};

TEST_F(RolloverStripTest, ClickedComesFromClicksSpaceAndEnterAndTriggersTheButtonsAction) {
  QAction close("Schließen");
  // The action is a local variable and is destroyed before the fixture's strip, which by then must
  // cope with the loss of it.
  strip->setAction(1, &close);
  QSignalSpy clicked(strip, &RolloverStrip::clicked);
  QSignalSpy triggered(&close, &QAction::triggered);
  ASSERT_TRUE(face.activate());
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<int> expected;
  } steps[] = {
      {"click on the second button", [&] { face.click(strip, centre(1)); }, {1}},
      {"click on the first button", [&] { face.click(strip, centre(0)); }, {0}},
      {"press on one button, release on another", [&] {
         // Press and release are sent separately, because mouseClick would put both on one point.
         // The release at (300, 100) lies outside the strip's 144 x 48 pixels, so no click may
         // result.
         QTest::mousePress(face.window(), Qt::LeftButton, {}, strip->mapTo(&face.top, centre(0)));
         QTest::mouseRelease(face.window(), Qt::LeftButton, {}, strip->mapTo(&face.top, QPoint(300, 100)));
       }, {}},
      {"Tab to the strip, Space on its first button", [&] { face.key(Qt::Key_Tab); face.key(Qt::Key_Space); }, {0}},
      {"Right, Space", [&] { face.key(Qt::Key_Right); face.key(Qt::Key_Space); }, {1}},
      {"End, Enter", [&] { face.key(Qt::Key_End); face.key(Qt::Key_Return); }, {2}},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.name);
    clicked.clear();
    s.act();
    EXPECT_EQ(Ints(clicked), s.expected);
  }
  // The action belongs to button 1, which is clicked once with the mouse and once through Right
  // and Space. End goes to button 2, which has no action and adds nothing.
  EXPECT_EQ(triggered.count(), 2) << "the action of the second button, from the click and from Space";
}

TEST_F(RolloverStripTest, HoveredChangedFollowsThePointerOncePerButton) {
  QSignalSpy hovered(strip, &RolloverStrip::hoveredChanged);
  face.move(strip, centre(0));
  // Three pixels from the centre is still within the same button, so this move must not add a
  // signal: four moves give three emissions, the last being -1 for leaving.
  face.move(strip, centre(0) + QPoint(3, 3));
  face.move(strip, centre(1));
  face.moveAway();
  EXPECT_EQ(Ints(hovered), (std::vector<int>{0, 1, -1}));
  EXPECT_EQ(strip->hoveredIndex(), -1);
}

TEST_F(RolloverStripTest, PaintsThePixelsOfTheControlInTheSameState) {
  struct Row {
    const char* name;
    Qt::Orientation orientation;
    int hover;  // -1: pointer away
    bool pressed;
  } rows[] = {
      {"every button at rest", Qt::Horizontal, -1, false},
      {"second button grown under the pointer", Qt::Horizontal, 1, false},
      {"first button pressed", Qt::Horizontal, 0, true},
      {"a column, third button grown", Qt::Vertical, 2, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The strip holds three buttons of 48 pixels, so its long side is 144 in either direction.
    const QSize size = r.orientation == Qt::Horizontal ? QSize(144, 48) : QSize(48, 144);
    strip->setOrientation(r.orientation);
    strip->resize(size);
    HostWindow window(700, 200);
    auto* ref = new TVyRollover(&window.root);
    // The lists start empty and are filled from the same flat pictures as the face, two for the
    // pressed state and three for the others, so that control and face also agree about the
    // missing picture.
    TImageList* normal = FlatImageList(&window.root, 48, 48, {});
    TImageList* high = FlatImageList(&window.root, 48, 48, {});
    TImageList* click = FlatImageList(&window.root, 48, 48, {});
    for (const QColor& c : kNormal) normal->Add(*ToLayer(Flat(48, 48, c)));
    for (int i = 0; i < 3; ++i) high->Add(*ToLayer(Flat(48, 48, kHover)));
    for (int i = 0; i < 2; ++i) click->Add(*ToLayer(Flat(48, 48, kPressed)));
    ref->SetBounds(0, 0, size.width(), size.height());
    ref->SetHorizontal(r.orientation == Qt::Horizontal);
    // Increment and interval repeat the zoom step and zoom interval of SetUp.
    ref->SetIncrement(25);
    ref->SetTimerintervall(5);
    ref->SetParent(window.host);
    ref->SetImageList(normal);
    ref->SetImageListHigh(high);
    ref->SetImageListClick(click);
    // One pointer: the control is brought into the state and painted first,
    // then the face.
    QPoint at;
    // The point is taken from the control's button and used again for the face. Both lie at the
    // same place inside their widgets, so hover and press happen at the same spot.
    if (r.hover >= 0) {
      const TRect b = ref->ButtonRect(r.hover);
      at = QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
      window.move(ref, at.x(), at.y());
      if (r.pressed) window.press(ref, at.x(), at.y());
    }
    // A picture taken in the middle of the zoom would depend on timing; once the timer has
    // stopped, the buttons have reached their final size.
    ASSERT_TRUE(WaitFor([&] { return !ref->TimerActive(); }));
    auto target = Target(ref->Width(), ref->Height());
    ref->SetPaintToBMP(target.get());
    // Detaches the control from the target, which goes out of scope at the end of this round while
    // the control may still repaint.
    ref->SetPaintToBMP(nullptr);
    const QImage painted = ToImage(*target);
    // Released away from the button, so that the press ends without a click before the pointer is
    // needed for the face.
    if (r.pressed) window.release(ref, 600, 190);
    window.leaveTo(690, 190);

    if (r.hover >= 0) {
      face.move(strip, at);
      if (r.pressed) QTest::mousePress(face.window(), Qt::LeftButton, {}, strip->mapTo(&face.top, at));
    } else {
      face.moveAway();
    }
    // The face's animation ends on its own timer.
    EXPECT_TRUE(WaitFor([&] { return Grab(strip) == painted; }))
        << "first difference " << FirstDifference(Grab(strip), painted);
    // The button must be up again before the next row, and releasing it outside the strip keeps
    // this from counting as a click.
    if (r.pressed) QTest::mouseRelease(face.window(), Qt::LeftButton, {}, QPoint(600, 190));
    face.moveAway();
  }
}

// The refused rows stand first, and the count of 3 shows that the fixture's pictures are still
// there. The size that matters is in pixels: 96 x 96 at a density of 2 passes as 48 x 48.
TEST_F(RolloverStripTest, PicturesOfAnotherSizeAreRefusedAndTheOldOnesKept) {
  QSignalSpy changed(strip, &RolloverStrip::picturesChanged);
  struct Row {
    const char* name;
    // The hover list may be shorter than the normal one, as the accepted row with two normal
    // pictures and one hover picture shows; the count follows the normal list.
    QList<QImage> normal, hover;
    bool accepted;
    int count;
  } rows[] = {
      {"a normal picture of another size", {Flat(48, 48, Qt::red), Flat(40, 48, Qt::red)}, {}, false, 3},
      {"a hover picture of another size", {Flat(48, 48, Qt::red)}, {Flat(48, 47, Qt::red)}, false, 3},
      {"a null picture", {Flat(48, 48, Qt::red), QImage()}, {}, false, 3},
      {"the same size at a density of 2", {Flat(48, 48, Qt::red), Flat(48, 48, Qt::red, 2)}, {Flat(48, 48, Qt::red, 2)}, true, 2},
      {"none", {}, {}, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    changed.clear();
    EXPECT_EQ(strip->setPictures(r.normal, r.hover), r.accepted);
    EXPECT_EQ(changed.count(), r.accepted ? 1 : 0);
    EXPECT_EQ(strip->count(), r.count);
  }
}

TEST_F(RolloverStripTest, AssistiveTechnologiesSeePushButtonsNamedByToolTipsOrActions) {
  // The third button has no tool tip, so its name comes from the action's text, with the
  // mnemonic's ampersand removed.
  QAction help("&Hilfe");
  strip->setAction(2, &help);
  QAccessibleInterface* group =
      FindAccessible(QAccessible::queryAccessibleInterface(&face.top), QAccessible::Grouping);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->childCount(), 3);
  const QString names[] = {"Zurück", "Schließen", "Hilfe"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(group->child(i)->role(), QAccessible::Button);
    EXPECT_EQ(group->child(i)->text(QAccessible::Name), names[i]);
  }
  // The interface is asked again without being rebuilt: the name has to follow the action's
  // present text, not a copy from when the action was set.
  help.setText("Hilfe zeigen");
  EXPECT_EQ(group->child(2)->text(QAccessible::Name), "Hilfe zeigen");
  QSignalSpy clicked(strip, &RolloverStrip::clicked);
  group->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Ints(clicked), std::vector<int>{1});
}

// A program may free a face from the slot of its own signal (deleteLater is
// the polite way, delete is allowed): the face's control is inside its
// handlers then, and nothing of either may be touched after.
TEST(WidgetsLifetimeTest, AFaceFreedByTheSlotOfItsOwnSignalGoesQuietly) {
  struct Row {
    const char* name;
    bool tabs;  // a tab strip, else a button strip
    // The window and the face are passed in, because both are made anew for each row after this
    // table is built.
    std::function<void(FaceWindow&, QWidget*)> act;
  } rows[] = {
      {"tab strip, currentChanged from a click", true,
       [](FaceWindow& f, QWidget* w) { f.click(w, static_cast<TabStrip*>(w)->tabRect(1).center()); }},
      {"tab strip, currentChanged from a key", true,
       [](FaceWindow& f, QWidget*) {
         f.key(Qt::Key_Tab);
         f.key(Qt::Key_End);
       }},
      {"button strip, clicked from a click", false,
       [](FaceWindow& f, QWidget* w) { f.click(w, static_cast<RolloverStrip*>(w)->buttonRect(0).center()); }},
      {"button strip, clicked from Space", false,
       [](FaceWindow& f, QWidget*) {
         f.key(Qt::Key_Tab);
         f.key(Qt::Key_Space);
       }},
      {"button strip, hoveredChanged", false,
       [](FaceWindow& f, QWidget* w) { f.move(w, static_cast<RolloverStrip*>(w)->buttonRect(1).center()); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FaceWindow face;
    ASSERT_TRUE(face.activate());
    // A QPointer turns null when its widget is destroyed, which lets the test ask about the face
    // without touching freed memory.
    QPointer<QWidget> strip;
    if (r.tabs) {
      auto* t = new TabStrip(&face.top);
      t->setTabs({"A", "B", "C"});
      ASSERT_TRUE(t->setSkin(Skin(), kPiece));
      // The strip is also the context object, so the connection ends together with it. The delete
      // runs inside the emission, with the strip's own event handling still on the call stack.
      QObject::connect(t, &TabStrip::currentChanged, t, [t] { delete t; });
      strip = t;
    } else {
      auto* b = new RolloverStrip(&face.top);
      ASSERT_TRUE(b->setPictures({Flat(48, 48, Qt::red), Flat(48, 48, Qt::green)}));
      // Both signals free the strip, and whichever comes first ends both connections, so a second
      // delete cannot follow.
      QObject::connect(b, &RolloverStrip::clicked, b, [b] { delete b; });
      QObject::connect(b, &RolloverStrip::hoveredChanged, b, [b] { delete b; });
      strip = b;
    }
    strip->setGeometry(0, 0, 300, 48);
    strip->show();
    // From here on the strip may be gone; apart from the null check nothing below uses it.
    r.act(face, strip);
    QTest::qWait(50);  // a timer or a deferred deletion of the control's may still run
    EXPECT_TRUE(strip.isNull()) << "the signal came, and its slot freed the face";
  }
}

// A plain layout places the faces from their hints: the tab strip as high as
// its skin, the button strip as high as its pictures, the page area taking
// the rest.
TEST(WidgetsLayoutTest, ALayoutGivesTheStripsTheHeightsTheirHintsAsk) {
  QWidget top;
  auto* layout = new QVBoxLayout(&top);
  // The three widgets are made without a parent; once added to the layout of top they become its
  // children and are deleted with it.
  auto* tabs = new TabStrip;
  auto* pages = new QStackedWidget;
  auto* buttons = new RolloverStrip;
  layout->addWidget(tabs);
  // The stretch factor of 1 gives the spare height to the page area; the strips have a factor of 0
  // and keep to their hints.
  layout->addWidget(pages, 1);
  layout->addWidget(buttons);
  tabs->setTabs({"Seite 1", "Seite 2"});
  // Six pieces at a density of 2 are 60 device rows high, and the layout must reserve 30 pixels
  // for them.
  ASSERT_TRUE(tabs->setSkin(Skin(6, 2), kPiece));
  ASSERT_TRUE(buttons->setPictures({Flat(48, 40, Qt::red), Flat(48, 40, Qt::green)}));
  // Two pictures of 48 x 40 in a row need 96 x 40; stacked in a column they need 48 x 80.
  EXPECT_EQ(buttons->sizeHint(), QSize(96, 40));
  buttons->setOrientation(Qt::Vertical);
  EXPECT_EQ(buttons->sizeHint(), QSize(48, 80));
  buttons->setOrientation(Qt::Horizontal);
  top.resize(600, 400);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  EXPECT_EQ(tabs->height(), kSkinH);
  // The strip takes the full width between the layout's margins, whatever margins the style sets.
  EXPECT_EQ(tabs->width(), 600 - layout->contentsMargins().left() - layout->contentsMargins().right());
  EXPECT_EQ(buttons->height(), 40);
  EXPECT_GT(pages->height(), 200);
  // The controls follow the faces' sizes.
  EXPECT_EQ(tabs->tabRect(1), QRect(tabs->width() / 2, 0, tabs->width() / 2, kSkinH));
}

}  // namespace

// --- The faces as Qt widgets: fonts and palettes, tabs by index, per-tab and
// per-button state, icons and actions. -----------------------------------------------

// The pixels that differ between two pictures of the same size.
int Differing(const QImage& a, const QImage& b) {
  // A size mismatch gives -1, which fails both kinds of check used below: it is not 0, and it is
  // not above a threshold.
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// Pixels whose colour is near `c` (captions are anti-aliased; their cores
// are the colour itself).
int Near(const QImage& image, QColor c) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = QColor::fromRgba(image.pixel(x, y));
      // The alpha test drops the faint edges and the empty background. Without it transparent
      // pixels, which read as black, would count as near to a dark colour.
      if (qAlpha(image.pixel(x, y)) > 200 && std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 &&
          std::abs(p.blue() - c.blue()) < 40)
        ++n;
    }
  return n;
}

// A strip without a skin, with two captions and nothing set on it, on a
// window of its own.
struct PlainTabs {
  FaceWindow face;
  // The widget between window and strip lets a test set a font or style sheet on a parent and see
  // whether the strip inherits it.
  QWidget* parent = new QWidget(&face.top);
  TabStrip* strip = new TabStrip(parent);
  PlainTabs() {
    parent->setGeometry(0, 0, 400, 60);
    strip->setGeometry(0, 0, 400, 40);
    strip->setTabs({"Seite 1", "Seite 2"});
    parent->show();
  }
  // The captions alone: what the strip draws on transparent pixels.
  QImage ink() { return Grab(strip); }
  // Counts the pixels that are not fully transparent. With no skin set, these are the captions'
  // strokes, and 0 would mean that no text was drawn.
  int inkPixels() {
    const QImage image = ink();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
  }
};

TEST(TabStripFontsTest, ACaptionIsDrawnInAFamilyThatIsNotInstalled) {
  QFont missing(QStringLiteral("No Such Family Anywhere"));
  missing.setPixelSize(14);
  // The test means something just as long as the family is truly absent, so this is checked first.
  ASSERT_FALSE(QFontDatabase::hasFamily(missing.family()));
  struct Row {
    const char* name;
    std::function<void(PlainTabs&)> set;
  } rows[] = {
      {"per-state fonts", [&](PlainTabs& t) {
         t.strip->setSelectedFont(missing);
         t.strip->setUnselectedFont(missing);
       }},
      {"the strip's font", [&](PlainTabs& t) { t.strip->setFont(missing); }},
      {"the parent's font", [&](PlainTabs& t) { t.parent->setFont(missing); }},
      {"a style sheet", [&](PlainTabs& t) { t.strip->setStyleSheet("font-family: 'No Such Family Anywhere';"); }},
      {"Arial, which the tests' fonts may not have", [&](PlainTabs& t) {
         t.strip->setSelectedFont(QFont(QStringLiteral("Arial"), 10));
         t.strip->setUnselectedFont(QFont(QStringLiteral("Arial"), 10));
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh strip for each row keeps the font set by one row from reaching the next.
    PlainTabs tabs;
    r.set(tabs);
    EXPECT_GT(tabs.inkPixels(), 60) << "captions are drawn";
  }
}

TEST(TabStripFontsTest, TheStripsFontAndPaletteDrawTheCaptionsUnlessPerStateValuesWin) {
  PlainTabs tabs;
  EXPECT_EQ(tabs.strip->selectedFont().family(), QStringLiteral("Tahoma")) << "the library's look by default";
  // Taken from an untouched strip, this is the picture that the per-state values must bring back
  // below.
  const QImage plain = tabs.ink();
  QFont big = tabs.strip->font();
  big.setPixelSize(20);

  struct Row {
    const char* name;
    std::function<void(PlainTabs&)> set;
    // Rows that change the font alone leave this invalid, and the colour check is skipped for
    // them.
    QColor ink;  // a colour the captions then show, or invalid
  } rows[] = {
      {"setFont", [&](PlainTabs& t) { t.strip->setFont(big); }, {}},
      {"the parent's font", [&](PlainTabs& t) { t.parent->setFont(big); }, {}},
      {"a style sheet's font and colour", [](PlainTabs& t) { t.strip->setStyleSheet("font-size: 20px; color: #e00000;"); },
       QColor(0xE0, 0, 0)},
      {"the palette", [](PlainTabs& t) {
         QPalette p = t.strip->palette();
         p.setColor(QPalette::WindowText, QColor(0, 0, 0xE0));
         t.strip->setPalette(p);
       }, QColor(0, 0, 0xE0)},
      {"a parent's style sheet", [](PlainTabs& t) { t.parent->setStyleSheet("* { color: #00c000; font-size: 18px; }"); },
       QColor(0, 0xC0, 0)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PlainTabs t;
    r.set(t);
    const QImage changed = t.ink();
    EXPECT_GT(Differing(plain, changed), 100) << "the captions look otherwise";
    if (r.ink.isValid()) {
      EXPECT_GT(Near(changed, r.ink), 20) << "in the colour set";
    }

    // Per-state values set by the program win over the strip's own.
    t.strip->setSelectedFont(tabs.strip->selectedFont());
    t.strip->setUnselectedFont(tabs.strip->unselectedFont());
    t.strip->setSelectedColor(tabs.strip->selectedColor());
    t.strip->setUnselectedColor(tabs.strip->unselectedColor());
    EXPECT_EQ(Differing(plain, t.ink()), 0) << FirstDifference(plain, t.ink());
    // Given up again, the strip's own come back.
    t.strip->resetSelectedFont();
    t.strip->resetUnselectedFont();
    t.strip->resetSelectedColor();
    t.strip->resetUnselectedColor();
    EXPECT_EQ(Differing(changed, t.ink()), 0) << FirstDifference(changed, t.ink());
  }
}

TEST(TabStripFontsTest, FontChangesAreAnnouncedOnceWhatTheCaptionsUseChanges) {
  PlainTabs t;
  QSignalSpy sel(t.strip, &TabStrip::selectedFontChanged);
  QFont big = t.strip->font();
  big.setPixelSize(20);
  t.strip->setFont(big);
  // The spy watches the font the captions really use: a change of the strip's own font counts,
  // since no per-state font is set yet.
  EXPECT_EQ(sel.count(), 1);
  EXPECT_EQ(t.strip->selectedFont().pixelSize(), 20);
  // The per-state font now equals the one already in use. It takes hold without altering what is
  // drawn, so no second signal is due.
  t.strip->setSelectedFont(big);
  EXPECT_EQ(sel.count(), 1) << "the same font, set per state";
}

// Three tabs A, B, C; B current; each tab's data and tool tip its own text.
struct TabsByIndexTest : ::testing::Test {
  FaceWindow face;
  TabStrip* strip = new TabStrip(&face.top);
  void SetUp() override {
    strip->setGeometry(0, 0, 300, kSkinH);
    ASSERT_TRUE(strip->setSkin(Skin(), kPiece));
    for (const char* text : {"A", "B", "C"}) {
      // The index returned by addTab is the one to attach data and tool tip to, and all of this
      // happens before the spies of the tests exist.
      const int i = strip->addTab(text);
      strip->setTabData(i, QString("data %1").arg(text));
      strip->setTabToolTip(i, QString("tip %1").arg(text));
    }
    strip->setCurrentIndex(1);
    strip->show();
  }
  // Every tab still carries its own data and tool tip.
  void expectStateFollowsTabs() {
    for (int i = 0; i < strip->count(); ++i) {
      const QString text = strip->tabText(i);
      // The fixture's captions are single letters, while those added by the tests are longer; the
      // length tells which tabs should have state.
      if (text.size() != 1) continue;  // a tab added without state
      EXPECT_EQ(strip->tabData(i).toString(), "data " + text);
      EXPECT_EQ(strip->tabToolTip(i), "tip " + text);
    }
  }
};

TEST_F(TabsByIndexTest, InsertRemoveAndMoveKeepEachTabsStateAndTellOfEachNewCurrentIndexOnce) {
  QSignalSpy changed(strip, &TabStrip::currentChanged);
  QSignalSpy moved(strip, &TabStrip::tabMoved);
  struct Step {
    const char* name;
    // The steps build on each other. A signal is due when the current index changes, as in the
    // first step where B moves from 1 to 2, and also when the index stays but another tab takes
    // it, as when B at 1 is removed and A follows.
    std::function<void()> act;
    QStringList tabs;
    int current;
    std::vector<int> expected;  // what currentChanged carried
  } steps[] = {
      {"insert before the current tab", [&] { strip->insertTab(0, "new"); }, {"new", "A", "B", "C"}, 2, {2}},
      {"insert after it", [&] { strip->insertTab(3, "after"); }, {"new", "A", "B", "after", "C"}, 2, {}},
      {"insert out of range appends", [&] { EXPECT_EQ(strip->insertTab(42, "end"), 5); },
       {"new", "A", "B", "after", "C", "end"}, 2, {}},
      {"move the current tab to the front", [&] { strip->moveTab(2, 0); }, {"B", "new", "A", "after", "C", "end"}, 0, {0}},
      {"move a tab across the current one", [&] { strip->moveTab(4, 0); }, {"C", "B", "new", "A", "after", "end"}, 1, {1}},
      {"move to no tab", [&] { strip->moveTab(0, 6); }, {"C", "B", "new", "A", "after", "end"}, 1, {}},
      {"remove a tab after the current one", [&] { strip->removeTab(2); }, {"C", "B", "A", "after", "end"}, 1, {}},
      {"remove the current tab: the next takes its place", [&] { strip->removeTab(1); }, {"C", "A", "after", "end"}, 1,
       {1}},
      {"remove a tab before the current one", [&] { strip->removeTab(0); }, {"A", "after", "end"}, 0, {0}},
      {"remove no tab", [&] { strip->removeTab(3); }, {"A", "after", "end"}, 0, {}},
      {"rename", [&] { strip->setTabText(1, "renamed\nonce"); }, {"A", "renamed once", "end"}, 0, {}},
      {"remove the current last tab", [&] {
         // Choosing the last tab sends a signal of its own; the spy is cleared after it, so that
         // just the effect of the removal is recorded.
         strip->setCurrentIndex(2);
         changed.clear();
         strip->removeTab(2);
       }, {"A", "renamed once"}, 1, {1}},
      {"remove every tab", [&] {
         // Tab 1 is current at first. Removing tab 0 shifts it to 0, and removing it too leaves no
         // tab, which gives the signals 0 and -1.
         strip->removeTab(0);
         strip->removeTab(0);
       }, {}, -1, {0, -1}},
      {"insert into the empty strip", [&] { strip->insertTab(5, "first"); }, {"first"}, 0, {0}},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.name);
    changed.clear();
    s.act();
    EXPECT_EQ(strip->tabs(), s.tabs);
    EXPECT_EQ(strip->currentIndex(), s.current);
    EXPECT_EQ(Ints(changed), s.expected);
    expectStateFollowsTabs();
  }
  // Three moves were asked for, but the one to position 6 of six tabs was out of range and must
  // not be told.
  ASSERT_EQ(moved.count(), 2);
  EXPECT_EQ(moved.at(1), (QList<QVariant>{4, 0}));
}

TEST_F(TabsByIndexTest, ADisabledTabIsDrawnSoPassedOverByKeysAndNotSelectedByAClick) {
  const QImage before = Grab(strip);
  strip->setTabEnabled(2, false);
  EXPECT_FALSE(strip->isTabEnabled(2));
  EXPECT_GT(Differing(before, Grab(strip)), 10) << "the disabled caption looks otherwise";
  strip->setTabEnabled(2, true);
  // Equality to the pixel shows that disabling leaves no trace once it is undone.
  EXPECT_EQ(Differing(before, Grab(strip)), 0) << "and enabled again as before";

  strip->insertTab(3, "D");
  strip->setTabEnabled(0, false);
  strip->setTabEnabled(2, false);  // A and C disabled: A B C D
  QSignalSpy changed(strip, &TabStrip::currentChanged);
  QSignalSpy clicked(strip, &TabStrip::tabBarClicked);
  QSignalSpy doubled(strip, &TabStrip::tabBarDoubleClicked);
  ASSERT_TRUE(face.activate());
  // Brings the keyboard focus to the strip; the arrow keys below depend on it. B at index 1 is
  // current at this point.
  face.key(Qt::Key_Tab);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<int> expected;  // currentChanged
    // A press is reported apart from the selection: a click on a disabled tab fills this list and
    // leaves expected empty, while keys and the setter leave this one empty.
    std::vector<int> presses;   // tabBarClicked
  } steps[] = {
      {"Right passes over C", [&] { face.key(Qt::Key_Right); }, {3}, {}},
      {"Left passes over C", [&] { face.key(Qt::Key_Left); }, {1}, {}},
      {"Left with only a disabled tab before", [&] { face.key(Qt::Key_Left); }, {}, {}},
      {"Home goes to the first enabled tab", [&] {
         // End goes to D at 3. Home then stops at B, since A is disabled, so the signals are 3 and
         // 1.
         face.key(Qt::Key_End);
         face.key(Qt::Key_Home);
       }, {3, 1}, {}},
      {"a click on a disabled tab is told, selects nothing", [&] { face.click(strip, strip->tabRect(2).center()); }, {},
       {2}},
      {"a click on an enabled tab", [&] { face.click(strip, strip->tabRect(3).center()); }, {3}, {3}},
      {"the setter selects a disabled tab", [&] { strip->setCurrentIndex(0); }, {0}, {}},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.name);
    changed.clear();
    clicked.clear();
    s.act();
    EXPECT_EQ(Ints(changed), s.expected);
    EXPECT_EQ(Ints(clicked), s.presses);
  }
  QTest::mouseDClick(face.window(), Qt::LeftButton, {}, strip->mapTo(&face.top, strip->tabRect(1).center()));
  EXPECT_EQ(Ints(doubled), std::vector<int>{1});

  // The current tab removed: the one in its place is disabled, the next
  // enabled one beyond it becomes current.
  strip->setCurrentIndex(1);
  changed.clear();
  // C moves into B's place at 1 but is disabled, so the selection goes on to D at 2.
  strip->removeTab(1);  // A C D, A and C disabled
  EXPECT_EQ(strip->currentIndex(), 2);
  EXPECT_EQ(Ints(changed), std::vector<int>{2});

  // Disabling the current tab hands the selection on: to the next enabled
  // tab, else back to the nearest enabled one; with none it stays.
  strip->setTabEnabled(0, true);
  changed.clear();
  // D is the last tab, so there is nothing enabled after it, and the search turns back past the
  // disabled C to A at 0.
  strip->setTabEnabled(2, false);
  EXPECT_EQ(Ints(changed), std::vector<int>{0});
  strip->setTabEnabled(0, false);
  EXPECT_EQ(strip->currentIndex(), 0) << "no enabled tab is left";
}

TEST_F(TabsByIndexTest, TheToolTipFollowsTheTabUnderThePointer) {
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    face.move(strip, strip->tabRect(i).center());
    // The tip belongs to the child widget beneath the pointer, not to the strip, and its text must
    // change as the pointer moves from tab to tab.
    QWidget* under = strip->childAt(strip->tabRect(i).center());
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->toolTip(), strip->tabToolTip(i));
  }
  // The toolkit asks for the tip a moment after the pointer rested; when the
  // window has closed in that moment, no tip shows.
  QWidget* under = strip->childAt(strip->tabRect(2).center());
  ASSERT_NE(under, nullptr);
  face.top.close();
  // The event is built and sent by hand, which puts the request after the close without waiting
  // for the toolkit's own delay.
  QHelpEvent request(QEvent::ToolTip, strip->tabRect(2).center(), QPoint(100, 100));
  QCoreApplication::sendEvent(under, &request);
  EXPECT_FALSE(QToolTip::isVisible());
  // The tool tip is shared by the whole program; hiding it keeps a tip from reaching later tests
  // if the check above fails.
  QToolTip::hideText();
}

TEST(TabStripSkinPropertyTest, TheSkinFromASourceAndAPieceWidthInEitherOrderIsTheSkinSet) {
  QTemporaryDir dir;
  const QString file = dir.filePath("tabs.png");
  ASSERT_TRUE(Skin().save(file));
  FaceWindow face;
  auto* reference = new TabStrip(&face.top);
  reference->setGeometry(0, 0, 300, kSkinH);
  reference->setTabs({"A", "B"});
  // The reference loads the saved file rather than using Skin() directly, so that both sides have
  // been through the same PNG conversion.
  ASSERT_TRUE(reference->setSkin(QImage(file), kPiece));
  reference->show();
  const QImage expected = Grab(reference);

  struct Row {
    const char* name;
    std::function<void(TabStrip*)> set;
  } rows[] = {
      {"source, then width", [&](TabStrip* s) {
         // After the first of the two calls the skin is still incomplete; whichever comes second
         // has to complete it.
         s->setSkinSource(file);
         s->setSkinPieceWidth(kPiece);
       }},
      {"width, then source", [&](TabStrip* s) {
         s->setSkinPieceWidth(kPiece);
         s->setSkinSource(file);
       }},
      {"properties by name, as a .ui file sets them", [&](TabStrip* s) {
         s->setProperty("skinSource", file);
         s->setProperty("skinPieceWidth", kPiece);
       }},
      {"a style sheet", [&](TabStrip* s) {
         // In a style sheet selector Qt writes the namespace separator :: as two hyphens, and
         // qproperty- sets a property of the widget.
         s->setStyleSheet(QString("vy--TabStrip { qproperty-skinPieceWidth: %1; qproperty-skinSource: \"%2\"; }")
                              .arg(kPiece)
                              .arg(file));
         // Style sheet properties are applied when the widget is polished; forcing it here means
         // that they are in place before the strip is shown.
         s->ensurePolished();
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* strip = new TabStrip(&face.top);
    strip->setGeometry(0, 0, 300, kSkinH);
    strip->setTabs({"A", "B"});
    QSignalSpy changed(strip, &TabStrip::skinChanged);
    r.set(strip);
    strip->show();
    EXPECT_EQ(strip->skinPieceWidth(), kPiece);
    EXPECT_FALSE(strip->skin().isNull());
    EXPECT_EQ(Differing(expected, Grab(strip)), 0) << FirstDifference(expected, Grab(strip));
    // A skin put together in two calls may be announced more than once, so just a lower bound is
    // checked.
    EXPECT_GE(changed.count(), 1);
    // Removes the strip before the next row puts another at the same place. The reference stays,
    // and Grab renders one widget by itself, so their overlap does not matter.
    delete strip;
  }
}

// --- RolloverStrip as buttons ----------------------------------------------------------

const QColor kIconRest(0x20, 0x80, 0x20), kIconHover(0xF0, 0xA0, 0x00), kIconPressed(0x60, 0x00, 0xA0),
    kIconDisabled(0x90, 0x90, 0x90), kIconDouble(0x00, 0x40, 0xF0);

// An icon of flat colours, one per mode; at density 2 another colour, so
// that a picture drawn from the 2x pixmap shows.
QIcon FlatIcon() {
  QIcon icon;
  auto add = [&](QColor c, QIcon::Mode mode, QIcon::State state) {
    QPixmap one = QPixmap::fromImage(Flat(40, 40, c));
    icon.addPixmap(one, mode, state);
    // The 2x pixmap is 80 x 80 device pixels and has a colour of its own in Normal mode only; the
    // other modes look alike at both densities.
    QPixmap two = QPixmap::fromImage(Flat(40, 40, mode == QIcon::Normal ? kIconDouble : c, 2));
    icon.addPixmap(two, mode, state);
  };
  add(kIconRest, QIcon::Normal, QIcon::Off);
  add(kIconHover, QIcon::Active, QIcon::Off);
  // A pressed or checked button is expected to use Selected together with On, so this picture is
  // stored under that pair.
  add(kIconPressed, QIcon::Selected, QIcon::On);
  add(kIconDisabled, QIcon::Disabled, QIcon::Off);
  return icon;
}

// Three buttons from icons, at full size at rest, so that a button's centre
// shows its picture.
struct IconButtonsTest : ::testing::Test {
  FaceWindow face;
  RolloverStrip* strip = new RolloverStrip(&face.top);
  void SetUp() override {
    strip->setIcons({FlatIcon(), FlatIcon(), FlatIcon()});
    // At 100 % a button does not grow under the pointer, and its centre shows the plain picture
    // colour.
    strip->setRestSizePercent(100);
    strip->setGeometry(100, 10, 120, 40);
    strip->show();
  }
  QPoint centre(int i) { return strip->buttonRect(i).center(); }
  QColor shown(int i) {
    const QImage image = Grab(strip);
    // The button's centre is in pixels and the grabbed image in device pixels, so the position is
    // scaled before the lookup.
    const qreal dpr = strip->devicePixelRatioF();
    return QColor::fromRgba(image.pixel(static_cast<int>(centre(i).x() * dpr), static_cast<int>(centre(i).y() * dpr)));
  }
};

TEST_F(IconButtonsTest, AnIconsModesAreTheButtonsPicturesAtTheScreensDensity) {
  EXPECT_EQ(strip->iconSize(), QSize(40, 40)) << "the icon's own size";
  // The expected colour depends on the screen: from a density of 2 the denser pixmap has to be
  // used.
  const QColor rest = strip->devicePixelRatioF() >= 2 ? kIconDouble : kIconRest;
  EXPECT_EQ(shown(0), rest) << "at 200 % the icon's 2x pixmap";
  face.move(strip, centre(1));
  EXPECT_TRUE(WaitFor([&] { return shown(1) == kIconHover; })) << "Active under the pointer";
  QTest::mousePress(face.window(), Qt::LeftButton, {}, strip->mapTo(&face.top, centre(1)));
  EXPECT_EQ(shown(1), kIconPressed) << "Selected, On while pressed";
  QTest::mouseRelease(face.window(), Qt::LeftButton, {}, strip->mapTo(&face.top, centre(1)));
  strip->setButtonEnabled(2, false);
  EXPECT_EQ(shown(2), kIconDisabled) << "Disabled";
}

TEST_F(IconButtonsTest, PerButtonStateWithKeysAndClicks) {
  strip->setButtonEnabled(1, false);
  strip->setButtonCheckable(2, true);
  QSignalSpy clicked(strip, &RolloverStrip::clicked);
  QSignalSpy toggled(strip, &RolloverStrip::toggled);
  ASSERT_TRUE(face.activate());
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<int> clicks;
    // Checked after each step, including those that touch another button, so a toggle of the wrong
    // button is noticed.
    bool checked;  // button 2
  } steps[] = {
      {"a click on the disabled button", [&] { face.click(strip, centre(1)); }, {}, false},
      {"a click on the checkable one checks it", [&] { face.click(strip, centre(2)); }, {2}, true},
      {"Tab, Space on the first", [&] {
         // Takes the pointer off the strip first, so that what follows comes from the keyboard
         // alone.
         face.moveAway();
         face.key(Qt::Key_Tab);
         face.key(Qt::Key_Space);
       }, {0}, true},
      {"Right passes over the disabled button; Space unchecks", [&] {
         face.key(Qt::Key_Right);
         face.key(Qt::Key_Space);
       }, {2}, false},
      {"Left passes over it back to the first", [&] {
         face.key(Qt::Key_Left);
         face.key(Qt::Key_Return);
       }, {0}, false},
      {"the program checks it", [&] { strip->setButtonChecked(2, true); }, {}, true},
      {"enabled again, it clicks", [&] {
         // The same click that gave nothing in the first step now reports button 1, so enabling
         // takes effect without setting the button up again.
         strip->setButtonEnabled(1, true);
         face.click(strip, centre(1));
       }, {1}, true},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.name);
    clicked.clear();
    s.act();
    EXPECT_EQ(Ints(clicked), s.clicks);
    EXPECT_EQ(strip->isButtonChecked(2), s.checked);
  }
  // The spy was not cleared in the loop. Button 2 changed three times: checked by the click,
  // unchecked by Space and checked by the program, which sends toggled but no clicked.
  EXPECT_EQ(toggled.count(), 3);
  // The pointer must be gone, or the hover state could decide which picture is shown instead of
  // the checked state.
  face.moveAway();
  EXPECT_TRUE(WaitFor([&] { return shown(2) == kIconPressed; })) << "a checked button shows its pressed picture";
  strip->setButtonCheckable(0, false);
  strip->setButtonChecked(0, true);
  EXPECT_FALSE(strip->isButtonChecked(0)) << "a button that is not checkable is never checked";
}

TEST_F(IconButtonsTest, AnActionDrivesItsButton) {
  QAction action("Wiedergabe");
  // Text and tool tip differ, so the check at the end can tell which of them reached the button.
  action.setToolTip("Abspielen");
  QIcon other;
  other.addPixmap(QPixmap::fromImage(Flat(40, 40, QColor(0xC0, 0x20, 0x60))));
  strip->setAction(0, &action);
  QSignalSpy clicked(strip, &RolloverStrip::clicked);
  QSignalSpy triggered(&action, &QAction::triggered);

  // The action is changed directly, not through the strip, so the button has to pick the change up
  // from the action itself.
  action.setEnabled(false);
  EXPECT_FALSE(strip->isButtonEnabled(0));
  EXPECT_EQ(shown(0), kIconDisabled) << "a disabled action's button looks disabled";
  face.click(strip, centre(0));
  EXPECT_EQ(clicked.count(), 0) << "and gives no clicked";
  EXPECT_EQ(triggered.count(), 0);

  action.setEnabled(true);
  face.click(strip, centre(0));
  EXPECT_EQ(Ints(clicked), std::vector<int>{0});
  EXPECT_EQ(triggered.count(), 1);

  action.setCheckable(true);
  // The action was unchecked, so one toggle must leave it checked; a button that toggled both
  // itself and its action would end up unchecked again.
  face.click(strip, centre(0));
  EXPECT_TRUE(action.isChecked()) << "a click toggles a checkable action";
  EXPECT_TRUE(strip->isButtonChecked(0));
  // The unchecked state also matters for the icon check below, because a checked button shows its
  // pressed picture.
  action.setChecked(false);
  EXPECT_FALSE(strip->isButtonChecked(0)) << "the button follows the action";

  action.setIcon(other);
  face.moveAway();
  EXPECT_TRUE(WaitFor([&] { return shown(0) == QColor(0xC0, 0x20, 0x60); })) << "the action's icon";

  face.move(strip, centre(0));
  QWidget* under = strip->childAt(centre(0));
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->toolTip(), "Abspielen");

  // Buttons 0 to 2 exist already, so the new one gets index 3. The action is a child of the strip
  // and is deleted with it.
  const int added = strip->addAction(new QAction(other, "Neu", strip));
  EXPECT_EQ(added, 3);
  EXPECT_EQ(strip->count(), 4);
}

// The signals the faces gained free them as safely as the older ones: a slot
// that deletes the face while the signal is still on its way.
TEST(WidgetsLifetimeTest, AFaceFreedByTabBarClickedOrToggledGoesQuietly) {
  struct Row {
    const char* name;
    bool tabs;
    // Each row connects a single signal, so the strip can be freed by that signal and no other.
    // Clicking the tab that is already current rules out currentChanged as the cause.
    std::function<void(QWidget*)> freeOn;  // connects the signal to a slot that deletes the face
    std::function<void(FaceWindow&, QWidget*)> act;
  } rows[] = {
      {"tab strip, tabBarClicked on the current tab", true,
       [](QWidget* w) { QObject::connect(static_cast<TabStrip*>(w), &TabStrip::tabBarClicked, w, [w] { delete w; }); },
       [](FaceWindow& f, QWidget* w) { f.click(w, static_cast<TabStrip*>(w)->tabRect(0).center()); }},
      {"tab strip, tabBarDoubleClicked", true,
       [](QWidget* w) {
         QObject::connect(static_cast<TabStrip*>(w), &TabStrip::tabBarDoubleClicked, w, [w] { delete w; });
       },
       [](FaceWindow& f, QWidget* w) {
         // The position is worked out before the double click, since the strip may be gone while
         // its events are still being sent.
         const QPoint at = w->mapTo(&f.top, static_cast<TabStrip*>(w)->tabRect(1).center());
         QTest::mouseDClick(f.window(), Qt::LeftButton, {}, at);
       }},
      {"button strip, toggled from a click", false,
       [](QWidget* w) {
         QObject::connect(static_cast<RolloverStrip*>(w), &RolloverStrip::toggled, w, [w] { delete w; });
       },
       [](FaceWindow& f, QWidget* w) { f.click(w, static_cast<RolloverStrip*>(w)->buttonRect(0).center()); }},
      {"button strip, toggled from its checkable action", false,
       [](QWidget* w) {
         QObject::connect(static_cast<RolloverStrip*>(w), &RolloverStrip::toggled, w, [w] { delete w; });
       },
       [](FaceWindow&, QWidget* w) { static_cast<RolloverStrip*>(w)->action(1)->toggle(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FaceWindow face;
    QAction action;
    // Must be checkable, because toggle() does nothing on a plain action and the signal would not
    // come.
    action.setCheckable(true);
    QPointer<QWidget> strip;
    if (r.tabs) {
      auto* t = new TabStrip(&face.top);
      t->setTabs({"A", "B", "C"});
      strip = t;
    } else {
      auto* b = new RolloverStrip(&face.top);
      b->setIcons({FlatIcon(), FlatIcon()});
      // Button 0 is checkable by itself and serves the row with the click; button 1 gets its
      // checkable state from the action.
      b->setButtonCheckable(0, true);
      b->setAction(1, &action);
      strip = b;
    }
    strip->setGeometry(0, 0, 300, 48);
    strip->show();
    // Connected after the strip has been set up and shown, so a signal during the setup cannot
    // free it too early.
    r.freeOn(strip);
    r.act(face, strip);
    QTest::qWait(50);  // a timer or a deferred deletion of the control's may still run
    EXPECT_TRUE(strip.isNull()) << "the signal came, and its slot freed the face";
  }
}
