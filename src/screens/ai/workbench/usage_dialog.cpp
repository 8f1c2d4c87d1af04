/*
 * Builds the usage dialog's text and numbers from a quota and runs its open, reload and answer
 * steps. The state object keeps a copy of the quota holder's value: the watch set up in the
 * constructor calls readQuota(), which signals only when the value differs, and view() turns that
 * copy into what is displayed. reloadTask() copies nothing itself and relies on the watch. Work
 * started from QML runs as detached coroutines, so openTask() has to check that the object still
 * lives after its wait.
 */
#include "screens/ai/workbench/usage_dialog.h"

#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/guard.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

void runDetached(QCoro::Task<void> task)
{
    // The task is a parameter, not a capture, so it lives in the coroutine's frame; a capture
    // would die with the temporary lambda at the first suspension.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Usage dialog:" << e.what();
        }
    }(std::move(task));
}

} // namespace

QString wbGroupedNumber(qint64 value)
{
    const QString digits = QString::number(value);
    const qsizetype start = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString out = digits.left(start);
    const qsizetype count = digits.size() - start;
    for (qsizetype i = 0; i < count; ++i) {
        out += digits.at(start + i);
        // `after` counts the digits still to come: for 1234567 it is 6 after the "1" and 3 after
        // the "4", which is where the commas go.
        const qsizetype after = count - i - 1;
        if (after > 0 && after % 3 == 0)
            out += QLatin1Char(',');
    }
    return out;
}

QString wbQuotaRefreshText(const QDateTime &now)
{
    const QDate day = now.addSecs(86400).toLocalTime().date();
    return QStringLiteral("将于 %1月%2日 刷新").arg(day.month()).arg(day.day());
}

WbUsageView WbUsageView::of(const QuotaModel &quota, const QDateTime &now)
{
    WbUsageView v;
    v.refreshText = wbQuotaRefreshText(now);
    v.unlimited = quota.admin || quota.allowance < 0;
    v.hasPaid = quota.paidBalance >= 1;
    v.paidText = v.hasPaid ? wbGroupedNumber(quota.paidBalance) : QStringLiteral("暂无付费额度");
    // The unlimited form stops here, so the progress, the note and both buttons keep their
    // defaults of zero, empty and off.
    if (v.unlimited) {
        v.usedToday = wbGroupedNumber(quota.used);
        return v;
    }
    const qint64 base = quota.baseQuota < 1 ? 100 : quota.baseQuota;
    // Before check-in nothing counts as spent and the total is what checking in would unlock: base
    // 100 with carry 20 gives 120. Afterwards the allowance is the total: 30 used of 120 gives
    // 25%, 7 of 28 segments and 90 left.
    const bool notCheckedIn = !quota.checkedInToday;
    const qint64 total = notCheckedIn ? base + quota.carry : quota.allowance;
    const qint64 spent = notCheckedIn ? 0 : quota.used;
    const qint64 percent =
        total > 0 ? std::clamp<qint64>(std::llround(double(spent) * 100.0 / double(total)), 0, 100) : 0;
    // Use beyond the total leaves 0, not a negative count; the inner max keeps the clamp's upper
    // bound from falling below its lower one.
    const qint64 left = notCheckedIn ? total : std::clamp<qint64>(total - spent, 0, std::max<qint64>(0, total));
    v.progress = total > 0 ? std::clamp(double(spent) / double(total), 0.0, 1.0) : 0.0;
    v.filledSegments = int(std::lround(kSegments * v.progress));
    v.usedLine = QStringLiteral("已用 %1 / %2（已使用 %3%）")
                     .arg(wbGroupedNumber(spent), wbGroupedNumber(total), QString::number(percent));
    v.sideText = notCheckedIn ? QStringLiteral("待解锁 ") + wbGroupedNumber(total)
                              : QStringLiteral("剩余 ") + wbGroupedNumber(left);
    v.sideDanger = notCheckedIn || left < 1;
    v.note = notCheckedIn ? QStringLiteral("今日未打卡 · 打卡可解锁 %1 次（含结转 %2）")
                                .arg(wbGroupedNumber(total), wbGroupedNumber(quota.carry))
                          : QStringLiteral("每日打卡 +%1，未用完自动累加（已结转 %2）")
                                .arg(QString::number(base), wbGroupedNumber(quota.carry));
    v.showCheckIn = notCheckedIn;
    v.showUpgrade = true;
    return v;
}

WbUsageDialogState::WbUsageDialogState(QObject *parent)
    : QObject(parent)
{
    if (ProviderContainer *container = ProviderContainer::instance()) {
        if (auto *quota = container->quotaProvider())
            m_watch = std::make_unique<HolderWatch>(quota->watch(this, [this] { readQuota(); }));
    }
    readQuota();
}

// Defined here, where HolderWatch is complete, because the unique_ptr must be able to delete it.
WbUsageDialogState::~WbUsageDialogState() = default;

WbUsageView WbUsageDialogState::view() const
{
    return m_quota ? WbUsageView::of(*m_quota, Clock::instance().now()) : WbUsageView{};
}

void WbUsageDialogState::readQuota()
{
    std::optional<QuotaModel> quota;
    if (ProviderContainer *container = ProviderContainer::instance()) {
        if (auto *holder = container->quotaProvider())
            quota = holder->current();
    }
    if (quota == m_quota)
        return;
    m_quota = quota;
    Q_EMIT changed();
}

QCoro::Task<void> WbUsageDialogState::refetchQuota()
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container || !container->quotaProvider())
        co_return;
    try {
        co_await container->quotaProvider()->reload();
    } catch (...) {
        // The dialog opens anyway; without a value it says so.
    }
}

void WbUsageDialogState::open()
{
    runDetached(openTask());
}

QCoro::Task<void> WbUsageDialogState::openTask()
{
    // m_opening covers the wait, when m_shown is still false, so a second open() does not start
    // another fetch.
    if (m_shown || m_opening)
        co_return;
    m_opening = true;
    auto alive = guard(this);
    co_await refetchQuota();
    if (!alive)
        co_return;
    m_opening = false;
    // Read before m_shown is set, so the dialog appears with whatever the holder has after the
    // fetch.
    readQuota();
    m_shown = true;
    Q_EMIT changed();
}

void WbUsageDialogState::reload()
{
    runDetached(reloadTask());
}

QCoro::Task<void> WbUsageDialogState::reloadTask()
{
    co_await refetchQuota();
}

void WbUsageDialogState::answer(const QString &choice)
{
    if (!m_shown)
        return;
    // Closed before acting, so a second answer finds m_shown false and does nothing.
    m_shown = false;
    Q_EMIT changed();
    if (choice == u"checkin") {
        if (AppRouter *router = AppRouter::instance())
            router->go(QStringLiteral("/check-in"));
    } else if (choice == u"upgrade") {
        Q_EMIT upgradeRequested();
    }
}

void WbUsageDialogState::upgradeFinished(bool paid)
{
    if (!paid)
        return;
    if (ProviderContainer *container = ProviderContainer::instance()) {
        if (auto *quota = container->quotaProvider())
            quota->invalidate();
    }
}

} // namespace bm

#include "moc_usage_dialog.cpp"
