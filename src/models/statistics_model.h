#pragma once

#include <QJsonValue>

#include <optional>

namespace bm {

// The statistics overview.
struct StatisticsModel {
    qint64 todayStudyMinutes = 0;
    qint64 weeklyStudyMinutes = 0;
    qint64 todayCompletedTasks = 0;
    qint64 todayTotalTasks = 0;
    double weeklyCompletionRate = 0;  // a fraction: 0.75 is 75 %
    qint64 streakDays = 0;
    std::optional<qint64> totalStudyHours;

    static StatisticsModel fromJson(const QJsonValue &json);
};

} // namespace bm
