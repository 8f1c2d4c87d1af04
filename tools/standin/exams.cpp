// The exam area: every exam of the user and the upcoming ones.

#include "router.h"

#include <QJsonArray>

#include <algorithm>

namespace bm::standin {

namespace {

QJsonObject examJson(const Account &a, const Exam &e, const QDate &today)
{
    QJsonObject o{{QStringLiteral("id"), e.id},
                  {QStringLiteral("name"), e.name},
                  {QStringLiteral("examDate"), e.examDate.toString(Qt::ISODate)},
                  {QStringLiteral("examType"), e.examType},
                  {QStringLiteral("status"), e.status},
                  {QStringLiteral("daysRemaining"), today.daysTo(e.examDate)}};
    if (e.courseId != 0) {
        o.insert(QStringLiteral("courseId"), e.courseId);
        for (const Course &c : a.courses) {
            if (c.id == e.courseId)
                o.insert(QStringLiteral("courseName"), c.name);
        }
    }
    const auto text = [&o](const char *key, const QString &value) {
        if (!value.isEmpty())
            o.insert(QString::fromLatin1(key), value);
    };
    text("examTime", e.examTime);
    text("endTime", e.endTime);
    text("location", e.location);
    text("examCategory", e.examCategory);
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
        if (e.examDate >= today && e.status == QLatin1String("UPCOMING"))
            exams.append(e);
    }
    std::stable_sort(exams.begin(), exams.end(),
                     [](const Exam &x, const Exam &y) { return x.examDate < y.examDate; });
    QJsonArray out;
    for (const Exam &e : exams)
        out.append(examJson(a, e, today));
    return Reply::ok(out);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/exams"), Access::SignedIn, all);
    router.add("GET", QStringLiteral("/exams/upcoming"), Access::SignedIn, upcoming);
}

const Area area("exams", setup);

} // namespace

} // namespace bm::standin
