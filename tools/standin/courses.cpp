// The course area: the course list (paged), one course, create, update and
// delete, and the AI lecture notes and slides of a course, which read
// "GENERATING" for a few status requests and then "READY" with two small
// files that this area serves.

#include "router.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace bm::standin {

namespace {

// Answers the course requests of a signed-in account by working directly on that account's course
// list and its materials map. Each handler that names a course finds it through one lookup that
// refuses unknown ids, and the replies are built by shared JSON helpers, so a course looks the
// same from every route that returns one. Bad input and unknown ids leave a handler as a thrown
// Refusal. Materials move from no status to GENERATING on a POST, then to READY after this many
// status reads; no timer is involved, and the files are served only once READY is reached.
constexpr int kReadsWhileGenerating = 3;

QJsonObject scheduleJson(const Schedule &s)
{
    QJsonObject o{{QStringLiteral("dayOfWeek"), s.dayOfWeek},
                  {QStringLiteral("startTime"), s.startTime},
                  {QStringLiteral("endTime"), s.endTime}};
    // An empty location or week range is left out of the object instead of being sent as an empty
    // string.
    if (!s.location.isEmpty())
        o.insert(QStringLiteral("location"), s.location);
    if (!s.weekRange.isEmpty())
        o.insert(QStringLiteral("weekRange"), s.weekRange);
    return o;
}

// The nearest exam of the course that is still to come.
std::optional<QJsonObject> upcomingExam(const Account &a, qint64 courseId, const QDate &today)
{
    // Points into a.exams, so it holds only because the account is not changed during the search.
    const Exam *best = nullptr;
    for (const Exam &e : a.exams) {
        // An exam today still counts, since only dates before today are passed over. The status
        // must match too: a cancelled exam in 2 days is skipped in favour of an upcoming one in
        // 12.
        if (e.courseId != courseId || e.examDate < today || e.status != QLatin1String("UPCOMING"))
            continue;
        // The strict comparison keeps the first of two exams on the same date.
        if (!best || e.examDate < best->examDate)
            best = &e;
    }
    if (!best)
        return std::nullopt;
    // daysRemaining is 0 on the day of the exam and never negative, because past dates were
    // filtered out above.
    return QJsonObject{{QStringLiteral("id"), best->id},
                       {QStringLiteral("name"), best->name},
                       {QStringLiteral("examDate"), best->examDate.toString(Qt::ISODate)},
                       {QStringLiteral("daysRemaining"), today.daysTo(best->examDate)}};
}

// Needs the account as well as the course, because the next exam is looked up among the account's
// exams on each call and not stored in the course.
QJsonObject courseJson(const Account &a, const Course &c, const QDate &today)
{
    QJsonObject o{{QStringLiteral("id"), c.id},
                  {QStringLiteral("name"), c.name},
                  {QStringLiteral("progress"), c.progress}};
    if (!c.teacher.isEmpty())
        o.insert(QStringLiteral("teacher"), c.teacher);
    // A credit of 0 is accepted from a body but not sent back, so it reads the same as no credit.
    if (c.credit > 0)
        o.insert(QStringLiteral("credit"), c.credit);
    // The colour is kept as a raw JSON value because it may be a string or an integer; it goes out
    // in the form it came in.
    if (!c.color.isNull() && !c.color.isUndefined())
        o.insert(QStringLiteral("color"), c.color);
    if (!c.icon.isEmpty())
        o.insert(QStringLiteral("icon"), c.icon);
    if (!c.semester.isEmpty())
        o.insert(QStringLiteral("semester"), c.semester);
    if (!c.description.isEmpty())
        o.insert(QStringLiteral("description"), c.description);
    QJsonArray schedules;
    for (const Schedule &s : c.schedules)
        schedules.append(scheduleJson(s));
    // Unlike the optional fields above, schedules is sent even when it is an empty array.
    o.insert(QStringLiteral("schedules"), schedules);
    if (const auto exam = upcomingExam(a, c.id, today))
        o.insert(QStringLiteral("upcomingExam"), *exam);
    return o;
}

// Only builds the refusal; the caller has to throw it.
Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

// A create or update body as a whole course: what the body leaves out is
// gone afterwards, as on the real service.
Course courseFromBody(const QJsonObject &body)
{
    // The id and progress keep their defaults here, because a body does not set them; create and
    // update fill in what they need.
    Course c;
    c.name = reqText(body, QStringLiteral("name")).trimmed();
    // Checked after trimming, so a name made only of spaces is refused as well.
    if (c.name.isEmpty())
        throw badRequest(QStringLiteral("课程名称不能为空"));
    c.teacher = optText(body, QStringLiteral("teacher")).value_or(QString());
    const QJsonValue credit = body.value(QStringLiteral("credit"));
    // A missing or null credit keeps the default; any other non-number, or a number below 0, is
    // refused.
    if (!credit.isUndefined() && !credit.isNull()) {
        if (!credit.isDouble() || credit.toDouble() < 0)
            throw badRequest(QStringLiteral("学分格式不正确"));
        c.credit = credit.toDouble();
    }
    const QJsonValue color = body.value(QStringLiteral("color"));
    // Only the JSON type is checked, not whether a string holds a valid colour.
    if (color.isString() || isJsonInteger(color))
        c.color = color;
    else if (color.isUndefined() || color.isNull())
        c.color = QJsonValue(QJsonValue::Null);
    else
        throw badRequest(QStringLiteral("颜色格式不正确"));
    c.icon = optText(body, QStringLiteral("icon")).value_or(QString());
    c.semester = optText(body, QStringLiteral("semester")).value_or(QString());
    c.description = optText(body, QStringLiteral("description")).value_or(QString());
    const QJsonValue schedules = body.value(QStringLiteral("schedules"));
    // A missing or null list leaves the course without schedules. One bad entry refuses the whole
    // body, so no partial list is kept.
    if (schedules.isArray()) {
        for (const QJsonValue &value : schedules.toArray()) {
            if (!value.isObject())
                throw badRequest(QStringLiteral("上课时间格式不正确"));
            const QJsonObject s = value.toObject();
            const QJsonValue day = s.value(QStringLiteral("dayOfWeek"));
            // The integer test comes first because toInt() turns a non-integer into 0. Days run
            // from 1 to 7.
            if (!isJsonInteger(day) || day.toInt() < 1 || day.toInt() > 7)
                throw badRequest(QStringLiteral("星期格式不正确"));
            c.schedules.append(Schedule{day.toInt(), reqText(s, QStringLiteral("startTime")),
                                        reqText(s, QStringLiteral("endTime")),
                                        optText(s, QStringLiteral("location")).value_or(QString()),
                                        optText(s, QStringLiteral("weekRange")).value_or(QString())});
        }
    } else if (!schedules.isUndefined() && !schedules.isNull()) {
        throw badRequest(QStringLiteral("上课时间格式不正确"));
    }
    return c;
}

// Returns a reference into the account's own list, so writing to it changes the stored course. It
// must not be used after the list gains or loses an entry. An id that belongs to another account
// gets the same 404 as an unknown one.
Course &courseOf(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    for (Course &c : call.me().courses) {
        if (c.id == id)
            return c;
    }
    throw Refusal{Reply::refuse(404, QStringLiteral("课程不存在"))};
}

Reply list(Call &call)
{
    // Pages count from 1; without parameters the reply is page 1 with 20 courses.
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    if (page < 1 || size < 1 || size > 100)
        throw badRequest(QStringLiteral("分页参数不正确"));
    const Account &a = call.me();
    const QDate today = call.store.today();
    QJsonArray items;
    const qint64 from = (page - 1) * size;
    // The end is cut to the list size. With 45 courses, page 3 of size 20 runs from index 40 to 44
    // and returns 5 items; a page past the end returns none, with total still 45.
    for (qint64 i = from; i < std::min<qint64>(from + size, a.courses.size()); ++i)
        items.append(courseJson(a, a.courses.at(i), today));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), a.courses.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

Reply get(Call &call)
{
    return Reply::ok(courseJson(call.me(), courseOf(call), call.store.today()));
}

Reply create(Call &call)
{
    // Parsed before an id is drawn, so a refused body uses up no id and adds nothing.
    Course c = courseFromBody(call.body());
    c.id = call.store.nextId();
    Account &a = call.me();
    // New courses go to the front, so they come first on page 1.
    a.courses.prepend(c);
    return Reply::ok(courseJson(a, c, call.store.today()), QStringLiteral("课程已创建"));
}

Reply update(Call &call)
{
    Course &stored = courseOf(call);
    // The body is fully checked before the stored course is touched; a refusal leaves it as it
    // was.
    Course c = courseFromBody(call.body());
    // The id must be carried over, since exams, tasks and materials refer to the course by it.
    // Progress is kept because a body cannot set it.
    c.id = stored.id;
    c.progress = stored.progress;
    stored = c;
    return Reply::ok(courseJson(call.me(), stored, call.store.today()), QStringLiteral("课程已更新"));
}

Reply remove(Call &call)
{
    // Copies the id out of the reference, which removeIf would invalidate.
    const qint64 id = courseOf(call).id;
    Account &a = call.me();
    a.courses.removeIf([id](const Course &c) { return c.id == id; });
    // Materials are keyed by course id in a separate map, so they have to be removed separately.
    a.materials.remove(id);
    return Reply::ok(QJsonValue::Null, QStringLiteral("课程已删除"));
}

QJsonObject materialsJson(const Course &c, const Materials &m)
{
    QJsonObject o{{QStringLiteral("status"), m.status},
                  {QStringLiteral("running"), m.status == QLatin1String("GENERATING")}};
    if (m.status == QLatin1String("READY")) {
        // This path and the two file names must agree with the route in setup and the names tested
        // in materialFile.
        const QString base = QStringLiteral("/courses/%1/materials/files/").arg(c.id);
        o.insert(QStringLiteral("docUrl"), base + QStringLiteral("lecture.docx"));
        o.insert(QStringLiteral("pptUrl"), base + QStringLiteral("slides.pptx"));
        o.insert(QStringLiteral("chapterCount"), m.chapterCount);
    }
    return o;
}

Reply materialsStatus(Call &call)
{
    const Course &c = courseOf(call);
    // The [] lookup adds a default entry when the course has none, so the countdown below changes
    // the stored value.
    Materials &m = call.me().materials[c.id];
    // The counter drops only while GENERATING, because the status is tested first. Starting from
    // 3, the first two reads leave 2 and 1 and still say GENERATING; the third reaches 0 and says
    // READY.
    if (m.status == QLatin1String("GENERATING") && --m.readsUntilReady <= 0) {
        m.status = QStringLiteral("READY");
        m.chapterCount = 8;
    }
    return Reply::ok(materialsJson(c, m));
}

Reply generateMaterials(Call &call)
{
    const Course &c = courseOf(call);
    Materials &m = call.me().materials[c.id];
    // Asking again while generating does not restart the countdown, and finished materials are not
    // generated anew.
    if (m.status != QLatin1String("READY") && m.status != QLatin1String("GENERATING")) {
        m.status = QStringLiteral("GENERATING");
        m.readsUntilReady = kReadsWhileGenerating;
    }
    return Reply::ok(materialsJson(c, m));
}

// Small stand-ins for the generated Word and PowerPoint files: zip
// containers with one text entry, enough for a program to recognise them.
QByteArray sampleFile(const QString &courseName, const QString &what)
{
    const QByteArray text = (courseName + QStringLiteral(" · ") + what + QStringLiteral(" · Brenmoor")).toUtf8();
    QByteArray out("PK\x03\x04", 4);
    // The 4 signature bytes and these 26 zeros fill the 30 bytes of a zip local file header; the
    // text follows at once.
    out += QByteArray(26, '\0');
    out += text;
    return out;
}

Reply materialFile(Call &call)
{
    const Course &c = courseOf(call);
    // Takes a copy with value(), so asking for a file neither adds an entry nor advances the
    // countdown.
    const Materials m = call.me().materials.value(c.id);
    if (m.status != QLatin1String("READY"))
        throw Refusal{Reply::error(404, QStringLiteral("文件不存在"))};
    const QString name = call.params.value(QStringLiteral("name"));
    if (name == QLatin1String("lecture.docx"))
        return Reply::bytes(sampleFile(c.name, QStringLiteral("讲义")),
                            "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    if (name == QLatin1String("slides.pptx"))
        return Reply::bytes(sampleFile(c.name, QStringLiteral("课件")),
                            "application/vnd.openxmlformats-officedocument.presentationml.presentation");
    throw Refusal{Reply::error(404, QStringLiteral("文件不存在"))};
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/courses"), Access::SignedIn, list);
    router.add("POST", QStringLiteral("/courses"), Access::SignedIn, create);
    router.add("GET", QStringLiteral("/courses/{id}"), Access::SignedIn, get);
    router.add("PUT", QStringLiteral("/courses/{id}"), Access::SignedIn, update);
    router.add("DELETE", QStringLiteral("/courses/{id}"), Access::SignedIn, remove);
    router.add("GET", QStringLiteral("/courses/{id}/materials"), Access::SignedIn, materialsStatus);
    router.add("POST", QStringLiteral("/courses/{id}/materials"), Access::SignedIn, generateMaterials);
    router.add("GET", QStringLiteral("/courses/{id}/materials/files/{name}"), Access::SignedIn, materialFile);
}

// Constructing this object at namespace scope hands setup over; nothing else here calls setup.
const Area area("courses", setup);

} // namespace

} // namespace bm::standin
