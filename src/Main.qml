import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 1440
    height: 900
    minimumWidth: 1100
    minimumHeight: 700
    visible: true
    title: "Brenmoor"
    color: "#F7F7FB"

    Column {
        anchors.centerIn: parent
        spacing: 12
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "澄屿"
            font.pixelSize: 48
            font.weight: Font.DemiBold
            color: "#7C5CFC"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "你的 AI 学习空间，阿澄正在准备中…"
            font.pixelSize: 18
            color: "#3C3C43"
        }
    }
}
