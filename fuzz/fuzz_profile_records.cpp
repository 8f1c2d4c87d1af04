// libFuzzer target: the profile page's readings. Any text read as JSON goes
// through the summary reader (which never fails) and the check-in month
// reader (which fails only on a value that is not an object): the bar stays
// within 0..1, a month never has more than 31 days, and its checked days
// are distinct and ascending. The study profile reader fails only on a value
// that is not an object or a `subjects` that is not a list, and its goal
// line is `goalText` when that is given, else `goalLabel`.

#include "models/home_records.h"
#include "models/profile_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <exception>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (!doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);

    const ProfileSummary summary = ProfileSummary::fromJson(value);
    const double growth = summary.growth();
    if (!(growth >= 0.0 && growth <= 1.0))
        qFatal("the growth bar left 0..1");
    if (summary.expLine().isEmpty() || summary.studyLine().isEmpty())
        qFatal("an empty summary line");

    try {
        const CheckInMonth month = CheckInMonth::fromJson(value);
        if (month.daysInMonth < 0 || month.daysInMonth > 31)
            qFatal("a month outside 0..31 days");
        for (qsizetype i = 1; i < month.checkedDays.size(); ++i) {
            if (month.checkedDays.at(i - 1) >= month.checkedDays.at(i))
                qFatal("checked days repeated or out of order");
        }
        if (!value.isObject())
            qFatal("a month read from a value that is not an object");
    } catch (const std::exception &) {
        if (value.isObject())
            qFatal("a month object was refused");
    }

    try {
        const StudyProfile profile = StudyProfile::fromJson(value);
        const QJsonObject o = value.toObject();
        const QJsonValue subjects = o.value(QStringLiteral("subjects"));
        if (!value.isObject() || !(subjects.isArray() || subjects.isUndefined() || subjects.isNull()))
            qFatal("a study profile read from a value it should refuse");
        if (profile.subjects.size() != (subjects.isArray() ? subjects.toArray().size() : 0))
            qFatal("subjects lost or added");
        const QJsonValue text = o.value(QStringLiteral("goalText"));
        if (text.isString() && profile.goalLine() != text.toString())
            qFatal("the goal line is not the goal text");
        if ((text.isUndefined() || text.isNull()) && !o.contains(QStringLiteral("goalLabel"))
            && !profile.goalLine().isEmpty())
            qFatal("a goal line without a goal");
    } catch (const std::exception &) {
        const QJsonValue subjects = value.toObject().value(QStringLiteral("subjects"));
        if (value.isObject() && (subjects.isArray() || subjects.isUndefined() || subjects.isNull()))
            qFatal("a study profile object was refused");
    }
    return 0;
}
