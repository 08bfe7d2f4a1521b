// The QML module's layered window driven as a user drives it: pointer and
// keys on the window on the screen reach the scene's items, presses where no
// item takes them move or size the window.
#include <QQmlComponent>
#include <QQmlEngine>

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool WaylandSide() { return qgetenv("VY_WINDOW_SYSTEM") == "wayland"; }

// A window of 200 x 120 at (100, 80): a red square at the left with a mouse
// area that counts clicks and tells of hover, a tab strip beside it, and an
// item with the keyboard focus that counts keys.
constexpr char kScene[] = R"(
import QtQuick
import Vy

LayeredWindow {
    property int clicks: 0
    property int keys: 0
    property alias hovered: area.containsMouse
    property alias tab: tabs.currentIndex
    x: 100; y: 80; width: 200; height: 120
    sizeZone: 10
    maximumWidth: 260
    visible: true
    Rectangle {
        width: 100; height: 100; color: "red"
        MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: clicks++ }
    }
    TabStrip { id: tabs; x: 110; y: 0; width: 80; height: 20; tabs: ["A", "B"] }
    Item { focus: true; Keys.onPressed: keys++ }
}
)";

class QmlLayeredWindow : public ::testing::Test {
protected:
  void SetUp() override {
    engine.addImportPath(QStringLiteral(VY_QML_IMPORT_DIR));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("file:///scene.qml")));
    root.reset(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    window = root->property("window").value<QWindow*>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  int number(const char* name) const { return root->property(name).toInt(); }

  QQmlEngine engine;
  std::unique_ptr<QObject> root;
  QWindow* window = nullptr;
};

TEST_F(QmlLayeredWindow, PointerAndKeysReachTheItemsUnderThem) {
  QTest::mouseMove(window, QPoint(50, 50));
  EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("hovered").toBool(); }, 2000)) << "hover";
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(number("clicks"), 1);
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(170, 10));
  EXPECT_EQ(number("tab"), 1) << "a click on the tab strip's second tab";
  window->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_A);
  EXPECT_EQ(number("keys"), 1);
  EXPECT_EQ(number("x"), 100) << "presses that items take move nothing";
}

TEST_F(QmlLayeredWindow, APressOnTheFreeSurfaceMovesIt) {
  if (WaylandSide()) GTEST_SKIP() << "only the compositor moves windows there";
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(150, 60));
  QTest::mouseMove(window, QPoint(170, 70));
  // Where the pointer is, now over the moved window's point of the press.
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(150, 60));
  EXPECT_TRUE(QTest::qWaitFor([&] { return number("x") == 120 && number("y") == 90; }, 2000))
      << number("x") << "," << number("y");
  EXPECT_EQ(number("clicks"), 0);
}

TEST_F(QmlLayeredWindow, APressInTheSizeZoneSizesItWithinItsLimits) {
  if (WaylandSide()) GTEST_SKIP() << "only the compositor sizes windows there";
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(195, 115));
  QTest::mouseMove(window, QPoint(199, 119));
  QTest::mouseMove(window, QPoint(295, 125));
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(295, 125));
  EXPECT_TRUE(QTest::qWaitFor([&] { return number("width") == 260 && number("height") == 130; }, 2000))
      << number("width") << " x " << number("height");
  EXPECT_EQ(number("x"), 100);
}

}  // namespace
