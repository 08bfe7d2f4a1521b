// A Qt Widgets program that uses the skinned tab strip and button strip
// from the installed library, as any Qt program would.
//
//   vyqtexample            shows the window; prints what it hears on stdout
//   vyqtexample --check    drives the window itself and checks what it sees
#include <QApplication>
#include <QTimer>

#include "MainWindow.h"
#include "SelfCheck.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  MainWindow window;
  if (QApplication::arguments().contains(QStringLiteral("--check"))) return runSelfCheck(window);
  window.show();
  // Once the layout has placed everything.
  QTimer::singleShot(0, &window, [&window] { window.printLayout(); });
  return QApplication::exec();
}
