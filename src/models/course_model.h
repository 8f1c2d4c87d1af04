#pragma once

#include "models/qml_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "utils/json_reader.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// One weekly class time of a course.
struct ScheduleModel {
    Q_GADGET
    QML_VALUE_TYPE(scheduleModel)
    Q_PROPERTY(qint64 dayOfWeek MEMBER dayOfWeek CONSTANT)
    Q_PROPERTY(QString startTime MEMBER startTime CONSTANT)
    Q_PROPERTY(QString endTime MEMBER endTime CONSTANT)
    Q_PROPERTY(QVariant location READ locationValue CONSTANT)
    Q_PROPERTY(QVariant weekRange READ weekRangeValue CONSTANT)

public:
    qint64 dayOfWeek = 1; // 1 = Monday … 7 = Sunday
    QString startTime;    // "08:00"
    QString endTime;      // "09:40"
    std::optional<QString> location;
    std::optional<QString> weekRange;

    // What QML reads of the optional fields.
    QVariant locationValue() const { return qmlValue(location); }
    QVariant weekRangeValue() const { return qmlValue(weekRange); }

    static ScheduleModel fromJson(const QJsonValue &json);
    // {"dayOfWeek","startTime","endTime"[,"location"][,"weekRange"]}, in that order.
    OrderedJsonWriter toJson() const;
};

// The next exam of a course.
struct ExamBrief {
    Q_GADGET
    QML_VALUE_TYPE(examBrief)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString examDate MEMBER examDate CONSTANT)
    Q_PROPERTY(QVariant daysRemaining READ daysRemainingValue CONSTANT)

public:
    qint64 id = 0;
    QString name;
    QString examDate; // as the server sends it
    std::optional<qint64> daysRemaining;

    // What QML reads of the optional fields.
    QVariant daysRemainingValue() const { return qmlValue(daysRemaining); }

    static ExamBrief fromJson(const QJsonValue &json);
};

// One course of the user.
struct CourseModel {
    Q_GADGET
    QML_VALUE_TYPE(courseModel)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QVariant color READ colorValue CONSTANT)
    Q_PROPERTY(QVariant teacher READ teacherValue CONSTANT)
    Q_PROPERTY(QVariant credit READ creditValue CONSTANT)
    Q_PROPERTY(QVariant icon READ iconValue CONSTANT)
    Q_PROPERTY(QVariant semester READ semesterValue CONSTANT)
    Q_PROPERTY(QVariant progress READ progressValue CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QVariant schedules READ schedulesValue CONSTANT)
    Q_PROPERTY(QVariant upcomingExam READ upcomingExamValue CONSTANT)

public:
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

    // What QML reads of the optional fields.
    QVariant colorValue() const { return color.toVariant(); }
    QVariant teacherValue() const { return qmlValue(teacher); }
    QVariant creditValue() const { return qmlValue(credit); }
    QVariant iconValue() const { return qmlValue(icon); }
    QVariant semesterValue() const { return qmlValue(semester); }
    QVariant progressValue() const { return qmlValue(progress); }
    QVariant descriptionValue() const { return qmlValue(description); }
    QVariant schedulesValue() const { return schedules ? QVariant(qmlList(*schedules)) : QVariant(); }
    QVariant upcomingExamValue() const { return qmlValue(upcomingExam); }

    static CourseModel fromJson(const QJsonValue &json);
    // The body of a create or update: "name", then "teacher", "credit",
    // "color", "icon", "semester", "description" when set, then "schedules"
    // when set (also when empty). id, progress and the exam are never sent.
    OrderedJsonWriter toJson() const;
};

} // namespace bm
