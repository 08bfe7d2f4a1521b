// The media panel's look and hover animation in a plain frameless Qt Quick
// window with a transparent background (bench/qml-hover.sh): what Qt Quick
// itself offers, with no click-through and no layered frames.
import QtQuick
import QtQuick.Window
import Vy

Window {
    title: "Plain panel"
    flags: Qt.FramelessWindowHint
    color: "transparent"
    x: 120
    y: 100
    width: 420
    height: 300
    visible: true

    Canvas {
        anchors.fill: parent
        onPaint: {
            const c = getContext("2d")
            const w = width, h = height
            c.reset()
            const body = c.createLinearGradient(0, 0, 0, h)
            body.addColorStop(0, Qt.rgba(0x30 / 255, 0x3c / 255, 0x5c / 255, 0xe0 / 255))
            body.addColorStop(1, Qt.rgba(0x10 / 255, 0x14 / 255, 0x24 / 255, 0xb0 / 255))
            c.fillStyle = body
            c.beginPath()
            c.roundedRect(28, 14, w - 36, h - 22, 22, 22)
            c.fill()
            const disc = c.createRadialGradient(52, 52, 0, 52, 52, 52)
            disc.addColorStop(0, "#ffc060")
            disc.addColorStop(1, "#d05010")
            c.fillStyle = disc
            c.beginPath()
            c.ellipse(2, 2, 100, 100)
            c.fill()
            c.globalCompositeOperation = "destination-out"
            c.beginPath()
            c.ellipse(41, 41, 22, 22)
            c.fill()
        }
    }
    TabStrip {
        x: 116; y: 22; width: 260; height: 24
        tabs: ["Playing", "Queue", "Info"]
        skinSource: "../../examples/mediapanel-qml/images/tabs.png"
        skinPieceWidth: 8
        selectedFont.bold: true
        selectedColor: "white"
        unselectedColor: "#d0d8f0"
        textTop: 6
        tabSpacing: 4
    }
    Text { x: 120; y: 52; width: 260; height: 20; color: "white"; font.bold: true; text: "Now playing: Morning Tide" }
    RolloverStrip {
        x: 116; y: 78; width: 160; height: 40
        readonly property string images: "../../examples/mediapanel-qml/images/"
        sources: [images + "previous.png", images + "play.png", images + "next.png", images + "close.png"]
        hoverSources: [images + "previous-hover.png", images + "play-hover.png", images + "next-hover.png",
                       images + "close-hover.png"]
        restSizePercent: 80
    }
}
