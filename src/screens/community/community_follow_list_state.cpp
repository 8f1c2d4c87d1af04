/*
 * Fetches a list of members into a model, and sends follow toggles whose answers are written back
 * to the rows. The state object owns the set of members with a toggle under way and hands the
 * model a copy after each change, so the two sets must move together. Type and user id have to be
 * set before start(): later changes emit their signals but fetch nothing. After each co_await the
 * coroutines check that the object still lives before they touch a member.
 */
#include "community_follow_list_state.h"

#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

int FollowRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FollowRowListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FollowRow &row = m_rows.at(index.row());
    switch (role) {
    case UserIdRole:
        return row.userId;
    case NicknameRole:
    case Qt::DisplayRole:
        return row.nickname;
    case AvatarUrlRole:
        return row.avatarUrl;
    case IsSelfRole:
        return row.isSelf;
    case FollowingRole:
        return row.following;
    case BusyRole:
        // Looked up by member id instead of stored in the row, so the flag outlives a reset() of
        // the rows.
        return m_busy.contains(row.userId);
    default:
        return {};
    }
}

QHash<int, QByteArray> FollowRowListModel::roleNames() const
{
    return {{UserIdRole, "userId"}, {NicknameRole, "nickname"},   {AvatarUrlRole, "avatarUrl"},
            {IsSelfRole, "isSelf"}, {FollowingRole, "following"}, {BusyRole, "busy"}};
}

void FollowRowListModel::reset(const QList<FollowRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void FollowRowListModel::touchRowsOf(qint64 userId, const QList<int> &roles)
{
    // No early exit: a member who appears in several rows gets a signal for each of them.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).userId == userId)
            Q_EMIT dataChanged(index(i), index(i), roles);
    }
}

void FollowRowListModel::setFollowing(qint64 userId, bool following)
{
    for (FollowRow &row : m_rows) {
        if (row.userId == userId)
            row.following = following;
    }
    touchRowsOf(userId, {FollowingRole});
}

void FollowRowListModel::setBusy(const QSet<qint64> &busy)
{
    // Ids in exactly one of the two sets, taken before m_busy is overwritten. Old {1, 2} and new
    // {2, 3} give {3} + {1}, so member 2 is not redrawn.
    const QSet<qint64> changedIds = (busy - m_busy) + (m_busy - busy);
    m_busy = busy;
    for (qint64 id : changedIds)
        touchRowsOf(id, {BusyRole});
}

CommunityFollowListState::CommunityFollowListState(QObject *parent)
    : QObject(parent)
{
}

void CommunityFollowListState::setType(const QString &type)
{
    if (m_type == type)
        return;
    m_type = type;
    Q_EMIT typeChanged();
}

QVariant CommunityFollowListState::userIdValue() const
{
    return m_userId ? QVariant(*m_userId) : QVariant();
}

void CommunityFollowListState::setUserIdValue(const QVariant &value)
{
    std::optional<qint64> id;
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // The bound lies just under 2^53 (about 9.007e15), below which a double holds every whole
        // number exactly. A fraction is cut off, so 12.7 becomes 12; text that is no number, NaN
        // or a larger value leaves the id unset.
        if (ok && std::isfinite(d) && std::abs(d) < 9.0e15)
            id = qint64(d);
    }
    if (id == m_userId)
        return;
    m_userId = id;
    Q_EMIT userIdChanged();
}

void CommunityFollowListState::start()
{
    if (m_started)
        return;
    m_started = true;
    load();
}

QCoro::Task<> CommunityFollowListState::load()
{
    auto alive = guard(this);
    const std::optional<qint64> who = m_userId;
    try {
        QList<FollowRow> rows;
        if (isFollowing()) {
            auto call = m_api.getFollowing(who);
            const ApiResponse<QList<FollowRow>> answer = co_await std::move(call);
            if (!alive)
                co_return;
            // An answer without data counts as an empty list, not as a failure.
            rows = answer.data.value_or(QList<FollowRow>{});
        } else {
            auto call = m_api.getFollowers(who);
            const ApiResponse<QList<FollowRow>> answer = co_await std::move(call);
            if (!alive)
                co_return;
            rows = answer.data.value_or(QList<FollowRow>{});
        }
        m_model.reset(rows);
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        // A failed load ends like an empty one: no rows and no message.
        m_model.reset({});
    }
    // Cleared after the model is filled, because `empty` is also announced by changed() and must
    // be right by then.
    m_loading = false;
    Q_EMIT changed();
}

void CommunityFollowListState::toggleFollow(qint64 userId)
{
    // The lock is per member, so toggles for different members can run side by side.
    if (m_busy.contains(userId))
        return;
    runToggle(userId);
}

QCoro::Task<> CommunityFollowListState::runToggle(qint64 userId)
{
    auto alive = guard(this);
    // Runs before the first co_await, so a second tap on the same member already finds the id and
    // is refused.
    m_busy.insert(userId);
    m_model.setBusy(m_busy);
    bool failed = false;
    try {
        auto call = m_api.toggleFollow(userId);
        const ApiResponse<FollowState> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (answer.data) {
            // The row stays either way: an unfollowed member shows "关注"
            // until the list is opened again.
            m_model.setFollowing(userId, answer.data->following);
            Haptics::instance().selectionClick();
        } else {
            failed = true;
        }
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        failed = true;
    }
    if (failed)
        IOSToast::show(this, u"操作失败，请重试"_s, true);
    // Takes out this id alone; other members may have been added while the call was awaited.
    m_busy.remove(userId);
    m_model.setBusy(m_busy);
}

void CommunityFollowListState::openRow(int row)
{
    if (row < 0 || row >= m_model.rows().size())
        return;
    const FollowRow &r = m_model.rows().at(row);
    if (r.isSelf)
        return;
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/community/user/"_s + QString::number(r.userId));
}

void CommunityFollowListState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/community"_s);
}

} // namespace bm

#include "moc_community_follow_list_state.cpp"
