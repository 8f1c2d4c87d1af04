#pragma once

#include "utils/json_reader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// One exam of the user.
struct ExamModel {
    qint64 id = 0;
    std::optional<qint64> courseId;
    std::optional<QString> courseName;
    QString name;
    QString examDate;
    std::optional<QString> examTime;
    std::optional<QString> endTime;
    std::optional<QString> location;
    QString examType = QStringLiteral("OTHER");  // MIDTERM, FINAL, QUIZ, CERTIFICATION, OTHER
    std::optional<QString> examCategory;
    std::optional<QString> targetScore;
    QString status = QStringLiteral("UPCOMING");  // UPCOMING, ONGOING, COMPLETED, CANCELLED
    std::optional<qint64> daysRemaining;
    std::optional<QString> notes;

    static ExamModel fromJson(const QJsonValue &json);
    // The editable fields as a JSON object in the server's key order (a
    // request body as it is); id, course name, status and days remaining are
    // never written.
    OrderedJsonWriter toJson() const;
};

} // namespace bm
