/*
 * Reads the user's mastery answer into structs that QML can bind to; the summary takes its counts
 * first, zero where missing, then its points as a list of MasteryPoint.
 */
#include "models/mastery_summary.h"

#include "models/record_fields.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

MasteryPoint MasteryPoint::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "MasteryPoint");
    MasteryPoint p;
    p.title = r.stringOr(u"title"_s, {});
    p.courseName = r.stringOr(u"courseName"_s, {});
    p.correct = r.intOr(u"correct"_s, 0);
    p.wrong = r.intOr(u"wrong"_s, 0);
    p.accuracy = r.intOr(u"accuracy"_s, 0);
    p.mastered = trueOnlyWhenTrue(r, u"mastered"_s);
    p.due = trueOnlyWhenTrue(r, u"due"_s);
    return p;
}

MasterySummary MasterySummary::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "MasterySummary");
    MasterySummary s;
    s.total = r.intOr(u"total"_s, 0);
    s.mastered = r.intOr(u"mastered"_s, 0);
    s.dueReview = r.intOr(u"dueReview"_s, 0);
    s.points = r.optList<MasteryPoint>(u"points"_s);
    // The result is dropped and no field holds it, so this call can matter only through the
    // reader's own check of the key.
    r.optInt(u"learning"_s);
    return s;
}

} // namespace bm

#include "moc_mastery_summary.cpp"
