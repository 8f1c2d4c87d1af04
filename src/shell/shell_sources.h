#pragma once

#include "models/home_records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace bm {

class ProviderContainer;
class StateCell;
class Timer;

// What the desktop shell reads from the shared state holders and asks of
// them: the unread badges, the drawer-toggle requests, the signed-in user's
// profile and this week's study trend. The shell sees only this object; the
// boot binds it to the provider container (unreadBadgesProvider,
// drawerToggleProvider, userProvider, weeklyTrendProvider). While the
// shell is shown it keeps the badge and trend holders watched, so that an
// invalidation reloads them at once. Unbound (tests), it holds the values
// set on it and its requests only signal.
class ShellSources : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The value of the unread badges: both 0 while unknown.
    Q_PROPERTY(qint64 partnerUnread READ partnerUnread WRITE setPartnerUnread NOTIFY badgesChanged)
    Q_PROPERTY(qint64 communityUnread READ communityUnread WRITE setCommunityUnread NOTIFY badgesChanged)
    // A screen asks for the profile drawer by setting this to true; the
    // scaffold serves the request and sets it back to false.
    Q_PROPERTY(bool drawerToggle READ drawerToggle WRITE setDrawerToggle NOTIFY drawerToggleChanged)
    // The signed-in user's profile; all empty (and hasUser false) before it
    // is loaded.
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString nickname READ nickname NOTIFY userChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY userChanged)
    // Days of the weekly study trend (JSON objects); empty while unknown.
    Q_PROPERTY(QVariantList weeklyTrend READ weeklyTrendValue NOTIFY weeklyTrendChanged)

public:
    struct User {
        bool present = false;
        std::optional<QString> nickname;
        std::optional<QString> uid;
        std::optional<QString> avatarUrl;
    };

    explicit ShellSources(QObject *parent = nullptr);
    ~ShellSources() override;

    static ShellSources &instance();
    // Replaces the process-wide sources (tests); null restores a fresh one.
    static void setInstance(ShellSources *sources);
    static ShellSources *create(QQmlEngine *, QJSEngine *);

    // Reads from and asks `container`'s holders from now on.
    void bind(ProviderContainer *container);
    ProviderContainer *container() const;

    // The shell shows what the holders hold: between the two calls the
    // badge and trend holders are watched (counted; the first watcher
    // starts their loads).
    void beginWatch();
    void endWatch();
    int watchers() const { return m_watchers; }

    static constexpr qint64 kBadgeRefreshMs = 60'000;
    // The unread badges are marked stale every kBadgeRefreshMs between the
    // two calls (counted: the main scaffold polls while it lives).
    void beginBadgePoll();
    void endBadgePoll();
    bool badgePolling() const { return m_badgePollers > 0; }

    qint64 partnerUnread() const { return m_partnerUnread; }
    qint64 communityUnread() const { return m_communityUnread; }
    // partnerUnread + communityUnread
    qint64 unreadTotal() const;
    void setPartnerUnread(qint64 count);
    void setCommunityUnread(qint64 count);
    bool drawerToggle() const;
    void setDrawerToggle(bool on);
    bool hasUser() const { return m_user.present; }
    QString nickname() const { return m_user.nickname.value_or(QString()); }
    QString uid() const { return m_user.uid.value_or(QString()); }
    QString avatarUrl() const { return m_user.avatarUrl.value_or(QString()); }
    const User &user() const { return m_user; }
    void setUser(const User &user);
    const QList<TrendDay> &weeklyTrend() const { return m_weeklyTrend; }
    QVariantList weeklyTrendValue() const { return qmlList(m_weeklyTrend); }
    void setWeeklyTrend(const QList<TrendDay> &days);

    // The requests, forwarded to the holders when bound.
    // Marks the unread badges stale so that they are fetched again.
    void invalidateBadges();
    // Fetches the user's profile again (not awaited; a failure leaves the
    // profile as the holder has it).
    void fetchProfile();
    // Clears the profile holder after a sign-out.
    void logout();

Q_SIGNALS:
    void badgesChanged();
    void drawerToggleChanged();
    void userChanged();
    void weeklyTrendChanged();
    // Emitted with each request, after its hook ran.
    void badgesInvalidated();
    void profileFetchRequested();
    void loggedOut();

private:
    void readBadges();
    void readUser();
    void readWeeklyTrend();
    void setBadges(qint64 partner, qint64 community);

    QPointer<ProviderContainer> m_container;
    QList<QMetaObject::Connection> m_bindings;
    struct Watches;
    std::unique_ptr<Watches> m_watches;
    int m_watchers = 0;
    int m_badgePollers = 0;
    Timer *m_badgeTimer = nullptr; // child; only while polling
    qint64 m_partnerUnread = 0;
    qint64 m_communityUnread = 0;
    bool m_drawerToggle = false;
    User m_user;
    QList<TrendDay> m_weeklyTrend;
};

} // namespace bm
