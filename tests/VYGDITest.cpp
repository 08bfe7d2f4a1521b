// Drawing helpers: colour and style conversions, transforms, text.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QPainter>

#include "TestSupport.h"
#include "controls/VYGDI.h"

using namespace vy;
using namespace vy::test;

// A TColor keeps red in its low byte and blue in its third, the reverse of ARGB, so the two swap
// while green stays. Yellow 0x0000FFFF with alpha 100 (0x64) becomes 0x64FFFF00. A system colour's
// high byte is dropped like any other, which leaves 8 in the red byte of clWindowText.
TEST(ColorToARGB, SwapsRedAndBlueAndReplacesTheHighByte) {
  struct Row {
    const char* name;
    TColor color;
    std::uint8_t alpha;
    ARGB expected;
  } rows[] = {
      {"yellow", 0x0000FFFF, 100, 0x64FFFF00},
      {"white", 0x00FFFFFF, 255, 0xFFFFFFFF},
      {"dark purple", 0x00400040, 255, 0xFF400040},
      {"system colour is not looked up", clWindowText, 255, 0xFF080000},
      {"alpha 0 is transparent whatever the colour", 0x00123456, 0, 0x00563412},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ColorToARGB(r.color, r.alpha), r.expected);
  }
}

// Bold counts 1, italic 2, underline 4 and strike-out 8, so italic with underline gives 6 and all
// four give 15.
TEST(FontStyleToGP, AddsOneBitPerStyle) {
  struct Row {
    TFontStyles styles;
    int expected;
  } rows[] = {
      {{}, 0},
      {{fsBold}, 1},
      {{fsItalic, fsUnderline}, 6},
      {{fsBold, fsItalic, fsUnderline, fsStrikeOut}, 15},
  };
  for (const Row& r : rows) {
    TFont f;
    f.SetStyle(r.styles);
    EXPECT_EQ(FontStyleToGP(f), r.expected);
  }
}

TEST(DegToRad, ConvertsDegrees) {
  constexpr double pi = std::numbers::pi;
  EXPECT_DOUBLE_EQ(DegToRad(180), pi);
  EXPECT_DOUBLE_EQ(DegToRad(360), 2 * pi);
  EXPECT_DOUBLE_EQ(DegToRad(90), pi / 2);
  EXPECT_EQ(DegToRad(0), 0.0);
}

TEST(CanvasTransform, IdentityAndResetGiveTheUnitMatrixAndKeepTheModes) {
  auto b = MakeBitmap(4, 4);
  TCanvas& c = *b->Canvas();
  // Half size, a 30 degree turn and an offset change all six matrix fields, so a reset that missed
  // one would show.
  SetCanvasTransform(c, 0.5, 30, 7, 9);
  ResetCanvasTransform(c);
  XFORM x;
  ASSERT_TRUE(GetWorldTransform(c.Handle(), &x));
  // These comparisons are exact: the reset has to put in the unit matrix itself, as multiplying
  // back by an inverse could leave rounding errors.
  EXPECT_EQ(x.eM11, 1.0f);
  EXPECT_EQ(x.eM22, 1.0f);
  EXPECT_EQ(x.eM12, 0.0f);
  EXPECT_EQ(x.eM21, 0.0f);
  EXPECT_EQ(x.eDx, 0.0f);
  EXPECT_EQ(x.eDy, 0.0f);
  EXPECT_EQ(GetGraphicsMode(c.Handle()), GM_ADVANCED);
  EXPECT_EQ(GetMapMode(c.Handle()), MM_ANISOTROPIC);
}

TEST(CanvasTransform, QuarterTurnMapsXYToMinusYX) {
  auto b = MakeBitmap(4, 4);
  SetCanvasTransform(*b->Canvas(), 1, 90, 0, 0);
  XFORM x;
  GetWorldTransform(b->Canvas()->Handle(), &x);
  EXPECT_NE(x.eM11, 0.0f) << "the computed cosine is tiny, not exactly 0";
  EXPECT_LT(std::fabs(x.eM11), 1e-6f);
  // In an XFORM x' = x * eM11 + y * eM21 and y' = x * eM12 + y * eM22, so with a sine of 1 the
  // point x, y lands on -y, x.
  EXPECT_FLOAT_EQ(x.eM12, 1.0f);
  EXPECT_FLOAT_EQ(x.eM21, -1.0f);
}

TEST(CanvasTransform, HalfScaleDrawsA48ImageAs24PixelsAtTheOffset) {
  TComponent owner(nullptr);
  TImageList* list = FlatImageList(&owner, 48, 48, {0x0000FF});
  auto b = MakeBitmap(80, 80);
  SetCanvasTransform(*b->Canvas(), 0.5, 0, 10, 20);
  list->Draw(b->Canvas(), 0, 0, 0, true);
  ResetCanvasTransform(*b->Canvas());
  // The image fills columns 10 to 33 and rows 20 to 43. The first two checks are opposite corners,
  // the other three lie just past the left, right and bottom edges.
  EXPECT_EQ(b->Pixel(10, 20), Opaque(0x0000FF));
  EXPECT_EQ(b->Pixel(33, 43), Opaque(0x0000FF));
  EXPECT_EQ(b->Pixel(9, 20), 0u);
  EXPECT_EQ(b->Pixel(34, 30), 0u);
  EXPECT_EQ(b->Pixel(20, 44), 0u);

  list->Draw(b->Canvas(), 0, 0, 0, true);  // after the reset: natural size at 0,0
  EXPECT_EQ(b->Pixel(47, 47), Opaque(0x0000FF));
}

// Zoomed pictures are scaled once and kept; what reaches the canvas must be
// what scaling the picture straight onto it gives, at every step of a zoom,
// at one and two device pixels a pixel, over pixels of any alpha.
TEST(CanvasTransform, AZoomedPictureGivesThePixelsOfScalingItStraightOntoTheCanvas) {
  // A picture with soft edges and colours of every alpha.
  auto picture = MakeBitmap(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const int d = std::abs(x - 20) + std::abs(y - 20);
      // Alpha falls by 9 per step from the middle, down to 12 at 27 steps. The cut at 28 keeps the
      // difference from going negative further out and wrapping in the unsigned cast.
      const std::uint32_t a = d >= 28 ? 0 : static_cast<std::uint32_t>(255 - d * 9);
      // Each colour channel is a fraction of alpha, as premultiplied pixels require.
      picture->SetPixel(x, y, a << 24 | (a * x / 40) << 16 | (a * y / 40) << 8 | a / 2);
    }
  auto background = [](int w, int h, double scale) {
    auto b = std::make_unique<TBitmap>(w, h);
    b->SetScale(scale);
    for (int y = 0; y < b->PixelHeight(); ++y)
      for (int x = 0; x < b->PixelWidth(); ++x) {
        const std::uint32_t a = static_cast<std::uint32_t>(x * 7 + y * 3) % 256;
        b->ScanLine(y)[x] = a << 24 | (a * 3 / 4) << 16 | (a / 3) << 8 | a / 5;
      }
    return b;
  };
  for (const double density : {1.0, 2.0}) {
    TComponent owner(nullptr);
    auto* list = new TImageList(&owner);
    list->SetSize(40, 40);
    ASSERT_EQ(list->Add(*picture), 0);
    for (const double zoom : {0.5, 0.575, 0.65, 0.8, 0.83, 0.86, 0.89, 0.92, 0.95, 0.98}) {
      SCOPED_TRACE(testing::Message() << "density " << density << ", zoom " << zoom);
      // Twice, the second from what was kept.
      for (int pass = 0; pass < 2; ++pass) {
        auto drawn = background(60, 50, density);
        SetCanvasTransform(*drawn->Canvas(), zoom, 0, 7, 3);
        list->Draw(drawn->Canvas(), 0, 0, 0, true);
        ResetCanvasTransform(*drawn->Canvas());

        auto expected = background(60, 50, density);
        // QImage wraps this memory without copying it, so the painter draws straight into
        // `expected`. That needs rows that follow each other without gaps from row 0 on.
        QImage target(reinterpret_cast<uchar*>(expected->ScanLine(0)), expected->PixelWidth(),
                      expected->PixelHeight(), QImage::Format_ARGB32_Premultiplied);
        QImage source(reinterpret_cast<const uchar*>(picture->ScanLine(0)), 40, 40,
                      QImage::Format_ARGB32_Premultiplied);
        {
          // The painter has a block of its own because its destructor ends the painting before the
          // pixels are compared.
          QPainter p(&target);
          p.setRenderHint(QPainter::SmoothPixmapTransform);
          // Qt applies the left factor first: zoom and offset, then density. Zoom 0.5 at density 2
          // gives scale 1 and offset 14, 6.
          p.setTransform(QTransform(zoom, 0, 0, zoom, 7, 3) * QTransform::fromScale(density, density));
          p.drawImage(QPoint(0, 0), source);
        }
        int differ = 0;
        for (int y = 0; y < drawn->PixelHeight(); ++y)
          for (int x = 0; x < drawn->PixelWidth(); ++x) differ += drawn->Pixel(x, y) != expected->Pixel(x, y);
        EXPECT_EQ(differ, 0) << "pass " << pass;
      }
    }
    // A list filled anew draws its new pictures, not the ones kept.
    list->Clear();
    // The new picture takes index 0 again and is drawn at 0.8, a zoom already used above, so
    // whatever was kept for that index and size must no longer be found.
    ASSERT_EQ(list->Add(*MakeBitmap(40, 40, Opaque(0x00FF00))), 0);
    auto drawn = background(60, 50, density);
    SetCanvasTransform(*drawn->Canvas(), 0.8, 0, 7, 3);
    list->Draw(drawn->Canvas(), 0, 0, 0, true);
    EXPECT_EQ(drawn->Pixel(static_cast<int>(20 * density), static_cast<int>(20 * density)), Opaque(0x00FF00));
  }
}

namespace {
struct InkBox {
  // The start values are inside out, so the first inked pixel sets all four edges. A blank bitmap
  // leaves right at -1.
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  std::uint32_t opaque = 0;  // an opaque pixel's value, if any
};

InkBox Ink(const TBitmap& b) {
  InkBox box;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const std::uint32_t p = b.Pixel(x, y);
      // Zero is a fully transparent pixel; opaque black is 0xFF000000 and counts as ink.
      if (p == 0) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
      if ((p >> 24) == 0xFF) box.opaque = p;
    }
  return box;
}
}  // namespace

TEST(DrawTextGP, DrawsOpaqueTextInTheExactColourAtItsTopLeftCorner) {
  auto b = MakeBitmap(120, 40);
  DrawTextGP(*b->Canvas(), u"HHHH", 12, 10, 10, 0x000000FF, StringAlignmentNear, StringAlignmentNear, u"Tahoma", 0);
  const InkBox box = Ink(*b);
  EXPECT_EQ(box.opaque, 0xFFFF0000u) << "red, fully opaque on a transparent bitmap";
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.left, 12);
  EXPECT_GE(box.top, 10);
  EXPECT_LE(box.top, 14);
}

TEST(DrawTextGP, EmSizeIsInDevicePixels) {
  auto small = MakeBitmap(200, 80);
  auto large = MakeBitmap(200, 80);
  DrawTextGP(*small->Canvas(), u"H", 12, 0, 0, 0, StringAlignmentNear, StringAlignmentNear, u"Tahoma", 0);
  DrawTextGP(*large->Canvas(), u"H", 48, 0, 0, 0, StringAlignmentNear, StringAlignmentNear, u"Tahoma", 0);
  // Both edges are inclusive, hence the + 1. Taken as points at 96 dpi, 12 would mean 16 pixels
  // and a capital of about 12, outside the tolerance below.
  const int h12 = Ink(*small).bottom - Ink(*small).top + 1;
  const int h48 = Ink(*large).bottom - Ink(*large).top + 1;
  // A capital's height is about 0.73 em in Tahoma.
  EXPECT_NEAR(h12, 9, 1);
  EXPECT_NEAR(h48, 35, 2);
}

TEST(DrawTextGP, DrawsNothingForEmptyTextOrAMissingFamily) {
  auto b = MakeBitmap(60, 30);
  DrawTextGP(*b->Canvas(), u"", 12, 0, 0, 0, StringAlignmentNear, StringAlignmentNear, u"Tahoma", 0);
  DrawTextGP(*b->Canvas(), u"Text", 12, 0, 0, 0, StringAlignmentNear, StringAlignmentNear, u"No Such Family 4711", 0);
  // -1 is the start value of an InkBox: an unknown family must not fall back to another font.
  EXPECT_EQ(Ink(*b).right, -1);
}

TEST(DrawTextGP, CentreAndFarAlignmentsMoveTheTextOntoTheAnchor) {
  auto near = MakeBitmap(200, 40), centre = MakeBitmap(200, 40), far = MakeBitmap(200, 40);
  DrawTextGP(*near->Canvas(), u"Seite", 12, 100, 5, 0, StringAlignmentNear, StringAlignmentNear, u"Tahoma", 0);
  DrawTextGP(*centre->Canvas(), u"Seite", 12, 100, 5, 0, StringAlignmentCenter, StringAlignmentNear, u"Tahoma", 0);
  DrawTextGP(*far->Canvas(), u"Seite", 12, 100, 5, 0, StringAlignmentFar, StringAlignmentNear, u"Tahoma", 0);
  EXPECT_GE(Ink(*near).left, 100);
  EXPECT_LT(Ink(*centre).left, 100);
  EXPECT_GT(Ink(*centre).right, 100);
  EXPECT_LE(Ink(*far).right, 100);
}

TEST(CreateGPGraphics, FillsEllipsesAntiAliasedAndBlended) {
  auto b = MakeBitmap(40, 40);
  auto g = CreateGPGraphics(*b->Canvas());
  auto brush = CreateGPSolidBrush(0x000000FF, 128);
  g->FillEllipse(brush.get(), 0, 0, 40, 40);
  // The graphics object goes before the pixels are read, so the checks don't depend on whether it
  // buffers its drawing.
  g.reset();
  const std::uint32_t centre = b->Pixel(20, 20);
  EXPECT_NEAR(static_cast<int>(centre >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 128, 1) << "premultiplied red";
  EXPECT_EQ(b->Pixel(0, 0), 0u) << "the corner lies outside the ellipse";
  int partial = 0;
  for (int x = 0; x < 20; ++x) {
    // On row 6 the ellipse begins near x = 5.2, so the pixels around there are partly covered.
    // Fully covered ones have alpha 127 to 129 and are not counted.
    const int a = static_cast<int>(b->Pixel(x, 6) >> 24);
    if (a > 0 && a < 127) ++partial;
  }
  EXPECT_GT(partial, 0) << "the edge is anti-aliased";
}
