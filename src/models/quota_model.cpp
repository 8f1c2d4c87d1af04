/*
 * Reads the quota record, treating its counts as optional numbers and its flags as false by
 * default.
 */
#include "models/quota_model.h"

#include "models/record_json.h"
#include "utils/json_reader.h"

namespace bm {

QuotaModel QuotaModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "QuotaModel");
    // An absent count becomes 0 and reals lose their fraction: 2.7 gives 2, while -1 stays
    // negative and so still means no limit.
    const auto count = [&r](const char *key) { return optTruncatedInt(r, QString::fromLatin1(key)).value_or(0); };
    QuotaModel q;
    q.admin = r.boolOr(QStringLiteral("admin"), false);
    q.checkedInToday = r.boolOr(QStringLiteral("checkedInToday"), false);
    q.allowance = count("allowance");
    q.used = count("used");
    q.remaining = count("remaining");
    q.paidBalance = count("paidBalance");
    q.carry = count("carry");
    q.baseQuota = count("baseQuota");
    return q;
}

} // namespace bm

#include "moc_quota_model.cpp"
