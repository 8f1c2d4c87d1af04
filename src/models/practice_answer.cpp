/*
 * Turns answered questions into a JSON array with one object per answer; repeated question ids are
 * neither merged nor dropped.
 */
#include "models/practice_answer.h"

#include <QJsonObject>

namespace bm {

QJsonArray PracticeAnswer::toJsonArray(const QList<PracticeAnswer> &answers)
{
    QJsonArray out;
    for (const PracticeAnswer &a : answers)
        out.append(
            QJsonObject{{QStringLiteral("questionId"), a.questionId}, {QStringLiteral("userAnswer"), a.userAnswer}});
    return out;
}

} // namespace bm
