// A window for the Wayland end-to-end test to lie under the program: shown
// maximized in one flat colour, so that it is beneath every point of the
// program wherever the compositor places it, and it reports on standard output
// each press that reaches it, in its own coordinates ("press X Y"), which are
// the screen's while it is maximized on a desktop without panels.
//
//   vyunderlay RRGGBB
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {

class Underlay : public QRasterWindow {
public:
  explicit Underlay(QColor colour) : FColour(colour) {}

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), FColour); }

  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    std::printf("press %d %d\n", p.x(), p.y());
    std::fflush(stdout);
  }

private:
  QColor FColour;
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QColor colour = argc > 1 ? QColor(QStringLiteral("#") + QString::fromLocal8Bit(argv[1])) : QColor();
  if (!colour.isValid()) {
    std::fprintf(stderr, "usage: vyunderlay RRGGBB\n");
    return 2;
  }
  Underlay w(colour);
  w.setFlags(Qt::Window | Qt::FramelessWindowHint);
  w.showMaximized();
  return app.exec();
}
