pragma ComponentBehavior: Bound
import QtQuick
import Brenmoor.Kit
import Brenmoor.Core

// One month as six rows of seven days, Monday first as in zh_CN. The grid
// starts on the Monday before the 1st (a whole week before when the 1st is
// a Monday), so days of the months around it fill the rows; they show
// faded. The cells share the width, 6 apart, each `cellHeight` tall.
Item {
    id: grid

    property int year
    // 0 to 11.
    property int month
    property int cellHeight: 34
    // The days that may be picked, from `firstKey` to `lastKey`, and the
    // picked one, as yyyymmdd numbers.
    property int firstKey: 19700101
    property int lastKey: 21001231
    property int chosenKey: 0
    property color chosenColor: Theme.accentColor
    // A day of this month is named this prefix and its number.
    property string dayPrefix: "day_"
    // Whether a faded day (not pickable, or of another month) takes a tap.
    property bool fadedDaysTap: true

    // A day was tapped (month 1 to 12).
    signal dayTapped(int year, int month, int day)

    readonly property var days: {
        const first = new Date(grid.year, grid.month, 1)
        let before = (first.getDay() + 6) % 7
        if (before === 0)
            before = 7
        const out = []
        for (let i = 0; i < 42; ++i) {
            const d = new Date(grid.year, grid.month, 1 - before + i)
            out.push({ "year": d.getFullYear(), "month": d.getMonth(), "day": d.getDate() })
        }
        return out
    }

    implicitHeight: 6 * cellHeight + 5 * 6

    Grid {
        columns: 7
        rows: 6
        spacing: 6

        Repeater {
            model: grid.days
            delegate: Rectangle {
                id: cell
                required property var modelData
                readonly property int year: modelData.year
                readonly property int month: modelData.month
                readonly property int day: modelData.day
                readonly property bool inMonth: month === grid.month
                readonly property int key: year * 10000 + (month + 1) * 100 + day
                readonly property bool pickable: key >= grid.firstKey && key <= grid.lastKey
                readonly property bool chosen: key === grid.chosenKey
                objectName: inMonth ? grid.dayPrefix + day : ""
                width: (grid.width - 36) / 7
                height: grid.cellHeight
                radius: 17
                color: chosen ? grid.chosenColor : "transparent"
                opacity: inMonth && pickable ? 1 : 0.3
                DsText {
                    anchors.centerIn: parent
                    text: String(cell.day)
                    color: cell.chosen ? "white" : Theme.textPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: grid.fadedDaysTap || (cell.inMonth && cell.pickable)
                    onClicked: grid.dayTapped(cell.year, cell.month + 1, cell.day)
                }
            }
        }
    }
}
