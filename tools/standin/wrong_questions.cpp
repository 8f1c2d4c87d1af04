// The wrong-answer book: the first page (GET "/wrong-questions" with page,
// size and an optional courseId), a manual add, a review (the count goes
// up, the level rises to at most 5, the next review moves further out) and
// deleting. The demo book holds course and exam-English entries, with
// created times written with and without a zone.

#include "bank_data.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// The literals hold Chinese text in UTF-8, which fromLatin1 would garble.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Fills the book with demo entries, at the first request that reaches it through book().
void seedWrongBook(Call &call, BankData &data)
{
    // An empty list alone is not enough to seed: once the id counter has left 401, a book whose
    // entries were all deleted stays empty.
    if (!data.wrong.isEmpty() || data.nextWrongId != 401)
        return;
    // Review times are set relative to the store's clock, so the demo entries stay equally overdue
    // or upcoming whatever the date is.
    const QDateTime now = call.store.now();
    // Builds one entry and leaves out optional keys that have no value, so the book also holds
    // entries with missing fields.
    const auto entry = [&](const char *course, const char *point, const char *content, const char *mine,
                           const char *answer, const char *analysis, const char *type, int level, int reviews,
                           qint64 nextInHours, const char *source, const QString &created) {
        QJsonObject o{{QStringLiteral("questionContent"), u8(content)},
                      {QStringLiteral("correctAnswer"), u8(answer)},
                      {QStringLiteral("analysis"), u8(analysis)},
                      {QStringLiteral("errorType"), QString::fromLatin1(type)},
                      {QStringLiteral("masteryLevel"), level},
                      {QStringLiteral("reviewCount"), reviews},
                      {QStringLiteral("createdAt"), created}};
        if (course && *course)
            o.insert(QStringLiteral("courseName"), u8(course));
        if (point && *point)
            o.insert(QStringLiteral("knowledgePoint"), u8(point));
        // Only a null pointer leaves this key out; an empty string would be written as an empty
        // answer. Course, point and source are left out in both cases.
        if (mine)
            o.insert(QStringLiteral("userAnswer"), u8(mine));
        // Zero hours means no review is planned, and a negative value lies in the past: -1 makes
        // an entry one hour overdue.
        if (nextInHours != 0)
            o.insert(QStringLiteral("nextReviewAt"),
                     now.addSecs(nextInHours * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        if (source && *source)
            o.insert(QStringLiteral("source"), u8(source));
        return o;
    };
    // Between them the entries cover an overdue review, later ones, one with no review time, one
    // at the top level 5, and one without the user's own answer.
    const QList<QJsonObject> demo{
        entry("高等数学", "洛必达法则", "求极限 lim(x→0) (sin x - x) / x³", "0", "-1/6",
              "连续三次使用洛必达法则，或用泰勒展开 sin x = x - x³/6 + o(x³)。", "CALCULATION", 1, 2, -1, "课后习题",
              QStringLiteral("2025-11-03T08:05:00")),
        entry("大学物理", "动量守恒", "两球完全弹性碰撞后速度如何交换？", "速度不变", "质量相等时交换速度",
              "同时列出动量守恒与动能守恒两个方程求解。", "CONCEPT", 3, 1, 30, "",
              QStringLiteral("2025-11-04T21:30:00Z")),
        entry("数据结构", "二叉树遍历", "已知前序 ABDCE 与中序 DBACE，求后序遍历。", "DBCEA", "DBECA",
              "由前序确定根，再在中序中划分左右子树递归求解。", "CARELESS", 5, 4, 80, "",
              QStringLiteral("2025-11-05T09:00:00+08:00")),
        entry("", "", "abandon", "放弃（仅名词）", "v. 放弃；抛弃", "注意其动词用法。", "VOCAB", 0, 0, 0,
              "vu 四级核心词", QStringLiteral("2025-11-06T07:45:00")),
        entry("", "", "substantial", nullptr, "adj. 大量的；实质的", "", "VOCAB", 2, 1, 11, "vu 六级高频",
              QStringLiteral("2025-11-07T12:00:00.250+08:00")),
    };
    // Newest first: the first demo entry is listed first.
    for (auto it = demo.crbegin(); it != demo.crend(); ++it)
        addWrongEntry(call, *it);
}

namespace {

// Every handler below gets the book through here first. In create() this matters most: an entry
// added before seeding would make the list non-empty and keep the demo entries out.
BankData &book(Call &call)
{
    BankData &data = bankData(call);
    seedWrongBook(call, data);
    return data;
}

// Returns a reference into the list, so a caller can edit the entry in place but must not hold it
// across an insertion or removal. An unknown id throws, so callers need no check of their own.
QJsonObject &find(BankData &data, qint64 id)
{
    for (QJsonObject &o : data.wrong) {
        if (o.value(QStringLiteral("id")).toInteger() == id)
            return o;
    }
    throw Refusal{Reply::refuse(404, u8("错题不存在"))};
}

Reply list(Call &call)
{
    BankData &data = book(call);
    // A missing size means 20, while text that is not a number turns into 0, which lifts the limit
    // below.
    const int size = int(call.query(QStringLiteral("size")).value_or(QStringLiteral("20")).toInt());
    const auto courseId = call.query(QStringLiteral("courseId"));
    QString courseName;
    // The filter compares course names, so the id is first translated through the account's own
    // courses.
    if (courseId) {
        for (const Course &c : std::as_const(call.me().courses)) {
            if (c.id == courseId->toLongLong())
                courseName = c.name;
        }
    }
    QJsonArray page;
    int total = 0;
    for (const QJsonObject &o : std::as_const(data.wrong)) {
        if (courseId && o.value(QStringLiteral("courseName")).toString() != courseName)
            continue;
        // Matches are counted even when the page is full: five matches with size 2 give two items
        // and a total of 5.
        ++total;
        if (size <= 0 || page.size() < size)
            page.append(o);
    }
    return Reply::ok(QJsonObject{{QStringLiteral("items"), page},
                                 {QStringLiteral("total"), total},
                                 {QStringLiteral("page"), 1},
                                 {QStringLiteral("size"), size}});
}

Reply create(Call &call)
{
    book(call);
    const QJsonObject body = call.body();
    QJsonObject fields;
    // An absent key is stored as an empty string. A key that is present must hold a string, so a
    // JSON null is refused with 400.
    for (const char *key : {"questionContent", "userAnswer", "correctAnswer", "analysis", "errorType"}) {
        const QString name = QString::fromLatin1(key);
        if (body.contains(name) && !body.value(name).isString())
            return Reply::error(400, name + u8(" 必须是文本"));
        fields.insert(name, body.value(name).toString());
    }
    // Runs after the loop so that a missing type and an empty one both get the default.
    if (fields.value(QStringLiteral("errorType")).toString().isEmpty())
        fields.insert(QStringLiteral("errorType"), QStringLiteral("CONCEPT"));
    const qint64 id = addWrongEntry(call, fields);
    // The entry is read back by its id, so the reply shows what was stored and not just what was
    // sent.
    return Reply::ok(find(call.me().banks, id));
}

// Changes the stored entry through the reference from find(), so no write-back is needed.
Reply review(Call &call)
{
    QJsonObject &o = find(book(call), call.idParam(QStringLiteral("id")));
    const int reviews = o.value(QStringLiteral("reviewCount")).toInt() + 1;
    // An entry at level 3 with one review goes to level 4 with two reviews and comes back in 7
    // days. At level 5 the level stays, the count still rises and the gap remains 15 days.
    const int level = std::min(5, o.value(QStringLiteral("masteryLevel")).toInt() + 1);
    o.insert(QStringLiteral("reviewCount"), reviews);
    o.insert(QStringLiteral("masteryLevel"), level);
    // 1, 2, 4, 7, 15 days out as the level rises.
    static const int days[] = {1, 1, 2, 4, 7, 15};
    // The new level is the index, so the table must have an entry for each level up to the cap of
    // 5; raising the cap means extending it.
    const QDateTime next = call.store.now().addDays(days[level]);
    o.insert(QStringLiteral("nextReviewAt"), next.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    o.insert(QStringLiteral("lastReviewAt"), call.store.now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    return Reply::ok(o);
}

Reply remove(Call &call)
{
    BankData &data = book(call);
    const qint64 id = call.idParam(QStringLiteral("id"));
    // Called only for its exception: removeIf() would quietly remove nothing for an unknown id,
    // and the reply would be a success instead of a 404.
    find(data, id);
    data.wrong.removeIf([id](const QJsonObject &o) { return o.value(QStringLiteral("id")).toInteger() == id; });
    return Reply::ok();
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/wrong-questions"), Access::SignedIn, list);
    router.add("POST", QStringLiteral("/wrong-questions"), Access::SignedIn, create);
    // The name in braces must match the one that review() and remove() pass to idParam().
    router.add("PUT", QStringLiteral("/wrong-questions/{id}/review"), Access::SignedIn, review);
    router.add("DELETE", QStringLiteral("/wrong-questions/{id}"), Access::SignedIn, remove);
}

const Area area("wrong-questions", setup);

} // namespace

} // namespace bm::standin
