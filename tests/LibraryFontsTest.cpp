// The library's own face: on a machine with no Tahoma, a tab strip's captions
// come out exactly as the fonts-wine package's own files draw them, in every
// application object, whichever way the program starts the layer; a family
// that nobody installed or brought still draws nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "controls/VyTransTabV3.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"

using namespace vy;
using namespace vy::test;

namespace {

// The package's files (VY_WINE_FONT_DIR comes from the build; fonts-wine is a
// build dependency), the same bytes that the library embeds.
const char* const kPackageFiles[] = {VY_WINE_FONT_DIR "/tahoma.ttf", VY_WINE_FONT_DIR "/tahomabd.ttf"};

int Differing(const TBitmap& a, const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

// Each test starts its own application object: the toolkit forgets added
// fonts with it, so each one starts with the machine's fonts alone
// (tests/fonts-without-tahoma.conf hides any installed Tahoma).
struct LibraryFontsTest : ::testing::Test {
  int argc = 1;
  char name[16] = "libraryfonts";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> programsOwn;
  std::unique_ptr<TApplication> layer;
  std::unique_ptr<TComponent> owner;
  TVyTransTabV3* strip = nullptr;

  // The layer's application object, over a toolkit application that the
  // program made itself or, without one, that the layer makes when started.
  void StartLayer(bool ownToolkitApplication, bool initialize) {
    if (ownToolkitApplication) programsOwn = std::make_unique<QApplication>(argc, argv);
    layer = std::make_unique<TApplication>(argc, argv);
    if (initialize) layer->Initialize();
    ASSERT_NE(QGuiApplication::instance(), nullptr);
    owner = std::make_unique<TComponent>(nullptr);
    strip = new TVyTransTabV3(owner.get());
    strip->SetBounds(0, 0, 300, 29);
    strip->SetImageList(FlatImageList(owner.get(), 8, 30, {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xE0E0E0, 0xE0E0E0, 0xE0E0E0}));
    strip->FontSel().SetHeight(-12);
    strip->FontSel().SetStyle({fsBold});
    strip->FontUnsel().SetHeight(-12);
    TStringList tabs{u"Seite 1", u"Seite 2", u"Seite 3"};
    strip->SetTabs(tabs);
  }
  void TearDown() override {
    owner.reset();
    layer.reset();
    programsOwn.reset();
  }

  std::unique_ptr<TBitmap> drawStrip() {
    auto b = MakeBitmap(strip->Width(), strip->Height() + 1);
    strip->SetPaintToBMP(b.get());
    strip->SetPaintToBMP(nullptr);
    return b;
  }
  std::unique_ptr<TBitmap> drawStripWithoutCaptions() {
    TStringList tabs;
    tabs.SetText(strip->Tabs().Text());
    TStringList blank{u"", u"", u""};
    strip->SetTabs(blank);
    auto b = drawStrip();
    strip->SetTabs(tabs);
    return b;
  }
};

}  // namespace

TEST_F(LibraryFontsTest, CaptionsInTheLibraryFontMatchThePackageFilesPixelForPixel) {
  StartLayer(/*ownToolkitApplication=*/true, /*initialize=*/false);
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
  // library's font.
  EXPECT_EQ(Differing(*drawStrip(), *hidden), 0) << "captions drawn although Tahoma is gone";

  AddLibraryFonts();
  ASSERT_TRUE(FontFamilyInstalled(u"Tahoma"));
  const auto embedded = drawStrip();
  EXPECT_EQ(Differing(*embedded, *fromPackage), 0);

  const auto withoutCaptions = drawStripWithoutCaptions();
  EXPECT_GT(Differing(*embedded, *withoutCaptions), 300) << "the captions are missing";
  EXPECT_EQ(Differing(*hidden, *withoutCaptions), 0) << "without Tahoma the skin alone is drawn";

  // Once per application object: later calls (each control face makes one)
  // add nothing more.
  QSignalSpy changes(qApp, &QGuiApplication::fontDatabaseChanged);
  AddLibraryFonts();
  AddLibraryFonts();
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(Differing(*drawStrip(), *embedded), 0);
}

// Started by TApplication::Initialize, with the toolkit application made by
// the layer or by the program; each test is a new application object that has
// to get the font anew.
TEST_F(LibraryFontsTest, StartingTheLayerAddsThemToEachApplicationObject) {
  for (bool ownToolkitApplication : {true, false, true}) {
    SCOPED_TRACE(ownToolkitApplication ? "the program's own QApplication" : "the layer's QApplication");
    if (ownToolkitApplication) {
      StartLayer(true, /*initialize=*/false);
      EXPECT_FALSE(FontFamilyInstalled(u"Tahoma")) << "left over from an earlier application object";
      layer->Initialize();
    } else {
      StartLayer(false, /*initialize=*/true);
    }
    EXPECT_TRUE(FontFamilyInstalled(u"Tahoma"));
    EXPECT_GT(Differing(*drawStrip(), *drawStripWithoutCaptions()), 300) << "the captions are missing";
    TearDown();
  }
}

TEST_F(LibraryFontsTest, AFamilyNeitherInstalledNorBroughtDrawsNoCaptions) {
  StartLayer(/*ownToolkitApplication=*/false, /*initialize=*/true);
  const auto withoutCaptions = drawStripWithoutCaptions();
  EXPECT_GT(Differing(*drawStrip(), *withoutCaptions), 300) << "the library's Tahoma draws no captions";
  strip->FontSel().SetName(u"No Such Family 4711");
  strip->FontUnsel().SetName(u"No Such Family 4711");
  EXPECT_FALSE(FontFamilyInstalled(u"No Such Family 4711"));
  EXPECT_EQ(Differing(*drawStrip(), *withoutCaptions), 0);
}

namespace {
std::vector<std::pair<QtMsgType, QString>> messages;
void Record(QtMsgType type, const QMessageLogContext& context, const QString&) {
  messages.emplace_back(type, QString::fromUtf8(context.category));
}
}  // namespace

// Before there is a QGuiApplication there is no font database to add to: the
// call says so in the library's logging category and leaves the adding to a
// later call.
TEST_F(LibraryFontsTest, WithoutAGuiApplicationNothingIsAddedAndAWarningSaysSo) {
  for (bool coreApplication : {false, true}) {
    SCOPED_TRACE(coreApplication ? "a QCoreApplication" : "no application");
    std::unique_ptr<QCoreApplication> core;
    if (coreApplication) core = std::make_unique<QCoreApplication>(argc, argv);
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(Record);
    AddLibraryFonts();
    qInstallMessageHandler(previous);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, QtWarningMsg);
    EXPECT_EQ(messages[0].second, "vy.fonts");
  }
  StartLayer(/*ownToolkitApplication=*/true, /*initialize=*/false);
  AddLibraryFonts();
  EXPECT_TRUE(FontFamilyInstalled(u"Tahoma"));
}

// Not the shared test main: that one makes the one application object of the
// binary and adds the library's font before any test.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  EnsureRuntimeDir();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
