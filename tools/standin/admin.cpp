// Administration: the service's overview, the user list with soft delete,
// seven days of activity and of AI token use, and the one-time
// password-reset code that an administrator hands to a user. Every path
// here is for administrators only (403 for anyone else).

#include "router.h"

#include <algorithm>

namespace bm::standin {

namespace {

// A default QJsonValue is JSON null, so a client sees a missing nickname as null and not as "".
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// The filter works on a local list, so the store keeps its deleted accounts. The pointers still
// lead to the store's own accounts and are not to be freed by the caller.
QList<Account *> liveAccounts(Store &store)
{
    QList<Account *> out = store.accounts();
    out.removeIf([](const Account *a) { return a->deleted; });
    return out;
}

// Adds up from the given day on, that day included, with no upper end. A null QDate sorts before
// every valid date, so passing QDate() gives the total of all days.
qint64 sumSince(const QMap<QDate, qint64> &byDay, const QDate &from)
{
    qint64 sum = 0;
    for (auto it = byDay.lowerBound(from); it != byDay.cend(); ++it)
        sum += it.value();
    return sum;
}

// The same sum for the study minutes, which are kept as int; no entries give 0.
int minutesSince(const QMap<QDate, int> &byDay, const QDate &from)
{
    int sum = 0;
    for (auto it = byDay.lowerBound(from); it != byDay.cend(); ++it)
        sum += it.value();
    return sum;
}

// A day counts as active with any study time or at least one login. value() gives 0 for a day
// without an entry, so the logins are searched only when no minutes were recorded.
bool activeOn(const Account &a, const QDate &day)
{
    if (a.studyMinutes.value(day) > 0)
        return true;
    return std::any_of(a.logins.cbegin(), a.logins.cend(), [&](const LoginEntry &e) { return e.at.date() == day; });
}

// Computes all five figures in one pass over the accounts that are not deleted, so registrations
// and tokens of deleted users drop out of the totals as well.
Reply overview(Call &call)
{
    const QDate today = call.store.today();
    qint64 total = 0, todayRegistered = 0, weekRegistered = 0, todayTokens = 0, totalTokens = 0;
    for (const Account *a : liveAccounts(call.store)) {
        ++total;
        const QDate joined = a->createdAt.date();
        todayRegistered += joined == today;
        // Strictly later than seven days ago, which is seven days with today: on the 10th, the 4th
        // to the 10th count. The comparison adds 1 or 0.
        weekRegistered += joined > today.addDays(-7);
        todayTokens += a->aiTokens.value(today);
        totalTokens += sumSince(a->aiTokens, QDate());
    }
    return Reply::ok(QJsonObject{{QStringLiteral("totalUsers"), total},
                                 {QStringLiteral("todayRegistered"), todayRegistered},
                                 {QStringLiteral("weekRegistered"), weekRegistered},
                                 {QStringLiteral("todayTokens"), todayTokens},
                                 {QStringLiteral("totalTokens"), totalTokens}});
}

// Gives one entry per live account, with the figures worked out anew on each call. The week of
// study minutes starts at today - 6 because minutesSince() includes its first day, which again
// makes seven days.
Reply users(Call &call)
{
    const QDate today = call.store.today();
    QJsonArray list;
    for (const Account *a : liveAccounts(call.store)) {
        list.append(QJsonObject{{QStringLiteral("id"), a->id},
                                {QStringLiteral("nickname"), textOrNull(a->nickname)},
                                {QStringLiteral("phone"), a->phone},
                                {QStringLiteral("role"), a->role},
                                {QStringLiteral("activeToday"), activeOn(*a, today)},
                                {QStringLiteral("weekStudyMinutes"), minutesSince(a->studyMinutes, today.addDays(-6))},
                                {QStringLiteral("totalTokens"), sumSince(a->aiTokens, QDate())},
                                {QStringLiteral("createdAt"), a->createdAt.toString(Qt::ISODate)}});
    }
    return Reply::ok(list);
}

// Without the parameter the span is 7 days; a given number is held between 1 and 90, so 0 becomes
// 1 and 365 becomes 90.
qint64 daysParam(Call &call)
{
    return std::clamp<qint64>(call.query(QStringLiteral("days")) ? call.queryInt(QStringLiteral("days")) : 7, 1, 90);
}

// The newest day first.
Reply activity(Call &call)
{
    // The day and the account list are taken once, before the loop, so all rows of one reply are
    // counted from the same start and over the same accounts.
    const QDate today = call.store.today();
    const QList<Account *> accounts = liveAccounts(call.store);
    QJsonArray days;
    for (qint64 i = 0; i < daysParam(call); ++i) {
        // Step 0 is today and each step goes one day back. A day on which nothing happened still
        // gets its row, with zeros, so the client receives an unbroken run of dates.
        const QDate day = today.addDays(-i);
        qint64 active = 0, minutes = 0, calls = 0, tokens = 0;
        for (const Account *a : accounts) {
            active += activeOn(*a, day);
            minutes += a->studyMinutes.value(day);
            calls += a->apiCalls.value(day);
            tokens += a->aiTokens.value(day);
        }
        days.append(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                {QStringLiteral("activeUsers"), active},
                                {QStringLiteral("totalStudyMinutes"), minutes},
                                {QStringLiteral("apiCalls"), calls},
                                {QStringLiteral("tokens"), tokens}});
    }
    return Reply::ok(days);
}

// Accounts that used any tokens, most first (ten at most).
Reply apiUsage(Call &call)
{
    // The first day is included in the sum, hence the - 1: for 7 days the range starts at today -
    // 6, and for 1 day it is today alone.
    const QDate from = call.store.today().addDays(-(daysParam(call) - 1));
    struct Entry {
        const Account *account;
        qint64 tokens;
    };
    QList<Entry> entries;
    for (const Account *a : liveAccounts(call.store)) {
        const qint64 tokens = sumSince(a->aiTokens, from);
        if (tokens > 0)
            entries.append({a, tokens});
    }
    // Stable, so accounts with equal token counts keep the order of the account list. The
    // comparison must stay a strict ">", as a sort needs equal entries to compare false both ways.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &x, const Entry &y) { return x.tokens > y.tokens; });
    QJsonArray ranking;
    // The bound also covers a ranking with fewer than ten entries; with none, the reply is an
    // empty list.
    for (qsizetype i = 0; i < std::min<qsizetype>(entries.size(), 10); ++i) {
        ranking.append(QJsonObject{{QStringLiteral("nickname"), textOrNull(entries.at(i).account->nickname)},
                                   {QStringLiteral("phone"), Store::maskedPhone(entries.at(i).account->phone)},
                                   {QStringLiteral("tokens"), entries.at(i).tokens}});
    }
    return Reply::ok(ranking);
}

// A soft delete: the account is marked deleted and signed out everywhere;
// its data stays.
Reply deleteUser(Call &call)
{
    Account *user = call.store.account(call.idParam(QStringLiteral("id")));
    // An account that is already deleted is answered like an unknown id, so deleting twice gives
    // 404 the second time.
    if (!user || user->deleted)
        return Reply::refuse(404, QStringLiteral("用户不存在"));
    // Covers every administrator, and so also the caller, who must be one to get here.
    if (user->isAdmin())
        return Reply::refuse(400, QStringLiteral("不能删除管理员账号"));
    // The flag alone takes the account out of the lists and sums above, which go through
    // liveAccounts(); ending its sessions is a step of its own.
    user->deleted = true;
    call.store.endSessions(user->id);
    return Reply::ok(QJsonValue::Null, QStringLiteral("用户已删除"));
}

// Checks the administrator's password first, then the reason, then the user, and issues a code
// only after all three. A wrong password is therefore answered with 403 whatever else the request
// holds.
Reply createResetCode(Call &call)
{
    const QJsonObject body = call.body();
    const QString adminPassword = reqText(body, QStringLiteral("adminPassword"));
    // Trimmed, so a reason made of blanks only is refused as empty.
    const QString reason = reqText(body, QStringLiteral("reason")).trimmed();
    if (!call.store.checkPassword(call.me(), adminPassword))
        return Reply::refuse(403, QStringLiteral("管理员密码错误"));
    if (reason.isEmpty())
        return Reply::refuse(400, QStringLiteral("请填写重置原因"));
    const Account *user = call.store.account(call.idParam(QStringLiteral("id")));
    if (!user || user->deleted)
        return Reply::refuse(404, QStringLiteral("用户不存在"));
    // The code is handed over in the reply to the administrator, with its expiry time and the user
    // it belongs to.
    const Store::ResetCode code = call.store.issueResetCode(*user);
    return Reply::ok(QJsonObject{{QStringLiteral("resetCode"), code.code},
                                 {QStringLiteral("expiresAt"), code.expiresAt.toString(Qt::ISODate)},
                                 {QStringLiteral("userId"), user->id}});
}

// Every route asks for Access::Admin, so the handlers do not check the role themselves; a route
// added here needs the same. The {id} in a path is the part that idParam("id") reads.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/admin/overview"), Access::Admin, overview);
    router.add("GET", QStringLiteral("/admin/users"), Access::Admin, users);
    router.add("GET", QStringLiteral("/admin/activity"), Access::Admin, activity);
    router.add("GET", QStringLiteral("/admin/api-usage"), Access::Admin, apiUsage);
    router.add("DELETE", QStringLiteral("/admin/users/{id}"), Access::Admin, deleteUser);
    router.add("POST", QStringLiteral("/admin/users/{id}/password-reset"), Access::Admin, createResetCode);
}

// A constant at namespace scope, built during static initialisation; it is the only thing here
// that refers to setup(), so without it the routes would not be handed on.
const Area area("admin", setup);

} // namespace

} // namespace bm::standin
