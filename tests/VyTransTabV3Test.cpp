// The tab strip: skin geometry, captions, hover and selection, by pixels and
// by real pointer events.
#include <gtest/gtest.h>

#include <QImage>

#include "TestSupport.h"
#include "controls/VYGDI.h"
#include "controls/VyTransTabV3.h"

using namespace vy;
using namespace vy::test;

namespace {

// Skin image k is flat colour SkinColor(k).
constexpr std::uint32_t SkinColor(int k) { return 0xA00000u + (static_cast<std::uint32_t>(k) << 8) + 0x10u; }

TImageList* Skin(TComponent* owner, int count) {
  auto* list = new TImageList(owner);
  list->SetSize(8, 30);
  for (int k = 0; k < count; ++k) list->Add(*MakeBitmap(8, 30, Opaque(SkinColor(k))));
  return list;
}

struct TabStripTest : ::testing::Test {
  HostWindow window;
  TVyTransTabV3* strip = nullptr;
  std::unique_ptr<TBitmap> target = MakeBitmap(600, 40);
  int pageChanges = 0;
  int repaints = 0;

  void SetUp() override {
    strip = new TVyTransTabV3(&window.root);
    strip->SetBounds(0, 0, 557, 29);
    strip->SetParent(window.host);
    TStringList tabs{u"Seite 1", u"Seite 2", u"Seite 3"};
    strip->SetTabs(tabs);
    strip->SetTabIndex(0);
    strip->SetVerticalSpacing(5);
    strip->FontSel().SetHeight(-12);
    strip->FontSel().SetStyle({fsBold});
    strip->FontSel().SetColor(clWhite);
    strip->FontUnsel().SetHeight(-12);
    strip->FontUnsel().SetColor(0x00400040);
    strip->SetOnPageChange([this](TObject*) { ++pageChanges; });
    strip->SetOnNeedsRepaint([this](TObject*) { ++repaints; });
  }

  void paint() { strip->SetPaintToBMP(target.get()); }
  std::uint32_t px(int x, int y) const { return target->Pixel(x, y); }
};

}  // namespace

TEST_F(TabStripTest, SkinPiecesLieWhereTheTabWidthPutsThem) {
  strip->SetImageList(Skin(&window.root, 12));
  paint();
  struct Run {
    int from, to;  // inclusive
    int image;     // -1: nothing drawn
  } runs[] = {
      {0, 7, 0},       {8, 171, 1},     {172, 179, 2},  {180, 184, -1},  // tab 0, selected
      {185, 192, 3},   {193, 356, 4},   {357, 364, 5},  {365, 369, -1},  // tab 1
      {370, 377, 3},   {378, 548, 4},   {549, 556, 5},  {557, 559, -1},  // tab 2 ends at the strip's edge
  };
  for (int y : {0, 2, 29}) {
    for (const Run& r : runs) {
      for (int x : {r.from, r.to}) {
        SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y);
        EXPECT_EQ(px(x, y), r.image < 0 ? 0u : Opaque(SkinColor(r.image)));
      }
    }
  }
  EXPECT_EQ(px(0, 30), 0u) << "the skin is 30 rows high, one more than the strip";
}

TEST_F(TabStripTest, CaptionsStandAtTheirIndentInTahomaAt12Pixels) {
  paint();  // no skin: captions alone
  auto expected = MakeBitmap(600, 40);
  TCanvas& c = *expected->Canvas();
  DrawTextGP(c, u"Seite 1", 12, 10, 10, clWhite, StringAlignmentNear, StringAlignmentNear, u"Tahoma", FontStyleBold);
  DrawTextGP(c, u"Seite 2", 12, 195, 10, 0x00400040, StringAlignmentNear, StringAlignmentNear, u"Tahoma", 0);
  DrawTextGP(c, u"Seite 3", 12, 380, 10, 0x00400040, StringAlignmentNear, StringAlignmentNear, u"Tahoma", 0);
  int differing = 0, inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 600; ++x) {
      differing += px(x, y) != expected->Pixel(x, y);
      inked += expected->Pixel(x, y) != 0;
    }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(differing, 0);
}

TEST_F(TabStripTest, LongCaptionsAreCutToTheLongestPrefixThatFitsWithDots) {
  strip->SetImageList(Skin(&window.root, 12));
  const UnicodeString longCaption = u"Eine sehr lange Beschriftung, die nicht passt";
  TStringList tabs{longCaption, u"Seite 2", u"Seite 3"};
  strip->SetTabs(tabs);
  paint();

  // Budget: tab width 185 less the indent 10 less the skin's end width 8.
  TBitmap scratch(1, 1);
  TCanvas& m = *scratch.Canvas();
  m.Font().Assign(strip->FontSel());
  ASSERT_GT(m.TextWidth(longCaption), 167);
  UnicodeString fitted;
  for (size_t k = longCaption.size(); k-- > 0;) {
    fitted = longCaption.substr(0, k) + u"..";
    if (m.TextWidth(fitted) <= 167) break;
  }
  auto expected = MakeBitmap(600, 40);
  expected->Canvas()->StretchDraw(Rect(0, 0, 600, 40), *target);  // same skin underneath
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 185; ++x) expected->SetPixel(x, y, 0);
  strip->SetPaintToBMP(nullptr);
  auto skinOnly = MakeBitmap(600, 40);
  TStringList empty{u"", u"Seite 2", u"Seite 3"};
  strip->SetTabs(empty);
  strip->SetPaintToBMP(skinOnly.get());
  DrawTextGP(*skinOnly->Canvas(), fitted, 12, 10, 10, clWhite, StringAlignmentNear, StringAlignmentNear, u"Tahoma",
             FontStyleBold);
  int differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 185; ++x) differing += px(x, y) != skinOnly->Pixel(x, y);
  EXPECT_EQ(differing, 0) << "expected the caption drawn as its longest fitting prefix with \"..\"";
}

TEST_F(TabStripTest, NarrowBudgetsStopAtTheBareDots) {
  strip->SetTextIndent(500);  // budget far below zero
  paint();                    // must end
  strip->SetBounds(0, 0, 2, 29);  // narrower than its three tabs: tab width 0
  strip->SetImageList(Skin(&window.root, 12));
  paint();
  window.move(strip, 1, 5);
  window.click(strip, 1, 5);
  EXPECT_EQ(strip->MouseOverIndex(), -1);
  EXPECT_EQ(strip->TabIndex(), 0);
  EXPECT_EQ(pageChanges, 0);
}

TEST_F(TabStripTest, HoverAndClickIndexFollowTheWholeTabWidth) {
  strip->SetTabIndex(2);
  pageChanges = 0;
  struct Row {
    int x, index;
  } rows[] = {{0, 0}, {184, 0}, {185, 1}, {369, 1}, {370, 2}, {554, 2}, {555, 3}, {556, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    window.move(strip, r.x, 10);
    EXPECT_EQ(strip->MouseOverIndex(), r.index);
  }
  // Past the last whole tab a click clamps to the last tab, and since 3 is
  // not the current index the change is reported although nothing changes.
  window.click(strip, 556, 10);
  EXPECT_EQ(strip->TabIndex(), 2);
  EXPECT_EQ(pageChanges, 1);
  window.click(strip, 190, 10, Qt::RightButton);
  EXPECT_EQ(strip->TabIndex(), 1) << "every mouse button selects";
  EXPECT_EQ(pageChanges, 2);
}

TEST_F(TabStripTest, HoveredTabTakesTheHoverImagesOnlyWhenTheSkinHasThem) {
  struct Row {
    const char* name;
    int images;
    int x;
    std::uint32_t expectedAt190;
  } rows[] = {
      {"twelve images: unselected hover piece", 12, 200, Opaque(SkinColor(9 + 1))},
      {"eight images: plain unselected piece", 8, 200, Opaque(SkinColor(3 + 1))},
      {"past the last tab nothing is hovered", 12, 555, Opaque(SkinColor(3 + 1))},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    strip->SetImageList(Skin(&window.root, r.images));
    paint();
    window.move(strip, r.x, 10);
    EXPECT_EQ(px(200, 2), r.expectedAt190);
    window.leaveTo(300, 100);
  }
}

TEST_F(TabStripTest, PointerMovesRedrawOnlyWhenTheTabChanges) {
  paint();
  repaints = 0;
  window.move(strip, 10, 10);
  window.move(strip, 20, 10);
  window.move(strip, 200, 10);
  EXPECT_EQ(repaints, 2);
  window.leaveTo(300, 100);
  EXPECT_EQ(strip->MouseOverIndex(), -1);
  EXPECT_EQ(repaints, 3);
}

TEST_F(TabStripTest, DisabledStripIgnoresPointerButStillForgetsTheHoverOnLeave) {
  window.move(strip, 200, 10);
  strip->SetEnabled(false);
  window.move(strip, 400, 10);
  EXPECT_EQ(strip->MouseOverIndex(), 1);
  window.click(strip, 400, 10);
  EXPECT_EQ(strip->TabIndex(), 0);
  EXPECT_EQ(pageChanges, 0);
  window.leaveTo(300, 100);
  EXPECT_EQ(strip->MouseOverIndex(), -1);
}

TEST(TabStripIndex, WritesClampAndReportByTheRequestedValue) {
  struct Row {
    const char* name;
    int tabs, start, value, stored;
    bool reported;
  } rows[] = {
      {"a new tab", 3, 0, 1, 1, true},
      {"the same tab", 3, 0, 0, 0, false},
      {"below zero clamps back to the current tab", 3, 0, -1, 0, true},
      {"past the end clamps back to the last tab", 3, 2, 3, 2, true},
      {"far past the end", 3, 0, 7, 2, true},
      {"no tabs, zero", 0, 0, 0, -1, false},
      {"no tabs, positive", 0, 0, 5, -1, true},
      {"no tabs, negative", 0, 0, -3, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TVyTransTabV3 strip(nullptr);
    for (int i = 0; i < r.tabs; ++i) strip.Tabs().Add(u"T");
    if (r.start != strip.TabIndex()) strip.SetTabIndex(r.start);
    int reports = 0;
    int seen = -99;
    strip.SetOnPageChange([&](TObject*) {
      ++reports;
      seen = strip.TabIndex();
    });
    strip.SetTabIndex(r.value);
    EXPECT_EQ(strip.TabIndex(), r.stored);
    EXPECT_EQ(reports, r.reported ? 1 : 0);
    if (r.reported) {
      EXPECT_EQ(seen, r.stored) << "the handler reads the new index";
    }
  }
}

TEST_F(TabStripTest, AddTabSelectsOrRedraws) {
  TVyTransTabV3* fresh = new TVyTransTabV3(&window.root);
  int changes = 0, notes = 0;
  fresh->SetOnPageChange([&](TObject*) { ++changes; });
  fresh->SetOnNeedsRepaint([&](TObject*) { ++notes; });
  fresh->SetPaintToBMP(target.get());
  notes = 0;
  fresh->AddTab(u"Eins", true);
  EXPECT_EQ(fresh->TabIndex(), 0);
  EXPECT_EQ(changes, 0) << "index 0 was already set";
  fresh->AddTab(u"Zwei", false);
  EXPECT_EQ(notes, 1);
  fresh->AddTab(u"Drei", true);
  EXPECT_EQ(fresh->TabIndex(), 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(TabStripTest, ShorterTabListLeavesEveryTabUnselectedUntilTheIndexIsWritten) {
  strip->SetImageList(Skin(&window.root, 12));
  strip->SetTabIndex(2);
  TStringList one{u"Nur einer"};
  strip->SetTabs(one);
  EXPECT_EQ(strip->TabIndex(), 2);
  paint();
  EXPECT_EQ(px(0, 2), Opaque(SkinColor(3)));
  strip->SetTabIndex(2);
  paint();
  EXPECT_EQ(px(0, 2), Opaque(SkinColor(0)));
}

TEST_F(TabStripTest, WithoutTabsNothingIsDrawnAndLeavingStillRedraws) {
  TStringList none;
  strip->SetTabs(none);
  strip->SetImageList(Skin(&window.root, 12));
  paint();
  for (int x = 0; x < 600; x += 7) ASSERT_EQ(px(x, 5), 0u);
  window.move(strip, 100, 10);
  EXPECT_EQ(strip->MouseOverIndex(), -1);
  repaints = 0;
  window.leaveTo(300, 100);
  EXPECT_EQ(repaints, 1);
}

TEST_F(TabStripTest, OwnCanvasClipsTheSkinToTheStrip) {
  strip->SetImageList(Skin(&window.root, 12));
  const QImage shot = NativeWidget(strip)->grab().toImage();
  ASSERT_EQ(shot.height(), 29);
  EXPECT_EQ(shot.pixel(2, 28), Opaque(SkinColor(0)));
  EXPECT_EQ(shot.pixel(100, 2), Opaque(SkinColor(1)));
}

TEST_F(TabStripTest, ReplacedFontsAreTakenOverAndTheOldOnesFreed) {
  auto font = std::make_unique<TFont>();
  font->SetColor(0x000000FF);
  TFont* raw = font.get();
  strip->SetFontSel(std::move(font));
  EXPECT_EQ(&strip->FontSel(), raw);
  strip->SetFontUnsel(nullptr);  // ignored
  paint();
  EXPECT_EQ(strip->FontUnsel().Color(), 0x00400040u);
}
