import QtQuick
import QtTest
import Vy

Item {
    id: root
    width: 600
    height: 200

    TabStrip {
        id: strip
        tabs: ["One", "Two", "Three"]
        skinSource: "data/tabs.png"
        skinPieceWidth: 8
        width: 240
    }

    SignalSpy { id: changed; target: strip; signalName: "currentChanged" }
    SignalSpy { id: clicked; target: strip; signalName: "clicked" }
    SignalSpy { id: tabsChanged; target: strip; signalName: "tabsChanged" }

    TestCase {
        name: "TabStrip"
        when: windowShown

        function init() {
            strip.tabs = ["One", "Two", "Three"]
            strip.currentIndex = 0
            strip.width = 240
            changed.clear()
            clicked.clear()
            tabsChanged.clear()
        }

        // The colour at point x, y of the strip (at the scene's corner) in a
        // grab of the scene. The test's grabs are in device pixels from the
        // scene's corner, as large in device pixels as the item in pixels.
        function pixel(image, x, y) {
            const d = Screen.devicePixelRatio
            return image.pixel(Math.floor(x * d), Math.floor(y * d))
        }

        function centre(i) {
            const r = strip.tabRect(i)
            return Qt.point(r.x + r.width / 2, r.y + r.height / 2)
        }

        function test_implicitSizeIsTheWidgetsSizeHint() {
            compare(strip.implicitHeight, 24, "as high as the skin")
            verify(strip.implicitWidth > 3 * 16, "wide enough for three captions")
            const before = strip.implicitWidth
            strip.tabs = ["One", "Two", "Three", "A much longer caption"]
            verify(strip.implicitWidth > before, "grows with a longer caption")
        }

        function test_clicksSelectAndTell() {
            const p = centre(1)
            mouseClick(strip, p.x, p.y)
            compare(strip.currentIndex, 1)
            compare(changed.count, 1)
            compare(changed.signalArguments[0][0], 1)
            compare(clicked.count, 1)
            compare(clicked.signalArguments[0][0], 1)
            mouseClick(strip, p.x, p.y)
            compare(changed.count, 1, "a click on the current tab changes nothing")
            compare(clicked.count, 2, "but is heard")
        }

        function test_keysSelectLikeClicks_data() {
            return [
                { tag: "Right", key: Qt.Key_Right, from: 0, want: 1 },
                { tag: "Left", key: Qt.Key_Left, from: 2, want: 1 },
                { tag: "End", key: Qt.Key_End, from: 0, want: 2 },
                { tag: "Home", key: Qt.Key_Home, from: 2, want: 0 },
                { tag: "Right at the end", key: Qt.Key_Right, from: 2, want: 2 },
            ]
        }
        function test_keysSelectLikeClicks(row) {
            strip.currentIndex = row.from
            changed.clear()
            strip.forceActiveFocus()
            verify(strip.activeFocus)
            keyClick(row.key)
            compare(strip.currentIndex, row.want)
            compare(changed.count, row.from === row.want ? 0 : 1)
        }

        function test_tabsChangeKeepsASelection() {
            strip.currentIndex = 2
            changed.clear()
            strip.tabs = ["Only"]
            compare(strip.count, 1)
            compare(strip.currentIndex, 0, "the last tab becomes current")
            compare(changed.count, 1)
            verify(tabsChanged.count >= 1)
        }

        function test_drawsTheSkinsPixels() {
            strip.currentIndex = 1
            let image = grabImage(root)
            const selected = centre(1), other = centre(0)
            // The skin's flat colours below the captions, at the density the
            // strip is shown at: the @2x file is green where the 1x one is red.
            const selectedColour = Screen.devicePixelRatio > 1 ? "#00ff00" : "#ff0000"
            tryVerify(function() {
                image = grabImage(root)
                return Qt.colorEqual(pixel(image, selected.x, 22), selectedColour)
            }, 2000, "the selected tab shows the selected skin at " + Screen.devicePixelRatio)
            verify(Qt.colorEqual(pixel(image, other.x, 22), "#0000ff"), "an unselected tab the unselected skin")
        }

        function test_assistiveTechnologiesSeeAPageTabListNamedByItsTab() {
            compare(strip.Accessible.role, Accessible.PageTabList)
            compare(strip.Accessible.name, "One")
            strip.currentIndex = 2
            compare(strip.Accessible.name, "Three")
            strip.tabs = ["Only"]
            compare(strip.Accessible.name, "Only")
        }

        function test_aSkinThatCannotBeReadIsReportedNotShown() {
            ignoreWarning(new RegExp(".*TabStrip: skinSource .*no-such-file.png.*"))
            strip.skinSource = "data/no-such-file.png"
            compare(strip.implicitHeight, 24, "the skin stays as it was")
            strip.skinSource = "data/tabs.png"
        }
    }
}
