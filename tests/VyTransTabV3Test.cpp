// The tab strip: skin geometry, captions, hover and selection, by pixels and
// by real pointer and key events; what assistive technologies see of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "controls/VYGDI.h"
#include "controls/VyTransTabV3.h"

using namespace vy;
using namespace vy::test;

namespace {

// Skin image k is flat colour SkinColor(k).
constexpr std::uint32_t SkinColor(int k) { return 0xA00000u + (static_cast<std::uint32_t>(k) << 8) + 0x10u; }

// Builds a skin of flat 8 by 30 pictures whose green byte is the image number, so one pixel read
// back tells which piece was drawn there: image 4 gives 0xA00410. The list is handed to its owner
// on creation and is not deleted by the tests.
TImageList* Skin(TComponent* owner, int count) {
  auto* list = new TImageList(owner);
  list->SetSize(8, 30);
  for (int k = 0; k < count; ++k) list->Add(*MakeBitmap(8, 30, Opaque(SkinColor(k))));
  return list;
}

// Shared starting point: three tabs on a strip 557 pixels wide, the first one selected. 557 / 3
// gives a tab width of 185 with 2 pixels left over, and most coordinates in the tests follow from
// that: tabs start at 0, 185 and 370.
struct TabStripTest : ::testing::Test {
  HostWindow window;
  TVyTransTabV3* strip = nullptr;
  // Larger than the strip in both directions, so drawing past its right or lower edge lands on
  // readable pixels.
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
    // The handlers go in last, so the settings above leave both counters at zero when a test
    // starts.
    strip->SetOnPageChange([this](TObject*) { ++pageChanges; });
    strip->SetOnNeedsRepaint([this](TObject*) { ++repaints; });
  }

  // Hands the strip the bitmap and has it draw there at once. The strip goes on drawing into it on
  // later changes, which is why some tests read pixels after a pointer move without another call.
  void paint() { strip->SetPaintToBMP(target.get()); }
  std::uint32_t px(int x, int y) const { return target->Pixel(x, y); }
};

}  // namespace

// Each tab is a left end, a stretched middle and a right end, from images 0 to 2 when selected and
// 3 to 5 when not. The middle takes what remains: 185 less the spacing 5 less two ends of 8 leaves
// 164, columns 8 to 171. The last tab has no gap after it and takes in the 2 left-over pixels, so
// its middle is 171 wide.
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
      // Both end columns of a run are read, so a piece that is one pixel too short, too long or
      // shifted fails.
      for (int x : {r.from, r.to}) {
        SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y);
        EXPECT_EQ(px(x, y), r.image < 0 ? 0u : Opaque(SkinColor(r.image)));
      }
    }
  }
  EXPECT_EQ(px(0, 30), 0u) << "the skin is 30 rows high, one more than the strip";
}

// The same text call is made on a second bitmap and the two are compared pixel by pixel. The x
// positions are the tab starts plus the indent of 10: 10, 195 and 380. Only the selected caption
// is bold and white.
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
  // Without this, two blank bitmaps would also count as equal.
  EXPECT_GT(inked, 100);
  EXPECT_EQ(differing, 0);
}

// Works out the cut caption independently with the canvas's own text measure, draws it over a
// strip whose first caption is empty, and compares that with what the strip drew. Only the first
// 185 columns are compared, as the other tabs do not change.
TEST_F(TabStripTest, LongCaptionsAreCutToTheLongestPrefixThatFitsWithDots) {
  strip->SetImageList(Skin(&window.root, 12));
  const UnicodeString longCaption = u"Eine sehr lange Beschriftung, die nicht passt";
  TStringList tabs{longCaption, u"Seite 2", u"Seite 3"};
  strip->SetTabs(tabs);
  paint();

  // Budget: tab width 185 less the indent 10 less the skin's end width 8.
  TBitmap scratch(1, 1);
  TCanvas& m = *scratch.Canvas();
  // Measured in the selected tab's font, because bold text is wider and would give a different cut
  // in the plain one.
  m.Font().Assign(strip->FontSel());
  // If the whole caption fitted, the strip would have nothing to cut and the test would prove
  // nothing.
  ASSERT_GT(m.TextWidth(longCaption), 167);
  UnicodeString fitted;
  // The test comes before the decrement, so k runs from one less than the length down to 0 and the
  // unsigned value never wraps inside the loop. The longest prefixes are tried first, so the first
  // that fits is the longest; at k = 0 only the dots are left.
  for (size_t k = longCaption.size(); k-- > 0;) {
    fitted = longCaption.substr(0, k) + u"..";
    if (m.TextWidth(fitted) <= 167) break;
  }
  auto expected = MakeBitmap(600, 40);
  expected->Canvas()->StretchDraw(Rect(0, 0, 600, 40), *target);  // same skin underneath
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 185; ++x) expected->SetPixel(x, y, 0);
  // Takes the target away from the strip before anything else changes, so the picture with the
  // long caption stays as it is for the comparison below.
  strip->SetPaintToBMP(nullptr);
  auto skinOnly = MakeBitmap(600, 40);
  // An empty caption keeps the tab and its skin pieces, so this picture lacks nothing but the
  // text.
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

// Two extremes: a text budget no prefix can meet, where the search for one must still end, and a
// tab width of 2 / 3 = 0, where no x belongs to a tab, so the pointer hovers nothing and a click
// selects nothing.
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

// The index under the pointer is x divided by the tab width of 185, rounded down. The spacing
// counts as part of its tab, so 184 is still tab 0. The 2 left-over pixels give 3, one past the
// last tab, although the last tab's skin is drawn there.
TEST_F(TabStripTest, HoverAndClickIndexFollowTheWholeTabWidth) {
  strip->SetTabIndex(2);
  // The index write just above was reported too, and must not count.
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

// Column 200 lies in the stretched middle of tab 1, so it shows image 4 plain and image 10
// hovered. A skin of eight images has no number 10, so the plain piece must stay. At x = 555 the
// index is 3, which marks no tab.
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
    // The pixel read next depends on the strip redrawing into its bitmap by itself after the move.
    window.move(strip, r.x, 10);
    EXPECT_EQ(px(200, 2), r.expectedAt190);
    window.leaveTo(300, 100);
  }
}

// The move to 10 enters tab 0, the one to 20 stays in it and the one to 200 enters tab 1: two
// redraws for three moves. Leaving is the third.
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

// The hover is put on tab 1 before the strip is disabled. The move to 400 would make it 2, so the
// unchanged 1 shows that the move was ignored, while leaving still resets it to -1.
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

// The stored value is clamped, but whether a change is reported depends on the value asked for
// against the old index. With three tabs at index 0, writing -1 stores 0 again and still reports.
// Without tabs the upper limit is -1: 5 becomes -1, a negative value becomes 0, and 0 becomes -1
// with no report because it equalled the old index.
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
    // The start is written only if it differs. On a strip without tabs even writing 0 would store
    // -1, and the row would begin from the wrong index.
    if (r.start != strip.TabIndex()) strip.SetTabIndex(r.start);
    int reports = 0;
    // A value no row can store, so a handler that never ran cannot pass for one that read the
    // index.
    int seen = -99;
    strip.SetOnPageChange([&](TObject*) {
      ++reports;
      seen = strip.TabIndex();
    });
    // The handler reads the index from inside this call, so the new value has to be stored before
    // the report goes out.
    strip.SetTabIndex(r.value);
    EXPECT_EQ(strip.TabIndex(), r.stored);
    EXPECT_EQ(reports, r.reported ? 1 : 0);
    if (r.reported) {
      EXPECT_EQ(seen, r.stored) << "the handler reads the new index";
    }
  }
}

// A new strip already stands at index 0, so selecting its first tab reports no change. The single
// repaint note covers the first two calls together: it belongs to the tab added without selection.
TEST_F(TabStripTest, AddTabSelectsOrRedraws) {
  TVyTransTabV3* fresh = new TVyTransTabV3(&window.root);
  int changes = 0, notes = 0;
  fresh->SetOnPageChange([&](TObject*) { ++changes; });
  fresh->SetOnNeedsRepaint([&](TObject*) { ++notes; });
  fresh->SetPaintToBMP(target.get());
  // Attaching the bitmap may itself have asked for a repaint, so counting starts after it.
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

// Replacing the tabs does not touch the index, so 2 remains with one tab left and no tab matches
// it: the left end is drawn from image 3. Writing the same 2 again still runs the clamp, which
// gives 0, and image 0 appears.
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
  // Steps of 7 cannot jump over an end piece, which is 8 pixels wide.
  for (int x = 0; x < 600; x += 7) ASSERT_EQ(px(x, 5), 0u);
  window.move(strip, 100, 10);
  EXPECT_EQ(strip->MouseOverIndex(), -1);
  repaints = 0;
  // The hover index is -1 before and after, yet one redraw is expected: leaving redraws without
  // comparing.
  window.leaveTo(300, 100);
  EXPECT_EQ(repaints, 1);
}

// Here the strip draws on its own widget rather than into a bitmap. The skin is 30 rows high but
// the widget has 29, so row 28 is the last and must still show the skin.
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
  // Kept because the move empties the smart pointer. Comparing addresses shows that the strip
  // holds this very object and not a copy.
  TFont* raw = font.get();
  strip->SetFontSel(std::move(font));
  EXPECT_EQ(&strip->FontSel(), raw);
  strip->SetFontUnsel(nullptr);  // ignored
  // Draws once with the new font in place. The colour checked next is the one from the set-up, so
  // the null pointer did not replace the font for unselected tabs.
  paint();
  EXPECT_EQ(strip->FontUnsel().Color(), 0x00400040u);
}

namespace {

// Row by row from the top, so pixel (x, y) stands at y * width + x; the focus mark test indexes it
// that way.
std::vector<std::uint32_t> Pixels(const TBitmap& b) {
  std::vector<std::uint32_t> p;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) p.push_back(b.Pixel(x, y));
  return p;
}

}  // namespace

// With the focus on the strip by keyboard, so that both ways show the focus
// mark, a key gives the index, the page change, the assistive technologies'
// news and the picture that a click on the tab it selects gives.
TEST_F(TabStripTest, KeysSelectTabsAsAClickOnThatTabWould) {
  strip->SetImageList(Skin(&window.root, 12));
  ASSERT_TRUE(window.activate());
  // The pointer is parked outside the strip so that no hover images get into the pictures.
  window.leaveTo(300, 100);
  window.key(Qt::Key_Tab);
  ASSERT_TRUE(strip->FocusVisible());
  struct Row {
    const char* name;
    int start;
    Qt::Key key;
    int clicked;  // the tab whose click does the same
  } rows[] = {
      {"Right: the next tab", 0, Qt::Key_Right, 1},
      {"Left: the previous tab", 2, Qt::Key_Left, 1},
      {"Left on the first tab stays", 0, Qt::Key_Left, 0},
      {"Right on the last tab stays", 2, Qt::Key_Right, 2},
      {"Home: the first tab", 2, Qt::Key_Home, 0},
      {"End: the last tab", 0, Qt::Key_End, 2},
  };
  // All that a key and a click are compared by; the names are those of the tabs announced as
  // selected.
  struct Outcome {
    int index, changes;
    std::vector<QString> selected;
    std::vector<std::uint32_t> pixels;
  };
  // Runs one action from a given start and collects what came of it. The start index is written
  // before the counter is cleared and before listening begins, so only the action's own effects
  // are recorded.
  auto outcome = [&](int start, const std::function<void()>& act) {
    strip->SetTabIndex(start);
    pageChanges = 0;
    AccessibleEvents heard;
    act();
    window.leaveTo(300, 100);  // no hover marking either way
    Outcome o{strip->TabIndex(), pageChanges, heard.named(QAccessible::Selection, QAccessible::PageTab), {}};
    // Starts from blank pixels. The strip still points to the old bitmap until the next line hands
    // over the new one, so nothing may make it redraw in between.
    target = MakeBitmap(600, 40);
    paint();
    o.pixels = Pixels(*target);
    return o;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Outcome byKey = outcome(r.start, [&] { window.key(r.key); });
    // The middle of the tab: for tab 1 that is 185 + 92 = 277.
    const Outcome byClick = outcome(r.start, [&] { window.click(strip, r.clicked * 185 + 92, 12); });
    EXPECT_EQ(byKey.index, r.clicked);
    EXPECT_EQ(byKey.index, byClick.index);
    EXPECT_EQ(byKey.changes, byClick.changes);
    EXPECT_EQ(byKey.selected, byClick.selected);
    EXPECT_TRUE(byKey.pixels == byClick.pixels) << "the pictures differ";
    EXPECT_TRUE(strip->Focused()) << "a click leaves the focus where it was";
  }
}

// An unmodified Right would move from tab 0 to tab 1, so an index still at 0 shows that the key
// was not taken. The second half tries to bring the focus back with Tab and then presses Right on
// the disabled strip.
TEST_F(TabStripTest, KeysWithModifiersOrOnADisabledStripSelectNothing) {
  ASSERT_TRUE(window.activate());
  window.key(Qt::Key_Tab);
  ASSERT_TRUE(strip->Focused());
  window.key(Qt::Key_Right, Qt::AltModifier);
  window.key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(strip->TabIndex(), 0) << "modified keys belong to the program";
  strip->SetEnabled(false);
  EXPECT_FALSE(strip->Focused()) << "a disabled strip gives up the focus";
  window.key(Qt::Key_Tab);
  window.key(Qt::Key_Right);
  EXPECT_EQ(strip->TabIndex(), 0);
  EXPECT_EQ(pageChanges, 0);
}

// The mark is a dotted frame around the selected caption, in its colour, and
// nothing else; it shows only while the keyboard has put the focus there and
// the window is active.
TEST_F(TabStripTest, FocusMarkShowsOnlyWhileTheKeyboardHasPutTheFocusThere) {
  strip->SetImageList(Skin(&window.root, 12));
  ASSERT_TRUE(window.activate());
  paint();
  // The picture without the focus, to which each step below is compared.
  const std::vector<std::uint32_t> plain = Pixels(*target);

  TBitmap scratch(1, 1);
  TCanvas& m = *scratch.Canvas();
  m.Font().Assign(strip->FontSel());
  // The caption starts at (10, 10); the frame stands 3 pixels off at the sides and 1 above and
  // below. Right and Bottom are exclusive, so the last column and row drawn are one less.
  const TRect frame{10 - 3, 10 - 1, 10 + m.TextWidth(u"Seite 1") + 3, 10 + m.TextHeight(u"Seite 1") + 1};
  auto onFrame = [&](int x, int y) {
    const bool inside = x >= frame.Left && x < frame.Right && y >= frame.Top && y < frame.Bottom;
    return inside && (x == frame.Left || x == frame.Right - 1 || y == frame.Top || y == frame.Bottom - 1);
  };

  HostWindow other(100, 50);
  // The steps build on each other and must keep their order: the mark returns when the window is
  // activated again only because a key had switched it on earlier. Focus given by the program
  // shows no mark and costs no repaint, while a key the strip has no use for still brings the mark
  // out.
  struct Step {
    const char* name;
    std::function<void()> act;
    bool marked;
    int repaintsAdded;
  } steps[] = {
      {"the program gives the focus", [&] { ASSERT_TRUE(strip->SetFocus()); }, false, 0},
      {"a key the strip does not take", [&] { window.key(Qt::Key_Up); }, true, 1},
      {"another window is activated", [&] { ASSERT_TRUE(other.activate()); }, false, 1},
      {"this window is activated again", [&] { ASSERT_TRUE(window.activate()); }, true, 1},
      {"the focus goes elsewhere", [&] { NativeWidget(strip)->clearFocus(); }, false, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Cleared before each step, since the painting that follows the previous one may have added to
    // it.
    repaints = 0;
    s.act();
    EXPECT_EQ(strip->FocusVisible(), s.marked);
    EXPECT_EQ(repaints, s.repaintsAdded);
    target = MakeBitmap(600, 40);
    paint();
    int changed = 0, offFrame = 0, captionColoured = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 600; ++x) {
        if (target->Pixel(x, y) == plain[static_cast<size_t>(y * 600 + x)]) continue;
        ++changed;
        offFrame += !onFrame(x, y);
        captionColoured += target->Pixel(x, y) == Opaque(0xFFFFFF);
      }
    if (!s.marked) {
      EXPECT_EQ(changed, 0);
      continue;
    }
    // A solid frame has about 2 * (width + height) pixels and a dotted one about half of that. The
    // limits lie on both sides of this, so the exact phase of the dots does not matter.
    EXPECT_GT(changed, (frame.Width() + frame.Height()) / 2) << "a dotted frame all round";
    EXPECT_LT(changed, 2 * (frame.Width() + frame.Height())) << "dotted, not solid";
    EXPECT_EQ(offFrame, 0);
    EXPECT_EQ(captionColoured, changed) << "in the caption's colour";
  }
}

// Follows one strip through focus, key selection, a press through the accessible action, a shorter
// tab list and disabling. The parts depend on each other: the press leaves index 2, which is still
// expected at the end.
TEST_F(TabStripTest, AssistiveTechnologiesSeeAPageTabListOfTabsNamedByTheirCaptions) {
  strip->SetImageList(Skin(&window.root, 12));
  ASSERT_TRUE(window.activate());
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(NativeWidget(strip));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::PageTabList);
  ASSERT_EQ(list->childCount(), 3);
  const QPoint origin = NativeWidget(strip)->mapToGlobal(QPoint(0, 0));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* tab = list->child(i);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QString("Seite %1").arg(i + 1));
    // The reported rectangles match the pointer's division into tabs, not the skin: the last is
    // 185 wide as well, without the 2 left-over pixels, and the height is the strip's 29.
    EXPECT_EQ(tab->rect(), QRect(origin + QPoint(i * 185, 0), QSize(185, 29)));
    EXPECT_EQ(tab->parent(), list);
    EXPECT_EQ(list->indexOfChild(tab), i);
    EXPECT_EQ(list->child(i), tab) << "the same item each time";
    EXPECT_TRUE(tab->state().selectable);
    EXPECT_TRUE(tab->state().focusable);
    EXPECT_EQ(tab->state().selected, i == 0);
    EXPECT_FALSE(tab->state().focused);
  }
  // 200 / 185 gives tab 1. The point is in screen coordinates, hence the origin.
  EXPECT_EQ(list->childAt(origin.x() + 200, origin.y() + 5), list->child(1));

  AccessibleEvents heard;
  window.key(Qt::Key_Tab);
  // Lets events still in the queue be delivered before the focus is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(list->child(0)->state().focused);
  EXPECT_EQ(list->focusChild(), list->child(0));
  EXPECT_EQ(heard.named(QAccessible::Focus, QAccessible::PageTab), std::vector<QString>{"Seite 1"});

  // Each part starts with an empty record, so the exact comparisons below see only its own events.
  heard.events.clear();
  window.key(Qt::Key_Right);
  EXPECT_EQ(heard.named(QAccessible::SelectionRemove, QAccessible::PageTab), std::vector<QString>{"Seite 1"});
  EXPECT_EQ(heard.named(QAccessible::Selection, QAccessible::PageTab), std::vector<QString>{"Seite 2"});
  EXPECT_EQ(heard.named(QAccessible::Focus, QAccessible::PageTab), std::vector<QString>{"Seite 2"});
  EXPECT_TRUE(list->child(1)->state().focused);
  EXPECT_FALSE(list->child(0)->state().selected);

  // Pressed through its action, a tab is chosen as by a click.
  QAccessibleInterface* third = list->child(2);
  // The id is noted while the tab exists. Once the list is shortened the pointer must not be used,
  // but an id can still be looked up and gives null when its item is gone.
  const QAccessible::Id thirdId = QAccessible::uniqueId(third);
  ASSERT_NE(third->actionInterface(), nullptr);
  ASSERT_TRUE(third->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  pageChanges = 0;
  third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(strip->TabIndex(), 2);
  EXPECT_EQ(pageChanges, 1);

  heard.events.clear();
  // Position 0 gets a new caption, position 1 keeps its own and position 2 disappears. So one name
  // change is expected, and one reorder on the list for the changed number of tabs.
  strip->SetTabs(TStringList{u"Eins", u"Seite 2"});
  EXPECT_EQ(heard.named(QAccessible::NameChanged, QAccessible::PageTab), std::vector<QString>{"Eins"});
  EXPECT_EQ(heard.named(QAccessible::ObjectReorder, QAccessible::PageTabList).size(), 1u);
  EXPECT_EQ(list->childCount(), 2);
  EXPECT_EQ(QAccessible::accessibleInterface(thirdId), nullptr) << "the tab that went is gone for them too";

  strip->SetEnabled(false);
  EXPECT_TRUE(list->state().disabled);
  EXPECT_TRUE(list->child(0)->state().disabled);
  EXPECT_FALSE(list->child(0)->state().focusable);
  // The action can still be called on a disabled strip but must have no effect. The index stays 2,
  // though only two tabs are left, because replacing the tabs did not clamp it; a press that
  // worked would have made it 0.
  list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(strip->TabIndex(), 2) << "a disabled strip is not pressed";
}
