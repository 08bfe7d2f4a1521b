/*
 * Drives the example's real window with simulated mouse and key events, then reads the tab strip's
 * picture and the accessibility tree, counting each result in one tally. The steps build on one
 * another: each click or key starts from the tab that the step before left selected, so their
 * order matters. Two signal spies are emptied whenever they are read, which keeps the signals of
 * one step out of the next check. The click that closes the window has to come last.
 */
#include "SelfCheck.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>
#include <cstdio>

#include "MainWindow.h"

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

// Takes the first argument of each recorded signal in order, so comparing with a list tests the
// values and the number of signals together.
QList<int> ints(QSignalSpy& spy) {
  QList<int> out;
  for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
  spy.clear();
  return out;
}

// Depth first: a child is tested before its descendants, and the root itself is not tested. A null
// root gives null, so a missing strip ends as a failed check.
QAccessibleInterface* find(QAccessibleInterface* root, QAccessible::Role role) {
  for (int i = 0; root && i < root->childCount(); ++i) {
    QAccessibleInterface* c = root->child(i);
    if (c && c->role() == role) return c;
    if (QAccessibleInterface* found = find(c, role)) return found;
  }
  return nullptr;
}

// Looks at direct children only; a null parent gives an empty list.
QStringList names(QAccessibleInterface* parent, QAccessible::Role role) {
  QStringList out;
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (parent->child(i)->role() == role) out << parent->child(i)->text(QAccessible::Name);
  return out;
}

// Pixels of the tab strip's picture in `area` within `tolerance` of `colour`
// in every channel.
int pixelsNear(const QImage& picture, QRect area, QColor colour, int tolerance) {
  int n = 0;
  // QRect's bottom() and right() are the last row and column inside it, hence <=.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
          qAbs(c.blue() - colour.blue()) <= tolerance)
        ++n;
    }
  return n;
}

}  // namespace

int runSelfCheck(MainWindow& window) {
  vy::TabStrip* tabs = window.tabs();
  vy::RolloverStrip* buttons = window.buttons();
  window.show();
  if (!QTest::qWaitForWindowActive(&window)) {
    std::printf("failed: the window did not become active\n");
    return 1;
  }
  // The handle exists only once the window has been created, so this follows show(). Events sent
  // to it pass through Qt's own choice of widget, which is why the positions below are in window
  // coordinates.
  QWindow* native = window.windowHandle();
  const auto tabCentre = [&](int i) { return tabs->mapTo(&window, tabs->tabRect(i).center()); };
  const auto buttonCentre = [&](int i) { return buttons->mapTo(&window, buttons->buttonRect(i).center()); };
  QSignalSpy changed(tabs, &vy::TabStrip::currentChanged);
  QSignalSpy clicked(buttons, &vy::RolloverStrip::clicked);

  QTest::mouseClick(native, Qt::LeftButton, {}, tabCentre(2));
  check(ints(changed) == QList<int>{2} && window.pages()->currentIndex() == 2, "a click on Seite 3 selects it, once");
  QTest::mouseClick(native, Qt::LeftButton, {}, tabCentre(2));
  check(ints(changed).isEmpty(), "a click on the selected tab changes nothing");

  tabs->setFocus();
  // From tab 2, Left gives 1, End 2 and Home 0; the last Left has nowhere to go, so four keys give
  // three signals.
  QTest::keyClick(native, Qt::Key_Left);
  QTest::keyClick(native, Qt::Key_End);
  QTest::keyClick(native, Qt::Key_Home);
  QTest::keyClick(native, Qt::Key_Left);
  check(ints(changed) == QList<int>{1, 2, 0}, "Left, End, Home, Left select 1, 2, 0, once each");

  tabs->setCurrentIndex(1);
  tabs->setCurrentIndex(1);
  check(ints(changed) == QList<int>{1} && window.pages()->currentIndex() == 1, "the setter selects once");

  // Weiter moves from tab 1 to 2 and Zurück back to 1, so both the click and the work it sets off
  // are seen.
  QTest::mouseClick(native, Qt::LeftButton, {}, buttonCentre(1));
  check(ints(clicked) == QList<int>{1} && ints(changed) == QList<int>{2}, "a click on Weiter, and its action");
  QTest::mouseClick(native, Qt::LeftButton, {}, buttonCentre(0));
  check(ints(clicked) == QList<int>{0} && ints(changed) == QList<int>{1}, "a click on Zurück, and its action");
  buttons->setFocus();
  // Goes from tab 1 to 0, which leaves the first tab selected for the picture below.
  QTest::keyClick(native, Qt::Key_Space);
  check(ints(clicked) == QList<int>{0} && ints(changed) == QList<int>{0}, "Space on the first button clicks it");

  // The captions are drawn whatever fonts the machine has: white on the
  // selected tab, dark on the others.
  const QImage picture = tabs->grab().toImage();
  // Only the left and top edges move in, to where the text starts.
  const QRect first = tabs->tabRect(0).adjusted(tabs->textIndent(), tabs->textTop(), 0, 0);
  const QRect second = tabs->tabRect(1).adjusted(tabs->textIndent(), tabs->textTop(), 0, 0);
  check(pixelsNear(picture, first, Qt::white, 40) >= 20, "the selected caption is drawn");
  // With a tolerance of 40 this accepts red 0 to 72, green 0 to 80 and blue 24 to 104.
  check(pixelsNear(picture, second, QColor(0x20, 0x28, 0x40), 40) >= 20, "the other captions are drawn");

  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
  QAccessibleInterface* list = find(root, QAccessible::PageTabList);
  check(names(list, QAccessible::PageTab) == QStringList{"Seite 1", "Seite 2", "Seite 3"},
        "assistive technologies see a page tab list of Seite 1, 2, 3");
  QAccessibleInterface* group = find(root, QAccessible::Grouping);
  check(names(group, QAccessible::Button) == QStringList{"Zurück", "Weiter", "Schließen"},
        "assistive technologies see the push buttons Zurück, Weiter, Schließen");

  QTest::mouseClick(native, Qt::LeftButton, {}, buttonCentre(2));
  check(ints(clicked) == QList<int>{2} && !window.isVisible(), "a click on Schließen closes the window");

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
