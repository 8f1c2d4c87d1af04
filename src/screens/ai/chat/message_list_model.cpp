/*
 * Holds the chat messages as a flat list for QML, with an index from message id to row kept beside
 * it. Callers look up a row with rowOf or ensureAgentMessage and then edit that row through the
 * setters, which announce only the roles affected. Row numbers are valid only until rows are
 * removed or replaced, so they should be looked up again after that. Removal and replacement
 * rebuild the index, while append extends it in place.
 */
#include "screens/ai/chat/message_list_model.h"

#include "models/agent_card_records.h"
#include "models/agent_chat_records.h"

namespace bm {

MessageListModel::MessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a message row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage &m = m_items.at(index.row());
    switch (role) {
    case IdRole:
        // An absent optional becomes an invalid QVariant, which QML sees as undefined, so a
        // missing id differs from an id of 0.
        return m.id ? QVariant(*m.id) : QVariant();
    case RoleRole:
        return m.role;
    case Qt::DisplayRole:
    case ContentRole:
        return m.content;
    case RunIdRole:
        return m.runId ? QVariant(*m.runId) : QVariant();
    case CardRole:
        return m.card ? QVariant(m.card->toVariantMap()) : QVariant();
    case CardTypeRole:
        return agent_card::type(m.card);
    case CardViewRole:
        // Without a card the view still gets an AgentCard, a default one, so its bindings can read
        // the same fields in both cases.
        return QVariant::fromValue(m.card ? AgentCard::fromJson(*m.card) : AgentCard());
    case StreamingRole:
        return m.streaming;
    case LocalImagePathRole:
        return m.localImagePath ? QVariant(*m.localImagePath) : QVariant();
    case IsUserRole:
        return m.isUser();
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    return {
        {IdRole, "messageId"},      {RoleRole, "role"},           {ContentRole, "content"},
        {RunIdRole, "runId"},       {CardRole, "card"},           {CardTypeRole, "cardType"},
        {CardViewRole, "cardView"}, {StreamingRole, "streaming"}, {LocalImagePathRole, "localImagePath"},
        {IsUserRole, "isUser"},
    };
}

int MessageListModel::rowOf(qint64 id) const
{
    return m_rowOfId.value(id, -1);
}

const ChatMessage *MessageListModel::find(qint64 id) const
{
    const int row = rowOf(id);
    // The pointer refers into the list itself and must not be kept across a change to the model.
    return row < 0 ? nullptr : &m_items.at(row);
}

int MessageListModel::ensureAgentMessage(qint64 id)
{
    const int row = rowOf(id);
    if (row >= 0)
        return row;
    ChatMessage m;
    m.id = id;
    m.role = QStringLiteral("agent");
    // The message starts as streaming with no text, so the caller can append the first piece of
    // the reply to the returned row.
    m.streaming = true;
    append(m);
    return int(m_items.size()) - 1;
}

void MessageListModel::append(const ChatMessage &message)
{
    const int row = int(m_items.size());
    beginInsertRows({}, row, row);
    m_items.append(message);
    // With duplicate ids the first row stays indexed. The entry is made before endInsertRows, so a
    // view reacting to the insertion can already find the message by id.
    if (message.id && !m_rowOfId.contains(*message.id))
        m_rowOfId.insert(*message.id, row);
    endInsertRows();
    Q_EMIT countChanged();
}

bool MessageListModel::removeId(qint64 id)
{
    bool removed = false;
    // Going from the end keeps the rows still to be visited in place. With ids 7, 8, 7 and a
    // removal of 7, row 2 goes first and then row 0. Messages without an id never match.
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (m_items.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed) {
        // Rows behind a removed one have moved up, so their stored numbers are out of date.
        rebuildIndex();
        Q_EMIT countChanged();
    }
    return removed;
}

void MessageListModel::replaceAll(QList<ChatMessage> messages)
{
    // Compared before the move, since afterwards the old size is lost. Replacing 5 messages with 5
    // others resets the model but does not signal a new count.
    const bool countChanges = messages.size() != m_items.size();
    beginResetModel();
    m_items = std::move(messages);
    rebuildIndex();
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

void MessageListModel::appendContent(int row, QStringView delta)
{
    // The row must exist; it is used unchecked here and in the setters below.
    m_items[row].content.append(delta);
    changed(row, {ContentRole, Qt::DisplayRole});
}

void MessageListModel::setContent(int row, const QString &content)
{
    // An equal value returns without a signal, which spares the views a needless update.
    if (m_items.at(row).content == content)
        return;
    m_items[row].content = content;
    changed(row, {ContentRole, Qt::DisplayRole});
}

void MessageListModel::setStreaming(int row, bool streaming)
{
    if (m_items.at(row).streaming == streaming)
        return;
    m_items[row].streaming = streaming;
    changed(row, {StreamingRole});
}

void MessageListModel::setRunId(int row, std::optional<qint64> runId)
{
    if (m_items.at(row).runId == runId)
        return;
    m_items[row].runId = runId;
    changed(row, {RunIdRole});
}

void MessageListModel::setCard(int row, std::optional<QJsonObject> card)
{
    m_items[row].card = std::move(card);
    // The three roles are all derived from the one card, so they are announced together. Unlike
    // the other setters this one does not compare first and signals on every call.
    changed(row, {CardRole, CardTypeRole, CardViewRole});
}

int MessageListModel::setConfirmationStatus(qint64 actionId, const QString &status)
{
    int changedCount = 0;
    for (int row = 0; row < m_items.size(); ++row) {
        const auto &card = m_items.at(row).card;
        if (agent_card::confirmationActionId(card) != actionId)
            continue;
        // Replacing a card leaves the number of rows unchanged, so the loop can go on. A card that
        // already has this status is counted too.
        setCard(row, agent_card::withStatus(*card, status));
        ++changedCount;
    }
    return changedCount;
}

void MessageListModel::rebuildIndex()
{
    m_rowOfId.clear();
    for (int row = 0; row < m_items.size(); ++row) {
        const auto &id = m_items.at(row).id;
        // Keeps the same rule as append: ids 5, 9, 5 give row 0 for 5 and row 1 for 9.
        if (id && !m_rowOfId.contains(*id))
            m_rowOfId.insert(*id, row);
    }
}

void MessageListModel::changed(int row, const QList<int> &roles)
{
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, roles);
}

} // namespace bm

#include "moc_message_list_model.cpp"
