import QtQuick
import Brenmoor.Home

// The narrow layout's exams: two placeholders while loading, else a
// horizontally scrolling row of countdown cards 180 wide.
Item {
    id: strip

    required property HomeController home

    width: parent ? parent.width : 0
    height: 140

    HomeExamSkeleton {
        visible: strip.home.examsLoading
        home: strip.home
    }
    ListView {
        objectName: "homeExamStrip"
        visible: !strip.home.examsLoading && !strip.home.examsFailed
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 14
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: strip.home.exams

        delegate: HomeExamCard {
            required property var modelData
            exam: modelData
            width: 180
        }
    }
}
