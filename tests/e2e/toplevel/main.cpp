// A layered window used with the toolkit's own window idioms, for its
// end-to-end test: a flat plate of 300 x 200 with a round hole, and a
// companion in a flat colour of its own to its right. It takes commands on
// its standard input, one a line, and tells what happens on its standard
// output:
//
//   save                saveGeometry()
//   restore             restoreGeometry() of what was saved; "restored 0|1"
//   move X Y            move()
//   resize W H          resize()
//   minimize, normal    showMinimized(), showNormal()
//   ontop               the Qt::WindowStaysOnTopHint flag, shown again
//   systemmove          the next press on the plate calls startSystemMove()
//                       instead of the window's own move; "systemmove 0|1"
//   where               "geometry X Y W H", "minimized 0|1", "companion X Y W H"
//                       (the companion's geometry), "visible 0|1"
//
// A press on the companion prints "companion press X Y".
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSocketNotifier>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <string>
#include <vy/widgets/LayeredWindow.h>

namespace {

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

class Plate : public vy::LayeredWindow {
public:
  bool systemMove = false;

protected:
  void paintPicture(QPainter& p) override {
    QPainterPath plate;
    plate.addRect(rect());
    plate.addEllipse(QPointF(60, 100), 20, 20);
    p.fillPath(plate, QColor(200, 60, 60));
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (!systemMove) {
      vy::LayeredWindow::mousePressEvent(e);
      return;
    }
    systemMove = false;
    say(QStringLiteral("systemmove %1").arg(windowHandle()->startSystemMove() ? 1 : 0));
  }
};

class Companion : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 200, 60)); }
  void mousePressEvent(QMouseEvent* e) override {
    say(QStringLiteral("companion press %1 %2").arg(e->position().x()).arg(e->position().y()));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Plate plate;
  plate.setWindowTitle(QStringLiteral("Vy top-level"));
  plate.resize(300, 200);
  plate.move(100, 80);
  auto* companion = new Companion;
  plate.addCompanion(companion, QPoint(310, 20), QSize(120, 100));
  companion->setWindowTitle(QStringLiteral("Vy companion"));
  plate.show();

  QByteArray saved;
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      input.setEnabled(false);
      return;
    }
    const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    const int a = words.value(1).toInt(), b = words.value(2).toInt();
    if (command == QLatin1String("save")) {
      saved = plate.saveGeometry();
    } else if (command == QLatin1String("restore")) {
      say(QStringLiteral("restored %1").arg(plate.restoreGeometry(saved) ? 1 : 0));
    } else if (command == QLatin1String("move")) {
      plate.move(a, b);
    } else if (command == QLatin1String("resize")) {
      plate.resize(a, b);
    } else if (command == QLatin1String("minimize")) {
      plate.showMinimized();
    } else if (command == QLatin1String("normal")) {
      plate.showNormal();
    } else if (command == QLatin1String("ontop")) {
      plate.setWindowFlag(Qt::WindowStaysOnTopHint);
      plate.show();
    } else if (command == QLatin1String("systemmove")) {
      plate.systemMove = true;
    } else if (command == QLatin1String("where")) {
      const QRect r = plate.geometry();
      say(QStringLiteral("geometry %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
      say(QStringLiteral("minimized %1").arg(plate.isMinimized() ? 1 : 0));
      const QRect c = companion->geometry();
      say(QStringLiteral("companion %1 %2 %3 %4").arg(c.x()).arg(c.y()).arg(c.width()).arg(c.height()));
      say(QStringLiteral("visible %1").arg(plate.isVisible() ? 1 : 0));
    }
  });
  return QApplication::exec();
}
