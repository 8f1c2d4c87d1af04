#pragma once

#include "models/course_file_model.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// The answer to starting the AI course recognition of a recognised text.
struct GenerationStartModel {
    QString status; // "FAILED" when the recognition could not start
    std::optional<QString> error;
    std::optional<qint64> generationId;

    bool failed() const { return status == QLatin1String("FAILED"); }
    // The id to poll; raises ParseError when the answer has none.
    qint64 requireGenerationId() const;

    static GenerationStartModel fromJson(const QJsonValue &json);
};

// One status read of a running AI course recognition: "COMPLETED" with the
// proposed courses, "FAILED" with an optional reason, anything else while it
// runs. A status that is not text, or a course or class time that cannot be
// read, fails the whole read.
struct GenerationStatusModel {
    QString status;
    QList<AiCourseItem> courses; // none when the answer has none
    std::optional<QString> error;

    bool completed() const { return status == QLatin1String("COMPLETED"); }
    bool failed() const { return status == QLatin1String("FAILED"); }

    static GenerationStatusModel fromJson(const QJsonValue &json);
};

// The answer to a batch delete of course files: how many the server removed
// (0 when it does not say, or says it in anything but a whole number).
struct CourseFilesDeleteResult {
    qint64 deletedCount = 0;

    static CourseFilesDeleteResult fromJson(const QJsonValue &json);
};

} // namespace bm
