pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Brenmoor.Demo
import Brenmoor.Core
import Brenmoor.Kit

// "/ui-demo": six small interaction patterns of the app's visual language
// with fixed sample data. Only the selected demo exists; switching
// cross-fades in 350 ms.
Rectangle {
    id: screen

    implicitWidth: 1000
    implicitHeight: 720
    color: Theme.bgSurface

    UIDemoScreenState {
        id: demoState
        onSelectedChanged: demoStack.replace(demoStack.demoComponents[demoState.selectedKey])
    }

    // The top bar: the back chevron and the title.
    Item {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52

        DsIcon {
            id: backIcon
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_back"
            size: 26
            color: Theme.textPrimary

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: demoState.back()
            }
        }

        DsText {
            anchors.centerIn: parent
            text: "UI Demo"
            size: 17
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
    }

    ListView {
        id: tabStrip
        objectName: "tabStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.topMargin: 8
        height: 52
        orientation: ListView.Horizontal
        leftMargin: 12
        rightMargin: 12
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: demoState.demos

        delegate: DemoTab {
            required property var modelData
            required property int index

            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            title: modelData.title
            icon: modelData.icon
            selected: demoState.selected === index
            onTapped: demoState.select(index)
        }
    }

    StackView {
        id: demoStack
        objectName: "demoStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabStrip.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        clip: true

        readonly property var demoComponents: ({
            "skeleton": skeletonDemo,
            "task": taskDemo,
            "checkin": checkInDemo,
            "focus": focusDemo,
            "empty": emptyDemo,
            "chart": chartDemo
        })

        initialItem: demoComponents[demoState.selectedKey]

        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 350 }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 350 }
        }
    }

    Component { id: skeletonDemo; SkeletonLoadingDemo {} }
    Component { id: taskDemo; TaskCompletionDemo {} }
    Component { id: checkInDemo; CheckInBounceDemo {} }
    Component { id: focusDemo; FocusBreathingDemo {} }
    Component { id: emptyDemo; EmptyStateDemo {} }
    Component { id: chartDemo; AnimatedChartDemo {} }
}
