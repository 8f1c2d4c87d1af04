#pragma once

#include "models/partner_message.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace bm {

// The buddy chat's messages, oldest first, each id listed once (an id set
// guards every path that adds). Rows carry what a message row draws: the
// kind and its texts, the time label, the read mark (only under the last
// own message that is not recalled) and the quote.
class PartnerMessageModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        KindRole, // "TEXT", "IMAGE", "FILE", "SHARE"
        ContentRole,
        IsMineRole,
        IsRecalledRole,
        ShowTimeRole,
        TimeLabelRole,
        ReadMarkRole, // the read mark goes under this row
        IsReadRole,
        HasQuoteRole,
        QuoteTextRole, // nickname + "：" + preview
        FileNameRole,  // "文件" without a name
        FileUrlRole,
        ShareTextRole,   // "（无文字内容）" when empty
        ShareFooterRole, // "来自 … 的帖子 · 点击查看"
        ShareImageRole,
        ShareOpensRole, // the card has a post to open
        PictureUrlRole, // a live picture message's address; empty for every other row
    };

    explicit PartnerMessageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_messages.size()); }
    const QList<PartnerMessage> &messages() const { return m_messages; }
    const PartnerMessage &at(int row) const { return m_messages.at(row); }
    bool contains(qint64 id) const { return m_ids.contains(id); }
    // The row of `id`, or -1.
    int rowOf(qint64 id) const;
    // The last own message that is not recalled, or -1.
    int lastOwnLiveRow() const { return m_lastOwnLive; }

    // Replaces everything (a first page, or clearing with an empty list);
    // repeated ids keep their first.
    void resetTo(const QList<PartnerMessage> &messages);
    // Older messages before the first listed one, in order; listed ids are
    // skipped. Gives the number added.
    int prependOlder(const QList<PartnerMessage> &older);
    // Appends the messages whose id is not listed yet; gives the number added.
    int appendNew(const QList<PartnerMessage> &messages);
    // Marks the message recalled; false when it is not listed or already was.
    bool markRecalled(qint64 id);

    struct PollResult {
        int added = 0;
        int changed = 0;
        QList<qint64> recalled; // ids that became recalled
    };
    // Merges the newest messages (oldest first): a listed one takes over
    // only its read flag and a recall; the others are appended.
    PollResult mergePoll(const QList<PartnerMessage> &polled);

    // The time labels are worded at this moment (tests set it).
    void setNowSource(std::function<QDateTime()> now) { m_now = std::move(now); }

Q_SIGNALS:
    void countChanged();

private:
    void updateLastOwnLive();
    void touch(int row);

    QList<PartnerMessage> m_messages;
    QSet<qint64> m_ids;
    int m_lastOwnLive = -1;
    std::function<QDateTime()> m_now;
};

} // namespace bm
