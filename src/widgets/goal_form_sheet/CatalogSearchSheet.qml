pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Kit
import Brenmoor.Core
import Brenmoor.Base

// The catalogue search sheet of the goal form: a query field, the results
// of the newest search, the source line and the manual button. Every rule
// is CatalogSearchState's; this file draws.
Item {
    id: sheetView
    objectName: "catalogSearchSheet"

    required property SheetRequest sheet
    property string title
    property string hint
    property string listKey: "schools"
    property string schoolCode
    property string selectedCode
    property string firstQuery

    readonly property CatalogSearchState searchState: search
    readonly property color accent: "#6B7FD7"

    implicitHeight: (Window.window ? Window.window.height : 800) * 0.82

    CatalogSearchState {
        id: search
        sheet: sheetView.sheet
        listKey: sheetView.listKey
        schoolCode: sheetView.schoolCode
        selectedCode: sheetView.selectedCode
    }
    // The first search runs once the sheet is drawn.
    Component.onCompleted: Qt.callLater(sheetView.begin)
    function begin() {
        search.start(sheetView.firstQuery)
        queryInput.forceActiveFocus()
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        width: 36
        height: 4
        radius: 2
        color: Theme.dividerColor
    }

    DsText {
        id: titleText
        x: 24
        y: 28
        text: sheetView.title
        size: 18
        font.weight: Font.DemiBold
    }

    Rectangle {
        id: queryBox
        x: 24
        anchors.top: titleText.bottom
        anchors.topMargin: 12
        width: sheetView.width - 48
        height: 46
        radius: 12
        color: Theme.inputBg
        border.width: queryInput.activeFocus ? 1.5 : 1
        border.color: queryInput.activeFocus ? sheetView.accent : Theme.cardBorderColor
        DsIcon { id: lens; x: 12; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 20; color: Theme.textTertiary }
        DsText {
            x: lens.x + lens.width + 8
            anchors.verticalCenter: parent.verticalCenter
            visible: queryInput.text.length === 0
            text: sheetView.hint
            color: Theme.textTertiary
            size: 14
        }
        TextInput {
            id: queryInput
            objectName: "catalogQuery"
            x: lens.x + lens.width + 8
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - 40
            text: search.query
            clip: true
            color: Theme.textPrimary
            font.pixelSize: Theme.textSize(14, Theme.textScale)
            onTextEdited: search.query = text
        }
        DsSpinner {
            objectName: "catalogSearching"
            visible: search.searching
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            size: 18
        }
    }

    DsText {
        id: messageText
        objectName: "catalogMessage"
        x: 24
        anchors.top: queryBox.bottom
        anchors.topMargin: visible ? 8 : 0
        width: sheetView.width - 48
        height: visible ? implicitHeight : 0
        visible: search.message.length > 0
        text: search.message
        size: 12
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    ListView {
        id: results
        objectName: "catalogResults"
        x: 16
        anchors.top: messageText.bottom
        anchors.topMargin: 8
        anchors.bottom: sourceText.top
        anchors.bottomMargin: 8
        width: sheetView.width - 32
        clip: true
        model: search.results
        delegate: Item {
            id: row
            required property int index
            required property var modelData
            readonly property catalogItem item: modelData
            objectName: "catalogRow_" + index
            width: results.width
            height: 58
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: 10
                color: hover.hovered ? Theme.inputBg : "transparent"
            }
            Column {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 56
                spacing: 2
                DsText { width: parent.width; text: row.item.name; size: 15; elide: Text.ElideRight; textFormat: Text.PlainText }
                DsText {
                    width: parent.width
                    visible: text.length > 0
                    text: search.subtitle(row.item)
                    size: 12
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            DsIcon {
                visible: search.isSelected(row.item)
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 20
                color: sheetView.accent
            }
            HoverHandler { id: hover }
            TapHandler { onTapped: search.choose(row.index) }
        }
    }

    DsText {
        id: sourceText
        x: 24
        anchors.bottom: manualButton.top
        anchors.bottomMargin: 10
        width: sheetView.width - 48
        text: search.sourceLine
        size: 11
        color: Theme.textTertiary
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: manualButton
        objectName: "catalogManualButton"
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: sheetView.width - 48
        height: 44
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: search.manualEnabled ? sheetView.accent : Theme.cardBorderColor
        opacity: search.manualEnabled ? 1 : 0.5
        DsText {
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            text: search.manualLabel
            color: search.manualEnabled ? sheetView.accent : Theme.textTertiary
            textFormat: Text.PlainText
        }
        TapHandler {
            enabled: search.manualEnabled
            onTapped: search.chooseTyped()
        }
    }
}
