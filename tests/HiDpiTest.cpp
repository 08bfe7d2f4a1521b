// The demo on a high-density screen (the test runs on headless screens of
// another density, see tests/CMakeLists.txt): the main window is composed in
// device pixels, and everything the program measures stays in pixels.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AppFixture.h"
#include "TestSupport.h"
#include "controls/VYGDI.h"
#include "platform/Picture.h"
#include "platform/internal/Painting.h"

using namespace vy;
using namespace vy::test;

namespace {

struct HiDpiTest : AppFixture {
  double scale = 1;
  void SetUp() override {
    AppFixture::SetUp();
    scale = DeviceScale();
    if (scale == 1) GTEST_SKIP() << "runs only on a screen of another density than 1";
  }
  FormWidget* main() { return FormWidgetOf(Form1); }
};

// A picture at density 1 from the embedded file itself, whatever the scale.
std::unique_ptr<TPngImage> PictureFile(const std::string& file) {
  auto png = std::make_unique<TPngImage>();
  png->LoadFromBytes(ReadResource(file), file);
  return png;
}

// The skin of the tab strip drawn `factor` times as large, as an image list of
// density 1.
TImageList* SkinAt(TComponent* owner, int factor) {
  auto png = PictureFile(":/vy/tabskin@" + std::to_string(factor) + "x.png");
  TBitmap strip;
  strip.SetScale(1);
  strip.SetSize(png->Width(), png->Height());
  strip.Canvas()->Brush().SetColor(clBlack);
  strip.Canvas()->FillRect(Rect(0, 0, png->Width(), png->Height()));
  strip.Canvas()->Draw(0, 0, *png);
  auto* list = new TImageList(owner);
  list->SetSize(8 * factor, 30 * factor);
  list->SetColorDepth(cd32Bit);
  list->AddStrip(strip);
  return list;
}

// The main window's scene without the rollover strip, drawn with the layer's
// own drawing at density 1 and `factor` times the size: sheet, ellipses,
// logo, and the tab strip with every measure multiplied.
std::unique_ptr<TBitmap> SceneAt(int factor, int tabIndex) {
  // Every bitmap made on the way, the strip's own included, at density 1.
  const double screen = DeviceScale();
  SetDeviceScale(1);
  struct Restore {
    double scale;
    ~Restore() { SetDeviceScale(scale); }
  } restore{screen};
  auto scene = std::make_unique<TBitmap>();
  scene->SetScale(1);
  scene->SetSize(653 * factor, 421 * factor);
  TCanvas& c = *scene->Canvas();
  c.Brush().SetColor(clBlack);
  c.FillRect(Rect(0, 0, scene->Width(), scene->Height()));
  {
    auto g = CreateGPGraphics(c);
    for (const BackEllipse& e : TForm1::Ellipses(tabIndex, 653)) {
      auto brush = CreateGPSolidBrush(e.Color, e.Alpha);
      g->FillEllipse(brush.get(), e.X * factor, e.Y * factor, e.Width * factor, e.Height * factor);
    }
  }
  c.StretchDraw(Rect(10 * factor, 10 * factor, 80 * factor, 80 * factor),
                *PictureFile(":/vy/logo@" + std::to_string(factor) + "x.png"));

  TComponent owner(nullptr);
  auto* tabs = new TVyTransTabV3(&owner);
  // Tabs of 185 * factor pixels, as the window's are of 185 at that density;
  // the last one's right end, which takes the remainder, comes out
  // differently and is left out of the comparison.
  tabs->SetBounds(0, 0, 3 * 185 * factor + 2, 29 * factor);
  TStringList captions{u"Seite 1", u"Seite 2", u"Seite 3"};
  tabs->SetTabs(captions);
  tabs->SetTabIndex(tabIndex);
  tabs->SetImageList(SkinAt(&owner, factor));
  for (TFont* f : {&tabs->FontSel(), &tabs->FontUnsel()}) {
    f->SetName(u"Tahoma");
    f->SetHeight(-12 * factor);
  }
  tabs->FontSel().SetStyle({fsBold});
  tabs->FontSel().SetColor(clWhite);
  tabs->FontUnsel().SetColor(0x00400040);
  tabs->SetVerticalSpacing(5 * factor);
  tabs->SetTextIndent(10 * factor);
  tabs->SetTextTopOffs(10 * factor);
  // Painted twice, as the program paints it.
  tabs->SetPaintToBMP(scene.get());
  tabs->Redraw();
  return scene;
}

// Device pixels of `a` outside the rectangle `skip` that differ from every
// device pixel of `b` around the same place (one pixel either way) by more
// than `tolerance` in some channel: anti-aliased edges may fall a device pixel
// apart when text is laid out at another size.
int PixelsApart(const TBitmap& a, const TBitmap& b, int tolerance, const QRect& skip) {
  const auto near = [tolerance](std::uint32_t p, std::uint32_t q) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > tolerance)
        return false;
    return true;
  };
  int apart = 0;
  for (int y = 0; y < a.PixelHeight(); ++y)
    for (int x = 0; x < a.PixelWidth(); ++x) {
      if (skip.contains(x, y)) continue;
      const std::uint32_t p = a.ScanLine(y)[x];
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int u = x + dx, v = y + dy;
          matched = u >= 0 && v >= 0 && u < b.PixelWidth() && v < b.PixelHeight() && near(p, b.ScanLine(v)[u]);
        }
      apart += !matched;
    }
  return apart;
}

// `picture` (density 1) drawn `factor` times as large, pixel by pixel: what a
// window composed at density 1 looks like when the screen magnifies it.
std::unique_ptr<TBitmap> Magnified(const TBitmap& picture, int factor) {
  auto big = std::make_unique<TBitmap>();
  big->SetScale(1);
  big->SetSize(picture.PixelWidth() * factor, picture.PixelHeight() * factor);
  for (int y = 0; y < big->PixelHeight(); ++y)
    for (int x = 0; x < big->PixelWidth(); ++x) big->ScanLine(y)[x] = picture.ScanLine(y / factor)[x / factor];
  return big;
}

}  // namespace

TEST_F(HiDpiTest, TheMainWindowIsComposedAndShownInDevicePixels) {
  showMain();
  Form1->HeartbeatTimer(nullptr);
  TBitmap* back = Form1->BackImage();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Scale(), scale);
  EXPECT_EQ(back->Width(), 653) << "sizes stay in pixels";
  EXPECT_EQ(back->PixelWidth(), DevicePixels(653, scale));
  EXPECT_EQ(back->PixelHeight(), DevicePixels(421, scale));
  EXPECT_EQ(main()->frame.size(), QSize(back->PixelWidth(), back->PixelHeight()));
  EXPECT_EQ(main()->frame.devicePixelRatio(), scale);
  EXPECT_EQ(main()->devicePixelRatioF(), scale) << "the window's own density";
  // The shape is in device pixels too: a magnified one has only even edges.
  if (scale == 2 && qgetenv("VY_WINDOW_SYSTEM") != "wayland") {
    bool odd = false;
    for (const QRect& r : main()->shownRegion) odd = odd || (r.x() | r.width() | r.y() | r.height()) & 1;
    EXPECT_TRUE(odd) << "the shape has the frame's own device pixels at its edges";
  }
  // The content window's rounded corners at the same density.
  const QRegion region = FormWidgetOf(Form2)->deviceWindowRegion(scale);
  EXPECT_NE(region, ScaledOutwards(FormWidgetOf(Form2)->windowRegion, scale));
  EXPECT_EQ(region.boundingRect(), ToDevice(FormWidgetOf(Form2)->windowRegion.boundingRect(), scale));
}

// Where the content window is shown inside the main window, the compositor is
// handed the region that is hit in pixels, whatever the density the frame is
// composed at: every visible device pixel falls in it, transparent pixels far
// from the picture stay out.
TEST_F(HiDpiTest, InsideTheMainWindowTheRegionThatIsHitIsInPixels) {
  if (qgetenv("VY_WINDOW_SYSTEM") != "wayland") GTEST_SKIP() << "runs as hidpi_test_wayland_side";
  showMain();
  Form1->HeartbeatTimer(nullptr);
  const QImage& frame = main()->frame;
  const QRegion hit = main()->mask();
  EXPECT_TRUE(QRect(0, 0, 653, 421).contains(hit.boundingRect())) << "within the window, in pixels";
  int missed = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (qAlpha(frame.pixel(x, y)) && !hit.contains(QPoint(static_cast<int>(x / scale), static_cast<int>(y / scale))))
        ++missed;
  EXPECT_EQ(missed, 0) << "no visible pixel is cut out";
  // (5,220) is transparent; a region of device pixels taken for pixels would
  // hold it, as it holds (2,110) on ellipse 1.
  EXPECT_FALSE(hit.contains(QPoint(5, 220)));
  EXPECT_EQ(NativeWidget(Form2)->geometry(), QRect(40, 27, 653 - 160, 421 - 80));
  EXPECT_TRUE(hit.contains(QPoint(40 + 20, 27 + 170))) << "the content window's page is hit";
}

TEST_F(HiDpiTest, AtTwiceTheDensityThePictureIsTheSceneDrawnAtTwiceTheSize) {
  if (scale != 2) GTEST_SKIP() << "the drawn reference is at twice the size";
  showMain();
  // The rollover strip's corner is left out: its pictures are measured by
  // their own tests.
  const QRect rollover(2 * 545, 0, 2 * 108, 2 * 48);
  for (int tab : {0, 2}) {
    SCOPED_TRACE(tab);
    Form1->VyTransTabV21->SetTabIndex(tab);
    Form1->HeartbeatTimer(nullptr);
    const TBitmap& shown = *Form1->BackImage();
    const auto reference = SceneAt(2, tab);
    // Ellipses, logo, skin and captions alike, but for a handful of pixels.
    constexpr int kFew = 20;
    EXPECT_LE(PixelsApart(shown, *reference, 40, rollover), kFew);

    // What the check tells from: the window composed at density 1 and
    // magnified, as the screen would show it.
    SetDeviceScale(1);
    Form1->PrepareBackImage();
    const auto magnified = Magnified(*Form1->BackImage(), 2);
    SetDeviceScale(2);
    Form1->PrepareBackImage();
    EXPECT_GT(PixelsApart(*magnified, *reference, 40, rollover), 10 * kFew);
  }
}

TEST_F(HiDpiTest, PointsInPixelsHitTheSameTabsAndButtonsAsAtScaleOne) {
  showMain();
  // Tabs of 185 pixels from x = 0; the rollover strip lies over them from 553.
  const struct {
    int x, y, tab;
  } tabs[] = {{5, 10, 0}, {184, 20, 0}, {186, 5, 1}, {369, 25, 1}, {371, 12, 2}, {550, 12, 2}, {140, 12, 0}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.x);
    click(t.x, t.y);
    EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), t.tab);
  }
  // The rollover strip's two cells of 48 pixels from x = 553.
  const struct {
    int x, y, index;
  } buttons[] = {{577, 20, 0}, {625, 20, 1}, {554, 40, 0}, {600, 2, 0}, {601, 30, 1}, {648, 10, 1}, {540, 20, -1}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.x);
    QTest::mouseMove(window(), QPoint(b.x, b.y));
    EXPECT_EQ(Form1->VyRollover1->MouseOverIndex(), b.index);
  }
  // The back arrow, clicked in pixels, selects the previous tab.
  Form1->VyTransTabV21->SetTabIndex(2);
  click(577, 20);
  EXPECT_EQ(Form1->VyTransTabV21->TabIndex(), 1);
  EXPECT_EQ(Form2->Left() - Form1->Left(), 40) << "the content window sits where it does at scale 1";
  EXPECT_EQ(Form2->Width(), 653 - 160);
}

TEST_F(HiDpiTest, MovedToAScreenOfAnotherDensityTheWindowIsComposedAnewForIt) {
  QScreen* plain = nullptr;
  for (QScreen* s : QGuiApplication::screens())
    if (s->devicePixelRatio() != scale) plain = s;
  if (!plain) GTEST_SKIP() << "needs a second screen of another density";
  showMain();
  Form1->HeartbeatTimer(nullptr);
  const QPoint target = plain->geometry().topLeft() + QPoint(20, 20);
  Form1->SetBounds(target.x(), target.y(), 653, 421);
  const double density = plain->devicePixelRatio();
  EXPECT_TRUE(QTest::qWaitFor([&] { return main()->devicePixelRatioF() == density; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->BackImage()->Scale() == density; }))
      << "the program composes anew at the new density";
  Form1->HeartbeatTimer(nullptr);
  EXPECT_EQ(DeviceScale(), density);
  EXPECT_EQ(main()->frame.devicePixelRatio(), density);
  EXPECT_EQ(main()->frame.width(), DevicePixels(653, density));
  EXPECT_EQ(Form1->Width(), 653);
}
