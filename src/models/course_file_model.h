#pragma once

#include "utils/json_reader.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// One file the user uploaded for course import.
struct CourseFileModel {
    qint64 id = 0;
    QString fileName;
    QString fileType; // as the server classifies it
    qint64 fileSize = 0;
    QString parseStatus = QStringLiteral("UPLOADED");

    // "512 B", "1.0 KB", "1.5 MB" for the file list.
    QString fileSizeDisplay() const;

    static CourseFileModel fromJson(const QJsonValue &json);
};

// The answer to a course-file upload.
struct UploadResultModel {
    qint64 fileId = 0; // the argument of the text recognition
    QString fileName;

    static UploadResultModel fromJson(const QJsonValue &json);
};

// The result of text recognition on an uploaded file.
struct OcrResultModel {
    std::optional<qint64> ocrId; // the argument of the AI course recognition
    QString rawText;
    QString status = QStringLiteral("COMPLETED"); // "FAILED" when recognition failed
    std::optional<QString> error;

    static OcrResultModel fromJson(const QJsonValue &json);
};

// One class time the server's AI proposes.
struct AiScheduleItem {
    qint64 dayOfWeek = 1;
    QString startTime = QStringLiteral("08:00");
    QString endTime = QStringLiteral("09:40");
    std::optional<QString> location;
    std::optional<QString> weekRange;

    static AiScheduleItem fromJson(const QJsonValue &json);
    // The same shape as a course's class time.
    OrderedJsonWriter toJson() const;
};

// One course the server's AI proposes from a recognised timetable.
struct AiCourseItem {
    QString name;
    std::optional<QString> teacher;
    std::optional<QString> semester;
    std::optional<double> credit;
    std::optional<QList<AiScheduleItem>> schedules;

    static AiCourseItem fromJson(const QJsonValue &json);
    // "name", then "teacher", "semester", "credit" when set, then
    // "schedules" only when set and not empty.
    OrderedJsonWriter toJson() const;
};

} // namespace bm
