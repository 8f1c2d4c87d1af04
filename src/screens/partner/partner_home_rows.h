#pragma once

// What the buddy home draws of its records: the conversation list as a
// model that takes each answer as row changes, the request and
// recommendation rows, and the texts built from them.

#include "models/partner_records.h"
#include "screens/partner/partner_texts.h"

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One pending request as drawn.
struct PartnerRequestRow {
    Q_GADGET
    QML_VALUE_TYPE(partnerRequestRow)
    Q_PROPERTY(double requestId READ requestIdValue)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QVariant avatarUrl MEMBER avatarUrl)
    Q_PROPERTY(QString subLine MEMBER subLine)
public:
    qint64 requestId = 0;
    QString nickname;   // for the avatar's initial; "" when absent
    QString name;       // the nickname, or "未命名"
    QVariant avatarUrl; // undefined when absent
    QString subLine;    // "UID: " + uid, " · " + time when sent at a known time

    double requestIdValue() const { return double(requestId); }
    static PartnerRequestRow of(const PartnerRequest &r, const QDateTime &now);
    friend bool operator==(const PartnerRequestRow &, const PartnerRequestRow &) = default;
};

// One recommended user as drawn.
struct PartnerRecommendationRow {
    Q_GADGET
    QML_VALUE_TYPE(partnerRecommendationRow)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QVariant avatarUrl MEMBER avatarUrl)
    Q_PROPERTY(QString reasonLine MEMBER reasonLine)
    Q_PROPERTY(bool isPartner MEMBER isPartner)
public:
    QString nickname;
    QVariant avatarUrl;
    QString reasonLine; // the first two reasons joined by " · ", or the default line
    bool isPartner = false;

    static PartnerRecommendationRow of(const PartnerRecommendation &r);
    friend bool operator==(const PartnerRecommendationRow &, const PartnerRecommendationRow &) = default;
};

// The conversations in the server's order. Each answer is applied as row
// changes (removals, moves, insertions and changed rows), so the list keeps
// its scroll position and its delegates across polls.
class PartnerConversationModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        PartnerIdRole = Qt::UserRole + 1,
        NameRole,
        NicknameRole,
        AvatarUrlRole,
        PreviewRole,
        PlaceholderPreviewRole,
        TimeTextRole,
        UnreadCountRole,
        BadgeTextRole,
        PinnedRole,
        AccessibleNameRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the list by `next` through row changes; a list whose ids
    // are missing or repeated is applied as one reset.
    void apply(const QList<PartnerConversation> &next);
    const QList<PartnerConversation> &rows() const { return m_rows; }
    const PartnerConversation *at(int row) const;
    qint64 unreadTotal() const;

Q_SIGNALS:
    void countChanged();

private:
    bool applyByKey(const QList<PartnerConversation> &next);

    QList<PartnerConversation> m_rows;
    QDate m_timeDay; // the day the time texts were last written for
};

} // namespace bm
