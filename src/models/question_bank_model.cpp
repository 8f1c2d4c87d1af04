/*
 * Reads question banks, their questions and practice results through JsonReader, with a default
 * for many of the keys, and works out how much of a bank is mastered.
 */
#include "models/question_bank_model.h"

#include "models/record_fields.h"
#include "utils/json_reader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm {

BankQuestionModel BankQuestionModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "BankQuestionModel");
    BankQuestionModel q;
    q.id = r.reqInt(u"id"_s);
    q.questionType = r.stringOr(u"questionType"_s, u"SINGLE"_s);
    q.stem = r.stringOr(u"stem"_s, {});
    q.options = textFormList(r, u"options"_s);
    q.answer = r.stringOr(u"answer"_s, {});
    q.analysis = r.stringOr(u"analysis"_s, {});
    q.knowledgePoint = r.optString(u"knowledgePoint"_s);

    // The results are dropped, so these calls matter only for the checks the reader itself makes
    // on the two keys.
    r.optInt(u"seq"_s);
    r.optInt(u"difficulty"_s);
    return q;
}

double QuestionBankModel::masteryRatio() const
{
    // Avoids dividing by zero for an empty bank. Otherwise 15 of 20 gives 0.75, and 25 of 20 is
    // held at 1.0.
    if (questionCount < 1)
        return 0.0;
    return std::clamp(double(masteredCount) / double(questionCount), 0.0, 1.0);
}

QuestionBankModel QuestionBankModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "QuestionBankModel");
    QuestionBankModel b;
    b.id = r.reqInt(u"id"_s);
    b.source = r.stringOr(u"source"_s, u"COURSE"_s);
    b.name = r.stringOr(u"name"_s, {});
    b.status = r.stringOr(u"status"_s, u"GENERATING"_s);
    b.progress = r.intOr(u"progress"_s, 0);
    b.questionCount = r.intOr(u"questionCount"_s, 20);
    b.masteredCount = r.intOr(u"masteredCount"_s, 0);
    b.practiceCount = r.intOr(u"practiceCount"_s, 0);
    b.errorMessage = r.optString(u"errorMessage"_s);
    // Without the key the optional stays unset, which callers can tell apart from a bank whose
    // question list is empty.
    if (r.has(u"questions"_s))
        b.questions = r.reqList<BankQuestionModel>(u"questions"_s);

    r.optInt(u"courseId"_s);
    return b;
}

PracticeResultModel PracticeResultModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PracticeResultModel");
    // Filled by position: total first, then correct. Reordering the struct's two fields would swap
    // them without a compile error.
    PracticeResultModel p{r.intOr(u"total"_s, 0), r.intOr(u"correct"_s, 0)};
    r.optInt(u"masteredCount"_s);
    return p;
}

} // namespace bm
