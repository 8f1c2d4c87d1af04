import QtQuick
import QtQuick.Controls
import Brenmoor.Partner
import Brenmoor.Core
import Brenmoor.Kit

// The buddy settings: remark, group and pin. Rules are
// PartnerMetaController's.
Item {
    id: view

    property SheetRequest sheet: null
    property PartnerHomeState home: null
    property double partnerId
    property string title
    property bool prefilled
    property string initialRemark
    property string initialGroup
    property bool initialPinned

    readonly property PartnerMetaController controller: ctl

    objectName: "partnerMetaSheet"
    implicitHeight: column.implicitHeight + 28 + 28

    PartnerMetaController {
        id: ctl
        sheet: view.sheet
        home: view.home
        partnerId: view.partnerId
        title: view.title
        prefilled: view.prefilled
        initialRemark: view.initialRemark
        initialGroup: view.initialGroup
        initialPinned: view.initialPinned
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
            spacing: 16

            DsText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: ctl.title
                size: 18
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PartnerField {
                objectName: "remarkField"
                width: parent.width
                label: "备注名"
                text: ctl.remark
                onEdited: text => ctl.remark = text
            }
            PartnerField {
                objectName: "groupField"
                width: parent.width
                label: "分组（如：考研搭子）"
                text: ctl.groupName
                onEdited: text => ctl.groupName = text
            }
            Item {
                width: parent.width
                height: 40
                DsText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "置顶"
                    size: 15
                }
                Switch {
                    objectName: "pinSwitch"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    checked: ctl.pinned
                    onToggled: ctl.pinned = checked
                }
            }
            DsText {
                objectName: "metaMessage"
                visible: ctl.message !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: ctl.message
                size: 13
                color: Theme.dark ? "#FFE08A8A" : "#FFC75B5B"
            }
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    objectName: "metaCancel"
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
                    objectName: "metaSave"
                    width: (parent.width - 12) / 2
                    height: 48
                    radius: 14
                    color: Theme.accentColor
                    opacity: ctl.saving ? 0.6 : 1
                    DsText {
                        anchors.centerIn: parent
                        visible: !ctl.saving
                        text: "保存"
                        size: 15
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    DsSpinner {
                        anchors.centerIn: parent
                        visible: ctl.saving
                        color: "white"
                        size: 18
                    }
                    TapHandler {
                        enabled: !ctl.saving
                        onTapped: ctl.save()
                    }
                }
            }
        }
    }
}
