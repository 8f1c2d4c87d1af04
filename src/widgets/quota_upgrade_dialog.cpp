#include "widgets/quota_upgrade_dialog.h"

#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"

#include <QDebug>

namespace bm {

namespace {

void runDetached(QCoro::Task<void> task)
{
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Top-up dialog:" << e.what();
        }
    }(std::move(task));
}

QString yuan(qint64 cents)
{
    return QString::number(std::llround(double(cents) / 100.0));
}

} // namespace

QuotaUpgradeState::QuotaUpgradeState(QObject *parent)
    : QObject(parent)
{
}

QuotaUpgradeState::~QuotaUpgradeState()
{
    stopPolling();
}

QStringList QuotaUpgradeState::planLabels() const
{
    QStringList out;
    for (const BillingPlan &plan : BillingPlan::plans())
        out << plan.label;
    return out;
}

QStringList QuotaUpgradeState::planDescriptions() const
{
    QStringList out;
    for (const BillingPlan &plan : BillingPlan::plans())
        out << plan.description;
    return out;
}

QStringList QuotaUpgradeState::planPrices() const
{
    QStringList out;
    for (const BillingPlan &plan : BillingPlan::plans())
        out << plan.priceYuan();
    return out;
}

QString QuotaUpgradeState::actionText() const
{
    if (m_order)
        return QStringLiteral("我已完成支付");
    return QStringLiteral("创建订单 ") + BillingPlan::plans().at(m_selected).priceYuan();
}

bool QuotaUpgradeState::actionEnabled() const
{
    if (m_busy)
        return false;
    return !m_order || !m_order->paid();
}

QString QuotaUpgradeState::amountText() const
{
    return m_order ? QStringLiteral("应付 ¥") + yuan(m_order->amountCents) : QString();
}

QString QuotaUpgradeState::orderText() const
{
    if (!m_order)
        return {};
    return QStringLiteral("订单 #%1 · %2 · %3 次")
        .arg(QString::number(m_order->orderId), m_order->planLabel, QString::number(m_order->quota));
}

QStringList QuotaUpgradeState::steps() const
{
    if (!m_order)
        return {};
    return {
        QStringLiteral("1 打开支付宝扫一扫左侧收款码"),
        QStringLiteral("2 支付 ¥%1，备注订单号 %2").arg(yuan(m_order->amountCents), QString::number(m_order->orderId)),
        QStringLiteral("3 管理员核对到账后额度自动入账（本月有效）")};
}

bool QuotaUpgradeState::polling() const
{
    return m_poll && m_poll->isActive();
}

void QuotaUpgradeState::open()
{
    stopPolling();
    ++m_generation;
    m_selected = 0;
    m_order.reset();
    m_busy = false;
    m_message.clear();
    m_shown = true;
    Q_EMIT changed();
}

void QuotaUpgradeState::selectPlan(int index)
{
    Haptics::instance().selectionClick();
    if (!m_shown || m_order || index < 0 || index >= BillingPlan::plans().size() || index == m_selected)
        return;
    m_selected = index;
    Q_EMIT changed();
}

void QuotaUpgradeState::act()
{
    if (!m_shown || !actionEnabled())
        return;
    if (m_order)
        runDetached(confirmPaid());
    else
        runDetached(createOrder());
}

QCoro::Task<void> QuotaUpgradeState::createOrder()
{
    if (!m_shown || m_busy || m_order)
        co_return;
    m_busy = true;
    m_message.clear();
    Q_EMIT changed();
    // The order is made for the plan selected now, whatever is picked while
    // it is on its way.
    const QString plan = BillingPlan::plans().at(m_selected).plan;
    const int generation = m_generation;
    auto alive = guard(this);
    std::optional<PaymentOrderModel> created;
    QString failure;
    bool refused = false;
    try {
        auto request = m_api.createOrder(plan);
        const ApiResponse<PaymentOrderModel> answer = co_await std::move(request);
        created = answer.data;
        if (!created)
            refused = true;
        failure = answer.message;
    } catch (const ApiError &e) {
        if (e.kind() == ApiError::Kind::Refused) {
            refused = true;
            failure = e.serverMessage();
        } else {
            failure = QStringLiteral("下单失败：") + friendlyErrorMessage(e, QStringLiteral("请稍后重试"));
        }
    } catch (const std::exception &e) {
        failure = QStringLiteral("下单失败：") + QString::fromUtf8(e.what());
    }
    if (!alive || generation != m_generation || !m_shown)
        co_return;
    m_busy = false;
    if (created) {
        m_order = created;
        m_message.clear();
        startPolling();
    } else {
        m_message = refused && failure.isEmpty() ? QStringLiteral("下单失败，请稍后重试") : failure;
    }
    Q_EMIT changed();
}

QCoro::Task<void> QuotaUpgradeState::refreshOrder()
{
    if (!m_shown || !m_order || m_order->paid())
        co_return;
    const qint64 orderId = m_order->orderId;
    const int generation = m_generation;
    auto alive = guard(this);
    std::optional<PaymentOrderModel> found;
    try {
        auto request = m_api.myOrders();
        const ApiResponse<QList<PaymentOrderModel>> answer = co_await std::move(request);
        if (answer.data)
            found = PaymentOrderModel::find(*answer.data, orderId);
    } catch (const std::exception &e) {
        // Polling is silent; the next tick tries again.
        qDebug() << "Order refresh failed:" << e.what();
    }
    if (!alive || generation != m_generation || !m_shown || !found)
        co_return;
    // Only the first refresh that sees the order paid acts on it.
    if (!m_order || m_order->paid())
        co_return;
    m_order = found;
    Q_EMIT changed();
    if (!found->paid())
        co_return;
    stopPolling();
    if (ProviderContainer *container = ProviderContainer::instance()) {
        if (auto *quota = container->quotaProvider())
            quota->invalidate();
    }
    Q_EMIT toastRequested(QString::number(found->quota) + QStringLiteral(" 次额度已到账（本月有效）"), false);
    close(true);
}

QCoro::Task<void> QuotaUpgradeState::confirmPaid()
{
    const int generation = m_generation;
    auto alive = guard(this);
    co_await refreshOrder();
    if (!alive || generation != m_generation || !m_shown || !m_order || m_order->paid())
        co_return;
    m_message = QStringLiteral("还没确认到账：管理员核对收款后会自动到账，也可稍后再点一次");
    Q_EMIT changed();
}

void QuotaUpgradeState::cancel()
{
    if (!m_shown || m_busy)
        return;
    close(false);
}

void QuotaUpgradeState::startPolling()
{
    stopPolling();
    m_poll = Clock::instance().createTimer(this);
    connect(m_poll, &Timer::timeout, this, [this] { runDetached(refreshOrder()); });
    m_poll->start(kPollMs);
}

void QuotaUpgradeState::stopPolling()
{
    if (!m_poll)
        return;
    m_poll->stop();
    m_poll->deleteLater();
    m_poll = nullptr;
}

void QuotaUpgradeState::close(bool paid)
{
    stopPolling();
    ++m_generation;
    m_shown = false;
    m_busy = false;
    Q_EMIT changed();
    Q_EMIT finished(paid);
}

} // namespace bm

#include "moc_quota_upgrade_dialog.cpp"
