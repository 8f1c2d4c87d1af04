#pragma once

// The exam tests' world: a screen world started on the exam list, with the
// exams the server answers.

#include "support/screen_world.h"

namespace bm::test {

class ExamWorld : public ScreenWorld
{
public:
    ExamWorld()
        : ScreenWorld(QStringLiteral("/exams"))
    {
    }

    // An exam as the server sends it.
    static QJsonObject exam(qint64 id, const QString &name, const QString &status = QStringLiteral("UPCOMING"),
                            const QJsonValue &daysRemaining = QJsonValue());
    // Serves GET /api/exams with `exams` (and keeps serving them).
    void serveExams(const QJsonArray &exams);
};

} // namespace bm::test
