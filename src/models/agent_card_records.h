#pragma once

// The assistant's result cards as their views draw them. A card arrives as
// a JSON map on its chat message; AgentCard::fromJson reads every kind
// leniently (every field optional, texts from any JSON scalar) and builds
// the texts the views show, so no view reads a key of the map.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One labelled row of a card: an item (category pill, title, body), a task
// (priority pill, title, minutes), a plan phase (week pill, focus) or a
// preview line of a confirmation (label, value).
struct AgentCardRow {
    Q_GADGET
    QML_VALUE_TYPE(agentCardRow)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString body MEMBER body CONSTANT)

public:
    QString category;
    QString title;
    QString body;

    bool operator==(const AgentCardRow &) const = default;
};

// One question of an exam card, with its result once graded.
struct AgentExamQuestion {
    Q_GADGET
    QML_VALUE_TYPE(agentExamQuestion)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString stem MEMBER stem CONSTANT)
    Q_PROPERTY(QStringList options MEMBER options CONSTANT)
    Q_PROPERTY(bool hasResult MEMBER hasResult CONSTANT)
    Q_PROPERTY(int answer MEMBER answer CONSTANT)
    Q_PROPERTY(int choice MEMBER choice CONSTANT)
    Q_PROPERTY(bool correct MEMBER correct CONSTANT)
    Q_PROPERTY(QString resultLine MEMBER resultLine CONSTANT)

public:
    int index = 0;
    QString stem;        // "1. " + the stem
    QStringList options; // "A. " + the option, in order
    bool hasResult = false;
    int answer = -1; // the right option's position, -1 without a result
    int choice = -1; // the chosen option's position, -1 without a result
    bool correct = false;
    QString resultLine; // "答对了 · why" / "答错了 · why"
};

// A card map read for its view. `view` names the class that draws it ("" for
// a type that draws nothing).
struct AgentCard {
    Q_GADGET
    QML_VALUE_TYPE(agentCard)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString view MEMBER view CONSTANT)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString line MEMBER line CONSTANT)
    Q_PROPERTY(QString footer MEMBER footer CONSTANT)
    Q_PROPERTY(QString actionLabel MEMBER actionLabel CONSTANT)
    Q_PROPERTY(QVariantList rows READ rowList CONSTANT)
    Q_PROPERTY(QVariantList questions READ questionList CONSTANT)
    Q_PROPERTY(bool graded MEMBER graded CONSTANT)
    Q_PROPERTY(bool hasExamId READ hasExamId CONSTANT)
    Q_PROPERTY(bool pending READ pending CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)

public:
    QString type;        // the map's "type", "" when none
    QString view;        // atoms, exam, sources, ppt, weekly, reviewLead, todayTasks, studyPlan, confirmation
    QString key;         // "exam-<id>" / "confirmation-<id>" for the two keyed cards
    QString title;       // the header's title
    QString line;        // the secondary line under the rows (plan, weekly, slides)
    QString footer;      // the closing line (today's tasks)
    QString actionLabel; // the header's text button ("查看周报", "开始复盘", "去看计划")
    QList<AgentCardRow> rows;
    QList<AgentExamQuestion> questions;

    // Exam.
    std::optional<qint64> examId;
    bool graded = false;
    int questionCount = 0;
    // Slides.
    std::optional<qint64> pptId;
    QString fileTitle; // "title", or "演示文稿"
    // Confirmation.
    std::optional<qint64> actionId;
    QString status; // "PENDING" when missing (confirmations only)
    std::optional<qint64> expiresAtMs;

    bool hasExamId() const { return examId.has_value(); }
    bool pending() const { return view == QLatin1String("confirmation") && status == QLatin1String("PENDING"); }
    QVariantList rowList() const;
    QVariantList questionList() const;

    // Never fails: anything but an object, or an unknown type, gives a card
    // that draws nothing.
    static AgentCard fromJson(const QJsonValue &json);
    static AgentCard fromVariant(const QVariant &map);
};

// The grading of a submitted exam as the chat's toast shows it.
struct ExamGrading {
    QString score = QStringLiteral("0");
    QString correct = QStringLiteral("0");
    QString total = QStringLiteral("0");

    // "判分完成：<score> 分，对 <correct>/<total>"
    QString toastText() const;
    // Lenient: anything but an object gives zeros.
    static ExamGrading fromJson(const QJsonValue &json);
};

namespace agent_card_text {
// A JSON scalar as the cards show it: texts unchanged, numbers in plain
// decimal form (20.5, 45), booleans "true"/"false", anything else "".
QString scalar(const QJsonValue &value);
// "复盘卷", "小阶段复习", "整科复习" or "今晚考察".
QString examScopeLabel(const QString &scope);
// "优先", "常规" or "轻松".
QString priorityLabel(const QString &priority);
// The slide deck's file name: the title with \ / : * ? " < > | as "_", then ".pptx".
QString deckFileName(const QString &title);
// "yyyy-MM-dd HH:mm:ss.zzz" in local time.
QString expiryText(qint64 epochMs);
} // namespace agent_card_text

} // namespace bm
