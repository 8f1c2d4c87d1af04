/*
 * Drives the administrator page: it loads four independent data sets, turns them into display
 * texts for QML, and runs the delete, password reset and logout actions. The constructor reads the
 * stored role and, for an administrator, starts four loads that run side by side; each fills its
 * own slot and raises its own signal. User actions start from a row number, which is resolved to a
 * user before anything waits. A reset takes several steps: resetUserPassword() remembers the user,
 * createResetCode() uses that memory up, and the code stays in memory until closeResetCode().
 * After each wait the coroutines check that the object still exists before touching a member.
 */
#include "screens/admin/admin_dashboard_state.h"

#include "api/request_owner.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/count_text.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

// Token figures on the cards, user rows, activity rows and ranking all pass through here, so they
// are shortened alike; head counts and minutes use plainNumberText() instead.
QString formatAdminNumber(qint64 value)
{
    return shortCountText(value);
}

// Ranks count from 1, as apiUsage() hands them out. Rank 4 and beyond, and also 0 or a negative
// rank, fall to the default grey.
QColor adminRankColor(int rank)
{
    switch (rank) {
    case 1:
        return QColor(0xFFFFC107); // amber
    case 2:
        return QColor(0xFFBDBDBD);
    case 3:
        return QColor(0xFFA1887F);
    default:
        return QColor(0xFFE0E0E0);
    }
}

// --- Users -------------------------------------------------------------------

int AdminUserListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has children only under the invalid root index; answering the size for a valid
    // parent would make it look like a tree.
    return parent.isValid() ? 0 : int(m_users.size());
}

QVariant AdminUserListModel::data(const QModelIndex &index, int role) const
{
    // After this check the row lies within the list, so the at() below cannot run out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AdminUser &u = m_users.at(index.row());
    switch (role) {
    case NicknameRole:
        // The substitute text covers a missing nickname; one that is present but empty is shown as
        // it is.
        return u.nickname.value_or(u"未设置"_s);
    case PhoneRole:
        return u.phone.value_or(QString());
    case IsAdminRole:
        return u.isAdmin();
    case ActiveTodayRole:
        return u.activeToday;
    case WeekStudyRole:
        return plainNumberText(u.weekStudyMinutes) + u" 分钟"_s;
    case TokensRole:
        return formatAdminNumber(u.totalTokens);
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminUserListModel::roleNames() const
{
    // QML delegates reach the roles by these names. A new role needs an entry here as well as a
    // case in data(), or it stays unreachable by name or yields an empty value.
    return {{NicknameRole, "nickname"},       {PhoneRole, "phone"},         {IsAdminRole, "isAdmin"},
            {ActiveTodayRole, "activeToday"}, {WeekStudyRole, "weekStudy"}, {TokensRole, "tokens"}};
}

// Replaces all rows in one model reset. The list must change between the begin and end calls,
// because views drop their old indexes at the first and read the rows again after the second.
void AdminUserListModel::setUsers(QList<AdminUser> users)
{
    beginResetModel();
    m_users = std::move(users);
    endResetModel();
}

// --- The dashboard -----------------------------------------------------------

AdminDashboardState::AdminDashboardState(QObject *parent)
    : QObject(parent)
    , m_isAdmin(StorageUtil::isAdmin())
{
    // The role is read once, at construction, which is why the isAdmin property can be constant.
    // The loading flags start out true, so the other branch has to lower them itself, as no load
    // will ever do it.
    if (m_isAdmin) {
        loadAll();
    } else {
        // Nothing is asked of the server.
        m_loadingOverview = m_loadingUsers = m_loadingActivity = m_loadingApiUsage = false;
    }
}

AdminDashboardState::~AdminDashboardState() = default;

// None of the four tasks is awaited: each runs to its first wait and returns, so a slow or failed
// request does not hold up the others.
void AdminDashboardState::loadAll()
{
    loadOverview();
    loadUsers();
    loadActivity();
    loadApiUsage();
}

QVariantList AdminDashboardState::overviewCards() const
{
    QVariantList out;
    // Before the first accepted answer there are no cards at all, rather than cards showing zeros.
    if (!m_overview)
        return out;
    const AdminOverview &o = *m_overview;
    const QList<AdminStatCard> cards{
        {u"总用户"_s, plainNumberText(o.totalUsers), u"people"_s, QColor(0xFF2196F3), false},
        {u"今日注册"_s, plainNumberText(o.todayRegistered), u"person_add"_s, QColor(0xFF4CAF50), false},
        {u"本周注册"_s, plainNumberText(o.weekRegistered), u"group_add"_s, QColor(0xFFFF9800), false},
        {u"今日Token"_s, formatAdminNumber(o.todayTokens), u"token"_s, QColor(0xFF9C27B0), false},
        {u"累计Token"_s, formatAdminNumber(o.totalTokens), u"data_usage"_s, QColor(0xFF009688), true},
    };
    for (const AdminStatCard &card : cards)
        out.append(QVariant::fromValue(card));
    return out;
}

QVariantList AdminDashboardState::activity() const
{
    QVariantList out;
    if (!m_activity)
        return out;
    for (const AdminActivityDay &d : *m_activity) {
        AdminActivityRow row;
        row.date = d.date.value_or(QString());
        row.activeUsers = plainNumberText(d.activeUsers);
        row.studyMinutes = plainNumberText(d.totalStudyMinutes) + u"min"_s;
        row.apiCalls = plainNumberText(d.apiCalls);
        row.tokens = formatAdminNumber(d.tokens);
        out.append(QVariant::fromValue(row));
    }
    return out;
}

QVariantList AdminDashboardState::apiUsage() const
{
    QVariantList out;
    if (!m_apiUsage)
        return out;
    // The rank is the position in the stored list; nothing is sorted here. Three entries get 1, 2
    // and 3 with the three medal colours, and a fourth gets 4 and light grey.
    int rank = 0;
    for (const AdminUsageEntry &e : *m_apiUsage) {
        AdminRankRow row;
        row.rank = ++rank;
        row.nickname = e.nickname.value_or(u"未知"_s);
        row.phone = e.phone.value_or(QString());
        row.tokens = formatAdminNumber(e.tokens);
        row.badgeColor = adminRankColor(row.rank);
        out.append(QVariant::fromValue(row));
    }
    return out;
}

// Like the other reloads, this does not raise the loading flag again: the flag is true only until
// the first load ends, so a refresh does not bring the page back to its loading state.
void AdminDashboardState::reloadOverview()
{
    loadOverview();
}

void AdminDashboardState::reloadUsers()
{
    loadUsers();
}

void AdminDashboardState::reloadActivity()
{
    loadActivity();
}

void AdminDashboardState::reloadApiUsage()
{
    loadApiUsage();
}

// Each load stores an accepted answer's data in its own slot; anything else
// keeps what the slot held. Only its own loading flag is cleared.
QCoro::Task<void> AdminDashboardState::loadOverview()
{
    auto alive = guard(this);
    try {
        // The owner scope lives inside the lambda, so it ends as soon as the request has been
        // started. Held across the co_await it would still be in force while unrelated code runs.
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.getOverview();
        }();
        const ApiResponse<QJsonObject> answer = co_await std::move(request);
        // The page may have been destroyed during the wait; from here on members may be touched
        // only if the guard still holds. The catch block needs the same test, since a failure can
        // arrive just as late.
        if (!alive)
            co_return;
        if (answer.data)
            m_overview = AdminOverview::fromJson(*answer.data);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        qDebug() << "Admin: the overview could not be loaded:" << e.what();
    }
    // Reached after success, after an answer without data and after a failure, so the page leaves
    // its loading state in each case.
    m_loadingOverview = false;
    Q_EMIT overviewChanged();
}

QCoro::Task<void> AdminDashboardState::loadUsers()
{
    auto alive = guard(this);
    try {
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.getUsers();
        }();
        const ApiResponse<QJsonArray> answer = co_await std::move(request);
        if (!alive)
            co_return;
        if (answer.data) {
            QList<AdminUser> users = AdminUser::listFromJson(*answer.data);
            // The model resets its rows first, then usersChanged() below makes QML read hasUsers
            // again. That property needs both the flag and at least one row, so an accepted but
            // empty list still reads as having no users.
            m_users.setUsers(std::move(users));
            m_hasUsers = true;
        }
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        qDebug() << "Admin: the users could not be loaded:" << e.what();
    }
    m_loadingUsers = false;
    Q_EMIT usersChanged();
}

QCoro::Task<void> AdminDashboardState::loadActivity()
{
    auto alive = guard(this);
    try {
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.getActivity();
        }();
        const ApiResponse<QJsonArray> answer = co_await std::move(request);
        if (!alive)
            co_return;
        // The new list replaces the old one as a whole; days from an earlier answer are not merged
        // in.
        if (answer.data)
            m_activity = AdminActivityDay::listFromJson(*answer.data);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        qDebug() << "Admin: the activity could not be loaded:" << e.what();
    }
    m_loadingActivity = false;
    Q_EMIT activityChanged();
}

QCoro::Task<void> AdminDashboardState::loadApiUsage()
{
    auto alive = guard(this);
    try {
        auto request = [this] {
            RequestOwnerScope scope(this);
            return m_api.getApiUsage();
        }();
        const ApiResponse<QJsonArray> answer = co_await std::move(request);
        if (!alive)
            co_return;
        // The order of the answer is kept, because apiUsage() derives the ranks from it.
        if (answer.data)
            m_apiUsage = AdminUsageEntry::listFromJson(*answer.data);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        qDebug() << "Admin: the token ranking could not be loaded:" << e.what();
    }
    m_loadingApiUsage = false;
    Q_EMIT apiUsageChanged();
}

// --- Deleting a user ---------------------------------------------------------

void AdminDashboardState::deleteUser(int row)
{
    if (row < 0 || row >= m_users.rowCount())
        return;
    // A copy, not a reference: a reload may replace the list while the question is open, and the
    // row number would then point at another user.
    const AdminUser user = m_users.users().at(row);
    if (user.isAdmin())
        return;
    runDelete(user);
}

// Asks first, then sends the request. The user is taken by value so that it lives in the
// coroutine's frame across both waits.
QCoro::Task<void> AdminDashboardState::runDelete(AdminUser user)
{
    auto alive = guard(this);
    const QString name = user.nickname.value_or(u"该用户"_s);
    const std::optional<bool> answer = co_await IOSDialog::confirmDelete(
        u"删除用户"_s,
        u"确定删除「"_s + name
            + u"」吗？\n\n账号将标记为已删除并立即退出所有设备。课程、学习记录、计划等关联数据会保留，不再对用户端展示。"_s);
    // An optional compared with true differs both when it is empty and when it holds false, so a
    // dismissed dialog and a declined one end here alike.
    if (!alive || answer != true)
        co_return;
    try {
        auto request = [&] {
            RequestOwnerScope scope(this);
            return m_api.deleteUser(user.id);
        }();
        // The content of the answer is not looked at; failure shows itself as an exception.
        co_await std::move(request);
        if (!alive)
            co_return;
        toast(u"用户已软删除"_s);
        // The row is not removed locally; the list is fetched again and replaced when the answer
        // comes.
        loadUsers();
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        // A refusal shows the server's own message if it has one, otherwise the fixed text. Other
        // errors are worded by friendlyErrorMessage().
        if (e.isRefused())
            toast(e.serverMessage().isEmpty() ? u"删除用户失败，请稍后重试"_s : e.serverMessage(), true);
        else
            toast(friendlyErrorMessage(e, u"删除用户失败，请稍后重试"_s), true);
    } catch (const std::exception &e) {
        if (alive)
            toast(friendlyErrorMessage(e, u"删除用户失败，请稍后重试"_s), true);
    }
}

// --- One-time reset codes ----------------------------------------------------

void AdminDashboardState::resetUserPassword(int row)
{
    if (row < 0 || row >= m_users.rowCount())
        return;
    // A reference is enough here, since nothing waits before the method ends.
    const AdminUser &user = m_users.users().at(row);
    if (user.isAdmin())
        return;
    // Just the id is kept, so a later reload of the list does not change whose password is reset.
    m_resetUserId = user.id;
    m_resetTitle = u"为「"_s + user.nickname.value_or(u"该用户"_s) + u"」重置密码"_s;
    Q_EMIT resetChanged();
    Q_EMIT resetDialogRequested();
}

bool AdminDashboardState::canCreateResetCode(const QString &adminPassword, const QString &reason) const
{
    // A reason of blanks counts as empty, while the password is tested untrimmed because blanks
    // may belong to it.
    return !adminPassword.isEmpty() && !reason.trimmed().isEmpty();
}

void AdminDashboardState::createResetCode(const QString &adminPassword, const QString &reason)
{
    if (!m_resetUserId || !canCreateResetCode(adminPassword, reason))
        return;
    const qint64 userId = *m_resetUserId;
    // The id is used up before the request starts, so a second call does nothing until
    // resetUserPassword() chooses a user again.
    m_resetUserId.reset();
    runReset(userId, adminPassword, reason.trimmed());
}

void AdminDashboardState::cancelReset()
{
    m_resetUserId.reset();
}

// The texts are taken by value: references to the caller's strings could dangle once the coroutine
// has waited.
QCoro::Task<void> AdminDashboardState::runReset(qint64 userId, QString adminPassword, QString reason)
{
    auto alive = guard(this);
    const QString fallback = u"生成重置码失败，请稍后重试"_s;
    try {
        auto request = [&] {
            RequestOwnerScope scope(this);
            return m_api.createPasswordResetCode(userId, adminPassword, reason);
        }();
        const ApiResponse<QJsonObject> answer = co_await std::move(request);
        if (!alive)
            co_return;
        // An answer can arrive without data and without an exception; it is reported as an error
        // and no code dialog opens.
        if (!answer.data) {
            toast(answer.message.isEmpty() ? fallback : answer.message, true);
            co_return;
        }
        const PasswordResetCode code = PasswordResetCode::fromJson(*answer.data);
        // Code and expiry are both stored before the signals, so the dialog opens with a matching
        // pair.
        m_resetCode = code.resetCode;
        m_resetExpiresAt = code.expiresAt;
        Q_EMIT resetChanged();
        Q_EMIT codeDialogRequested();
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        if (e.isRefused())
            toast(e.serverMessage().isEmpty() ? fallback : e.serverMessage(), true);
        else
            toast(friendlyErrorMessage(e, fallback), true);
    } catch (const std::exception &e) {
        // The error's text is not logged: nothing of this exchange goes to
        // the log.
        if (alive)
            toast(friendlyErrorMessage(e, fallback), true);
    }
}

void AdminDashboardState::copyResetCode()
{
    if (m_resetCode.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_resetCode);
    toast(u"重置码已复制"_s);
}

void AdminDashboardState::closeResetCode()
{
    // Code and expiry go together; the signal makes QML drop its shown copy as well.
    // copyResetCode() then does nothing until another code arrives.
    m_resetCode.clear();
    m_resetExpiresAt.clear();
    Q_EMIT resetChanged();
}

// --- Leaving -----------------------------------------------------------------

void AdminDashboardState::logout()
{
    runLogout();
}

QCoro::Task<void> AdminDashboardState::runLogout()
{
    auto alive = guard(this);
    // Waits until the storage has been cleared, so the login page does not open while that is
    // still under way.
    co_await StorageUtil::clear();
    if (!alive)
        co_return;
    if (AppRouter *router = AppRouter::instance())
        router->go(u"/login"_s);
}

void AdminDashboardState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->go(u"/home"_s);
}

// Shows the message and also reports it as a signal, so that listeners learn of each toast with
// its error flag.
void AdminDashboardState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

} // namespace bm

#include "moc_admin_dashboard_state.cpp"
