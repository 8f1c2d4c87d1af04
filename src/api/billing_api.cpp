/*
 * Reads the list of payment orders and places a new order for a plan, with converters that turn
 * the answers into PaymentOrderModel records.
 */
#include "api/billing_api.h"

namespace bm {

QCoro::Task<ApiResponse<QList<PaymentOrderModel>>> BillingApi::myOrders()
{
    return m_client->get(QStringLiteral("/billing/orders"), {}, {}, &conv::listOf<PaymentOrderModel>);
}

QCoro::Task<ApiResponse<PaymentOrderModel>> BillingApi::createOrder(QString plan)
{
    return m_client->post(QStringLiteral("/billing/orders"), {}, OrderedJsonWriter().add(QStringLiteral("plan"), plan),
                          &PaymentOrderModel::fromJson);
}

} // namespace bm
