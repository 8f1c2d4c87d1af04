#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// An AI-credit order.
struct PaymentOrderModel {
    qint64 orderId = 0;
    QString planLabel; // the plan code when the server names no label
    qint64 amountCents = 0;
    qint64 quota = 0; // credits the order grants
    QString status;   // "PAID" once an administrator confirmed the payment

    bool paid() const { return status == QLatin1String("PAID"); }

    static PaymentOrderModel fromJson(const QJsonValue &json);
    // The first order of `orders` with `orderId`; none when there is none.
    static std::optional<PaymentOrderModel> find(const QList<PaymentOrderModel> &orders, qint64 orderId);
};

// A credit plan on offer in the top-up dialog.
struct BillingPlan {
    QString plan; // the code sent with an order
    QString label;
    qint64 priceCents = 0;
    qint64 quota = 0; // credits for the month
    QString description;

    // "¥" and the price in whole yuan, rounded: "¥80".
    QString priceYuan() const;

    // The plans on offer, in display order: "PRO", then "FLAGSHIP".
    static const QList<BillingPlan> &plans();
};

} // namespace bm
