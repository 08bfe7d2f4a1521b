// The layer's own contracts that the controls rely on.
#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <string>

#include "TestSupport.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/GdiPlus.h"
#include "platform/StringList.h"
#include "platform/internal/Painting.h"

using namespace vy;
using namespace vy::test;

TEST(StringList, TextSplitsOnEveryKindOfLineBreak) {
  TStringList list;
  list.SetText(u"a\r\nb\nc\rd");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Strings(3), u"d");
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
  b->SetWidth(3);
  EXPECT_EQ(b->Pixel(1, 1), Opaque(0x112233));
  EXPECT_EQ(b->Pixel(2, 0), 0xFFFFFFFFu);
  b->SetHeight(1);
  b->SetHeight(2);
  EXPECT_EQ(b->Pixel(0, 1), 0xFFFFFFFFu) << "a row cut off and grown back is new";
}

TEST(Bitmap, FillRectLeavesAlphaZero) {
  auto b = MakeBitmap(4, 4, Opaque(0xFFFFFF));
  b->Canvas()->Brush().SetColor(0x00000000);
  b->Canvas()->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(b->Pixel(3, 3), 0u);
  b->Canvas()->Brush().SetColor(0x00FF0000);  // blue
  b->Canvas()->FillRect(Rect(1, 1, 2, 2));
  EXPECT_EQ(b->Pixel(1, 1), 0x000000FFu);
  EXPECT_EQ(b->Pixel(2, 2), 0u);
}

TEST(Bitmap, NewBitmapIsWhiteWhereverItIsFirstRead) {
  TBitmap partly(4, 4);
  partly.Canvas()->Brush().SetColor(0x00000000);
  partly.Canvas()->FillRect(Rect(0, 0, 4, 2));
  EXPECT_EQ(partly.Pixel(3, 1), 0u);
  EXPECT_EQ(partly.Pixel(3, 2), 0xFFFFFFFFu) << "a fill of part of a new bitmap leaves the rest white";

  TBitmap drawn(4, 4);
  drawn.Canvas()->Brush().SetColor(0x000000FF);
  drawn.Canvas()->Pen().SetStyle(psClear);
  drawn.Canvas()->Rectangle(0, 0, 1, 1);
  EXPECT_EQ(drawn.Pixel(0, 0), Opaque(0xFF0000));
  EXPECT_EQ(drawn.Pixel(1, 1), 0xFFFFFFFFu) << "drawing on a new bitmap draws over white";

  TBitmap shown(3, 2);
  const QImage* pixels = shown.Canvas()->Handle()->image;
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->pixel(2, 1), 0xFFFFFFFFu) << "the pixels behind a handle are there";
  shown.SetSize(5, 3);
  EXPECT_EQ(pixels->pixel(4, 2), 0xFFFFFFFFu) << "and stay there when the bitmap grows";
  shown.Canvas()->Brush().SetColor(0x00000000);
  shown.Canvas()->FillRect(Rect(0, 0, 5, 3));
  shown.SetHeight(0);
  shown.SetHeight(3);
  ASSERT_FALSE(pixels->isNull());
  EXPECT_EQ(pixels->pixel(0, 0), 0xFFFFFFFFu) << "also when it comes back from nothing";

  TBitmap grown(2, 2);
  grown.SetSize(3, 3);
  EXPECT_EQ(grown.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(grown.Pixel(2, 2), 0xFFFFFFFFu);
}

TEST(Bitmap, FillThroughAWorldTransformCoversWhatItMapsTo) {
  TBitmap b(8, 8);
  HDC dc = b.Canvas()->Handle();
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM x{2, 0, 0, 2, 0, 0};
  SetWorldTransform(dc, &x);
  b.Canvas()->Brush().SetColor(0x00000000);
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
    TGPGraphics g(b->Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPSolidBrush brush(0x80FF0000);
    g.FillEllipse(&brush, 0, 0, 40, 40);
  }
  for (int x = 12; x < 28; ++x) EXPECT_EQ(b->Pixel(x, 20), 0xFF80007Fu) << x;
  EXPECT_EQ(b->Pixel(0, 0), Opaque(0x0000FF)) << "outside the ellipse";
  EXPECT_NE(b->Pixel(20, 0), Opaque(0x0000FF)) << "the top of the ellipse reaches into the first row";
  // The circle is symmetric, and so is its edge, up to rounding.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) {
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
    g.FillEllipse(&brush, -20, -20, 46, 45);
  }
  EXPECT_EQ(small->Pixel(3, 2), Opaque(0xFF0000));
  EXPECT_EQ(small->Pixel(0, 0), Opaque(0xFF0000));
}

TEST(ImageList, GetBitmapGrowsWhiteThenDrawsOverTheOldContent) {
  TComponent owner(nullptr);
  auto* list = new TImageList(&owner);
  list->SetSize(2, 2);
  auto half = MakeBitmap(2, 2, 0);
  half->SetPixel(0, 0, Opaque(0xFF0000));
  list->Add(*half);

  TBitmap target;  // created empty
  list->GetBitmap(0, &target);
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(target.Pixel(0, 0), Opaque(0xFF0000));
  EXPECT_EQ(target.Pixel(1, 1), 0xFFFFFFFFu) << "transparent image pixels show the new white";

  target.SetPixel(1, 1, Opaque(0x00FF00));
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
  top->SetMargins({0, 0, 96, 0});
  top->SetAlignWithMargins(true);
  top->SetParent(parent);
  top->SetAlign(alTop);
  auto* corner = new TGraphicControl(&root);
  corner->SetBounds(553, -4, 96, 48);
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
    TWinControl parent(nullptr);
    child->SetParent(&parent);
  }
  EXPECT_EQ(child->Parent(), nullptr);
  child->Invalidate();
  child->SetBounds(1, 2, 3, 4);
  EXPECT_EQ(child->Width(), 3);
}
