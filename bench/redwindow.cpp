// The least a Qt program shows: a window that fills itself red. Its first
// paint is what the demo's first frame is held against (bench/versus.sh).
//
//   vyredwindow      a 300 x 200 window titled "Red" at (120, 100)
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class RedWindow : public QWidget {
protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RedWindow window;
  window.setWindowTitle(QStringLiteral("Red"));
  window.resize(300, 200);
  window.move(120, 100);
  window.show();
  return QApplication::exec();
}
