#pragma once

#include "api/billing_api.h"
#include "models/billing_models.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class Timer;

// The AI-credit top-up dialog ("升级额度"): the two plans, an order made on
// the server for the plan selected when it is sent, the payment panel, and
// a poll every 5 seconds, without limit, until the order is paid; then the
// quota is fetched again, the credits are announced and the dialog closes
// itself with true. Closing it any other way answers false.
class QuotaUpgradeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(int selectedPlan READ selectedPlan NOTIFY changed)
    Q_PROPERTY(QStringList planLabels READ planLabels CONSTANT)
    Q_PROPERTY(QStringList planDescriptions READ planDescriptions CONSTANT)
    Q_PROPERTY(QStringList planPrices READ planPrices CONSTANT)
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString orderText READ orderText NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    // The steps one a line.
    Q_PROPERTY(QString stepsText READ stepsText NOTIFY changed)

public:
    static constexpr qint64 kPollMs = 5000;

    explicit QuotaUpgradeState(QObject *parent = nullptr);
    ~QuotaUpgradeState() override;

    bool shown() const { return m_shown; }
    int selectedPlan() const { return m_selected; }
    QStringList planLabels() const;
    QStringList planDescriptions() const;
    QStringList planPrices() const;
    bool hasOrder() const { return m_order.has_value(); }
    const std::optional<PaymentOrderModel> &order() const { return m_order; }
    bool busy() const { return m_busy; }
    QString message() const { return m_message; }
    QString actionText() const;
    bool actionEnabled() const;
    QString amountText() const;
    QString orderText() const;
    QStringList steps() const;
    QString stepsText() const { return steps().join(QLatin1Char('\n')); }
    bool polling() const;

    // Opens the dialog afresh: the first plan, no order.
    Q_INVOKABLE void open();
    // A plan row clicked: selects it while no order exists.
    Q_INVOKABLE void selectPlan(int index);
    // The second action: creates the order, or checks the payment.
    Q_INVOKABLE void act();
    QCoro::Task<void> createOrder();
    QCoro::Task<void> refreshOrder();
    QCoro::Task<void> confirmPaid();
    // "取消" and every other way of closing: answers false.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    // The dialog closed; true when it closed itself after the payment.
    void finished(bool paid);
    void toastRequested(const QString &message, bool error);

private:
    void startPolling();
    void stopPolling();
    void close(bool paid);

    bool m_shown = false;
    int m_selected = 0;
    std::optional<PaymentOrderModel> m_order;
    bool m_busy = false;
    QString m_message;
    Timer *m_poll = nullptr;
    BillingApi m_api;
    // Grows at each opening and closing: answers for an earlier opening are
    // dropped.
    int m_generation = 0;
};

} // namespace bm
