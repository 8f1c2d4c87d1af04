#pragma once

#include "api/api_client.h"
#include "models/billing_models.h"

#include <QList>

namespace bm {

// AI-credit orders: placed by the top-up dialog, confirmed by an
// administrator, polled until paid.
class BillingApi
{
public:
    explicit BillingApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QList<PaymentOrderModel>>> myOrders();
    // `plan` is a BillingPlan's code; the answer is the new, unpaid order.
    QCoro::Task<ApiResponse<PaymentOrderModel>> createOrder(QString plan);

private:
    ApiClient *m_client;
};

} // namespace bm
