#include "models/home_records.h"

#include "models/record_fields.h"
#include "models/record_json.h"
#include "utils/json_reader.h"

#include <QJsonObject>

#include <cmath>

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
    return {optTruncatedInt(r, u"newCount"_s).value_or(0), optTruncatedInt(r, u"reviewCount"_s).value_or(0)};
}

PartnerUnreadCount PartnerUnreadCount::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PartnerUnreadCount");
    return {optTruncatedInt(r, u"count"_s).value_or(0)};
}

StudyProfile StudyProfile::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StudyProfile");
    return {textFormList(r, u"subjects"_s)};
}

bool CurriculumItem::isDone() const
{
    return status == "LEARNED"_L1 || status == "MASTERED"_L1;
}

CurriculumItem CurriculumItem::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CurriculumItem");
    const QJsonObject &o = r.object();
    const QJsonValue status = o.value(u"status"_s);
    CurriculumItem item;
    item.status = status.isString() ? status.toString() : QString();
    const QJsonValue id = o.value(u"id"_s);
    if (id.isDouble() && std::isfinite(id.toDouble()) && std::abs(id.toDouble()) < 9.0e15)
        item.id = qint64(std::trunc(id.toDouble()));
    const QJsonValue title = o.value(u"title"_s);
    item.title = title.isString() ? title.toString() : QString();
    const QJsonValue chapter = o.value(u"chapter"_s);
    if (chapter.isString())
        item.chapter = chapter.toString();
    else if (!chapter.isNull() && !chapter.isUndefined())
        item.chapter = QString::fromUtf8(jsonValueText(chapter));
    const QJsonValue subject = o.value(u"subject"_s);
    if (subject.isString())
        item.subject = subject.toString();
    return item;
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
    if (minutes.isDouble())
        day.studyMinutes = minutes.toDouble();
    return day;
}

} // namespace bm
