import QtQuick
import QtQuick.Window
import QtTest
import Vy

Item {
    width: 100
    height: 100

    LayeredWindow {
        id: layered
        x: 100
        y: 80
        width: 200
        height: 120
        minimumWidth: 150
        maximumWidth: 260
        title: "layered"

        // A red square at the left; the rest shows nothing but a translucent
        // band at the bottom.
        Rectangle {
            id: square
            width: 100
            height: 100
            color: "red"
        }
        Rectangle {
            y: 100
            width: parent.width
            height: 20
            color: "#80000080"
        }

        Window {
            id: companion
            LayeredWindow.offset: Qt.point(20, 30)
            width: 50
            height: layered.height - 60
            color: "green"
        }
    }

    SignalSpy { id: closing; target: layered; signalName: "closing" }

    TestCase {
        name: "LayeredWindow"
        when: windowShown

        // Whether the window system side places windows: on the side that
        // does not (Wayland), a companion's place is relative to the window.
        function companionAt(dx, dy) {
            const placed = companion.x === layered.x + dx && companion.y === layered.y + dy
            const inside = companion.x === dx && companion.y === dy
            return placed || inside
        }

        function init() {
            layered.visible = true
            layered.x = 100
            layered.y = 80
            layered.width = 200
            layered.height = 120
            tryVerify(function() { return layered.window.visible })
        }

        function test_framesOnlyWhenTheSceneChanges() {
            tryVerify(function() { return layered.frameCount > 0 }, 2000, "a first frame")
            wait(200)
            const idle = layered.frameCount
            wait(300)
            compare(layered.frameCount, idle, "an idle window makes no frames")
            square.color = "blue"
            tryVerify(function() { return layered.frameCount > idle }, 2000, "a change makes a frame")
            const after = layered.frameCount
            wait(300)
            compare(layered.frameCount, after, "and no more")
            square.color = "red"
        }

        function test_theCompanionIsPlacedAndFollows() {
            tryVerify(function() { return companion.visible && companionAt(20, 30) }, 2000, "placed when shown")
            layered.x = 140
            tryVerify(function() { return companionAt(20, 30) }, 2000, "follows a move")
            layered.height = 150
            tryCompare(companion, "height", 90, 2000, "a companion's size bound to the window's follows it")
        }

        function test_sizesAreHeldWithinTheLimits() {
            layered.width = 10
            compare(layered.width, 150)
            layered.width = 1000
            compare(layered.width, 260)
            layered.maximumWidth = 100
            compare(layered.maximumWidth, 150, "the maximum is never below the minimum")
            layered.maximumWidth = 260
        }

        function test_hidingTakesTheCompanionAlong() {
            tryVerify(function() { return companion.visible })
            layered.visible = false
            verify(!layered.window.visible)
            verify(!companion.visible)
            companion.close()
            layered.visible = true
            tryVerify(function() { return companion.visible }, 2000, "shown again with the window")
            companion.close()
            verify(companion.visible, "a companion closes only with the window")
        }

        function test_closeTellsAndHides() {
            closing.clear()
            layered.close()
            compare(closing.count, 1)
            verify(!layered.visible)
            verify(!companion.visible)
        }

        function test_opacityIsHeldWithinItsRange() {
            layered.opacity = 2
            compare(layered.opacity, 1)
            layered.opacity = -1
            compare(layered.opacity, 0)
            layered.opacity = 1
        }
    }
}
