#pragma once

#include "models/task_model.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One knowledge point ("atom") of a subject's curriculum. The id is
// required; the other keys are read as text ("" when missing).
struct CurriculumAtom {
    Q_GADGET
    QML_VALUE_TYPE(curriculumAtom)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString chapter MEMBER chapter CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString plain MEMBER plain CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    // The id as text (QML's numbers hold it only up to 2^53).
    Q_PROPERTY(QString idText READ idText CONSTANT)

public:
    qint64 id = 0;
    QString chapter;
    QString title;
    QString plain;
    QString status;

    // LEARNED and MASTERED count as learned.
    bool learned() const;
    QString idText() const { return QString::number(id); }
    // "新学", "已学", "已掌握", else "未学".
    static QString statusLabel(const QString &status);

    bool operator==(const CurriculumAtom &) const = default;
    static CurriculumAtom fromJson(const QJsonValue &json);
};

// The day's plan summary of the goal course library.
struct CurriculumPlan {
    Q_GADGET
    QML_VALUE_TYPE(curriculumPlan)
    Q_PROPERTY(qint64 totalAtoms MEMBER totalAtoms CONSTANT)
    Q_PROPERTY(qint64 learnedAtoms MEMBER learnedAtoms CONSTANT)
    Q_PROPERTY(QString targetYear MEMBER targetYear CONSTANT)
    Q_PROPERTY(QString currentGrade MEMBER currentGrade CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString todayCompleted MEMBER todayCompleted CONSTANT)
    Q_PROPERTY(QString todayTotal MEMBER todayTotal CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    // "learnedAtoms/totalAtoms".
    Q_PROPERTY(QString countLine READ countLine CONSTANT)

public:
    qint64 totalAtoms = 0;
    qint64 learnedAtoms = 0;
    QString targetYear;
    QString currentGrade;
    QString message;
    QString todayCompleted = QStringLiteral("0");
    QString todayTotal = QStringLiteral("0");

    // learned / total, 0 without atoms, never beyond 1.
    double progress() const;
    QString countLine() const { return QString::number(learnedAtoms) + QLatin1Char('/') + QString::number(totalAtoms); }
    bool operator==(const CurriculumPlan &) const = default;
    static CurriculumPlan fromJson(const QJsonValue &json);
};

// The answer of "today": the plan (required, a map) and the day's course
// tasks (missing: none).
struct CurriculumToday {
    CurriculumPlan plan;
    QList<TaskModel> tasks;

    static CurriculumToday fromJson(const QJsonValue &json);
};

} // namespace bm
