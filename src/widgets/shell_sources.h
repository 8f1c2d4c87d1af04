#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace bm {

// What the desktop shell reads from the shared state holders and asks of
// them: the unread badges, the drawer-toggle requests, the signed-in user's
// profile and this week's study trend. The shell sees only this object; the
// boot connects it to the provider container (until that exists, it holds
// empty values and its requests do nothing). Tests set the values directly.
class ShellSources : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The value of the unread badges: both 0 while unknown.
    Q_PROPERTY(int partnerUnread READ partnerUnread WRITE setPartnerUnread NOTIFY badgesChanged)
    Q_PROPERTY(int communityUnread READ communityUnread WRITE setCommunityUnread NOTIFY badgesChanged)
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
    Q_PROPERTY(QVariantList weeklyTrend READ weeklyTrend WRITE setWeeklyTrend NOTIFY weeklyTrendChanged)

public:
    struct User
    {
        bool present = false;
        std::optional<QString> nickname;
        std::optional<QString> uid;
        std::optional<QString> avatarUrl;
    };

    explicit ShellSources(QObject *parent = nullptr);

    static ShellSources &instance();
    // Replaces the process-wide sources (tests); null restores a fresh one.
    static void setInstance(ShellSources *sources);
    static ShellSources *create(QQmlEngine *, QJSEngine *);

    int partnerUnread() const { return m_partnerUnread; }
    int communityUnread() const { return m_communityUnread; }
    void setPartnerUnread(int count);
    void setCommunityUnread(int count);
    bool drawerToggle() const { return m_drawerToggle; }
    void setDrawerToggle(bool on);
    bool hasUser() const { return m_user.present; }
    QString nickname() const { return m_user.nickname.value_or(QString()); }
    QString uid() const { return m_user.uid.value_or(QString()); }
    QString avatarUrl() const { return m_user.avatarUrl.value_or(QString()); }
    const User &user() const { return m_user; }
    void setUser(const User &user);
    QVariantList weeklyTrend() const { return m_weeklyTrend; }
    void setWeeklyTrend(const QVariantList &days);

    // The requests, forwarded to the holders by the hooks below.
    // Marks the unread badges stale so that they are fetched again.
    void invalidateBadges();
    // Fetches the user's profile again (not awaited by the shell).
    void fetchProfile();
    // Clears the profile holder after a sign-out.
    void logout();

    std::function<void()> onInvalidateBadges;
    std::function<void()> onFetchProfile;
    std::function<void()> onLogout;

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
    int m_partnerUnread = 0;
    int m_communityUnread = 0;
    bool m_drawerToggle = false;
    User m_user;
    QVariantList m_weeklyTrend;
};

} // namespace bm
