import QtQuick
import Brenmoor.Home
import Brenmoor.Core
import Brenmoor.Kit

// One course card: the name, the teacher, and the progress as a bar and a
// percentage in the course's colour. A tap opens the course. `course` is a
// homeCourseCard value.
SpringPress {
    id: card

    required property var course
    required property HomeController home

    width: 240
    height: 155
    pressedScale: 0.97
    haptic: false
    onTap: card.home.openCourse(card.course.id)

    GlassLite {
        width: card.width
        height: card.height
        radius: 16
        padding: 16

        Item {
            anchors.fill: parent

            Column {
                width: parent.width
                spacing: 4

                DsText {
                    width: parent.width
                    text: card.course.name
                    size: 15
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                DsText {
                    width: parent.width
                    visible: card.course.hasTeacher
                    text: card.course.teacher
                    size: 12
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Column {
                anchors.bottom: parent.bottom
                width: parent.width
                spacing: 6

                Rectangle {
                    width: parent.width
                    height: 5
                    radius: 2.5
                    color: Theme.withOpacity(Theme.dividerColor, 0.5)

                    Rectangle {
                        width: parent.width * Math.max(0, Math.min(1, card.course.progress))
                        height: parent.height
                        radius: 2.5
                        color: card.course.color
                    }
                }
                DsText {
                    objectName: "homeCoursePercent"
                    text: card.course.percentText
                    size: 12
                    font.weight: Font.DemiBold
                    color: card.course.color
                }
            }
        }
    }
}
