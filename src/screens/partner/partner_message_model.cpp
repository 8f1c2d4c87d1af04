/*
 * Keeps a chat's messages in a list model and works out, on request, the display values of each
 * row. Messages come in by a full reset, as a page of older ones at the front or as new ones at
 * the back; a poll first updates the rows already listed and then takes the append route. The id
 * set and the list have to change together, since lookups trust the set before they walk the list.
 * The row that carries the read mark is cached, so any change that could move it must be followed
 * by a fresh scan.
 */
#include "screens/partner/partner_message_model.h"

#include "screens/partner/partner_chat_texts.h"
#include "utils/clock.h"

using namespace Qt::StringLiterals;

namespace bm {

// The default source asks the clock on each call, so a time label is worded for the moment its row
// is read.
PartnerMessageModel::PartnerMessageModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_now([] { return Clock::instance().now(); })
{
}

int PartnerMessageModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list; answering with the full size there would make
    // views see a tree.
    return parent.isValid() ? 0 : int(m_messages.size());
}

QHash<int, QByteArray> PartnerMessageModel::roleNames() const
{
    return {
        {MessageIdRole, "messageId"},     {KindRole, "kind"},
        {ContentRole, "content"},         {IsMineRole, "isMine"},
        {IsRecalledRole, "isRecalled"},   {ShowTimeRole, "showTime"},
        {TimeLabelRole, "timeLabel"},     {ReadMarkRole, "readMark"},
        {IsReadRole, "isRead"},           {HasQuoteRole, "hasQuote"},
        {QuoteTextRole, "quoteText"},     {FileNameRole, "fileName"},
        {FileUrlRole, "fileUrl"},         {ShareTextRole, "shareText"},
        {ShareFooterRole, "shareFooter"}, {ShareImageRole, "shareImage"},
        {ShareOpensRole, "shareOpens"},   {PictureUrlRole, "pictureUrl"},
    };
}

QVariant PartnerMessageModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const PartnerMessage &m = m_messages.at(row);
    switch (role) {
    case MessageIdRole:
        // QML numbers are doubles, which hold whole numbers exactly up to 2^53.
        return double(m.id());
    case KindRole:
        return m.kind();
    case ContentRole:
        return m.content();
    case IsMineRole:
        return m.isMine();
    case IsRecalledRole:
        return m.isRecalled();
    case ShowTimeRole:
        // This answer depends on the row above, so inserting rows in front of a message can change
        // it. Row 0 has nothing above it and always shows its time.
        return row == 0 || partnerchat::shouldShowTime(m_messages.at(row - 1).createdAt(), m.createdAt());
    case TimeLabelRole:
        return partnerchat::formatMsgTime(m.createdAt(), m_now());
    case ReadMarkRole:
        // Without an own live message the cached row is -1, which no valid row equals.
        return row == m_lastOwnLive;
    case IsReadRole:
        return m.isRead();
    case HasQuoteRole:
        return m.replyTo().has_value();
    case QuoteTextRole: {
        const std::optional<QJsonObject> quoted = m.replyTo();
        if (!quoted)
            return QString();
        const QString preview = partnerQuotePreview(*quoted);
        const QJsonValue nickname = quoted->value(u"nickname"_s);
        // A missing, non-string or empty nickname leaves the preview bare: "小明" with "你好" gives
        // "小明：你好", and without the nickname just "你好".
        if (nickname.isString() && !nickname.toString().isEmpty())
            return nickname.toString() + u"："_s + preview;
        return preview;
    }
    case FileNameRole: {
        // A missing name becomes an empty string here, so missing and empty names share the
        // fallback below.
        const QString name = PartnerFileContent::parse(m.content()).name.value_or(QString());
        return name.isEmpty() ? u"文件"_s : name;
    }
    case FileUrlRole:
        return PartnerFileContent::parse(m.content()).url;
    case ShareTextRole: {
        const QString text = PartnerShareCard::parse(m.content()).content;
        return text.isEmpty() ? u"（无文字内容）"_s : text;
    }
    case ShareFooterRole:
        return u"来自 "_s + PartnerShareCard::parse(m.content()).author + u" 的帖子 · 点击查看"_s;
    case ShareImageRole:
        return PartnerShareCard::parse(m.content()).imageUrl;
    case ShareOpensRole:
        return PartnerShareCard::parse(m.content()).postId.has_value();
    case PictureUrlRole:
        // Its own role, not the content: a reused row takes its new values
        // one at a time, and a text must never reach the picture while the
        // row still says "IMAGE".
        return m.kind() == u"IMAGE"_s && !m.isRecalled() ? m.content() : QString();
    default:
        return {};
    }
}

int PartnerMessageModel::rowOf(qint64 id) const
{
    // The set settles unlisted ids at once. mergePoll asks for each polled message, so new ones
    // cost no walk through the list.
    if (!m_ids.contains(id))
        return -1;
    // New messages and their changes come at the end: search from there.
    for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages.at(i).id() == id)
            return int(i);
    }
    return -1;
}

void PartnerMessageModel::touch(int row)
{
    // Callers may pass -1 for "no row", or one past the end, as prependOlder does when the list
    // was empty before.
    if (row < 0 || row >= m_messages.size())
        return;
    const QModelIndex i = index(row);
    // No roles are named, which tells views that any value of the row may have changed.
    Q_EMIT dataChanged(i, i);
}

// Scans from the end and signals both the row that loses the read mark and the one that gains it.
// With own messages in rows 2 and 5, recalling row 5 moves the mark to row 2, and both are
// redrawn.
void PartnerMessageModel::updateLastOwnLive()
{
    int found = -1;
    for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
        const PartnerMessage &m = m_messages.at(i);
        if (m.isMine() && !m.isRecalled()) {
            found = int(i);
            break;
        }
    }
    if (found == m_lastOwnLive)
        return;
    const int old = m_lastOwnLive;
    // Stored before the signals, because a view may read ReadMarkRole while it handles them.
    m_lastOwnLive = found;
    touch(old);
    touch(found);
}

void PartnerMessageModel::resetTo(const QList<PartnerMessage> &messages)
{
    beginResetModel();
    m_messages.clear();
    m_ids.clear();
    m_messages.reserve(messages.size());
    for (const PartnerMessage &m : messages) {
        if (m_ids.contains(m.id()))
            continue;
        m_ids.insert(m.id());
        m_messages.append(m);
    }
    // Searched here and not through updateLastOwnLive, which would emit dataChanged in the middle
    // of the reset.
    m_lastOwnLive = -1;
    for (qsizetype i = m_messages.size() - 1; i >= 0; --i) {
        if (m_messages.at(i).isMine() && !m_messages.at(i).isRecalled()) {
            m_lastOwnLive = int(i);
            break;
        }
    }
    endResetModel();
    Q_EMIT countChanged();
}

int PartnerMessageModel::prependOlder(const QList<PartnerMessage> &older)
{
    QList<PartnerMessage> fresh;
    // Catches ids repeated within the page itself; m_ids learns of them only when the rows go in.
    QSet<qint64> seen;
    for (const PartnerMessage &m : older) {
        if (m_ids.contains(m.id()) || seen.contains(m.id()))
            continue;
        seen.insert(m.id());
        fresh.append(m);
    }
    if (fresh.isEmpty())
        return 0;
    const int n = int(fresh.size());
    beginInsertRows({}, 0, n - 1);
    fresh.append(m_messages);
    m_messages = std::move(fresh);
    m_ids.unite(seen);
    // The marked message moves down with the rest: row 4 becomes row 24 after 20 older ones.
    // Shifting before endInsertRows keeps ReadMarkRole right for views that read rows during that
    // signal.
    if (m_lastOwnLive >= 0)
        m_lastOwnLive += n;
    endInsertRows();
    // The first row before this page now follows another message.
    touch(n);
    // Changes something only when no own live message was listed before and the older page brings
    // one.
    updateLastOwnLive();
    Q_EMIT countChanged();
    return n;
}

int PartnerMessageModel::appendNew(const QList<PartnerMessage> &messages)
{
    QList<PartnerMessage> fresh;
    QSet<qint64> seen;
    for (const PartnerMessage &m : messages) {
        if (m_ids.contains(m.id()) || seen.contains(m.id()))
            continue;
        seen.insert(m.id());
        fresh.append(m);
    }
    if (fresh.isEmpty())
        return 0;
    const int first = int(m_messages.size());
    // The last row is inclusive: 3 messages after 10 listed ones take rows 10 to 12.
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    m_messages.append(fresh);
    m_ids.unite(seen);
    endInsertRows();
    updateLastOwnLive();
    Q_EMIT countChanged();
    return int(fresh.size());
}

bool PartnerMessageModel::markRecalled(qint64 id)
{
    const int row = rowOf(id);
    if (row < 0 || m_messages.at(row).isRecalled())
        return false;
    m_messages[row].markRecalled();
    touch(row);
    updateLastOwnLive();
    return true;
}

// Updates listed rows in place and collects the others for a single insert. A recall goes one way,
// so a poll without it does not undo one already marked here, while the read flag follows the poll
// in both directions.
PartnerMessageModel::PollResult PartnerMessageModel::mergePoll(const QList<PartnerMessage> &polled)
{
    PollResult result;
    QList<PartnerMessage> fresh;
    for (const PartnerMessage &p : polled) {
        const int row = rowOf(p.id());
        if (row < 0) {
            fresh.append(p);
            continue;
        }
        PartnerMessage &listed = m_messages[row];
        const bool recall = p.isRecalled() && !listed.isRecalled();
        if (!recall && p.isRead() == listed.isRead())
            continue;
        listed.setRead(p.isRead());
        if (recall) {
            listed.markRecalled();
            result.recalled.append(p.id());
        }
        ++result.changed;
        touch(row);
    }
    if (result.changed > 0)
        updateLastOwnLive();
    // An unlisted id that the poll repeats is in `fresh` each time; appendNew keeps the first, so
    // `added` can be smaller than that list.
    result.added = appendNew(fresh);
    return result;
}

} // namespace bm

#include "moc_partner_message_model.cpp"
