/*
 * Reads the home screen's records from JSON, each through its own fromJson, and derives the goal
 * line and the done state from them. Counts go through optTruncatedInt and become 0 when it yields
 * none. Most lenient fields look at the raw object, so that an unexpected kind of value ends as an
 * empty text or an unset optional.
 */
#include "models/home_records.h"

#include "models/cet_records.h"

#include "models/record_fields.h"
#include "models/record_json.h"
#include "models/study_goal_records.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

WordStage WordStage::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "WordStage");
    return {optTruncatedInt(r, u"learnedCount"_s).value_or(0)};
}

WordTodayTask WordTodayTask::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "WordTodayTask");
    // The braces fill the members by position, so the values must follow the struct's order:
    // newCount, reviewCount, newWords, reviewWords. Swapping the two counts would still compile.
    return {optTruncatedInt(r, u"newCount"_s).value_or(0), optTruncatedInt(r, u"reviewCount"_s).value_or(0),
            CetWordList::wordMaps(r.object().value(u"newWords"_s)),
            CetWordList::wordMaps(r.object().value(u"reviewWords"_s))};
}

PartnerUnreadCount PartnerUnreadCount::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerUnreadCount");
    return {optTruncatedInt(r, u"count"_s).value_or(0)};
}

StudyProfile StudyProfile::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyProfile");
    StudyProfile p;
    p.subjects = textFormList(r, u"subjects"_s);
    const auto text = [&r](const QString &key) { return catalogText(r.object().value(key)); };
    p.goalType = text(u"goalType"_s);
    p.school = text(u"school"_s);
    p.schoolCode = text(u"schoolCode"_s);
    p.grade = text(u"grade"_s);
    p.currentGrade = text(u"currentGrade"_s);
    p.targetYear = text(u"targetYear"_s);
    p.discipline = text(u"discipline"_s);
    p.major = text(u"major"_s);
    p.majorCode = text(u"majorCode"_s);
    p.examCode = text(u"examCode"_s);
    // Keeps a missing or null text apart from an empty one. With catalogText alone both would be
    // "", and goalLine could not tell when to move on to goalLabel.
    const auto goalText = [&r](const QString &key) -> std::optional<QString> {
        const QJsonValue value = r.object().value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return catalogText(value);
    };
    p.goalText = goalText(u"goalText"_s);
    p.goalLabel = goalText(u"goalLabel"_s);
    return p;
}

QString StudyProfile::goalLine() const
{
    // A goalText that is present but empty still wins: with goalText "" and a goalLabel set, the
    // line is "".
    if (goalText)
        return *goalText;
    return goalLabel.value_or(QString());
}

bool CurriculumItem::isDone() const
{
    // The comparison is exact and case-sensitive, so "learned" does not count as done.
    return status == "LEARNED"_L1 || status == "MASTERED"_L1;
}

CurriculumItem CurriculumItem::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CurriculumItem");
    // A status that is not text becomes "", which isDone treats as not done.
    const QJsonValue status = r.object().value(u"status"_s);
    return {status.isString() ? status.toString() : QString()};
}

AgentModelInfo AgentModelInfo::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AgentModelInfo");
    return {r.optString(u"model"_s)};
}

TrendDay TrendDay::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "TrendDay");
    const QJsonValue minutes = r.object().value(u"studyMinutes"_s);
    const QJsonValue date = r.object().value(u"date"_s);
    TrendDay day;
    day.date = date.isString() ? date.toString() : QString();
    // A sent 0 is stored as 0.0 and stays distinct from no value; the text "30" is not converted
    // and leaves the optional unset.
    if (minutes.isDouble())
        day.studyMinutes = minutes.toDouble();
    return day;
}

} // namespace bm

#include "moc_home_records.cpp"
