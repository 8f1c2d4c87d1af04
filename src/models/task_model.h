#pragma once

#include "models/qml_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

// The course a task belongs to.
struct CourseBrief {
    Q_GADGET
    QML_VALUE_TYPE(courseBrief)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant color READ colorValue CONSTANT)

public:
    qint64 id = 0;
    QString name;
    std::optional<QString> color; // as in "#4F46E5"

    // What QML reads of the optional fields.
    QVariant colorValue() const { return qmlValue(color); }

    static CourseBrief fromJson(const QJsonValue &json);
};

// One study task.
struct TaskModel {
    Q_GADGET
    QML_VALUE_TYPE(taskModel)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(bool done READ isDone CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QVariant plannedDate READ plannedDateValue CONSTANT)
    Q_PROPERTY(QVariant estimatedMinutes READ estimatedMinutesValue CONSTANT)
    Q_PROPERTY(QVariant curriculumAtomId READ curriculumAtomIdValue CONSTANT)
    Q_PROPERTY(QVariant course READ courseValue CONSTANT)

public:
    qint64 id = 0;
    QString title;
    std::optional<QString> description;
    QString status;                     // "DONE" is done
    std::optional<QString> plannedDate; // year-month-day
    std::optional<qint64> estimatedMinutes;
    std::optional<qint64> curriculumAtomId;
    std::optional<CourseBrief> course;

    bool isDone() const { return status == QLatin1String("DONE"); }

    // What QML reads of the optional fields.
    QVariant descriptionValue() const { return qmlValue(description); }
    QVariant plannedDateValue() const { return qmlValue(plannedDate); }
    QVariant estimatedMinutesValue() const { return qmlValue(estimatedMinutes); }
    QVariant curriculumAtomIdValue() const { return qmlValue(curriculumAtomId); }
    QVariant courseValue() const { return qmlValue(course); }

    // Also checks taskType, priority, the optional dates and counters and
    // every subtask (parsed as a whole task, then dropped).
    static TaskModel fromJson(const QJsonValue &json);
};

// One knowledge point of a study pack.
struct StudyPoint {
    QString title;
    QString detail;
    QString example;
    QString pitfall;
    QString memory;

    static StudyPoint fromJson(const QJsonValue &json);
};

struct WorkedExample {
    QString stem;
    QStringList steps;
    QString answer;

    static WorkedExample fromJson(const QJsonValue &json);
};

// A quiz question as handed out, without its answer.
struct StudyQuizItem {
    qint64 index = 0;
    QString stem;
    QStringList options;
    QString level = QStringLiteral("basic");

    bool isHard() const { return level == QLatin1String("hard"); }

    static StudyQuizItem fromJson(const QJsonValue &json);
};

// What the study sheet teaches before its quiz.
struct StudyPack {
    QString summary;
    QString primer;
    QList<StudyPoint> points;
    std::optional<WorkedExample> worked;
    QList<StudyQuizItem> quiz;
    QStringList review;
    QString nextStep;
    qint64 passScore = 60;

    static StudyPack fromJson(const QJsonValue &json);
};

// One graded quiz question.
struct StudyQuizLine {
    qint64 index = 0;
    QString stem;
    QStringList options;
    std::optional<qint64> choice; // none when nothing was chosen
    qint64 answer = -1;
    bool correct = false;
    QString why;

    static StudyQuizLine fromJson(const QJsonValue &json);
};

// The graded quiz of a task.
struct StudyQuizResult {
    bool passed = false;
    qint64 score = 0;
    qint64 correct = 0;
    qint64 total = 0;
    qint64 hardCorrect = 0;
    qint64 hardTotal = 0;
    qint64 wrongAdded = 0;
    QList<StudyQuizLine> results;

    static StudyQuizResult fromJson(const QJsonValue &json);
};

} // namespace bm
