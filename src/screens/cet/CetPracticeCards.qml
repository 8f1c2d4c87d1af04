import QtQuick
import Brenmoor.Cet
import Brenmoor.Kit

// The practice cards of the two-column layout: sentence fill, the mixed
// quiz and speaking, each with the action of its capsule.
Column {
    id: cards

    required property CetHomeController home

    spacing: 12

    SpringPress {
        objectName: "cetPracticeCard_fill"
        width: cards.width
        height: fill.height
        pressedScale: 0.96
        onTap: cards.home.openFillPractice()
        CetPracticeCard {
            id: fill
            width: parent.width
            icon: "pencil"
            title: "句子填空"
            subtitle: "看中文句意，补全英文句子"
        }
    }
    SpringPress {
        objectName: "cetPracticeCard_mixed"
        width: cards.width
        height: mixed.height
        pressedScale: 0.96
        onTap: cards.home.openMixedQuiz()
        CetPracticeCard {
            id: mixed
            width: parent.width
            icon: "bolt"
            title: "综合测验"
            subtitle: "随机 20 词 · 三种题型混战"
        }
    }
    SpringPress {
        objectName: "cetPracticeCard_speaking"
        width: cards.width
        height: speakingBorder.height
        pressedScale: 0.96
        onTap: cards.home.openSpeaking()
        FlowGradientBorder {
            id: speakingBorder
            width: parent.width
            height: speaking.height + 2
            borderRadius: 22
            strokeWidth: 1.6
            period: 4000
            CetPracticeCard {
                id: speaking
                x: 1
                y: 1
                width: parent.width - 2
                radius: 21
                padding: 15
                icon: "chat_bubble_2"
                title: "AI 口语"
                subtitle: "情景对话，随聊随纠"
                badge: "NEW"
                softIcon: true
            }
        }
    }
}
