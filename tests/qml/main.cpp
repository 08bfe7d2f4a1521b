// Runs the Qt Quick tests of the module Vy (tst_*.qml here) with an
// application object that has widgets, as the items need, and Qt Quick's
// software adaptation, as the layered window needs, chosen before the test
// runner's own window is made.
#include <QApplication>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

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
  vy::EnsureRuntimeDir();
  previousHandler = qInstallMessageHandler(QuietHeadless);
  QApplication app(argc, argv);
  QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
  return quick_test_main(argc, argv, "vyqml", VY_QML_TEST_DIR);
}
