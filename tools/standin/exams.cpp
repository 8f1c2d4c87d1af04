// The exam area: every exam of the user and the upcoming ones; creating,
// editing, completing and deleting one.

#include "router.h"

#include <QJsonArray>

#include <algorithm>

namespace bm::standin {

namespace {

// Builds the reply object for one exam. The days left run from `today` to the exam date, so a past
// exam gives a negative number: on 10 June an exam of 7 June gives -3.
QJsonObject examJson(const Account &a, const Exam &e, const QDate &today)
{
    QJsonObject o{{QStringLiteral("id"), e.id},
                  {QStringLiteral("name"), e.name},
                  {QStringLiteral("examDate"), e.examDate.toString(Qt::ISODate)},
                  {QStringLiteral("examType"), e.examType},
                  {QStringLiteral("status"), e.status},
                  {QStringLiteral("daysRemaining"), today.daysTo(e.examDate)}};
    // An exam keeps only the id of its course, so the name is looked up for each reply. Id 0
    // leaves both keys out, and an id that matches no course gives `courseId` without
    // `courseName`.
    if (e.courseId != 0) {
        o.insert(QStringLiteral("courseId"), e.courseId);
        for (const Course &c : a.courses) {
            if (c.id == e.courseId)
                o.insert(QStringLiteral("courseName"), c.name);
        }
    }
    // Empty texts are left out, so a client has to expect a missing key, not an empty string.
    const auto text = [&o](const char *key, const QString &value) {
        if (!value.isEmpty())
            o.insert(QString::fromLatin1(key), value);
    };
    text("examTime", e.examTime);
    text("endTime", e.endTime);
    text("location", e.location);
    text("examCategory", e.examCategory);
    text("targetScore", e.targetScore);
    text("notes", e.notes);
    return o;
}

Reply all(Call &call)
{
    const Account &a = call.me();
    const QDate today = call.store.today();
    QJsonArray out;
    for (const Exam &e : a.exams)
        out.append(examJson(a, e, today));
    return Reply::ok(out);
}

// Exams still to come, the nearest first.
Reply upcoming(Call &call)
{
    const Account &a = call.me();
    const QDate today = call.store.today();
    QList<Exam> exams;
    for (const Exam &e : a.exams) {
        // An exam dated today still counts, but the status must agree as well: a future exam
        // marked `CANCELLED` is skipped.
        if (e.examDate >= today && e.status == QLatin1String("UPCOMING"))
            exams.append(e);
    }
    // Exams on the same day keep their stored order, as `examTime` is not compared. The sort works
    // on copies, so the account's own list is not reordered.
    std::stable_sort(exams.begin(), exams.end(), [](const Exam &x, const Exam &y) { return x.examDate < y.examDate; });
    QJsonArray out;
    for (const Exam &e : exams)
        out.append(examJson(a, e, today));
    return Reply::ok(out);
}

// Hands back a pointer into `a.exams`, which is good only until that list is changed. An unknown
// id throws the 404 reply, so callers need no null check.
Exam *find(Account &a, qint64 id)
{
    for (Exam &e : a.exams) {
        if (e.id == id)
            return &e;
    }
    throw Refusal{Reply::refuse(404, QStringLiteral("考试不存在"))};
}

// The form's fields replace the stored ones; an absent optional field is
// emptied. The course and the status stay as they are.
void applyForm(Exam &e, const QJsonObject &body)
{
    const QString name = reqText(body, QStringLiteral("name"));
    const QString dateText = reqText(body, QStringLiteral("examDate"));
    // Only the first ten characters count, so "2025-06-07T09:00" is read as 2025-06-07.
    const QDate date = QDate::fromString(dateText.left(10), Qt::ISODate);
    // Both checks come before the first assignment, so an exam being edited stays unchanged when
    // one of them refuses. Trimming serves the test only; the name is stored with its spaces.
    if (name.trimmed().isEmpty())
        throw Refusal{Reply::refuse(400, QStringLiteral("考试名称不能为空"))};
    if (!date.isValid())
        throw Refusal{Reply::refuse(400, QStringLiteral("考试日期格式不正确"))};
    e.name = name;
    e.examDate = date;
    e.examType = optText(body, QStringLiteral("examType")).value_or(QStringLiteral("OTHER"));
    e.examTime = optText(body, QStringLiteral("examTime")).value_or(QString());
    e.endTime = optText(body, QStringLiteral("endTime")).value_or(QString());
    e.location = optText(body, QStringLiteral("location")).value_or(QString());
    e.examCategory = optText(body, QStringLiteral("examCategory")).value_or(QString());
    e.targetScore = optText(body, QStringLiteral("targetScore")).value_or(QString());
    e.notes = optText(body, QStringLiteral("notes")).value_or(QString());
}

Reply create(Call &call)
{
    Account &a = call.me();
    Exam e;
    applyForm(e, call.body());
    // The id is taken after the form has been accepted, so a refused form uses none up.
    e.id = call.store.nextId();
    a.exams.append(e);
    return Reply::ok(examJson(a, a.exams.last(), call.store.today()));
}

Reply update(Call &call)
{
    Account &a = call.me();
    Exam *e = find(a, call.idParam(QStringLiteral("id")));
    applyForm(*e, call.body());
    return Reply::ok(examJson(a, *e, call.store.today()));
}

// The app only ever marks an exam completed.
Reply setStatus(Call &call)
{
    Account &a = call.me();
    Exam *e = find(a, call.idParam(QStringLiteral("id")));
    const QString status = reqText(call.body(), QStringLiteral("status"));
    static const QStringList known{QStringLiteral("UPCOMING"), QStringLiteral("ONGOING"), QStringLiteral("COMPLETED"),
                                   QStringLiteral("CANCELLED")};
    // The match is exact, so "completed" in lower case is refused. `upcoming` compares against the
    // same spelling.
    if (!known.contains(status))
        return Reply::refuse(400, QStringLiteral("未知的考试状态"));
    e->status = status;
    return Reply::ok(examJson(a, *e, call.store.today()));
}

Reply remove(Call &call)
{
    Account &a = call.me();
    const qint64 id = call.idParam(QStringLiteral("id"));
    // Called only for its throw: without it, deleting an unknown id would be answered as a
    // success.
    find(a, id);
    a.exams.removeIf([id](const Exam &e) { return e.id == id; });
    return Reply::ok();
}

void setup(Router &router)
{
    // The handlers read the `{id}` part by that name through `idParam`, so the two must be changed
    // together.
    router.add("GET", QStringLiteral("/exams"), Access::SignedIn, all);
    router.add("GET", QStringLiteral("/exams/upcoming"), Access::SignedIn, upcoming);
    router.add("POST", QStringLiteral("/exams"), Access::SignedIn, create);
    router.add("PUT", QStringLiteral("/exams/{id}"), Access::SignedIn, update);
    router.add("PUT", QStringLiteral("/exams/{id}/status"), Access::SignedIn, setStatus);
    router.add("DELETE", QStringLiteral("/exams/{id}"), Access::SignedIn, remove);
}

const Area area("exams", setup);

} // namespace

} // namespace bm::standin
