/*
 * Packs a draft into a JSON object; errorType is a constant here, not a field, so a caller cannot
 * choose another.
 */
#include "models/wrong_question_draft.h"

namespace bm {

QJsonObject WrongQuestionDraft::toJson() const
{
    return QJsonObject{{QStringLiteral("questionContent"), questionContent},
                       {QStringLiteral("userAnswer"), userAnswer},
                       {QStringLiteral("correctAnswer"), correctAnswer},
                       {QStringLiteral("analysis"), analysis},
                       {QStringLiteral("errorType"), QStringLiteral("CONCEPT")}};
}

} // namespace bm
