/*
 * Holds the values the desktop shell binds to and passes its requests on. One process-wide object,
 * made on first use or put in place through setInstance, serves both C++ callers and the QML
 * singleton factory. A setter stores its value and then signals; a request runs its hook, if one
 * is set, and then signals.
 */
#include "widgets/shell_sources.h"

#include <QQmlEngine>

namespace bm {

namespace {
ShellSources *g_sources = nullptr;
}

ShellSources::ShellSources(QObject *parent)
    : QObject(parent)
{
}

ShellSources &ShellSources::instance()
{
    if (!g_sources)
        g_sources = new ShellSources;
    return *g_sources;
}

void ShellSources::setInstance(ShellSources *sources)
{
    g_sources = sources;
}

ShellSources *ShellSources::create(QQmlEngine *, QJSEngine *)
{
    auto *sources = &instance();
    // Without this the QML engine takes ownership of the object the factory returns and deletes it
    // with the engine, while g_sources still points to it.
    QQmlEngine::setObjectOwnership(sources, QQmlEngine::CppOwnership);
    return sources;
}

void ShellSources::setPartnerUnread(int count)
{
    if (m_partnerUnread == count)
        return;
    m_partnerUnread = count;
    Q_EMIT badgesChanged();
}

void ShellSources::setCommunityUnread(int count)
{
    if (m_communityUnread == count)
        return;
    m_communityUnread = count;
    Q_EMIT badgesChanged();
}

void ShellSources::setDrawerToggle(bool on)
{
    if (m_drawerToggle == on)
        return;
    m_drawerToggle = on;
    Q_EMIT drawerToggleChanged();
}

void ShellSources::setUser(const User &user)
{
    m_user = user;
    Q_EMIT userChanged();
}

void ShellSources::setWeeklyTrend(const QVariantList &days)
{
    m_weeklyTrend = days;
    Q_EMIT weeklyTrendChanged();
}

void ShellSources::invalidateBadges()
{
    if (onInvalidateBadges)
        onInvalidateBadges();
    Q_EMIT badgesInvalidated();
}

void ShellSources::fetchProfile()
{
    if (onFetchProfile)
        onFetchProfile();
    Q_EMIT profileFetchRequested();
}

void ShellSources::logout()
{
    // With no hook set the profile is cleared here, so hasUser is already false when loggedOut is
    // emitted.
    if (onLogout)
        onLogout();
    else
        setUser({});
    Q_EMIT loggedOut();
}

} // namespace bm
