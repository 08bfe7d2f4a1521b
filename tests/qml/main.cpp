// Runs the Qt Quick tests of the module Vy (tst_*.qml here) with an
// application object that has widgets, as the items need, and Qt Quick's
// software adaptation, as the layered window needs, chosen before the test
// runner's own window is made.
#include <QApplication>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include "platform/internal/Controls.h"
#include "tests/QuietHeadless.h"

int main(int argc, char** argv) {
  vy::EnsureRuntimeDir();
  vy::test::InstallQuietHeadless();
  QApplication app(argc, argv);
  QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
  return quick_test_main(argc, argv, "vyqml", VY_QML_TEST_DIR);
}
