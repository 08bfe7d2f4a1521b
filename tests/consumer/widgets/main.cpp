// A plain Qt program that knows the library only as installed: a form made in
// Designer holds both strips; the program adds and removes tabs, asks for a
// family the machine lacks, gives the buttons icons and one of them a disabled
// action, then drives the window as a user would and reads its pixels. Run
// with Tahoma and Arial hidden from fontconfig, the captions still show.
// Exits 0 when everything is as it belongs.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

#include "ui_Strips.h"

namespace {

int failed = 0, passed = 0;

void check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("failed: %s\n", what);
  }
}

QImage Flat(int w, int h, QColor c) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(c);
  return image;
}

// What a widget draws, on transparent pixels.
QImage Grab(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

QtMessageHandler previousHandler = nullptr;

// The headless platform says so each time a window asks for something it
// does not keep (size hints from the form's layout); that is expected here.
void QuietHeadless(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(QuietHeadless);
  QApplication app(argc, argv);
  check(!QFontDatabase::hasFamily("Arial"), "Arial is hidden");

  QWidget window;
  Ui::Strips ui;
  ui.setupUi(&window);
  vy::TabStrip* tabs = ui.tabs;
  vy::RolloverStrip* buttons = ui.buttons;

  // The skin in six flat pieces of 8 pixels; the piece width came from the form.
  QImage skin(48, 24, QImage::Format_ARGB32_Premultiplied);
  QPainter(&skin).fillRect(skin.rect(), QColor(0x30, 0x60, 0x90));
  const QString file = QDir::temp().filePath("vy-formconsumer-skin.png");
  skin.save(file);
  tabs->setSkinSource(file);
  check(!tabs->skin().isNull() && tabs->skinPieceWidth() == 8, "the skin from a file and the form's piece width");

  QSignalSpy current(tabs, &vy::TabStrip::currentChanged);
  tabs->insertTab(0, "Null");
  tabs->addTab("Drei");
  tabs->removeTab(2);
  check(tabs->tabs() == QStringList({"Null", "Eins", "Drei"}), "insertTab, addTab and removeTab");
  check(tabs->currentIndex() == 1, "the current tab stays current");
  tabs->setSelectedFont(QFont("Arial", 10));
  tabs->setUnselectedFont(QFont("Arial", 10));

  QIcon play(QPixmap::fromImage(Flat(32, 32, QColor(0x20, 0xA0, 0x20))));
  QIcon stop(QPixmap::fromImage(Flat(32, 32, QColor(0xA0, 0x20, 0x20))));
  buttons->setIcons({play, stop});
  QAction stopAction(stop, "Stop");
  stopAction.setEnabled(false);
  buttons->setAction(1, &stopAction);
  QSignalSpy clicked(buttons, &vy::RolloverStrip::clicked);

  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  // Captions: the strip with its captions against the same strip without.
  const QImage withCaptions = Grab(tabs);
  const QStringList names = tabs->tabs();
  tabs->setTabs({"", "", ""});
  const QImage without = Grab(tabs);
  tabs->setTabs(names);
  int ink = 0;
  for (int y = 0; y < without.height(); ++y)
    for (int x = 0; x < without.width(); ++x) ink += withCaptions.pixel(x, y) != without.pixel(x, y);
  std::printf("%d pixels of captions\n", ink);
  check(ink > 60, "the captions are drawn in a family the machine lacks");

  auto centre = [&](int i) { return buttons->mapTo(&window, buttons->buttonRect(i).center()); };
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre(1));
  check(clicked.isEmpty(), "a disabled action's button gives no clicked");
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre(0));
  check(clicked.count() == 1 && clicked.at(0).at(0).toInt() == 0, "an enabled button gives clicked");
  const QImage shown = Grab(buttons);
  const QPoint at = buttons->buttonRect(1).center();
  check(shown.pixelColor(at) != QColor(0xA0, 0x20, 0x20), "the disabled button looks disabled");
  stopAction.setEnabled(true);
  QTest::mouseMove(window.windowHandle(), QPoint(1, 1));
  QTest::qWait(200);
  check(Grab(buttons).pixelColor(at) == QColor(0xA0, 0x20, 0x20), "enabled again, it shows its icon");
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre(1));
  check(clicked.count() == 2, "and clicks");

  QFile::remove(file);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
