#pragma once

// Records of the answers that the home screen's shared holders read: word
// stages and the day's word plan, the study-buddy unread count, the study
// profile and the curriculum of a subject, the model in force, and the days
// of the weekly study trend. Each holds the keys read so far; the screens'
// issues add their own.

#include "models/qml_value.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One stage of the exam-English words (GET /words/stages).
struct WordStage {
    qint64 learnedCount = 0; // any number, truncated; 0 when absent

    static WordStage fromJson(const QJsonValue &json);
};

// The day's word plan of a stage (GET /words/today).
struct WordTodayTask {
    qint64 newCount = 0;    // any number, truncated; 0 when absent
    qint64 reviewCount = 0; // likewise
    // The day's words as sent, each an object passed on unchanged; a list
    // that is missing or not a list is empty, and elements that are not
    // objects are left out.
    QVariantList newWords;
    QVariantList reviewWords;

    static WordTodayTask fromJson(const QJsonValue &json);
};

// The unread study-buddy messages (GET /partners/unread-count).
struct PartnerUnreadCount {
    qint64 count = 0; // any number, truncated; 0 when absent

    static PartnerUnreadCount fromJson(const QJsonValue &json);
};

// The study profile (GET /study-profile): the goal and its subjects. Every
// key but `subjects` is read as text ("" when missing, numbers in decimal);
// the goal's own texts `goalText` and `goalLabel`, which the profile editor
// shows, are none when missing or null.
struct StudyProfile {
    Q_GADGET
    QML_VALUE_TYPE(studyProfile)
    Q_PROPERTY(QString goalType MEMBER goalType CONSTANT)
    Q_PROPERTY(QString school MEMBER school CONSTANT)
    Q_PROPERTY(QString major MEMBER major CONSTANT)
    Q_PROPERTY(QString targetYear MEMBER targetYear CONSTANT)
    Q_PROPERTY(QString currentGrade MEMBER currentGrade CONSTANT)
    Q_PROPERTY(QStringList subjects MEMBER subjects CONSTANT)

public:
    QStringList subjects; // each element's text form; none when absent
    QString goalType;
    QString school;
    QString schoolCode;
    QString grade;
    QString currentGrade;
    QString targetYear;
    QString discipline;
    QString major;
    QString majorCode;
    QString examCode;
    std::optional<QString> goalText;
    std::optional<QString> goalLabel;

    // `goalText` when given, else `goalLabel`, else "".
    QString goalLine() const;

    static StudyProfile fromJson(const QJsonValue &json);
};

// One item of a subject's curriculum (GET /study/curriculum).
struct CurriculumItem {
    QString status; // "LEARNED" and "MASTERED" count as done; "" when absent or not text

    bool isDone() const;
    static CurriculumItem fromJson(const QJsonValue &json);
};

// The model in force (GET /agent/model).
struct AgentModelInfo {
    std::optional<QString> model; // must be text when present

    static AgentModelInfo fromJson(const QJsonValue &json);
};

// Progress through one goal subject's curriculum, as the home screen shows it.
struct CurriculumProgress {
    Q_GADGET
    QML_VALUE_TYPE(curriculumProgress)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(qint64 done MEMBER done CONSTANT)
    Q_PROPERTY(qint64 total MEMBER total CONSTANT)

public:
    QString name;
    qint64 done = 0;
    qint64 total = 0;

    bool operator==(const CurriculumProgress &) const = default;
};

// One day of the weekly study trend (GET /statistics/trend).
struct TrendDay {
    Q_GADGET
    QML_VALUE_TYPE(trendDay)
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QVariant studyMinutes READ studyMinutesValue CONSTANT)

public:
    QString date; // year-month-day; "" when absent or not text
    // A number when the day has one; absent, null or any other kind: none
    // (the day adds nothing to the week's total).
    std::optional<double> studyMinutes;

    QVariant studyMinutesValue() const { return qmlValue(studyMinutes); }
    bool operator==(const TrendDay &) const = default;

    // Must be an object; nothing in it fails the parse.
    static TrendDay fromJson(const QJsonValue &json);
};

} // namespace bm
