#pragma once

#include "models/agent_models.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// The open session's messages in display order (oldest first). Edits are
// made in place by row so that a reply streamed token by token costs only
// the new text: a message is found through an id index, never by a scan.
class MessageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the chat state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        RoleRole,
        ContentRole,
        RunIdRole,
        CardRole,     // the card as a map, or undefined
        CardTypeRole, // the card's "type", "" without a card
        CardViewRole, // the card read for its view (an agentCard)
        StreamingRole,
        LocalImagePathRole,
        IsUserRole,
    };
    Q_ENUM(Role)

    explicit MessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<ChatMessage> &messages() const { return m_items; }
    const ChatMessage &at(int row) const { return m_items.at(row); }

    // The row of the first message with `id`, or -1.
    int rowOf(qint64 id) const;
    const ChatMessage *find(qint64 id) const;
    // The row of the message with `id`; a new empty, streaming assistant
    // message (role "agent") is appended when there is none.
    int ensureAgentMessage(qint64 id);

    void append(const ChatMessage &message);
    // Removes every message with `id`; false when there was none.
    bool removeId(qint64 id);
    void replaceAll(QList<ChatMessage> messages);
    void clear() { replaceAll({}); }

    void appendContent(int row, QStringView delta);
    void setContent(int row, const QString &content);
    void setStreaming(int row, bool streaming);
    void setRunId(int row, std::optional<qint64> runId);
    void setCard(int row, std::optional<QJsonObject> card);
    // Sets "status" on every confirmation card with this "actionId";
    // answers how many changed.
    int setConfirmationStatus(qint64 actionId, const QString &status);

Q_SIGNALS:
    void countChanged();

private:
    void rebuildIndex();
    void changed(int row, const QList<int> &roles);

    QList<ChatMessage> m_items;
    QHash<qint64, int> m_rowOfId; // first row of each id
};

} // namespace bm
