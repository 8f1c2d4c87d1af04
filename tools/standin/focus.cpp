// The focus area: starting a focus session (its id belongs to the account
// that started it), ending it (the minutes reported join the day's study
// time and become a record) and the records of a date range. The demo
// student has a week of records, some without a course.

#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// Keeps focus sessions and finished records per account, all of it in the account's focus state,
// behind three signed-in routes. A start request checks its body and files an open session under a
// new id; an end request takes that session out again, turns it into a record and adds its minutes
// to the day's study time; the range query reads the records back. Each handler seeds the account
// before it touches this state, so the demo week always lies ahead of newer records. Bad input
// leaves a handler as a thrown Refusal.
Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

// Searches the account's own courses only and returns a pointer into that list, so use it before
// the list changes. Null means the id is not among them: start() refuses then, and the JSON
// builders leave the course out.
const Course *courseOf(const Account &a, qint64 id)
{
    for (const Course &c : a.courses) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

void seed(Store &store, Account &a)
{
    if (a.focus.seeded)
        return;
    // Set before the account check, so other accounts are marked as well and seeding runs once for
    // each.
    a.focus.seeded = true;
    if (a.id != demo::kStudentId)
        return;
    const QDate today = store.today();
    struct Row {
        int daysAgo;
        int hour;
        int minute;
        int minutes;
        int courseAt; // index into the courses; -1: none
        bool focusMode;
    };
    // Ordered oldest to newest, because records() walks the list backwards and does not sort. The
    // second row reads: five days ago at 14:30, 45 minutes, second course.
    static const Row rows[] = {{6, 9, 0, 25, 0, true},   {5, 14, 30, 45, 1, true}, {5, 20, 10, 15, -1, false},
                               {4, 10, 15, 25, 2, true}, {3, 16, 0, 50, 0, true},  {2, 8, 40, 30, -1, true},
                               {1, 19, 20, 25, 1, true}, {0, 8, 5, 25, 0, true},   {0, 10, 30, 20, -1, false}};
    for (const Row &row : rows) {
        FocusRecord r;
        r.id = store.nextId();
        // An index past the account's courses leaves the record without a course instead of
        // reading outside the list.
        if (row.courseAt >= 0 && row.courseAt < a.courses.size())
            r.courseId = a.courses.at(row.courseAt).id;
        r.startTime = QDateTime(today.addDays(-row.daysAgo), QTime(row.hour, row.minute));
        r.minutes = row.minutes;
        r.focusMode = row.focusMode;
        a.focus.records.append(r);
    }
}

QJsonObject recordJson(const Account &a, const FocusRecord &r)
{
    // End and pomodoro count are derived, not stored. A 45-minute record from 14:30 ends at 15:15
    // and counts 45 / 25 = 1; 15 minutes count 0.
    QJsonObject o{{QStringLiteral("id"), r.id},
                  {QStringLiteral("startTime"), r.startTime.toString(Qt::ISODate)},
                  {QStringLiteral("endTime"), r.startTime.addSecs(qint64(r.minutes) * 60).toString(Qt::ISODate)},
                  {QStringLiteral("durationMinutes"), r.minutes},
                  {QStringLiteral("focusMode"), r.focusMode},
                  {QStringLiteral("pomodoroCount"), r.minutes / 25}};
    // The name is looked up for each answer. Without a matching course both keys are absent, not
    // null.
    if (const Course *c = courseOf(a, r.courseId)) {
        o.insert(QStringLiteral("courseId"), c->id);
        o.insert(QStringLiteral("courseName"), c->name);
    }
    return o;
}

// One shape for both answers: start() passes the planned minutes, end() the reported ones.
QJsonObject sessionJson(const Account &a, const QString &id, const FocusSession &s, int minutes)
{
    QJsonObject o{{QStringLiteral("sessionId"), id},
                  {QStringLiteral("startTime"), s.startedAt.toString(Qt::ISODate)},
                  {QStringLiteral("durationMinutes"), minutes},
                  {QStringLiteral("focusMode"), true}};
    if (const Course *c = courseOf(a, s.courseId)) {
        o.insert(QStringLiteral("courseId"), c->id);
        o.insert(QStringLiteral("courseName"), c->name);
    }
    return o;
}

int minutesIn(const QJsonObject &body, int low, int high)
{
    const QJsonValue value = body.value(QStringLiteral("durationMinutes"));
    // The type check has to come first: toInt() gives 0 for text or a missing value, which would
    // pass as a real 0 where the lower bound is 0, as in end().
    if (!isJsonInteger(value) || value.toInt() < low || value.toInt() > high)
        throw badRequest(QStringLiteral("专注时长不正确"));
    return value.toInt();
}

Reply start(Call &call)
{
    Account &a = call.me();
    seed(call.store, a);
    const QJsonObject body = call.body();
    FocusSession s;
    const QJsonValue course = body.value(QStringLiteral("courseId"));
    // Three cases: an integer must name one of the caller's courses, a missing or null value means
    // no course, and everything else is a bad request.
    if (isJsonInteger(course)) {
        s.courseId = qint64(course.toDouble());
        if (!courseOf(a, s.courseId))
            throw Refusal{Reply::refuse(404, QStringLiteral("课程不存在"))};
    } else if (!course.isUndefined() && !course.isNull()) {
        throw badRequest(QStringLiteral("课程参数不正确"));
    }
    s.plannedMinutes = minutesIn(body, 1, 180);
    s.startedAt = call.store.now();
    const QString id = QStringLiteral("fs-%1-%2").arg(a.id).arg(call.store.nextId());
    // Stored only after the course and the minutes have passed, so a refused start leaves no open
    // session behind.
    a.focus.open.insert(id, s);
    return Reply::ok(sessionJson(a, id, s, s.plannedMinutes));
}

Reply end(Call &call)
{
    Account &a = call.me();
    seed(call.store, a);
    const QJsonObject body = call.body();
    const QString id = reqText(body, QStringLiteral("sessionId"));
    // Only the caller's own open sessions are searched, so an id of another account gets the same
    // 404 as one already ended.
    const auto open = a.focus.open.constFind(id);
    if (open == a.focus.open.cend())
        throw Refusal{Reply::refuse(404, QStringLiteral("专注记录不存在或已结束"))};
    // Checked before the session is removed: after a wrong duration it is still open and can be
    // ended again. Unlike in start(), 0 minutes are accepted.
    const int minutes = minutesIn(body, 0, 180);
    // Copied because the removal invalidates the iterator, while the record and the answer still
    // need the session.
    const FocusSession s = *open;
    a.focus.open.remove(id);
    FocusRecord r;
    r.id = call.store.nextId();
    r.courseId = s.courseId;
    r.startTime = s.startedAt;
    r.minutes = minutes;
    a.focus.records.append(r);
    // Minutes count for the day the session ends. One started at 23:50 and ended at 00:15 adds to
    // the new day, though its record is listed under the start date. With 0 minutes no entry is
    // made for the day.
    if (minutes > 0)
        a.studyMinutes[call.store.today()] += minutes;
    return Reply::ok(sessionJson(a, id, s, minutes));
}

QDate dateQuery(const Call &call, const QString &key)
{
    // A missing parameter becomes an empty text, fails to parse and gets the same 400 as a
    // malformed date.
    const QDate day = QDate::fromString(call.query(key).value_or(QString()), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw badRequest(QStringLiteral("日期格式不正确"));
    return day;
}

// Newest first.
Reply records(Call &call)
{
    Account &a = call.me();
    seed(call.store, a);
    const QDate from = dateQuery(call, QStringLiteral("startDate"));
    const QDate to = dateQuery(call, QStringLiteral("endDate"));
    QJsonArray out;
    // Records are appended as sessions end, so walking backwards gives the latest first without
    // sorting.
    for (auto it = a.focus.records.crbegin(); it != a.focus.records.crend(); ++it) {
        const QDate day = it->startTime.date();
        // Both ends are inclusive: equal dates select one day, and a start after the end gives an
        // empty list, not an error.
        if (day >= from && day <= to)
            out.append(recordJson(a, *it));
    }
    return Reply::ok(out);
}

void setup(Router &router)
{
    router.add("POST", QStringLiteral("/focus/start"), Access::SignedIn, start);
    router.add("POST", QStringLiteral("/focus/end"), Access::SignedIn, end);
    router.add("GET", QStringLiteral("/focus/records"), Access::SignedIn, records);
}

const Area area("focus", setup);

} // namespace

} // namespace bm::standin
