/*
 * Builds exams in the shape of the server's JSON and registers them as the answer to the exam list
 * request.
 */
#include "exam_world.h"

namespace bm::test {

QJsonObject ExamWorld::exam(qint64 id, const QString &name, const QString &status, const QJsonValue &daysRemaining)
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("examDate"), QStringLiteral("2026-06-20")},
                  {QStringLiteral("status"), status}};
    // Left out rather than sent as null, so a call with the default gives an exam without this
    // key.
    if (!daysRemaining.isNull() && !daysRemaining.isUndefined())
        o.insert(QStringLiteral("daysRemaining"), daysRemaining);
    return o;
}

void ExamWorld::serveExams(const QJsonArray &exams)
{
    api().replyEnvelope("GET", QStringLiteral("/api/exams"), exams);
}

} // namespace bm::test
