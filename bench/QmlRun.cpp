// Runs a QML file with the build's QML module Vy on the import path, in an
// application object with widgets (bench/qml-hover.sh: the plain Qt Quick
// window it sets beside the layered one).
//
//   vyqmlrun FILE.qml
#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.qml\n", argv[0]);
    return 2;
  }
  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral(VY_QML_IMPORT_DIR));
  engine.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  if (engine.rootObjects().isEmpty()) return 1;
  return QApplication::exec();
}
