// The layer's own contracts that the controls rely on.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/StringList.h"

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
  EXPECT_TRUE(FontFamilyInstalled(u"Tahoma")) << "install the fonts-wine package";
  EXPECT_FALSE(FontFamilyInstalled(u"No Such Family 4711"));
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
