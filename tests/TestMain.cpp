// One application object per test binary; tests run headless and draw with
// the program's embedded font, as the program does.
#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "ProgramFonts.h"
#include "platform/internal/Controls.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// The headless platform says so each time a window asks for something it
// does not keep (stacking, size hints); that is expected here.
void QuietHeadless(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  vy::EnsureRuntimeDir();
  previousHandler = qInstallMessageHandler(QuietHeadless);
  QApplication app(argc, argv);
  try {
    vy::AddProgramFonts();
  } catch (const vy::EFontError& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
