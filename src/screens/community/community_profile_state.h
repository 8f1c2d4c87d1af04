#pragma once

#include "api/community_api.h"
#include "models/community_records.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// "/community/user/:id": one member's public profile and latest posts, and
// the follow button. Loads once, when the page is made.
class CommunityUserProfileState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double userId READ userIdValue WRITE setUserIdValue NOTIFY userIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    // The profile shown: the loaded one, or the defaults ("用户", counts 0).
    Q_PROPERTY(bm::CommunityProfile profile READ profile NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool showsFollowButton READ showsFollowButton NOTIFY changed)
    // CommunityUserPost records, at most the server's first page.
    Q_PROPERTY(QVariantList posts READ posts NOTIFY postsChanged)

public:
    explicit CommunityUserProfileState(QObject *parent = nullptr);

    qint64 userId() const { return m_userId; }
    void setUserId(qint64 id);
    double userIdValue() const { return double(m_userId); }
    void setUserIdValue(double id) { setUserId(qint64(id)); }
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    bool hasProfile() const { return m_profile.has_value(); }
    CommunityProfile profile() const { return m_profile.value_or(CommunityProfile{}); }
    QString title() const { return profile().nickname; }
    bool showsFollowButton() const { return !profile().isSelf; }
    QVariantList posts() const;
    const QList<CommunityUserPost> &postList() const { return m_posts; }

    // Starts the load (the page calls it through componentComplete).
    void start();
    Q_INVOKABLE void toggleFollow();
    Q_INVOKABLE void openFollowing();
    Q_INVOKABLE void openFollowers();
    Q_INVOKABLE void goBack();

    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void userIdChanged();
    void changed();
    void postsChanged();

private:
    QCoro::Task<> load();
    QCoro::Task<> runToggle();
    void openList(const QString &type);

    CommunityApi m_api;
    qint64 m_userId = 0;
    bool m_started = false;
    std::optional<CommunityProfile> m_profile;
    QList<CommunityUserPost> m_posts;
    bool m_loading = true;
    bool m_busy = false;
};

} // namespace bm
