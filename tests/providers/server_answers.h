/*
 * Turns short descriptions of a server's behaviour into replies of the FakeServer. There are two
 * ways in: serve() ties one Answer to a method and path, while serveAccounts() answers by the
 * token in the request, taking its data from accountData(). The second makes data of different
 * accounts distinguishable, so a test can tell whose data a holder shows after the account
 * changes. The JSON builders hold most fields constant and vary the few passed in.
 */
#pragma once

// Canned answers of the fake API host for the holder tests.

#include "support/fake_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

namespace bm::test {

// What the server answers: an envelope with `code` and `data` under HTTP
// `status`, or, for a status outside 200..299, an error body.
struct Answer {
    // The HTTP status, with 0 set aside to mean that the connection drops without a reply.
    int status = 200;
    // The envelope's own code, independent of the HTTP status: business(409) travels as HTTP 200
    // with code 409 and the message "失败".
    int code = 200;
    QJsonValue data = QJsonValue::Null;

    static Answer ok(const QJsonValue &data) { return {200, 200, data}; }
    static Answer business(int code, const QJsonValue &data = QJsonValue::Null) { return {200, code, data}; }
    // Code and data are left blank because sendTo() ignores them for such a status.
    static Answer http(int status) { return {status, 0, {}}; }
    // The connection closes without an answer: the server is unreachable.
    static Answer unreachable() { return {0, 0, {}}; }

    // Status 0 is tested first, as it would otherwise fall through to the error branch. That
    // branch sends one fixed body, so http(404) still carries code 500 inside.
    void sendTo(FakeResponder responder) const
    {
        if (status == 0)
            responder.drop();
        else if (status >= 200 && status < 300)
            responder.sendEnvelope(data, code, code == 200 ? QStringLiteral("success") : QStringLiteral("失败"));
        else
            responder.send(status, R"({"code":500,"message":"down"})");
    }
};

inline void serve(FakeServer &server, const QByteArray &method, const QString &path, const Answer &answer)
{
    // The answer is captured by value, so a temporary may be passed in, and every matching request
    // gets the same reply.
    server.on(method, path, [answer](const FakeRequest &, FakeResponder r) { answer.sendTo(r); });
}

// A statistics overview as the server sends it.
inline QJsonObject statisticsJson(int todayMinutes)
{
    // Today's minutes are the one varying field, which makes it the value to compare.
    return QJsonObject{{QStringLiteral("todayStudyMinutes"), todayMinutes},
                       {QStringLiteral("weeklyStudyMinutes"), 300},
                       {QStringLiteral("monthlyStudyMinutes"), 900},
                       {QStringLiteral("todayCompletedTasks"), 2},
                       {QStringLiteral("todayTotalTasks"), 4},
                       {QStringLiteral("weeklyCompletionRate"), 0.5},
                       {QStringLiteral("streakDays"), 3}};
}

inline QJsonObject taskJson(qint64 id, const QString &title)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("status"), QStringLiteral("TODO")},
                       {QStringLiteral("taskType"), QStringLiteral("STUDY")},
                       {QStringLiteral("priority"), QStringLiteral("MEDIUM")}};
}

inline QJsonObject courseJson(qint64 id, const QString &name)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

inline QJsonObject examJson(qint64 id, const QString &name)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("examDate"), QStringLiteral("2027-01-10")}};
}

// The data of every read endpoint behind a holder, made distinct per
// account number `n`; undefined for other paths.
inline QJsonValue accountData(const QString &path, int n)
{
    // Builds an object with a single field; most endpoints get just enough data to recognise the
    // account.
    const auto one = [](const char *key, const QJsonValue &value) { return QJsonObject{{QLatin1String(key), value}}; };
    if (path == QLatin1String("/api/user/profile"))
        return QJsonObject{{QStringLiteral("id"), n}, {QStringLiteral("nickname"), QStringLiteral("用户%1").arg(n)}};
    if (path == QLatin1String("/api/tasks/today"))
        return QJsonArray{taskJson(n, QStringLiteral("任务%1").arg(n))};
    // Scaled by ten, so account 3 shows 30 minutes today.
    if (path == QLatin1String("/api/statistics/overview"))
        return statisticsJson(10 * n);
    if (path == QLatin1String("/api/statistics/trend"))
        return QJsonArray{one("studyMinutes", n)};
    if (path == QLatin1String("/api/exams/upcoming"))
        return QJsonArray{examJson(n, QStringLiteral("考试%1").arg(n))};
    // This endpoint answers with a bare number, while the partners' count below is wrapped in an
    // object.
    if (path == QLatin1String("/api/notifications/unread-count"))
        return n;
    if (path == QLatin1String("/api/partners/unread-count"))
        return one("count", n);
    if (path == QLatin1String("/api/words/stages"))
        return QJsonArray{one("learnedCount", n)};
    if (path == QLatin1String("/api/words/today"))
        return one("newCount", n);
    if (path == QLatin1String("/api/statistics/mastery"))
        return one("total", n);
    if (path == QLatin1String("/api/user/profile-summary"))
        return one("postCount", n);
    if (path == QLatin1String("/api/courses"))
        return one("items", QJsonArray{courseJson(n, QStringLiteral("课程%1").arg(n))});
    if (path == QLatin1String("/api/quota"))
        return one("remaining", n);
    if (path == QLatin1String("/api/agent/models"))
        return QJsonArray{one("key", QStringLiteral("m%1").arg(n))};
    if (path == QLatin1String("/api/agent/model"))
        return one("model", QStringLiteral("m%1").arg(n));
    if (path == QLatin1String("/api/study/today"))
        return one("tasks", n);
    if (path == QLatin1String("/api/agent/suggestions"))
        return QJsonArray{QStringLiteral("建议%1").arg(n)};
    if (path == QLatin1String("/api/study-profile"))
        return one("subjects", QJsonArray{QStringLiteral("科目%1").arg(n)});
    // The account number becomes the length of the list: account 3 gets three learned items,
    // account 0 an empty list.
    if (path == QLatin1String("/api/study/curriculum")) {
        QJsonArray items;
        for (int i = 0; i < n; ++i)
            items.append(one("status", QStringLiteral("LEARNED")));
        return items;
    }
    // Undefined and not Null, since Null is a valid payload; serveAccounts() turns it into a 404.
    return QJsonValue::Undefined;
}

// Answers every read endpoint behind a holder with the data of the account
// whose token ("t<n>") the request carries; 401 without a token.
inline void serveAccounts(FakeServer &server)
{
    server.setFallback([](const FakeRequest &request, FakeResponder r) {
        const QByteArray bearer = request.header("authorization");
        if (!bearer.startsWith("Bearer t")) {
            r.send(401, R"({"code":401,"message":"unauthorized"})");
            return;
        }
        // "Bearer t" is 8 characters long, so "Bearer t3" leaves "3" and selects account 3. A rest
        // that is not a number converts to 0 and gets the data of account 0.
        const QJsonValue data = accountData(request.path, bearer.mid(8).toInt());
        if (data.isUndefined())
            r.send(404, R"({"code":404,"message":"none"})");
        else
            r.sendEnvelope(data);
    });
}

} // namespace bm::test

// Lets an Answer be stored in a QVariant, as a QTest data column needs. The macro has to stand
// outside any namespace, hence the full name.
Q_DECLARE_METATYPE(bm::test::Answer)
