/*
 * Drives the QML panel with made-up mouse input and compares its properties and signals with fixed
 * expectations. The panel's parts are found by property name at run time, so a renamed property
 * shows up as a failed run and not as a compile error. The steps of runSelfCheck build on one
 * another, from placing and sizing over tabs and transport to closing, so their order matters. Two
 * file-wide counters collect the results and decide the exit status.
 */
#include "SelfCheck.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstdio>

void LinePrinter::print(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  // Into a pipe or file stdout is buffered in blocks; without the flush a reader would get the
  // lines late.
  std::fflush(stdout);
}

namespace {

int passed = 0, failed = 0;

void check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("failed: %s\n", what);
  }
}

// Empties the spy after reading it, so that the next call sees only the signals that came since.
QList<int> ints(QSignalSpy& spy) {
  QList<int> out;
  for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
  spy.clear();
  return out;
}

// Null when the property is missing, holds no object or holds one of another type, so the caller
// needs a single test for all three.
template <class T>
T* part(QObject& panel, const char* name) {
  return qobject_cast<T*>(panel.property(name).value<QObject*>());
}

// The centre of the rectangle an item's method gives for `index`, in the
// panel's coordinates.
QPoint centreOf(QQuickItem* item, const char* method, int index) {
  QRectF r;
  // The rectangle comes back in the item's own coordinates; mapToScene below turns its centre into
  // the window's, which the mouse functions expect.
  QMetaObject::invokeMethod(item, method, Q_RETURN_ARG(QRectF, r), Q_ARG(int, index));
  return item->mapToScene(r.center()).toPoint();
}

}  // namespace

int runSelfCheck(QObject& panel) {
  panel.setProperty("x", 50);
  panel.setProperty("y", 40);
  panel.setProperty("visible", true);
  auto* native = panel.property("window").value<QWindow*>();
  if (!native || !QTest::qWaitForWindowExposed(native)) {
    std::printf("failed: the panel was not shown\n");
    return 1;
  }
  auto* views = part<QQuickItem>(panel, "views");
  auto* transport = part<QQuickItem>(panel, "transport");
  auto* playlist = part<QWindow>(panel, "playlist");
  QObject* songs = part<QObject>(panel, "songList");
  QObject* title = part<QObject>(panel, "caption");
  if (!views || !transport || !playlist || !songs || !title) {
    std::printf("failed: the panel has not all its parts\n");
    return 1;
  }
  const auto geometry = [&] {
    return QRect(panel.property("x").toInt(), panel.property("y").toInt(), panel.property("width").toInt(),
                 panel.property("height").toInt());
  };
  QSignalSpy clicked(transport, SIGNAL(clicked(int)));
  QSignalSpy shown(views, SIGNAL(currentChanged(int)));

  check(geometry() == QRect(50, 40, 420, 300), "the panel is where and as large as asked");
  // Where the window system places windows the playlist is at the panel's
  // place plus its offset; where it is a part of the panel's surface, at its
  // offset within it.
  const auto playlistWhere = [&] {
    const QRect r = geometry();
    const QPoint at = playlist->parent() ? QPoint(40, 124) : r.topLeft() + QPoint(40, 124);
    // The margins are 40 left and right and 124 and 28 above and below: at 420 x 300 the playlist
    // is 340 x 148.
    return playlist->geometry() == QRect(at, QSize(r.width() - 80, r.height() - 152));
  };
  // The window system may answer late, so the condition is tried again for up to two seconds while
  // events are handled.
  check(QTest::qWaitFor([&] { return playlistWhere() && playlist->isVisible(); }, 2000),
        "the playlist is shown at its place");
  panel.setProperty("x", 200);
  panel.setProperty("y", 150);
  check(QTest::qWaitFor([&] { return geometry().topLeft() == QPoint(200, 150) && playlistWhere(); }, 2000),
        "the playlist follows a move");
  panel.setProperty("width", 500);
  panel.setProperty("height", 360);
  check(QTest::qWaitFor([&] { return geometry().size() == QSize(500, 360) && playlistWhere(); }, 2000),
        "the playlist follows a size");
  // Less than the panel allows: 360 x 220 is expected instead, which leaves the playlist 280 x 68.
  panel.setProperty("width", 100);
  panel.setProperty("height", 100);
  check(QTest::qWaitFor([&] { return geometry().size() == QSize(360, 220) && playlistWhere(); }, 2000),
        "the panel keeps its smallest size");

  QTest::mouseClick(native, Qt::LeftButton, {}, centreOf(views, "tabRect", 1));
  check(ints(shown) == QList<int>{1} && title->property("text").toString().contains("queued"),
        "a click on Queue shows it");
  QTest::mouseClick(native, Qt::LeftButton, {}, centreOf(views, "tabRect", 2));
  check(ints(shown) == QList<int>{2} && title->property("text").toString() == "Vy panel, 44.1 kHz",
        "a click on Info shows it");

  const auto press = [&](int button) {
    const QPoint at = centreOf(transport, "buttonRect", button);
    QTest::mouseMove(native, at);
    QTest::qWait(300);  // the button grows under the pointer
    QTest::mouseClick(native, Qt::LeftButton, {}, at);
  };
  press(1);
  check(ints(clicked) == QList<int>{1} && panel.property("playing").toBool(), "Play starts playing");
  // Counts on the list starting at index 0: Next makes it 1 and Previous 0 again, so neither wraps
  // round.
  press(2);
  check(ints(clicked) == QList<int>{2} && songs->property("currentIndex").toInt() == 1, "Next goes to the second song");
  press(0);
  check(ints(clicked) == QList<int>{0} && songs->property("currentIndex").toInt() == 0, "Previous goes back");

  playlist->close();
  check(playlist->isVisible(), "the playlist does not close on its own");

  // Has to come last, as no button can be clicked once the panel is hidden.
  press(3);
  check(ints(clicked) == QList<int>{3} && !panel.property("visible").toBool() && !playlist->isVisible(),
        "Close closes the panel and its playlist");

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
