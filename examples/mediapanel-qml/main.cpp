// A media-player panel in QML: a shaped, translucent window from the
// installed QML module Vy, with its views on a tab strip, transport buttons
// that zoom under the pointer, and a playlist that follows the panel.
//
//   vymediapanel-qml          shows the panel; prints what happens on stdout
//   vymediapanel-qml --check  drives the panel itself and checks what it sees
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <cstdio>

#include "SelfCheck.h"

int main(int argc, char** argv) {
  // The module's items are drawn by the library's widgets: an application
  // object with widgets.
  QApplication app(argc, argv);
  QQmlApplicationEngine engine;
  // Where the installed package put the module; Qt's own QML folder is
  // searched as well.
  engine.addImportPath(QStringLiteral(VY_QML_IMPORT_DIR));
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Panel.qml")));
  QObject* panel = component.create();
  if (!panel) {
    for (const QQmlError& e : component.errors()) std::fprintf(stderr, "vymediapanel-qml: %s\n", qPrintable(e.toString()));
    return 1;
  }
  QObject::connect(panel, SIGNAL(report(QString)), new LinePrinter(panel), SLOT(print(QString)));
  const int status = QApplication::arguments().contains(QStringLiteral("--check")) ? runSelfCheck(*panel)
                                                                                   : (panel->setProperty("visible", true),
                                                                                      QApplication::exec());
  delete panel;
  return status;
}
