// A media-player panel in plain Qt: a shaped, translucent window from the
// installed library, with its views on a tab strip, transport buttons that
// zoom under the pointer, and a playlist that follows the panel.
//
//   vymediapanel            shows the panel; prints what happens on stdout
//   vymediapanel --check    drives the panel itself and checks what it sees
//   vymediapanel --skin PATH  wears the skin's tab strip "pages", button strip
//                           "transport" and window "panel", where it has them
#include <QApplication>
#include <cstdio>
#include <vy/skins/Skin.h>

#include "Panel.h"
#include "SelfCheck.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Panel panel;
  const QStringList args = QApplication::arguments();
  if (const qsizetype at = args.indexOf(QStringLiteral("--skin")); at >= 0) {
    const vy::Skin skin = vy::Skin::load(args.value(at + 1));
    if (!skin.isValid()) {
      for (const vy::SkinProblem& p : skin.problems())
        std::fprintf(stderr, "vymediapanel: %s: %s\n", qPrintable(args.value(at + 1)), qPrintable(p.toString()));
      return 1;
    }
    skin.apply(panel.views(), QStringLiteral("pages"));
    skin.apply(panel.transport(), QStringLiteral("transport"));
    skin.apply(&panel, QStringLiteral("panel"));
  }
  if (QApplication::arguments().contains(QStringLiteral("--check"))) return runSelfCheck(panel);
  // Where the panel and its playlist are, after every move and size, for
  // whoever drives the program from outside.
  QObject::connect(&panel, &vy::LayeredWindow::windowGeometryChanged, [&panel](const QRect& r) {
    const QRect list = panel.companionGeometry(panel.playlist());
    std::printf("geometry %d %d %d %d playlist %d %d %d %d\n", r.x(), r.y(), r.width(), r.height(), list.x(),
                list.y(), list.width(), list.height());
    std::fflush(stdout);
  });
  panel.move(120, 100);
  panel.show();
  return QApplication::exec();
}
