#pragma once

#include "utils/json_reader.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// One weekly class time of a course.
struct ScheduleModel {
    qint64 dayOfWeek = 1;  // 1 = Monday … 7 = Sunday
    QString startTime;     // "08:00"
    QString endTime;       // "09:40"
    std::optional<QString> location;
    std::optional<QString> weekRange;

    static ScheduleModel fromJson(const QJsonValue &json);
    // {"dayOfWeek","startTime","endTime"[,"location"][,"weekRange"]}, in that order.
    OrderedJsonWriter toJson() const;
};

// The next exam of a course.
struct ExamBrief {
    qint64 id = 0;
    QString name;
    QString examDate;  // as the server sends it
    std::optional<qint64> daysRemaining;

    static ExamBrief fromJson(const QJsonValue &json);
};

// One course of the user.
struct CourseModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> teacher;
    std::optional<double> credit;
    // As the server sent it: a text such as "#4F46E5" or an integer colour;
    // null when none.
    QJsonValue color;
    std::optional<QString> icon;
    std::optional<QString> semester;
    std::optional<qint64> progress;
    std::optional<QString> description;
    std::optional<QList<ScheduleModel>> schedules;
    std::optional<ExamBrief> upcomingExam;

    static CourseModel fromJson(const QJsonValue &json);
    // The body of a create or update: "name", then "teacher", "credit",
    // "color", "icon", "semester", "description" when set, then "schedules"
    // when set (also when empty). id, progress and the exam are never sent.
    OrderedJsonWriter toJson() const;
};

} // namespace bm
