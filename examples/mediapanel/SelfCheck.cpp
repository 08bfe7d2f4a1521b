/*
 * Puts a live Panel through a fixed series of moves, sizes and clicks and compares its geometry,
 * signals and state after each. Mouse events go to the native window, so points in the strips are
 * first mapped to the panel. Each step starts from the state the last one left, and closing the
 * panel ends the series. Two file-wide counters hold the outcome.
 */
#include "SelfCheck.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstdio>

#include "Panel.h"

namespace {

int passed = 0, failed = 0;

// A failure is counted and printed but does not end the run, so later checks can fail in its wake.
void check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("failed: %s\n", what);
  }
}

// Callers compare the whole list: {1} matches exactly one signal with the value 1, so a missing or
// doubled signal fails.
QList<int> ints(QSignalSpy& spy) {
  QList<int> out;
  for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
  spy.clear();
  return out;
}

}  // namespace

int runSelfCheck(Panel& panel) {
  panel.move(50, 40);
  panel.show();
  // Asked for after show(), which creates the native window; before that the handle can be null.
  QWindow* native = panel.windowHandle();
  if (!native || !QTest::qWaitForWindowExposed(native)) {
    std::printf("failed: the panel was not shown\n");
    return 1;
  }
  vy::RolloverStrip* transport = panel.transport();
  // Worked out anew at each call, so a click after the pause aims at where the button is by then.
  const auto buttonCentre = [&](int i) { return transport->mapTo(&panel, transport->buttonRect(i).center()); };
  const auto tabCentre = [&](int i) { return panel.views()->mapTo(&panel, panel.views()->tabRect(i).center()); };
  QSignalSpy clicked(transport, &vy::RolloverStrip::clicked);
  QSignalSpy views(panel.views(), &vy::TabStrip::currentChanged);

  check(panel.windowGeometry() == QRect(50, 40, 420, 300), "the panel is where and as large as asked");
  const QMargins m = Panel::playlistMargins();
  const auto playlistWhere = [&] {
    const QRect r = panel.windowGeometry();
    const QRect list = panel.companionGeometry(panel.playlist());
    // For a panel at (50, 40) of 420 x 300 this is (90, 164) and 340 x 148.
    return list == QRect(r.topLeft() + QPoint(m.left(), m.top()),
                         QSize(r.width() - m.left() - m.right(), r.height() - m.top() - m.bottom()));
  };
  // Where the playlist is a part of the panel's surface, it shows once the
  // panel is on the screen.
  check(QTest::qWaitFor([&] { return playlistWhere() && panel.playlist()->isVisible(); }, 2000),
        "the playlist is shown at its place");
  panel.move(200, 150);
  // No waiting here or for the sizes below: the new geometry has to be reported as soon as the
  // call returns.
  check(panel.windowGeometry().topLeft() == QPoint(200, 150) && playlistWhere(), "the playlist follows a move");
  panel.resize(500, 360);
  check(panel.windowGeometry().size() == QSize(500, 360) && playlistWhere(), "the playlist follows a size");
  panel.resize(100, 100);
  check(panel.windowGeometry().size() == QSize(360, 220) && playlistWhere(), "the panel keeps its smallest size");

  // Tab 0 is current at first, so the clicks on 1 and then 2 each bring a change.
  QTest::mouseClick(native, Qt::LeftButton, {}, tabCentre(1));
  check(ints(views) == QList<int>{1} && panel.title()->text().contains("queued"), "a click on Queue shows it");
  QTest::mouseClick(native, Qt::LeftButton, {}, tabCentre(2));
  check(ints(views) == QList<int>{2} && panel.title()->text() == "Vy panel, 44.1 kHz", "a click on Info shows it");

  QTest::mouseMove(native, buttonCentre(1));
  QTest::qWait(300);  // the button grows under the pointer
  QTest::mouseClick(native, Qt::LeftButton, {}, buttonCentre(1));
  check(ints(clicked) == QList<int>{1} && panel.playing(), "Play starts playing");
  QTest::mouseMove(native, buttonCentre(2));
  QTest::qWait(300);
  QTest::mouseClick(native, Qt::LeftButton, {}, buttonCentre(2));
  check(ints(clicked) == QList<int>{2} && panel.playlist()->currentRow() == 1, "Next goes to the second song");
  QTest::mouseMove(native, buttonCentre(0));
  QTest::qWait(300);
  QTest::mouseClick(native, Qt::LeftButton, {}, buttonCentre(0));
  check(ints(clicked) == QList<int>{0} && panel.playlist()->currentRow() == 0, "Previous goes back");

  // Refused because the panel made this companion not closable. It is tried before the Close
  // button, which hides the playlist anyway.
  panel.playlist()->close();
  check(panel.playlist()->isVisible(), "the playlist does not close on its own");

  QTest::mouseMove(native, buttonCentre(3));
  QTest::qWait(300);
  QTest::mouseClick(native, Qt::LeftButton, {}, buttonCentre(3));
  check(ints(clicked) == QList<int>{3} && !panel.isVisible() && !panel.playlist()->isVisible(),
        "Close closes the panel and its playlist");

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
