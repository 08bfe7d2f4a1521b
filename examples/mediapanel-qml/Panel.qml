// The media panel in QML: a disc with a hole and a rounded plate, a tab
// strip for its views, transport buttons that grow under the pointer, and a
// playlist that follows the panel. The same look and behaviour as the widget
// panel (examples/mediapanel).
import QtQuick
import QtQuick.Window
import Vy

LayeredWindow {
    id: panel

    // A line for whoever drives the program from outside.
    signal report(string line)

    readonly property var songs: ["Morning Tide", "Glass Harbour", "Paper Lanterns", "Northern Line", "Quiet Engines"]
    readonly property var titles: ["Now playing: %1", "%1 songs queued", "Vy panel, 44.1 kHz"]
    readonly property var buttonNames: ["previous", "play", "next", "close"]
    property bool playing: false
    property alias views: views
    property alias transport: transport
    property alias caption: caption
    property alias playlist: playlist
    property alias songList: songList

    title: "Vy media panel"
    x: 120
    y: 100
    width: 420
    height: 300
    minimumWidth: 360
    minimumHeight: 220
    maximumWidth: 900
    maximumHeight: 700
    sizeZone: 14
    opacity: 0.97

    function showView(view) {
        const song = songs[songList.currentIndex]
        caption.text = titles[Math.max(0, Math.min(view, 2))].replace("%1", view === 1 ? songs.length : song)
        report("view " + view)
    }

    function press(button) {
        report("clicked " + buttonNames[Math.max(0, Math.min(button, 3))])
        const n = songs.length
        if (button === 0)
            songList.currentIndex = (songList.currentIndex + n - 1) % n
        else if (button === 2)
            songList.currentIndex = (songList.currentIndex + 1) % n
        else if (button === 1)
            playing = !playing
        else {
            close()
            return
        }
        showView(views.currentIndex)
    }

    // The plate, the disc with its hole (through the plate as well) and the
    // size grip, painted as the widget panel paints its picture.
    Canvas {
        id: picture
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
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
            // The hole: presses there reach the window beneath.
            c.globalCompositeOperation = "destination-out"
            c.beginPath()
            c.ellipse(41, 41, 22, 22)
            c.fill()
            c.globalCompositeOperation = "source-over"
            c.strokeStyle = Qt.rgba(1, 1, 1, 0x90 / 255)
            c.lineWidth = 1.5
            for (let i = 0; i < 3; ++i) {
                c.beginPath()
                c.moveTo(w - 12 - 4 * i, h - 10)
                c.lineTo(w - 10, h - 12 - 4 * i)
                c.stroke()
            }
        }
    }

    TabStrip {
        id: views
        objectName: "views"
        x: 116
        y: 22
        width: 260
        height: 24
        tabs: ["Playing", "Queue", "Info"]
        skinSource: "images/tabs.png"
        skinPieceWidth: 8
        selectedFont.bold: true
        selectedColor: "white"
        unselectedColor: "#d0d8f0"
        textTop: 6
        tabSpacing: 4
        onCurrentChanged: (index) => panel.showView(index)
    }

    Text {
        id: caption
        objectName: "caption"
        x: 120
        y: 52
        width: 260
        height: 20
        color: "white"
        font.bold: true
    }

    RolloverStrip {
        id: transport
        objectName: "transport"
        x: 116
        y: 78
        width: 160
        height: 40
        sources: ["images/previous.png", "images/play.png", "images/next.png", "images/close.png"]
        hoverSources: ["images/previous-hover.png", "images/play-hover.png", "images/next-hover.png",
                       "images/close-hover.png"]
        toolTips: ["Previous", "Play", "Next", "Close"]
        restSizePercent: 80
        onClicked: (index) => panel.press(index)
    }

    // The playlist: a window of its own that keeps its margins from the
    // panel's edges, (40, 124) from its corner.
    Window {
        id: playlist
        objectName: "playlist"
        LayeredWindow.offset: Qt.point(40, 124)
        width: panel.width - 80
        height: panel.height - 152
        color: "#18786e"

        ListView {
            id: songList
            anchors.fill: parent
            model: panel.songs
            currentIndex: 0
            highlightMoveDuration: 0
            highlight: Rectangle { color: "#f28c28" }
            delegate: Text {
                required property string modelData
                width: ListView.view.width
                height: 20
                leftPadding: 4
                verticalAlignment: Text.AlignVCenter
                color: "white"
                text: modelData
            }
        }
    }

    // Where the panel and its playlist are, once it is shown and after every
    // move and size.
    function reportGeometry() {
        report("geometry " + [x, y, width, height].join(" ") + " playlist " +
               [x + 40, y + 124, playlist.width, playlist.height].join(" "))
    }
    onXChanged: Qt.callLater(reportGeometry)
    onYChanged: Qt.callLater(reportGeometry)
    onWidthChanged: Qt.callLater(reportGeometry)
    onHeightChanged: Qt.callLater(reportGeometry)
    onVisibleChanged: if (visible) Qt.callLater(reportGeometry)

    Component.onCompleted: showView(0)
}
