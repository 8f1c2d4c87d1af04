/*
 * Loads the sign-in history and carries out the password change, the sign-out of every device and
 * the account deletion. Each of these runs as a coroutine that its starter does not wait for, so
 * after every co_await it asks a guard on this object whether it still exists before touching a
 * member. State reaches QML through changed(), messages through snack(), and the password popup is
 * opened and closed by signals. An accepted sign-out or deletion clears the local storage first
 * and goes to the login route after that.
 */
#include "screens/settings/account_security_screen_state.h"

#include "api/request_owner.h"
#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/iso_date_time.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

QString failureText(const std::exception &e)
{
    return friendlyErrorMessage(e, u"请稍后重试"_s);
}

QString serverMessageOf(const ApiError &e)
{
    const QString message = e.serverMessage();
    return message.isEmpty() ? u"操作未成功"_s : message;
}

} // namespace

QString loginTimeText(const std::optional<QString> &loginAt, const QDateTime &now)
{
    if (!loginAt || loginAt->isEmpty())
        return {};
    const std::optional<QDateTime> at = parseIsoDateTime(*loginAt);
    if (!at)
        return {};
    const qint64 ms = at->msecsTo(now);
    // Whole-number division drops the remainder at each step: 5,400,000 ms are 90 minutes and read
    // as 1 hour, and 2,820 minutes (47 hours) read as 1 day. The first test below uses ms, so a
    // negative difference lands there too.
    const qint64 minutes = ms / 60000;
    if (ms < 60000)
        return u"刚刚"_s;
    if (minutes < 60)
        return QString::number(minutes) + u" 分钟前"_s;
    if (minutes < 24 * 60)
        return QString::number(minutes / 60) + u" 小时前"_s;
    if (minutes < 30 * 24 * 60)
        return QString::number(minutes / (24 * 60)) + u" 天前"_s;
    // The date is taken in local time, since the parsed moment may carry another offset and fall
    // on a different day.
    const QDate day = at->toLocalTime().date();
    return QString::number(day.month()) + u"月"_s + QString::number(day.day()) + u"日"_s;
}

AccountSecurityScreenState::AccountSecurityScreenState(QObject *parent)
    : QObject(parent)
{
    // Queued, so the load starts from the event loop after construction is over; with this as the
    // context, the call is dropped if the object goes first.
    QMetaObject::invokeMethod(
        this, [this] { loadRecords(); }, Qt::QueuedConnection);
}

AccountSecurityScreenState::~AccountSecurityScreenState() = default;

QVariantList AccountSecurityScreenState::records() const
{
    // One reading of the clock serves all rows. The relative times are worked out on each read of
    // the property, so they move on only when QML reads it again after changed().
    const QDateTime now = Clock::instance().now();
    QVariantList out;
    out.reserve(m_records.size());
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const LoginRecord &r = m_records.at(i);
        LoginRecordRow row;
        row.device = r.device.value_or(u"未知设备"_s);
        // Covers a missing device name only; an empty one is shown as it is.
        row.detail = r.ip + u"  ·  "_s + loginTimeText(r.loginAt, now);
        row.current = i == 0;
        out.append(QVariant::fromValue(row));
    }
    return out;
}

void AccountSecurityScreenState::reloadRecords()
{
    loadRecords();
}

QCoro::Task<void> AccountSecurityScreenState::loadRecords()
{
    // Only the newest load may write its result. If a reload takes ticket 2 while ticket 1 is
    // still waiting, the first answer is dropped whenever it comes, and the loading flag is left
    // to the second.
    const quint64 ticket = ++m_recordsTicket;
    auto alive = guard(this);
    try {
        // The lambda closes the owner scope before the co_await, so the scope is not still open
        // while other code runs during the wait.
        auto request = [this] {
            RequestOwnerScope scope(this);
            return whateverCode(m_api.getLoginRecords());
        }();
        const ApiResponse<QJsonArray> answer = co_await std::move(request);
        if (!alive || ticket != m_recordsTicket)
            co_return;
        m_records = LoginRecord::listFromJson(answer.data.value_or(QJsonArray()));
    } catch (const std::exception &e) {
        if (!alive || ticket != m_recordsTicket)
            co_return;
        qDebug() << "Account security: the sign-in records could not be loaded:" << e.what();
    }
    // Reached after success and after failure alike. A failed load keeps the records from before
    // and is only logged; a reload does not raise the flag again.
    m_loadingRecords = false;
    Q_EMIT changed();
}

void AccountSecurityScreenState::showChangePassword()
{
    Haptics::instance().selectionClick();
    Q_EMIT passwordPopupRequested();
}

void AccountSecurityScreenState::changePassword(const QString &oldPassword, const QString &newPassword,
                                                const QString &confirmation)
{
    // runChangePassword() raises the flag before its first co_await, so a second confirmation
    // during the request ends here.
    if (m_changingPassword)
        return;
    if (newPassword.size() < 6) {
        Q_EMIT snack(u"新密码至少 6 位"_s);
        return;
    }
    if (newPassword != confirmation) {
        Q_EMIT snack(u"两次输入的新密码不一致"_s);
        return;
    }
    runChangePassword(oldPassword, newPassword);
}

// The texts are taken by value: the coroutine outlives the caller's strings, and references would
// dangle after the first suspension.
QCoro::Task<void> AccountSecurityScreenState::runChangePassword(QString oldPassword, QString newPassword)
{
    auto alive = guard(this);
    m_changingPassword = true;
    Q_EMIT changed();
    try {
        auto request = [&] {
            RequestOwnerScope scope(this);
            return m_api.changePassword(oldPassword, newPassword);
        }();
        co_await std::move(request);
        if (!alive)
            co_return;
        m_changingPassword = false;
        Q_EMIT changed();
        Q_EMIT passwordPopupCloseRequested();
        Haptics::instance().lightImpact();
        Q_EMIT snack(u"密码已修改，其它设备需重新登录"_s);
        // Takes a new ticket, so a load begun before the change can no longer overwrite the list.
        loadRecords();
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        m_changingPassword = false;
        Q_EMIT changed();
        // A refusal closes the popup and shows the server's own message; any other failure leaves
        // the popup open with the snack.
        if (e.isRefused()) {
            Q_EMIT passwordPopupCloseRequested();
            Q_EMIT snack(serverMessageOf(e));
        } else {
            Q_EMIT snack(u"修改失败："_s + failureText(e));
        }
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        m_changingPassword = false;
        Q_EMIT changed();
        Q_EMIT snack(u"修改失败："_s + failureText(e));
    }
}

void AccountSecurityScreenState::confirmLogoutAll()
{
    runLogoutAll();
}

QCoro::Task<void> AccountSecurityScreenState::runLogoutAll()
{
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    const std::optional<bool> answer = co_await IOSDialog::confirm(
        u"退出所有设备"_s, u"其它设备上的登录将立即失效，需要重新登录。当前设备也会退出。"_s, u"确认退出"_s, true);
    // An empty answer also differs from true, so a dialog closed without a choice counts as a no.
    if (!alive || answer != true)
        co_return;
    m_loggingOutAll = true;
    Q_EMIT changed();
    try {
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.logoutAllDevices();
        }();
        co_await std::move(request);
        if (!alive)
            co_return;
        co_await StorageUtil::clear();
        if (!alive)
            co_return;
        Haptics::instance().lightImpact();
        if (AppRouter *router = AppRouter::instance())
            router->go(u"/login"_s);
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        m_loggingOutAll = false;
        Q_EMIT changed();
        // Only an accepted sign-out ends the session here: a refusal leaves
        // the other devices signed in, so this one stays too.
        Q_EMIT snack(e.isRefused() ? serverMessageOf(e) : u"操作失败："_s + failureText(e));
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        m_loggingOutAll = false;
        Q_EMIT changed();
        Q_EMIT snack(u"操作失败："_s + failureText(e));
    }
}

void AccountSecurityScreenState::confirmDeleteAccount()
{
    runDeleteAccount();
}

// Follows the same path as runLogoutAll() but keeps no busy flag, so a failure has no state to
// reset and needs only its snack.
QCoro::Task<void> AccountSecurityScreenState::runDeleteAccount()
{
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    const std::optional<bool> answer = co_await IOSDialog::confirm(
        u"注销账号"_s, u"注销后账号将无法登录。此操作不可撤销，确定继续吗？"_s, u"确认注销"_s, true);
    if (!alive || answer != true)
        co_return;
    try {
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.deleteAccount();
        }();
        co_await std::move(request);
        if (!alive)
            co_return;
        co_await StorageUtil::clear();
        if (!alive)
            co_return;
        if (AppRouter *router = AppRouter::instance())
            router->go(u"/login"_s);
    } catch (const ApiError &e) {
        if (alive)
            Q_EMIT snack(e.isRefused() ? serverMessageOf(e) : u"注销失败："_s + failureText(e));
    } catch (const std::exception &e) {
        if (alive)
            Q_EMIT snack(u"注销失败："_s + failureText(e));
    }
}

void AccountSecurityScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/home"_s);
}

} // namespace bm

#include "moc_account_security_screen_state.cpp"
