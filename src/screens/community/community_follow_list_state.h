#pragma once

#include "api/community_api.h"
#include "models/community_records.h"

#include <QAbstractListModel>
#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The rows of a follow list with each row's busy flag.
class FollowRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { UserIdRole = Qt::UserRole + 1, NicknameRole, AvatarUrlRole, IsSelfRole, FollowingRole, BusyRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(const QList<FollowRow> &rows);
    // Sets `following` of every row of that member.
    void setFollowing(qint64 userId, bool following);
    void setBusy(const QSet<qint64> &busy);
    const QList<FollowRow> &rows() const { return m_rows; }

private:
    void touchRowsOf(qint64 userId, const QList<int> &roles);

    QList<FollowRow> m_rows;
    QSet<qint64> m_busy;
};

// "/community/follow-list": whom a member follows ("following") or who
// follows them (any other type), with a follow pill per row. Loads once.
class CommunityFollowListState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    // A member's id, or null for the signed-in user.
    Q_PROPERTY(QVariant userId READ userIdValue WRITE setUserIdValue NOTIFY userIdChanged)
    Q_PROPERTY(bool isFollowing READ isFollowing NOTIFY typeChanged)
    Q_PROPERTY(QString title READ title NOTIFY typeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bm::FollowRowListModel *rows READ rows CONSTANT)

public:
    explicit CommunityFollowListState(QObject *parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString &type);
    QVariant userIdValue() const;
    void setUserIdValue(const QVariant &value);
    std::optional<qint64> userId() const { return m_userId; }
    bool isFollowing() const { return m_type == QLatin1String("following"); }
    QString title() const { return isFollowing() ? QStringLiteral("关注") : QStringLiteral("粉丝"); }
    bool loading() const { return m_loading; }
    bool empty() const { return m_model.rowCount() == 0; }
    FollowRowListModel *rows() { return &m_model; }
    bool isBusy(qint64 userId) const { return m_busy.contains(userId); }

    void start();
    Q_INVOKABLE void toggleFollow(qint64 userId);
    // Opens the member's profile; a row of the signed-in user does nothing.
    Q_INVOKABLE void openRow(int row);
    Q_INVOKABLE void goBack();

    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void typeChanged();
    void userIdChanged();
    void changed();

private:
    QCoro::Task<> load();
    QCoro::Task<> runToggle(qint64 userId);

    CommunityApi m_api;
    QString m_type = QStringLiteral("following");
    std::optional<qint64> m_userId;
    bool m_started = false;
    bool m_loading = true;
    QSet<qint64> m_busy;
    FollowRowListModel m_model;
};

} // namespace bm
