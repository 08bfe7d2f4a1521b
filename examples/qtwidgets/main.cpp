// A Qt Widgets program that uses the skinned tab strip and button strip
// from the installed library, as any Qt program would.
//
//   vyqtexample            shows the window; prints what it hears on stdout
//   vyqtexample --check    drives the window itself and checks what it sees
//   vyqtexample --skin PATH  wears the skin's tab strip "pages" and button
//                          strip "navigation", where the skin has them
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <vy/skins/Skin.h>

#include "MainWindow.h"
#include "SelfCheck.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  MainWindow window;
  const QStringList args = QApplication::arguments();
  if (const qsizetype at = args.indexOf(QStringLiteral("--skin")); at >= 0) {
    const vy::Skin skin = vy::Skin::load(args.value(at + 1));
    if (!skin.isValid()) {
      for (const vy::SkinProblem& p : skin.problems())
        std::fprintf(stderr, "vyqtexample: %s: %s\n", qPrintable(args.value(at + 1)), qPrintable(p.toString()));
      return 1;
    }
    skin.apply(window.tabs(), QStringLiteral("pages"));
    skin.apply(window.buttons(), QStringLiteral("navigation"));
  }
  if (QApplication::arguments().contains(QStringLiteral("--check"))) return runSelfCheck(window);
  window.show();
  // Once the layout has placed everything.
  QTimer::singleShot(0, &window, [&window] { window.printLayout(); });
  return QApplication::exec();
}
