// The layer's own contracts that the controls rely on.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryFile>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/GdiPlus.h"
#include "platform/Picture.h"
#include "platform/StringList.h"
#include "platform/Win32.h"
#include "platform/internal/Painting.h"
#include "platform/internal/PixelMath.h"
#include "platform/internal/WindowSystem.h"

using namespace vy;
using namespace vy::test;

// The four lines show that CR LF counts as one break: were it taken as two, "a\r\nb\nc\rd" would
// give five lines, with an empty one after "a".
TEST(StringList, TextSplitsOnEveryKindOfLineBreak) {
  TStringList list;
  list.SetText(u"a\r\nb\nc\rd");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(3), u"d");
  // An empty line in the middle is kept, while a break at the very end closes the last line and
  // opens no new one, so "x\n\ny\n" is "x", "" and "y". Text() has to write lines that SetText
  // reads back to the same count.
  list.SetText(u"x\n\ny\n");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(1), u"");
  TStringList copy;
  copy.SetText(list.Text());
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_THROW(list.Strings(3), std::out_of_range);
}

TEST(Bitmap, GrowingAddsWhiteAndKeepsWhatStays) {
  auto b = MakeBitmap(2, 2, Opaque(0x112233));
  // Going from two columns to three makes column 2 new, so that one must be white while the old
  // pixel at 1, 1 keeps its colour.
  b->SetWidth(3);
  EXPECT_EQ(b->Pixel(1, 1), Opaque(0x112233));
  EXPECT_EQ(b->Pixel(2, 0), 0xFFFFFFFFu);
  // Row 1 held 0x112233 before the cut. Reading white there after growing back shows that the old
  // row does not come back.
  b->SetHeight(1);
  b->SetHeight(2);
  EXPECT_EQ(b->Pixel(0, 1), 0xFFFFFFFFu) << "a row cut off and grown back is new";
}

TEST(Bitmap, FillRectLeavesAlphaZero) {
  auto b = MakeBitmap(4, 4, Opaque(0xFFFFFF));
  b->Canvas()->Brush().SetColor(0x00000000);
  b->Canvas()->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(b->Pixel(3, 3), 0u);
  // Canvas colours carry blue in the high byte and red in the low one, pixels the other way round:
  // the brush 0x00FF0000 is read back as 0x000000FF. The top byte stays 0 because FillRect writes
  // colour without alpha, so a filled pixel does not equal Opaque() of the same colour.
  b->Canvas()->Brush().SetColor(0x00FF0000);  // blue
  // The right and bottom edges are outside the rectangle, so this one covers the single pixel 1, 1
  // and leaves 2, 2 as the first fill made it.
  b->Canvas()->FillRect(Rect(1, 1, 2, 2));
  EXPECT_EQ(b->Pixel(1, 1), 0x000000FFu);
  EXPECT_EQ(b->Pixel(2, 2), 0u);
}

// The blocks differ in what first touches a new bitmap: a fill of a part, a drawn shape, a request
// for the handle, and a change of size. Whichever comes first, the pixels it does not cover have
// to read as opaque white.
TEST(Bitmap, NewBitmapIsWhiteWhereverItIsFirstRead) {
  TBitmap partly(4, 4);
  partly.Canvas()->Brush().SetColor(0x00000000);
  partly.Canvas()->FillRect(Rect(0, 0, 4, 2));
  EXPECT_EQ(partly.Pixel(3, 1), 0u);
  EXPECT_EQ(partly.Pixel(3, 2), 0xFFFFFFFFu) << "a fill of part of a new bitmap leaves the rest white";

  TBitmap drawn(4, 4);
  drawn.Canvas()->Brush().SetColor(0x000000FF);
  // With no outline the rectangle shows the brush alone. The brush 0x000000FF is red in canvas
  // order, and unlike FillRect this call leaves the pixel opaque, hence Opaque(0xFF0000).
  drawn.Canvas()->Pen().SetStyle(psClear);
  drawn.Canvas()->Rectangle(0, 0, 1, 1);
  EXPECT_EQ(drawn.Pixel(0, 0), Opaque(0xFF0000));
  EXPECT_EQ(drawn.Pixel(1, 1), 0xFFFFFFFFu) << "drawing on a new bitmap draws over white";

  TBitmap shown(3, 2);
  // The handle is taken once and used across the size changes below, but its image() is asked for
  // again after each of them. The handle must keep leading to the bitmap's current pixels, not to
  // those it had when it was handed out.
  HDC handle = shown.Canvas()->Handle();
  ASSERT_NE(handle->image(), nullptr);
  EXPECT_EQ(handle->image()->pixel(2, 1), 0xFFFFFFFFu) << "the pixels behind a handle are there";
  shown.SetSize(5, 3);
  EXPECT_EQ(handle->image()->pixel(4, 2), 0xFFFFFFFFu) << "and stay there when the bitmap grows";
  shown.Canvas()->Brush().SetColor(0x00000000);
  // Zeroing all pixels first gives the check below its force: white at 0, 0 can then only come
  // from pixels made anew after the height was 0.
  shown.Canvas()->FillRect(Rect(0, 0, 5, 3));
  shown.SetHeight(0);
  shown.SetHeight(3);
  ASSERT_FALSE(handle->image()->isNull());
  EXPECT_EQ(handle->image()->pixel(0, 0), 0xFFFFFFFFu) << "also when it comes back from nothing";

  TBitmap grown(2, 2);
  grown.SetSize(3, 3);
  EXPECT_EQ(grown.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(grown.Pixel(2, 2), 0xFFFFFFFFu);
}

TEST(Bitmap, FillThroughAWorldTransformCoversWhatItMapsTo) {
  TBitmap b(8, 8);
  HDC dc = b.Canvas()->Handle();
  // The order matters: in the compatible mode SetWorldTransform is refused, and the fills below
  // would then cover only their untransformed rectangles.
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM x{2, 0, 0, 2, 0, 0};
  SetWorldTransform(dc, &x);
  b.Canvas()->Brush().SetColor(0x00000000);
  // Scaled by 2, the rectangle 0..4 covers pixels 0..8, the whole bitmap, so the far corner 7, 7
  // is reached. The next fill of 0..1 covers pixels 0 and 1 in both directions and must stop
  // before 2, 2.
  b.Canvas()->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(b.Pixel(7, 7), 0u);
  b.Canvas()->Brush().SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(b.Pixel(1, 1), 0x00FFFFFFu) << "white colour bits, alpha 0";
  EXPECT_EQ(b.Pixel(2, 2), 0u);
}

TEST(GdiPlus, EllipseBlendsSourceOverAndStaysInsideTheBitmap) {
  // Translucent red over opaque blue: 0x80FF0000 premultiplied is 0x80800000,
  // and blue keeps 127/255 of itself.
  auto b = MakeBitmap(40, 40, Opaque(0x0000FF));
  {
    // The inner scope ends the graphics object before the pixels are read.
    TGPGraphics g(b->Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPSolidBrush brush(0x80FF0000);
    g.FillEllipse(&brush, 0, 0, 40, 40);
  }
  // The channels add up to 0x80 + 0x7F = 0xFF for alpha, 0x80 for red and 0x7F for blue. Columns
  // 12 to 27 of row 20 lie well inside the circle of radius 20, so edge smoothing has no part in
  // them and the value can be exact.
  for (int x = 12; x < 28; ++x) EXPECT_EQ(b->Pixel(x, 20), 0xFF80007Fu) << x;
  EXPECT_EQ(b->Pixel(0, 0), Opaque(0x0000FF)) << "outside the ellipse";
  EXPECT_NE(b->Pixel(20, 0), Opaque(0x0000FF)) << "the top of the ellipse reaches into the first row";
  // The circle is symmetric, and so is its edge, up to rounding.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) {
      // The circle's centre is at 20, 20, on the border between pixels 19 and 20, so the mirror of
      // column x is 39 - x and not 40 - x. Red is compared because the background has none: its
      // amount tells how much of the pixel the ellipse covers.
      const int left = static_cast<int>(b->Pixel(x, y) >> 16 & 0xFF), right = static_cast<int>(b->Pixel(39 - x, y) >> 16 & 0xFF);
      const int below = static_cast<int>(b->Pixel(x, 39 - y) >> 16 & 0xFF);
      ASSERT_NEAR(left, right, 1) << x << "," << y;
      ASSERT_NEAR(left, below, 1) << x << "," << y;
    }

  // Reaching past every edge of a small bitmap.
  auto small = MakeBitmap(6, 5, Opaque(0x0000FF));
  {
    TGPGraphics g(small->Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPSolidBrush brush(0xFFFF0000);
    // This ellipse runs from -20 to 26 across and from -20 to 25 down, with its centre at 3, 2.5.
    // The 6 by 5 bitmap lies wholly inside it, so even the corner is full red, and the parts
    // outside the bitmap have to be clipped on all four sides.
    g.FillEllipse(&brush, -20, -20, 46, 45);
  }
  EXPECT_EQ(small->Pixel(3, 2), Opaque(0xFF0000));
  EXPECT_EQ(small->Pixel(0, 0), Opaque(0xFF0000));
}

TEST(ImageList, GetBitmapGrowsWhiteThenDrawsOverTheOldContent) {
  TComponent owner(nullptr);
  auto* list = new TImageList(&owner);
  list->SetSize(2, 2);
  // Three of the four pixels stay fully transparent; they show whether GetBitmap draws over the
  // target or replaces it.
  auto half = MakeBitmap(2, 2, 0);
  half->SetPixel(0, 0, Opaque(0xFF0000));
  list->Add(*half);

  TBitmap target;  // created empty
  list->GetBitmap(0, &target);
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(target.Pixel(0, 0), Opaque(0xFF0000));
  EXPECT_EQ(target.Pixel(1, 1), 0xFFFFFFFFu) << "transparent image pixels show the new white";

  target.SetPixel(1, 1, Opaque(0x00FF00));
  // The size already fits, so the bitmap is not cleared first: green at 1, 1 shows through the
  // image's transparent pixel. A caller that wants a fresh background has to provide it before the
  // call.
  list->GetBitmap(0, &target);
  EXPECT_EQ(target.Pixel(1, 1), Opaque(0x00FF00)) << "a bitmap of the right size keeps its content";

  list->GetBitmap(5, &target);  // no such image: nothing happens
  EXPECT_EQ(target.Pixel(0, 0), Opaque(0xFF0000));
  EXPECT_EQ(list->Add(*MakeBitmap(3, 2)), -1) << "an image of another size is refused";
}

TEST(DeviceContext, WorldTransformNeedsAdvancedModeAndStays) {
  auto b = MakeBitmap(8, 8);
  HDC dc = b->Canvas()->Handle();
  XFORM x{2, 0, 0, 2, 1, 1};
  EXPECT_FALSE(SetWorldTransform(dc, &x)) << "refused in the compatible mode";
  SetGraphicsMode(dc, GM_ADVANCED);
  EXPECT_TRUE(SetWorldTransform(dc, &x));
  XFORM read;
  // Canvas() and Handle() are asked for again here, since the transform and the mode must outlast
  // a single request for the handle.
  GetWorldTransform(b->Canvas()->Handle(), &read);
  EXPECT_EQ(read.eM11, 2.0f);
  EXPECT_EQ(GetGraphicsMode(b->Canvas()->Handle()), GM_ADVANCED);
}

TEST(Fonts, TahomaIsInstalledAndUnknownFamiliesAreNot) {
  EXPECT_TRUE(FontFamilyInstalled(u"Tahoma")) << "the test main adds the program's embedded Tahoma";
  EXPECT_FALSE(FontFamilyInstalled(u"No Such Family 4711"));
}

// A program that is told its font was added runs on with blank captions.
TEST(Fonts, AddingSomethingThatIsNoReadableFontFails) {
  QTemporaryFile notAFont;
  ASSERT_TRUE(notAFont.open());
  notAFont.write("not a font");
  // The bytes have to be in the file before AddFontResource opens it by name; otherwise this row
  // would test an empty file. The temporary file object must also outlive the loop, because it
  // deletes its file when destroyed.
  notAFont.flush();
  const struct {
    const char* name;
    std::string path;
  } rows[] = {
      {"missing file", "/no/such/folder/font.ttf"},
      {"missing embedded resource", ":/no/such/font.ttf"},
      {"file that is no font", notAFont.fileName().toStdString()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(AddFontResource(row.path));
  }
}

TEST(Fonts, TahomaAtTwelvePixelsMeasuresAsExpected) {
  TBitmap b(10, 10);
  TCanvas& c = *b.Canvas();
  c.Font().SetName(u"Tahoma");
  // A negative height is the size of the characters themselves, here 12 pixels, as in the Windows
  // font structures; a positive one would mean the height of the whole line cell. The widths below
  // hold for that size and for this font's own files, and bold needs its own wider advances.
  c.Font().SetHeight(-12);
  EXPECT_EQ(c.TextWidth(u"Seite 1"), 36);
  c.Font().SetStyle({fsBold});
  EXPECT_EQ(c.TextWidth(u"Seite 1"), 42);
}

TEST(Controls, AlignTopWithMarginsAndRightAnchorFollowTheParent) {
  TComponent root(nullptr);
  auto* parent = new TWinControl(&root);
  parent->SetBounds(0, 0, 653, 421);
  auto* top = new TGraphicControl(&root);
  top->SetBounds(0, 0, 10, 29);
  // The right margin of 96 is kept free at any parent width: 653 - 96 = 557 at first and 800 - 96
  // = 704 after the resize. The height of 29 is the control's own, as top alignment sets only the
  // position and the width.
  top->SetMargins({0, 0, 96, 0});
  top->SetAlignWithMargins(true);
  top->SetParent(parent);
  top->SetAlign(alTop);
  auto* corner = new TGraphicControl(&root);
  corner->SetBounds(553, -4, 96, 48);
  // Anchored right without left, the control keeps its width and its distance to the parent's
  // right edge. It ends at 553 + 96 = 649, 4 short of 653, so in a parent 800 wide it ends at 796
  // and starts at 700.
  corner->SetAnchors({akTop, akRight});
  corner->SetParent(parent);

  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 557, 29));
  parent->SetBounds(0, 0, 800, 500);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 704, 29));
  EXPECT_EQ(corner->BoundsRect(), Rect(700, -4, 796, 44));
}

TEST(Controls, FreeingAParentLeavesItsChildrenUsable) {
  TComponent root(nullptr);
  auto* child = new TGraphicControl(&root);
  {
    // The parent lives only in this scope, while the child belongs to root. Being a parent is not
    // owning: the end of the scope must clear the child's Parent() and must not delete the child,
    // or the calls below would use freed memory.
    TWinControl parent(nullptr);
    child->SetParent(&parent);
  }
  EXPECT_EQ(child->Parent(), nullptr);
  child->Invalidate();
  child->SetBounds(1, 2, 3, 4);
  EXPECT_EQ(child->Width(), 3);
}

namespace {

// A control that takes the focus from Tab and says what it hears.
class KeyedControl : public TGraphicControl {
public:
  // The handler records the key before it may set it to 0, which is how a handler marks a key as
  // taken, so the lists also hold the keys that the control took. The log may be null; if given,
  // it is shared with the window's handler to show who heard first, and it must outlive the
  // control's last key.
  explicit KeyedControl(TComponent* owner, std::vector<std::string>* log = nullptr) : TGraphicControl(owner) {
    SetTabStop(true);
    SetOnKeyDown([this, log](TObject*, TKey& key, TShiftState shift) {
      keys.push_back({key, shift});
      if (log) log->push_back("control " + std::to_string(key));
      if (key == takes) key = 0;
    });
  }
  struct Heard {
    TKey key;
    TShiftState shift;
    friend bool operator==(const Heard&, const Heard&) = default;
  };
  std::vector<Heard> keys;
  // The one key code this control takes; 0 takes none.
  TKey takes = 0;
};

// A shown borderless window of its own, active, at 100, 100.
TForm* ShownForm(TComponent* owner) {
  // The owner frees the form. Having no border makes the form's bounds the window's own, so 300 by
  // 200 at 100, 100 reads as Rect(100, 100, 400, 300), which the move and size tests count from.
  // The results of the waits are dropped: a window that did not become active shows up as a failed
  // check in the test itself.
  auto* form = new TForm(owner);
  form->SetBorderStyle(bsNone);
  form->SetPosition(poDesigned);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  (void)QTest::qWaitForWindowExposed(NativeWidget(form)->windowHandle());
  NativeWidget(form)->windowHandle()->requestActivate();
  (void)QTest::qWaitForWindowActive(NativeWidget(form)->windowHandle());
  return form;
}

// The key goes to the window and not to a control, so it takes the way of real input: the form may
// preview it or use it for a keyboard move before the focused control hears it.
void KeyTo(TForm* form, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(NativeWidget(form)->windowHandle(), key, mods);
}

}  // namespace

TEST(Keys, ControlsHearTheWindowSystemsKeyCodesAndModifiers) {
  HostWindow window;
  auto* control = new KeyedControl(&window.root);
  control->SetBounds(10, 10, 50, 20);
  control->SetParent(window.host);
  ASSERT_TRUE(window.activate());
  window.key(Qt::Key_Tab);
  ASSERT_TRUE(control->Focused());
  // Letters and digits have their character as key code, whatever modifier is held, and Enter on
  // the keypad gives the same VK_RETURN as the main one. The shift column holds only the modifiers
  // that the layer passes on.
  struct Row {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    TKey code;
    TShiftState shift;
  } rows[] = {
      {Qt::Key_Left, Qt::NoModifier, VK_LEFT, 0},
      {Qt::Key_End, Qt::ShiftModifier, VK_END, ssShift},
      {Qt::Key_W, Qt::ControlModifier, 'W', ssCtrl},
      {Qt::Key_5, Qt::NoModifier, '5', 0},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, 0},
      {Qt::Key_F7, Qt::AltModifier, VK_F7, ssAlt},
      {Qt::Key_Space, Qt::NoModifier, VK_SPACE, 0},
      {Qt::Key_PageDown, Qt::ControlModifier, VK_NEXT, ssCtrl},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    control->keys.clear();
    window.key(r.key, r.mods);
    ASSERT_FALSE(control->keys.empty());
    // Modifier keys held down come first, as keys of their own.
    EXPECT_EQ(control->keys.back(), (KeyedControl::Heard{r.code, r.shift}));
  }
  control->keys.clear();
  window.key(Qt::Key_Meta);
  EXPECT_TRUE(control->keys.empty()) << "a key the layer has no code for is not passed on";
}

TEST(Keys, AWindowThatPreviewsKeysHearsThemFirstAndMayTakeThem) {
  TComponent root(nullptr);
  TForm* form = ShownForm(&root);
  std::vector<std::string> log;
  auto* control = new KeyedControl(&root, &log);
  control->SetBounds(10, 10, 50, 20);
  control->SetParent(form);
  control->takes = 'C';
  form->SetOnKeyDown([&](TObject*, TKey& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    if (key == 'F') key = 0;
  });
  ASSERT_TRUE(control->SetFocus());
  // The log holds key codes as numbers: F is 70, C is 67 and X is 88. With preview the window
  // comes first and can keep the key from the control. Without it the control comes first, and the
  // window hears only what the control left, so C stops there and X reaches both.
  struct Row {
    const char* name;
    bool preview;
    Qt::Key key;
    std::vector<std::string> heard;
  } rows[] = {
      {"previewed, taken by the window", true, Qt::Key_F, {"form 70"}},
      {"previewed, taken by the control", true, Qt::Key_C, {"form 67", "control 67"}},
      {"previewed, taken by nobody", true, Qt::Key_X, {"form 88", "control 88"}},
      {"not previewed, taken by the control", false, Qt::Key_C, {"control 67"}},
      {"not previewed, left by the control", false, Qt::Key_X, {"control 88", "form 88"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    form->SetKeyPreview(r.preview);
    log.clear();
    KeyTo(form, r.key);
    EXPECT_EQ(log, r.heard);
  }
}

TEST(Keys, TabOrderOfAWindowPassesOverWhatCannotTakeTheFocus) {
  TComponent root(nullptr);
  TForm* form = ShownForm(&root);
  // The tab stop is set after construction, because KeyedControl turns it on for itself.
  auto control = [&](int x, bool tabStop, bool enabled, bool visible) {
    auto* c = new KeyedControl(&root);
    c->SetTabStop(tabStop);
    c->SetBounds(x, 10, 20, 20);
    c->SetParent(form);
    c->SetEnabled(enabled);
    c->SetVisible(visible);
    return c;
  };
  KeyedControl* first = control(0, true, true, true);
  control(30, true, false, true);   // disabled
  control(60, true, true, false);   // hidden
  control(90, false, true, true);   // no tab stop
  KeyedControl* last = control(120, true, true, true);
  NativeWidget(form)->setFocus();  // nothing of the form's controls has it
  // The steps build on each other: each starts from the focus that the one before left, so their
  // order cannot be changed. A move that finds no further control returns false and leaves the
  // focus where it was, without wrapping round to the other end.
  struct Step {
    const char* name;
    std::function<bool()> move;
    bool moved;
    KeyedControl* focused;
  } steps[] = {
      {"from nothing forward: the first", [&] { return form->FocusNextControl(true); }, true, first},
      {"on: the last, past those that cannot", [&] { return form->FocusNextControl(true); }, true, last},
      {"past the last: nowhere", [&] { return form->FocusNextControl(true); }, false, last},
      {"back: the first", [&] { return form->FocusNextControl(false); }, true, first},
      {"before the first: nowhere", [&] { return form->FocusNextControl(false); }, false, first},
      {"the last of all", [&] { return form->FocusFirstControl(false); }, true, last},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.move(), s.moved);
    EXPECT_TRUE(s.focused->Focused());
    EXPECT_TRUE(s.focused->FocusVisible()) << "moved as the Tab key moves it, so it shows";
  }
  // With no control to go to, both calls have to report failure.
  TForm* bare = ShownForm(&root);
  EXPECT_FALSE(bare->FocusNextControl(true));
  EXPECT_FALSE(bare->FocusFirstControl(true));
}

// The keyboard's move and sizing (the window command without a position):
// the arrow keys move or size, Enter keeps, Escape puts back, a press keeps.
TEST(Keys, ArrowKeysMoveOrSizeAWindowAfterTheKeyboardsMoveOrSizeCommand) {
  // An arrow key goes 8 pixels, with Ctrl 1 pixel. Two steps right and one fine step down take
  // 100, 100 to 116, 101 with the size unchanged. Sizing moves the right and bottom edges only:
  // Right and Down turn 400, 300 into 408, 308, and a single Left gives 392.
  struct Row {
    const char* name;
    std::uintptr_t command;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    bool endByPress;
    TRect bounds;
  } rows[] = {
      {"move, kept with Enter", SC_MOVE,
       {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Return, {}}},
       false, Rect(116, 101, 416, 301)},
      {"move, put back with Escape", SC_MOVE, {{Qt::Key_Left, {}}, {Qt::Key_Up, {}}, {Qt::Key_Escape, {}}}, false,
       Rect(100, 100, 400, 300)},
      {"size, kept with Enter", SC_SIZE, {{Qt::Key_Right, {}}, {Qt::Key_Down, {}}, {Qt::Key_Return, {}}}, false,
       Rect(100, 100, 408, 308)},
      {"size, kept by a press", SC_SIZE, {{Qt::Key_Left, {}}}, true, Rect(100, 100, 392, 300)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TComponent root(nullptr);
    TForm* form = ShownForm(&root);
    auto* control = new KeyedControl(&root);
    control->SetBounds(10, 10, 20, 20);
    control->SetParent(form);
    ASSERT_TRUE(control->SetFocus());
    // The last argument would carry the pointer's position; 0 makes this the keyboard's command.
    // The control has the focus at this point, so the arrows would reach it if the window did not
    // take them over.
    SendMessageW(form, WM_SYSCOMMAND, r.command, 0);
    for (const auto& [key, mods] : r.keys) KeyTo(form, key, mods);
    if (r.endByPress) QTest::mouseClick(NativeWidget(form)->windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(form->BoundsRect(), r.bounds);
    EXPECT_TRUE(control->keys.empty()) << "the keys went to the window, not to its controls";
    // The same arrow key again, after the end: it must leave the bounds alone and reach the
    // focused control, once.
    KeyTo(form, Qt::Key_Right);
    EXPECT_EQ(form->BoundsRect(), r.bounds) << "over once ended";
    EXPECT_EQ(control->keys.size(), 1u);
  }
}

// A window with a frame reports where its frame is; the form's place is its
// client area, and the two must not chase each other.
TEST(Forms, AFramedWindowPlacedByTheProgramStaysWhereItWasPut) {
  TForm form(nullptr);
  form.SetBorderStyle(bsSizeable);
  form.SetBounds(0, 0, 200, 120);
  form.Show();
  (void)QTest::qWaitForWindowExposed(NativeWidget(&form)->windowHandle());
  form.SetBounds(50, 60, 200, 120);
  // The window system's reports of the new place arrive as events. Only after they are handled can
  // it be seen whether one of them pushed the form away by the width of its frame.
  QCoreApplication::processEvents();
  EXPECT_EQ(form.BoundsRect(), Rect(50, 60, 250, 180));
  EXPECT_EQ(NativeWidget(&form)->geometry(), QRect(50, 60, 200, 120));
}

TEST(Canvas, StretchingAPictureAgainGivesThePixelsOfScalingItAnew) {
  // Varied pixels in the picture and under it; the picture partly translucent.
  const auto varied = [](int w, int h, int seed, bool translucent) {
    // Colours depend on position and seed, so a shifted or wrongly scaled result differs from the
    // expected one. The format needs premultiplied pixels, and setPixel stores them as given,
    // hence qPremultiply.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = translucent ? (x * 37 + y * 11 + seed) % 256 : 255;
        const int v = (x * 53 + y * 29 + seed * 7) % 256;
        image.setPixel(x, y, qPremultiply(qRgba(v, 255 - v, (v * 3) % 256, a)));
      }
    return image;
  };
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  varied(8, 30, 5, true).save(&buffer, "PNG");
  TPngImage picture;
  picture.LoadFromBytes(std::vector<std::uint8_t>(png.begin(), png.end()), "picture");
  TBitmap piece(8, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 8; ++x) piece.SetPixel(x, y, varied(8, 30, 9, false).pixel(x, y));

  // In turn: wider at the same height, smaller both ways, larger both ways, and starting left of
  // and above the bitmap, so that clipping is covered too.
  const QRect targets[] = {{3, 2, 170, 30}, {1, 1, 5, 13}, {10, 4, 40, 90}, {-6, -3, 60, 31}};
  for (double scale : {1.0, 2.0}) {
    QImage background = varied(DevicePixels(200, scale), DevicePixels(100, scale), 1, true);
    background.setDevicePixelRatio(scale);
    for (const QRect& t : targets)
      for (const TGraphic* g : {static_cast<const TGraphic*>(&picture), static_cast<const TGraphic*>(&piece)}) {
        SCOPED_TRACE(testing::Message() << scale << " x, " << t.width() << " x " << t.height());
        QImage expected = background.copy();
        {
          QPainter p(&expected);
          p.setRenderHint(QPainter::SmoothPixmapTransform);
          // An opaque graphic replaces what is under it, alpha included; a translucent one is
          // blended over the background.
          if (g->Opaque()) p.setCompositionMode(QPainter::CompositionMode_Source);
          p.drawImage(t, g->Image()->image);
        }
        TBitmap target;
        target.SetScale(scale);
        target.SetSize(200, 100);
        const auto rowBytes = static_cast<size_t>(target.PixelWidth()) * 4;
        for (int round = 0; round < 2; ++round) {  // scaled anew, then kept
          // The background is put back before each round. Otherwise the translucent picture would
          // be blended over its own first drawing in round 1, and the rows would differ even with
          // a correct kept copy.
          for (int y = 0; y < target.PixelHeight(); ++y)
            std::memcpy(target.ScanLine(y), background.constScanLine(y), rowBytes);
          // QRect's right() and bottom() name the last pixel inside, while Rect ends one past it:
          // the first target starts at 3 and is 170 wide, so right() is 172 and the rectangle ends
          // at 173.
          target.Canvas()->StretchDraw(Rect(t.left(), t.top(), t.right() + 1, t.bottom() + 1), *g);
          int differ = 0;
          for (int y = 0; y < target.PixelHeight(); ++y)
            differ += std::memcmp(target.ScanLine(y), expected.constScanLine(y), rowBytes) != 0;
          EXPECT_EQ(differ, 0) << "rows differ in round " << round;
        }
      }
  }
}

TEST(VisibleRows, TheRegionHoldsExactlyThePixelsOfAlphaAboveZero) {
  // Rows of 70 pixels: runs that start and end at every offset within and
  // across the wide steps, single pixels of either kind inside long runs of
  // the other, alpha 1 next to alpha 0, and equal rows that make bands.
  const int width = 70;
  std::vector<std::vector<std::uint32_t>> rows;
  for (int start = 0; start < 20; ++start)
    for (int length : {1, 3, 15, 16, 17, 33}) {
      std::vector<std::uint32_t> row(width, 0x00FFFFFFu);  // colour without alpha counts as hidden
      // Alpha 1 is the smallest that counts as visible. A start of 15 with a length of 3, for
      // example, covers 15 to 17 and so crosses a border at 16.
      for (int x = start; x < std::min(width, start + length); ++x) row[x] = 0x01000000u;
      rows.push_back(row);
      for (auto& p : row) p = (p >> 24) ? 0x00000000u : 0xFF102030u;  // the reverse
      rows.push_back(row);
      rows.push_back(row);  // a band of two
    }
  VisibleRows visible;
  // Row numbers rise by one from 0, and the region is complete only once take() is called.
  for (std::size_t y = 0; y < rows.size(); ++y) visible.add(rows[y].data(), width, static_cast<int>(y));
  const QRegion region = visible.take();
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(region.contains(QPoint(x, static_cast<int>(y))), (rows[y][x] >> 24) != 0) << x << "," << y;
  EXPECT_TRUE(visible.take().isEmpty());  // taking starts anew
}

TEST(PixelMath, ConstantAlphaOverARunIsEachPixelsOwnProduct) {
  // Every length up to a few vector widths, at every offset the runs start
  // at, over pixels with all kinds of channel values.
  std::vector<std::uint32_t> in(80), out(80), copy(80);
  std::uint32_t seed = 12345;
  // Unsigned arithmetic wraps, so this simple generator gives the same varied pixels on each run
  // and a failure can be repeated.
  for (auto& p : in) p = seed = seed * 1103515245u + 12345u;
  for (std::uint32_t a : {0u, 1u, 128u, 254u, 255u})
    for (std::uint32_t opaque : {0u, 0xFF000000u})
      for (int start = 0; start < 8; ++start)
        for (int n = 0; start + n <= 72; ++n) {
          // The filler makes stray writes visible: start + n is at most 72, which leaves at least
          // 8 of the 80 pixels untouched behind the run, besides those before start. With n = 0
          // the whole of both buffers must keep it.
          std::fill(out.begin(), out.end(), 0xDEADBEEFu);
          std::fill(copy.begin(), copy.end(), 0xDEADBEEFu);
          MultiplyRun(in.data() + start, out.data() + start, n, a, opaque, copy.data() + start);
          for (int i = 0; i < 80; ++i) {
            const bool inside = i >= start && i < start + n;
            // The opaque bits are set before the multiplication, so they take part in the result.
            // The copy gets the input pixel as it was, without those bits and without the factor.
            ASSERT_EQ(out[i], inside ? ByteMul(in[i] | opaque, a) : 0xDEADBEEFu) << a << " " << n << " at " << i;
            ASSERT_EQ(copy[i], inside ? in[i] : 0xDEADBEEFu) << a << " " << n << " at " << i;
          }
        }
}
