/*
 * Defines the statistics record that QML reads as a value type. Its figures are plain members
 * filled by the JSON reader and exposed directly as properties, while the optional one passes
 * through a getter.
 */
#pragma once

#include "models/qml_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QJsonValue>

#include <optional>

namespace bm {

// The statistics overview.
struct StatisticsModel {
    // CONSTANT keeps the MEMBER properties read-only for QML, so a change of figures means handing
    // QML a new value.
    Q_GADGET
    QML_VALUE_TYPE(statisticsModel)
    Q_PROPERTY(qint64 todayStudyMinutes MEMBER todayStudyMinutes CONSTANT)
    Q_PROPERTY(qint64 weeklyStudyMinutes MEMBER weeklyStudyMinutes CONSTANT)
    Q_PROPERTY(qint64 todayCompletedTasks MEMBER todayCompletedTasks CONSTANT)
    Q_PROPERTY(qint64 todayTotalTasks MEMBER todayTotalTasks CONSTANT)
    Q_PROPERTY(double weeklyCompletionRate MEMBER weeklyCompletionRate CONSTANT)
    Q_PROPERTY(qint64 streakDays MEMBER streakDays CONSTANT)
    Q_PROPERTY(QVariant totalStudyHours READ totalStudyHoursValue CONSTANT)

public:
    qint64 todayStudyMinutes = 0;
    qint64 weeklyStudyMinutes = 0;
    qint64 todayCompletedTasks = 0;
    qint64 todayTotalTasks = 0;
    double weeklyCompletionRate = 0; // a fraction: 0.75 is 75 %
    qint64 streakDays = 0;
    // Unset is distinct from 0: QML sees undefined for the first and a number for the second.
    std::optional<qint64> totalStudyHours;

    // What QML reads of the optional fields.
    QVariant totalStudyHoursValue() const { return qmlValue(totalStudyHours); }

    static StatisticsModel fromJson(const QJsonValue &json);
};

} // namespace bm
