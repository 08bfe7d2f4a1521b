// One application object per test binary; tests run headless and draw with
// the library's own font, as every program of the library does.
#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/Fonts.h"
#include "platform/internal/Controls.h"
#include "tests/QuietHeadless.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  vy::EnsureRuntimeDir();
  vy::test::InstallQuietHeadless();
  QApplication app(argc, argv);
  vy::AddLibraryFonts();
  if (!vy::FontFamilyInstalled(u"Tahoma")) {
    std::fprintf(stderr, "%s: the library's font brings no Tahoma\n", argv[0]);
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
