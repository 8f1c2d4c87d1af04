pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Brenmoor.Course
import Brenmoor.Core
import Brenmoor.Kit

// "/courses/upload/confirm": the courses the server's AI recognised in an
// uploaded file, to choose from and import. Rules are
// AiCourseConfirmScreenState's; this file draws.
Item {
    id: page

    property var ocrId: null
    property string fileName
    readonly property AiCourseConfirmScreenState confirmState: acs
    readonly property color accent: "#6B7FD7"
    readonly property color danger: "#C75B5B"

    AiCourseConfirmScreenState {
        id: acs
        ocrId: page.ocrId
        fileName: page.fileName
    }
    Component.onCompleted: acs.start()

    readonly property bool showCourses: !acs.loading && !acs.hasError && !acs.empty

    // ---- app bar ---------------------------------------------------------
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 56
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            CourseBarButton {
                objectName: "backButton"
                icon: "arrow_back"
                tip: "返回"
                onActivated: acs.goBack()
            }
            DsText {
                anchors.verticalCenter: parent.verticalCenter
                text: "确认课程"
                size: 20
                font.weight: Font.DemiBold
            }
        }
        Item {
            objectName: "selectAllButton"
            visible: !acs.empty
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: selectAllText.implicitWidth + 20
            height: 36
            DsText {
                id: selectAllText
                anchors.centerIn: parent
                text: acs.allSelected ? "取消全选" : "全选"
                size: 15
                color: page.accent
            }
            TapHandler {
                onTapped: acs.allSelected ? acs.deselectAll() : acs.selectAll()
            }
        }
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom

        Column {
            objectName: "confirmLoading"
            visible: acs.loading
            anchors.centerIn: parent
            spacing: 12
            DsSpinner { anchors.horizontalCenter: parent.horizontalCenter; size: 28; color: page.accent }
            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "正在解析课程信息..."; color: Theme.textSecondary }
        }

        Column {
            objectName: "confirmError"
            visible: !acs.loading && acs.hasError
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 48; color: page.danger }
            DsText {
                objectName: "confirmErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: acs.error
                color: Theme.textSecondary
            }
            DsButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "重试"
                onPressed: acs.retry()
            }
        }

        Column {
            objectName: "confirmEmpty"
            visible: !acs.loading && !acs.hasError && acs.empty
            anchors.centerIn: parent
            spacing: 12
            DsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "search_off"; size: 52; color: Theme.textQuaternary }
            DsText { anchors.horizontalCenter: parent.horizontalCenter; text: "未识别到课程信息"; color: Theme.textSecondary }
        }

        BoundListView {
            id: list
            objectName: "courseCards"
            visible: page.showCourses
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 12
            model: acs.courses
            boundsBehavior: Flickable.StopAtBounds

            headerContent: Column {
                width: list.width
                spacing: 8
                bottomPadding: 8

                Rectangle {
                    width: parent.width
                    height: 64
                    radius: 14
                    color: Qt.rgba(page.accent.r, page.accent.g, page.accent.b, 0.08)
                    DsIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "auto_awesome"; size: 24; color: page.accent }
                    Column {
                        x: 52
                        width: parent.width - 68
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        DsText { text: "识别结果"; size: 15; font.weight: Font.DemiBold }
                        DsText {
                            width: parent.width
                            text: "基于「" + acs.fileName + "」分析"
                            size: 12
                            color: Theme.textSecondary
                            elide: Text.ElideMiddle
                        }
                    }
                }
                DsText {
                    objectName: "coursesHeading"
                    text: "识别到 " + acs.courseCount + " 门课程"
                    size: 17
                    font.weight: Font.DemiBold
                }
                DsText { text: "选择要导入的课程，可取消不需要的"; size: 13; color: Theme.textSecondary }
            }
            footerContent: Item { width: list.width; height: 16 }

            delegate: Rectangle {
                id: card

                required property int index
                required property string name
                required property string teacher
                required property string creditText
                required property string semester
                required property color cardColor
                required property var slotTexts
                required property var slotLocations
                required property bool selected

                objectName: "aiCourseCard_" + index
                width: list.width
                height: cardColumn.height + 28
                radius: 14
                color: Theme.cardColor
                border.width: selected ? 1.5 : 1
                border.color: selected ? Qt.rgba(cardColor.r, cardColor.g, cardColor.b, 0.5) : Theme.cardBorderColor
                Behavior on border.color { ColorAnimation { duration: 200 } }

                Rectangle {
                    id: bookTile
                    x: 14
                    y: 14
                    width: 40
                    height: 40
                    radius: 12
                    color: Qt.rgba(card.cardColor.r, card.cardColor.g, card.cardColor.b, 0.12)
                    DsIcon { anchors.centerIn: parent; name: "menu_book"; size: 22; color: card.cardColor }
                }

                Column {
                    id: cardColumn
                    anchors.left: bookTile.right
                    anchors.leftMargin: 12
                    anchors.right: selectBox.left
                    anchors.rightMargin: 12
                    y: 14
                    spacing: 6

                    DsText {
                        width: parent.width
                        text: card.name
                        size: 15
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Row {
                        spacing: 12
                        visible: card.teacher.length > 0 || card.creditText.length > 0 || card.semester.length > 0
                        Row {
                            visible: card.teacher.length > 0
                            spacing: 4
                            DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "person"; size: 14; color: Theme.textTertiary }
                            DsText { text: card.teacher; size: 12; color: Theme.textSecondary }
                        }
                        DsText { visible: card.creditText.length > 0; text: card.creditText; size: 12; color: Theme.textSecondary }
                        Row {
                            visible: card.semester.length > 0
                            spacing: 4
                            DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "calendar_today"; size: 14; color: Theme.textTertiary }
                            DsText { text: card.semester; size: 12; color: Theme.textSecondary }
                        }
                    }
                    Repeater {
                        model: card.slotTexts.length
                        delegate: Row {
                            id: slotRow
                            required property int index
                            readonly property string place: card.slotLocations[slotRow.index] || ""
                            objectName: "slotLine_" + card.index + "_" + slotRow.index
                            spacing: 4
                            DsIcon { anchors.verticalCenter: parent.verticalCenter; name: "schedule"; size: 14; color: Theme.textTertiary }
                            DsText { objectName: "slotText"; text: card.slotTexts[slotRow.index]; size: 12; color: Theme.textSecondary }
                            DsIcon { visible: slotRow.place.length > 0; anchors.verticalCenter: parent.verticalCenter; name: "place"; size: 14; color: Theme.textTertiary }
                            DsText { visible: slotRow.place.length > 0; text: slotRow.place; size: 12; color: Theme.textSecondary }
                        }
                    }
                }

                Rectangle {
                    id: selectBox
                    objectName: "courseSelectBox_" + card.index
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    radius: 6
                    color: card.selected ? card.cardColor : "transparent"
                    border.width: card.selected ? 0 : 1.5
                    border.color: Theme.textQuaternary
                    Behavior on color { ColorAnimation { duration: 200 } }
                    DsIcon { anchors.centerIn: parent; visible: card.selected; name: "check"; size: 16; color: "white" }
                }

                TapHandler {
                    onTapped: acs.toggleCourse(card.index)
                }
            }
        }
    }

    // ---- bottom bar ----------------------------------------------------------
    Rectangle {
        id: bottomBar
        objectName: "confirmBar"
        visible: page.showCourses
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 68
        color: Theme.surfaceElevated
        border.width: 1
        border.color: Theme.cardBorderColor

        DsText {
            objectName: "selectedCount"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: acs.selectedText
            size: 15
        }
        Rectangle {
            id: confirmButton
            objectName: "confirmButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(120, confirmText.implicitWidth + 40)
            height: 40
            radius: 20
            color: page.accent
            opacity: acs.canConfirm || acs.confirming ? 1 : 0.4
            DsText {
                id: confirmText
                visible: !acs.confirming
                anchors.centerIn: parent
                text: "确认导入"
                color: "white"
                size: 15
                font.weight: Font.DemiBold
            }
            DsSpinner { visible: acs.confirming; anchors.centerIn: parent; size: 18; color: "white" }
            TapHandler {
                enabled: acs.canConfirm
                onTapped: acs.confirmCourses()
            }
        }
    }
}
