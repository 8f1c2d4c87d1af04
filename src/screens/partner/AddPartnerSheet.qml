import QtQuick
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// "添加搭子": the seven-digit UID, "搜索", the found user and "确认添加".
// Rules are AddPartnerController's.
Item {
    id: view

    property SheetRequest sheet: null
    property PartnerHomeState home: null

    readonly property AddPartnerController controller: ctl
    readonly property color brand: "#FF6B7FD7"

    objectName: "addPartnerSheet"
    implicitHeight: column.implicitHeight + 28 + 28

    AddPartnerController {
        id: ctl
        sheet: view.sheet
        home: view.home
    }

    // Scrolls when the window is too short for the whole sheet.
    Flickable {
        id: scroller
        objectName: "sheetScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: view.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 24
            y: 28
            width: view.width - 48
            spacing: 14

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56
                height: 56
                radius: 28
                color: Theme.withOpacity(view.brand, 0.14)
                DsIcon {
                    anchors.centerIn: parent
                    name: "people"
                    iconSet: "material"
                    size: 28
                    color: view.brand
                }
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "添加搭子"
                size: 20
                font.weight: Font.Bold
            }
            DsText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "输入对方的7位UID"
                size: 13
                color: Theme.textSecondary
            }
            PartnerField {
                id: uidField
                objectName: "uidField"
                width: parent.width
                placeholder: "请输入UID"
                icon: "tag"
                numeric: true
                centered: true
                bold: true
                letterSpacing: 4
                maximumLength: 7
                onEdited: text => ctl.uidText = text
                onAccepted: ctl.act()
                // Once the sheet layer has placed the sheet (placing it takes
            // the focus for the layer's own keys).
            Component.onCompleted: Qt.callLater(() => uidField.input.forceActiveFocus())
            }
            DsText {
                objectName: "addMessage"
                visible: ctl.message !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: ctl.message
                size: 13
                color: Theme.dark ? "#FFE08A8A" : "#FFC75B5B"
            }
            PartnerSoftCard {
                objectName: "foundCard"
                visible: ctl.hasFound
                width: parent.width
                height: visible ? 72 : 0

                Rectangle {
                    id: foundFace
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: 22
                    color: view.brand
                    clip: true
                    DsIcon {
                        anchors.centerIn: parent
                        visible: ctl.found.avatarUrl === undefined
                        name: "person"
                        iconSet: "material"
                        size: 24
                        color: "white"
                    }
                    NetworkImage {
                        anchors.fill: parent
                        visible: ctl.found.avatarUrl !== undefined
                        url: ctl.found.avatarUrl === undefined ? "" : String(ctl.found.avatarUrl)
                        resolve: true
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                Column {
                    anchors.left: foundFace.right
                    anchors.leftMargin: 12
                    anchors.right: check.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    DsText {
                        width: parent.width
                        text: ctl.found.name
                        size: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DsText {
                        text: ctl.found.uidLine
                        size: 12
                        color: Theme.textSecondary
                    }
                }
                DsIcon {
                    id: check
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check_circle"
                    iconSet: "material"
                    size: 22
                    color: "#FF30D158"
                }
            }
            Row {
                width: parent.width
                spacing: 12

                Rectangle {
                    objectName: "addCancel"
                    width: (parent.width - 12) / 2
                    height: 48
                    radius: 14
                    color: Theme.bgSecondary
                    DsText {
                        anchors.centerIn: parent
                        text: "取消"
                        size: 15
                        font.weight: Font.Medium
                        color: Theme.textSecondary
                    }
                    TapHandler { onTapped: ctl.cancel() }
                }
                Rectangle {
                    objectName: "addAction"
                    width: (parent.width - 12) / 2
                    height: 48
                    radius: 14
                    color: view.brand
                    opacity: ctl.adding ? 0.6 : 1
                    gradient: ctl.hasFound ? confirmGradient : null

                    Gradient {
                        id: confirmGradient
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#FF3E9B63" }
                        GradientStop { position: 1; color: "#FF6B7FD7" }
                    }
                    DsText {
                        anchors.centerIn: parent
                        visible: !ctl.searching
                        text: ctl.hasFound ? "确认添加" : "搜索"
                        size: 15
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    DsSpinner {
                        anchors.centerIn: parent
                        visible: ctl.searching
                        color: "white"
                        size: 18
                    }
                    TapHandler {
                        enabled: !ctl.searching && !ctl.adding
                        onTapped: ctl.act()
                    }
                }
            }
        }
    }
}
