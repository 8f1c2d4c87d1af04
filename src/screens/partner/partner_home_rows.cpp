/*
 * Turns the buddy home's records into what QML draws: value rows for requests and recommendations,
 * and a list model for conversations. A new conversation list enters through apply(), which first
 * tries to reshape the old list into the new one by partner id and otherwise resets the model.
 * Views then read cells through data(), which builds the texts on demand, so a time text depends
 * on the clock at that moment. The model's calls all share m_rows, and views must be told of each
 * change to it.
 */
#include "screens/partner/partner_home_rows.h"

#include "utils/clock.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace bm {

PartnerRequestRow PartnerRequestRow::of(const PartnerRequest &r, const QDateTime &now)
{
    PartnerRequestRow row;
    row.requestId = r.id;
    row.nickname = r.nickname.value_or(QString());
    row.name = r.nicknameOrUnnamed();
    row.avatarUrl = r.avatarUrl ? QVariant(*r.avatarUrl) : QVariant();
    row.subLine = u"UID: "_s + r.uid;
    if (!r.createdAt.isEmpty())
        row.subLine += u" · "_s + partnerhome::formatListTime(r.createdAt, now);
    return row;
}

PartnerRecommendationRow PartnerRecommendationRow::of(const PartnerRecommendation &r)
{
    PartnerRecommendationRow row;
    row.nickname = r.nickname;
    row.avatarUrl = r.avatarUrl ? QVariant(*r.avatarUrl) : QVariant();
    // mid() stops at the end of the list: a single reason comes out alone without a separator, and
    // of three the last is dropped.
    row.reasonLine = r.reasons.isEmpty() ? u"和你有相似的学习习惯"_s : r.reasons.mid(0, 2).join(u" · "_s);
    row.isPartner = r.isPartner;
    return row;
}

int PartnerConversationModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has children only under the invalid root index, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PartnerConversationModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PartnerConversation &c = m_rows.at(index.row());
    switch (role) {
    case PartnerIdRole:
        // QML numbers are doubles, which hold whole ids exactly up to 2^53.
        return c.partnerId ? QVariant(double(*c.partnerId)) : QVariant();
    case NameRole:
        return c.shownName();
    case NicknameRole:
        return c.nicknameOrUnnamed();
    case AvatarUrlRole:
        return c.avatarUrl ? QVariant(*c.avatarUrl) : QVariant();
    case PreviewRole:
        return partnerhome::previewText(c);
    case PlaceholderPreviewRole:
        return !c.lastMessage || c.lastMessage->trimmed().isEmpty();
    case TimeTextRole:
        return c.lastMessageTime ? partnerhome::formatListTime(*c.lastMessageTime, Clock::instance().now()) : QString();
    case UnreadCountRole:
        return double(c.unreadCount);
    case BadgeTextRole:
        return partnerhome::badgeText(c.unreadCount);
    case PinnedRole:
        return c.isPinned;
    case AccessibleNameRole:
        return partnerhome::accessibleLabel(c);
    default:
        return {};
    }
}

QHash<int, QByteArray> PartnerConversationModel::roleNames() const
{
    return {{PartnerIdRole, "partnerId"},
            {NameRole, "name"},
            {NicknameRole, "nickname"},
            {AvatarUrlRole, "avatarUrl"},
            {PreviewRole, "preview"},
            {PlaceholderPreviewRole, "placeholderPreview"},
            {TimeTextRole, "timeText"},
            {UnreadCountRole, "unreadCount"},
            {BadgeTextRole, "badgeText"},
            {PinnedRole, "pinned"},
            {AccessibleNameRole, "accessibleName"}};
}

// The pointer leads into m_rows, so it holds only until the next change of the list; take what is
// needed from it before then.
const PartnerConversation *PartnerConversationModel::at(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

qint64 PartnerConversationModel::unreadTotal() const
{
    qint64 sum = 0;
    for (const PartnerConversation &c : m_rows)
        sum += c.unreadCount;
    return sum;
}

void PartnerConversationModel::apply(const QList<PartnerConversation> &next)
{
    const int before = int(m_rows.size());
    // A false result comes before any row was touched, so the reset starts from the old list
    // intact.
    if (!applyByKey(next)) {
        beginResetModel();
        m_rows = next;
        endResetModel();
    }
    // Time texts are relative to today: after midnight every row's changes.
    const QDate today = Clock::instance().now().date();
    // On the first call m_timeDay is invalid and nothing is sent. Later, rows that are otherwise
    // equal would keep yesterday's wording on screen, because applyByKey() reports only rows whose
    // record changed.
    if (m_timeDay.isValid() && m_timeDay != today && !m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {TimeTextRole});
    m_timeDay = today;
    if (before != m_rows.size())
        Q_EMIT countChanged();
}

// Checks both lists first, then removes, moves, inserts and updates rows until m_rows equals next.
// An id must be present and unique on both sides, since it is the only thing that pairs an old row
// with a new one.
bool PartnerConversationModel::applyByKey(const QList<PartnerConversation> &next)
{
    QSet<qint64> nextIds;
    nextIds.reserve(next.size());
    for (const PartnerConversation &c : next) {
        if (!c.partnerId || nextIds.contains(*c.partnerId))
            return false;
        nextIds.insert(*c.partnerId);
    }
    // After a reset the model itself may hold missing or repeated ids; the following apply() then
    // resets too, even if its own list is fine.
    QSet<qint64> ownIds;
    ownIds.reserve(m_rows.size());
    for (const PartnerConversation &c : std::as_const(m_rows)) {
        if (!c.partnerId || ownIds.contains(*c.partnerId))
            return false;
        ownIds.insert(*c.partnerId);
    }
    if (m_rows.isEmpty()) {
        if (!next.isEmpty()) {
            beginInsertRows({}, 0, int(next.size()) - 1);
            m_rows = next;
            endInsertRows();
        }
        return true;
    }
    // Rows that left, from the end so the indexes stay true.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (nextIds.contains(*m_rows.at(i).partnerId))
            continue;
        // Neighbouring rows that left go as one removal. From A B C D to A D, i stops at C, first
        // walks back to B, and rows 1 to 2 go together.
        int first = i;
        while (first > 0 && !nextIds.contains(*m_rows.at(first - 1).partnerId))
            --first;
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }
    // Then each place in the new order: the same row (changed or not), a
    // row moved up from further down, or a new row.
    for (int i = 0; i < next.size(); ++i) {
        // Places before i already match next, and each row still in m_rows is wanted somewhere, so
        // nothing is left over when the loop ends.
        const PartnerConversation &want = next.at(i);
        if (i < m_rows.size() && m_rows.at(i).partnerId == want.partnerId) {
            if (!(m_rows.at(i) == want)) {
                m_rows[i] = want;
                Q_EMIT dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).partnerId == want.partnerId) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            // For a move upwards the destination is the place the row ends up in, the same i that
            // move() takes. From A B C to C A B, row 2 moves to 0 and the other two then match in
            // place.
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
            // A move tells views only about position, so changed content needs its own signal.
            if (!(m_rows.at(i) == want)) {
                m_rows[i] = want;
                Q_EMIT dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, want);
            endInsertRows();
        }
    }
    return true;
}

} // namespace bm

#include "moc_partner_home_rows.cpp"
