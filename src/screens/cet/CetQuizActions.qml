import QtQuick
import Brenmoor.Cet
import Brenmoor.Core
import Brenmoor.Kit

// The two pill buttons under a typed answer: "提示" (a third of the width)
// and "提交答案" (two thirds) on the brand gradient.
Row {
    id: actions

    signal hint()
    signal submit()

    height: 46
    spacing: 10

    SpringPress {
        objectName: "cetHintButton"
        width: (actions.width - actions.spacing) / 3
        height: actions.height
        onTap: actions.hint()
        Rectangle {
            width: parent.width
            height: parent.height
            radius: height / 2
            color: Theme.withOpacity("#C75B5B", 0.10)
            DsText {
                anchors.centerIn: parent
                text: "提示"
                size: 15
                font.weight: Font.Bold
                color: "#C75B5B"
            }
        }
    }
    SpringPress {
        objectName: "cetSubmitButton"
        width: (actions.width - actions.spacing) * 2 / 3
        height: actions.height
        onTap: actions.submit()
        Rectangle {
            width: parent.width
            height: parent.height
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.brandColors[0] }
                GradientStop { position: 1.0; color: Theme.brandColors[1] }
            }
            DsText {
                anchors.centerIn: parent
                text: "提交答案"
                size: 15
                font.weight: Font.Bold
                color: "white"
            }
        }
    }
}
