#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// One focus or study record.
struct StudyRecordModel {
    qint64 id = 0;
    std::optional<QString> courseName;
    QString startTime;
    std::optional<qint64> durationMinutes;
    std::optional<bool> focusMode;

    static StudyRecordModel fromJson(const QJsonValue &json);
};

// The answer to starting or ending a focus session.
struct FocusSessionModel {
    QString sessionId; // sent back when the session ends
    std::optional<QString> courseName;
    std::optional<QString> startTime;
    std::optional<qint64> durationMinutes;
    std::optional<bool> focusMode;

    static FocusSessionModel fromJson(const QJsonValue &json);
};

} // namespace bm
