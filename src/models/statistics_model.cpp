/*
 * Fills the statistics record through JsonReader; the total of study hours is the one stored field
 * that may be absent.
 */
#include "models/statistics_model.h"

#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace bm {

StatisticsModel StatisticsModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "StatisticsModel");
    StatisticsModel s;
    s.todayStudyMinutes = r.reqInt(u"todayStudyMinutes"_s);
    s.weeklyStudyMinutes = r.reqInt(u"weeklyStudyMinutes"_s);
    s.todayCompletedTasks = r.reqInt(u"todayCompletedTasks"_s);
    s.todayTotalTasks = r.reqInt(u"todayTotalTasks"_s);
    s.weeklyCompletionRate = r.reqDouble(u"weeklyCompletionRate"_s);
    s.streakDays = r.reqInt(u"streakDays"_s);
    s.totalStudyHours = r.optInt(u"totalStudyHours"_s);

    // These three values are not stored. The calls only put the keys through the reader's checks,
    // the monthly minutes as a required integer.
    r.reqInt(u"monthlyStudyMinutes"_s);
    r.optInt(u"todayLearnedWords"_s);
    r.optInt(u"todayNewWords"_s);
    return s;
}

} // namespace bm

#include "moc_statistics_model.cpp"
