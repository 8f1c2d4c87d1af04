// Today's AI quota.

#include "billing.h"
#include "router.h"

namespace bm::standin {

namespace {

Reply quota(Call &call)
{
    // Runs before the figures are read, so that the reply reflects whatever it changes.
    settleCreditOrders(call.store);
    const Account &a = call.me();
    // Both branches send the same keys, so a client need not treat an administrator's reply
    // differently; the balance fields are 0 here whatever the account holds.
    if (a.isAdmin()) {
        // No limit; a negative allowance says so.
        return Reply::ok(QJsonObject{{QStringLiteral("admin"), true},
                                     {QStringLiteral("checkedInToday"), a.quota.checkedInToday},
                                     {QStringLiteral("allowance"), -1},
                                     {QStringLiteral("used"), a.quota.used},
                                     {QStringLiteral("remaining"), -1},
                                     {QStringLiteral("paidBalance"), 0},
                                     {QStringLiteral("carry"), 0},
                                     {QStringLiteral("baseQuota"), 0}});
    }
    // The free quota opens with the day's check-in; bought credits are
    // spent once it is used up.
    const Quota &q = a.quota;
    // A base of 10 with a carry of 5 gives 15 after the check-in and 0 before it.
    const qint64 allowance = q.checkedInToday ? q.baseQuota + q.carry : 0;
    // The floor applies to the free part before the paid balance is added. With 15 allowed, 18
    // used and 20 paid, 20 remain, not 17; before the check-in, only the paid balance is left.
    const qint64 remaining = std::max<qint64>(0, allowance - q.used) + q.paidBalance;
    return Reply::ok(QJsonObject{{QStringLiteral("admin"), false},
                                 {QStringLiteral("checkedInToday"), q.checkedInToday},
                                 {QStringLiteral("allowance"), allowance},
                                 {QStringLiteral("used"), q.used},
                                 {QStringLiteral("remaining"), remaining},
                                 {QStringLiteral("paidBalance"), q.paidBalance},
                                 {QStringLiteral("carry"), q.carry},
                                 {QStringLiteral("baseQuota"), q.baseQuota}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/quota"), Access::SignedIn, quota);
}

const Area area("quota", setup);

} // namespace

} // namespace bm::standin
