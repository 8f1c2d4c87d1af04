/*
 * Reads credit orders from JSON, looks one up by id, and holds the fixed list of plans with their
 * price text. Prices are kept in cents and turned into yuan only for display.
 */
#include "models/billing_models.h"

#include "models/record_json.h"
#include "utils/json_reader.h"

#include <cmath>

namespace bm {

PaymentOrderModel PaymentOrderModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "PaymentOrderModel");
    PaymentOrderModel o;
    o.orderId = reqTruncatedInt(r, QStringLiteral("orderId"));
    // Read on its own because it is required and also serves as the label when planLabel is
    // missing.
    const QString plan = r.reqString(QStringLiteral("plan"));
    o.planLabel = r.stringOr(QStringLiteral("planLabel"), plan);
    o.amountCents = reqTruncatedInt(r, QStringLiteral("amountCents"));
    o.quota = reqTruncatedInt(r, QStringLiteral("quota"));
    o.status = r.reqString(QStringLiteral("status"));
    r.optString(QStringLiteral("provider")); // read for its type only
    return o;
}

std::optional<PaymentOrderModel> PaymentOrderModel::find(const QList<PaymentOrderModel> &orders, qint64 orderId)
{
    for (const PaymentOrderModel &order : orders) {
        if (order.orderId == orderId)
            return order;
    }
    return std::nullopt;
}

// 8000 cents give "¥80" and 8050 give "¥81", as 80.5 rounds up.
QString BillingPlan::priceYuan() const
{
    // Halves round away from zero.
    return QStringLiteral("¥") + QString::number(std::llround(double(priceCents) / 100.0));
}

const QList<BillingPlan> &BillingPlan::plans()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<BillingPlan> all{
        {QStringLiteral("PRO"), QStringLiteral("专业版"), 8000, 4000, QStringLiteral("本月 4000 额度 · 约 400 次对话")},
        {QStringLiteral("FLAGSHIP"), QStringLiteral("旗舰版"), 15000, 10000,
         QStringLiteral("本月 10000 额度 · 约 1000 次对话")},
    };
    return all;
}

} // namespace bm
