import QtQuick
import QtTest
import Vy

Item {
    id: root
    width: 600
    height: 200

    RolloverStrip {
        id: strip
        sources: ["data/button0.png", "data/button1.png", "data/button2.png"]
        hoverSources: ["data/hover.png", "data/hover.png", "data/hover.png"]
        toolTips: ["Red", "Green", "Blue"]
        restSizePercent: 50
        zoomInterval: 10
    }

    RolloverStrip {
        id: named
        y: 100
        sources: ["data/button0.png"]
        toolTips: ["Red"]
        Accessible.name: "Told by the program"
    }

    SignalSpy { id: clicked; target: strip; signalName: "clicked" }
    SignalSpy { id: hovered; target: strip; signalName: "hoveredChanged" }

    TestCase {
        name: "RolloverStrip"
        when: windowShown

        function init() {
            mouseMove(root, 599, 199)
            clicked.clear()
            hovered.clear()
        }

        // The colour at point x, y of the strip (at the scene's corner) in a
        // grab of the scene. The test's grabs are in device pixels from the
        // scene's corner, as large in device pixels as the item in pixels.
        function pixel(image, x, y) {
            const d = Screen.devicePixelRatio
            return image.pixel(Math.floor(x * d), Math.floor(y * d))
        }

        function centre(i) {
            const r = strip.buttonRect(i)
            return Qt.point(r.x + r.width / 2, r.y + r.height / 2)
        }

        function test_implicitSizeIsEveryButtonAtFullSize() {
            compare(strip.count, 3)
            compare(strip.implicitWidth, 48)
            compare(strip.implicitHeight, 16)
        }

        function test_hoverGrowsTheButtonInItsHoverPicture() {
            const p = centre(1)
            mouseMove(strip, p.x, p.y)
            compare(strip.hoveredIndex, 1)
            compare(hovered.count, 1)
            compare(hovered.signalArguments[0][0], 1)
            // Grown to full size: the hover picture reaches the cell's edge.
            const edge = strip.buttonRect(1).x + 1
            tryVerify(function() { return Qt.colorEqual(pixel(grabImage(root), edge, p.y), "#ffff00") }, 3000)
            mouseMove(root, 599, 199)
            tryCompare(strip, "hoveredIndex", -1)
        }

        function test_clicksAndKeysPressButtons() {
            const p = centre(2)
            mouseClick(strip, p.x, p.y)
            compare(clicked.count, 1)
            compare(clicked.signalArguments[0][0], 2)
            strip.forceActiveFocus()
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Space)
            compare(clicked.count, 2)
            compare(clicked.signalArguments[1][0], 0, "Home marks the first button, Space presses it")
        }

        function test_assistiveTechnologiesSeeAGroupNamedByItsToolTips() {
            compare(named.Accessible.role, Accessible.Grouping)
            compare(named.Accessible.name, "Told by the program", "a name the program gave stays")
            compare(strip.Accessible.role, Accessible.Grouping)
            compare(strip.Accessible.name, "Red, Green, Blue")
            const p = centre(1)
            mouseMove(strip, p.x, p.y)
            compare(strip.Accessible.description, "Green", "the button under the pointer")
        }

        function test_aDisabledButtonGivesNoClick() {
            strip.setButtonEnabled(0, false)
            const p = centre(0)
            mouseClick(strip, p.x, p.y)
            compare(clicked.count, 0)
            strip.setButtonEnabled(0, true)
        }

        function test_picturesAtTheDensityShown() {
            // The rest picture's middle: red from the 1x file, magenta from @2x.
            const p = centre(0)
            const want = Screen.devicePixelRatio > 1 ? "#ff00ff" : "#ff0000"
            tryVerify(function() { return Qt.colorEqual(pixel(grabImage(root), p.x, p.y), want) }, 2000)
        }

        function test_picturesOfOtherSizesAreRefused() {
            ignoreWarning(new RegExp(".*setPictures: normal picture: 32 x 32, where the pictures are 16 x 16"))
            ignoreWarning(new RegExp(".*RolloverStrip: every picture must have the size of the first one.*"))
            strip.sources = ["data/button0.png", "data/button0@2x.png"]
            compare(strip.count, 3, "the buttons stay as they were")
            strip.sources = ["data/button0.png", "data/button1.png", "data/button2.png"]
        }
    }
}
