// Every type of the module with its usual properties and signals: qmllint
// must know them all from the installed type information (tests/qml).
import QtQuick
import QtQuick.Window
import Vy

LayeredWindow {
    id: panel
    width: 300
    height: 200
    sizeZone: 8
    sizeEdges: Qt.RightEdge | Qt.BottomEdge
    minimumWidth: 100
    opacity: 0.9
    onClosing: console.log("closing")

    TabStrip {
        x: 10
        tabs: ["A", "B"]
        skinSource: "tabs.png"
        skinPieceWidth: 8
        selectedFont.bold: true
        selectedColor: "white"
        onCurrentChanged: (index) => console.log(index)
        onClicked: (index) => console.log(index)
    }
    RolloverStrip {
        y: 40
        sources: ["a.png"]
        restSizePercent: 80
        onClicked: (index) => console.log(index, hoveredIndex)
    }
    Window {
        LayeredWindow.offset: Qt.point(10, 20)
        width: panel.width - 20
        height: 50
    }
}
