// The program's embedded font: on a machine with no Tahoma, the main window's
// tab captions come out exactly as the fonts-wine package's own files draw
// them, and a family that nobody installed or added still draws nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <vector>

#include "ProgramFonts.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "controls/VyTransTabV3.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"

using namespace vy;
using namespace vy::test;

namespace {

// The package's files (VY_WINE_FONT_DIR comes from the build; fonts-wine is a
// build dependency), the same bytes that the program embeds.
const char* const kPackageFiles[] = {VY_WINE_FONT_DIR "/tahoma.ttf", VY_WINE_FONT_DIR "/tahomabd.ttf"};

int Differing(const TBitmap& a, const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

struct ProgramFontsTest : ::testing::Test {
  int argc = 1;
  char name[8] = "vydemo";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<TApplication> app;

  void SetUp() override {
    app = std::make_unique<TApplication>(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Heartbeat->SetEnabled(false);
  }
  void TearDown() override { app.reset(); }

  TVyTransTabV3* strip() { return Form1->VyTransTabV21; }
  // The program's strip, skin and captions, drawn alone into a bitmap of its
  // own; the skin is one row taller than the strip.
  std::unique_ptr<TBitmap> drawStrip() {
    auto b = MakeBitmap(strip()->Width(), strip()->Height() + 1);
    strip()->SetPaintToBMP(b.get());
    strip()->SetPaintToBMP(nullptr);
    return b;
  }
  std::unique_ptr<TBitmap> drawStripWithoutCaptions() {
    TStringList blank{u"", u"", u""};
    strip()->SetTabs(blank);
    return drawStrip();
  }
};

}  // namespace

TEST_F(ProgramFontsTest, CaptionsInTheEmbeddedFontMatchThePackageFilesPixelForPixel) {
  // tests/fonts-without-tahoma.conf hides any Tahoma the machine has installed.
  ASSERT_FALSE(FontFamilyInstalled(u"Tahoma")) << "a Tahoma is installed or registered before the test";
  const auto hidden = drawStrip();

  std::vector<int> ids;
  for (const char* file : kPackageFiles) {
    ids.push_back(QFontDatabase::addApplicationFont(QString::fromUtf8(file)));
    ASSERT_NE(ids.back(), -1) << "cannot read " << file << " (fonts-wine)";
  }
  ASSERT_TRUE(FontFamilyInstalled(u"Tahoma"));
  const auto fromPackage = drawStrip();

  for (int id : ids) ASSERT_TRUE(QFontDatabase::removeApplicationFont(id));
  ASSERT_FALSE(FontFamilyInstalled(u"Tahoma")) << "the package's files are still registered";
  // Gone for drawing as well: the captions below can only come from the
  // embedded font.
  EXPECT_EQ(Differing(*drawStrip(), *hidden), 0) << "captions drawn although Tahoma is gone";

  ASSERT_NO_THROW(AddProgramFonts());
  const auto embedded = drawStrip();
  EXPECT_EQ(Differing(*embedded, *fromPackage), 0);

  const auto withoutCaptions = drawStripWithoutCaptions();
  EXPECT_GT(Differing(*embedded, *withoutCaptions), 300) << "the captions are missing";
  EXPECT_EQ(Differing(*hidden, *withoutCaptions), 0) << "without Tahoma the skin alone is drawn";
}

TEST_F(ProgramFontsTest, AFamilyNeitherInstalledNorAddedDrawsNoCaptions) {
  const auto withoutCaptions = drawStripWithoutCaptions();
  TStringList tabs{u"Seite 1", u"Seite 2", u"Seite 3"};
  strip()->SetTabs(tabs);
  strip()->FontSel().SetName(u"No Such Family 4711");
  strip()->FontUnsel().SetName(u"No Such Family 4711");
  EXPECT_EQ(Differing(*drawStrip(), *withoutCaptions), 0);
}

// Not the shared test main: that one adds the embedded font before any test.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  EnsureRuntimeDir();
  QApplication qapp(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
