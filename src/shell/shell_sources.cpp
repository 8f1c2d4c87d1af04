#include "shell/shell_sources.h"

#include "providers/app_providers.h"
#include "utils/clock.h"

#include <QQmlEngine>

#include <algorithm>

namespace bm {

namespace {

ShellSources *g_sources = nullptr;

// The profile fetch of the shell: not awaited by anyone, so its failure
// ends here (the holder keeps what it had).
QCoro::Task<void> fetchProfileDetached(QPointer<UserNotifier> user)
{
    if (!user)
        co_return;
    try {
        auto fetching = user->fetchProfile();
        co_await std::move(fetching);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Profile fetch failed: ") + QString::fromUtf8(error.what());
    }
}

} // namespace

struct ShellSources::Watches {
    HolderWatch badges;
    HolderWatch weeklyTrend;
};

ShellSources::ShellSources(QObject *parent)
    : QObject(parent)
{
}

ShellSources::~ShellSources() = default;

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
    QQmlEngine::setObjectOwnership(sources, QQmlEngine::CppOwnership);
    return sources;
}

void ShellSources::bind(ProviderContainer *container)
{
    for (const auto &connection : std::as_const(m_bindings))
        disconnect(connection);
    m_bindings.clear();
    m_watches.reset();
    m_container = container;
    if (!container)
        return;
    m_bindings << connect(container->unreadBadgesProvider(), &AsyncHolderBase::changed, this,
                          &ShellSources::readBadges);
    m_bindings << connect(container->weeklyTrendProvider(), &AsyncHolderBase::changed, this,
                          &ShellSources::readWeeklyTrend);
    m_bindings << connect(container->drawerToggleProvider(), &StateCell::valueChanged, this,
                          &ShellSources::drawerToggleChanged);
    m_bindings << connect(container->userProvider().read(), &UserNotifier::changed, this, &ShellSources::readUser);
    if (m_watchers > 0) {
        m_watches = std::make_unique<Watches>();
        m_watches->badges = container->unreadBadgesProvider()->watch();
        m_watches->weeklyTrend = container->weeklyTrendProvider()->watch();
    }
    readUser();
    readBadges();
    readWeeklyTrend();
    Q_EMIT drawerToggleChanged();
}

ProviderContainer *ShellSources::container() const
{
    return m_container;
}

void ShellSources::beginWatch()
{
    if (m_watchers++ > 0 || !m_container)
        return;
    m_watches = std::make_unique<Watches>();
    m_watches->badges = m_container->unreadBadgesProvider()->watch();
    m_watches->weeklyTrend = m_container->weeklyTrendProvider()->watch();
    readBadges();
    readWeeklyTrend();
}

void ShellSources::endWatch()
{
    if (m_watchers == 0 || --m_watchers > 0)
        return;
    m_watches.reset();
}

void ShellSources::beginBadgePoll()
{
    if (m_badgePollers++ > 0)
        return;
    // Made on the clock of the moment (tests install a fake one first).
    m_badgeTimer = Clock::instance().createTimer(this);
    connect(m_badgeTimer, &Timer::timeout, this, &ShellSources::invalidateBadges);
    m_badgeTimer->start(kBadgeRefreshMs);
}

void ShellSources::endBadgePoll()
{
    if (m_badgePollers == 0 || --m_badgePollers > 0)
        return;
    delete m_badgeTimer;
    m_badgeTimer = nullptr;
}

// The holders are read only while the shell watches them: a read starts a
// load, and nobody signed out should send one.
void ShellSources::readBadges()
{
    if (!m_container || m_watchers == 0)
        return;
    const auto badges = m_container->unreadBadgesProvider()->current().value_or(UnreadBadges::empty());
    setBadges(badges.partnerUnread, badges.communityUnread);
}

void ShellSources::readWeeklyTrend()
{
    if (!m_container || m_watchers == 0)
        return;
    setWeeklyTrend(m_container->weeklyTrendProvider()->current().value_or(QList<TrendDay>()));
}

void ShellSources::readUser()
{
    if (!m_container)
        return;
    const auto &state = m_container->userProvider().read()->state();
    User user;
    if (state) {
        user.present = true;
        user.nickname = state->nickname;
        user.uid = state->uid;
        user.avatarUrl = state->avatarUrl;
    }
    setUser(user);
}

void ShellSources::setBadges(qint64 partner, qint64 community)
{
    if (m_partnerUnread == partner && m_communityUnread == community)
        return;
    m_partnerUnread = partner;
    m_communityUnread = community;
    Q_EMIT badgesChanged();
}

qint64 ShellSources::unreadTotal() const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_partnerUnread, m_communityUnread, &sum))
        return std::numeric_limits<qint64>::max();
    return sum;
}

void ShellSources::setPartnerUnread(qint64 count)
{
    setBadges(count, m_communityUnread);
}

void ShellSources::setCommunityUnread(qint64 count)
{
    setBadges(m_partnerUnread, count);
}

bool ShellSources::drawerToggle() const
{
    if (m_container)
        return m_container->drawerToggleProvider()->value().toBool();
    return m_drawerToggle;
}

void ShellSources::setDrawerToggle(bool on)
{
    if (m_container) {
        m_container->drawerToggleProvider()->setValue(on);
        return;
    }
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

void ShellSources::setWeeklyTrend(const QList<TrendDay> &days)
{
    if (m_weeklyTrend == days)
        return;
    m_weeklyTrend = days;
    Q_EMIT weeklyTrendChanged();
}

void ShellSources::invalidateBadges()
{
    if (m_container)
        m_container->unreadBadgesProvider()->invalidate();
    Q_EMIT badgesInvalidated();
}

void ShellSources::fetchProfile()
{
    if (m_container) {
        auto fetching = fetchProfileDetached(m_container->userProvider().read());
        Q_UNUSED(fetching)
    }
    Q_EMIT profileFetchRequested();
}

void ShellSources::logout()
{
    if (m_container)
        m_container->userProvider().read()->logout();
    else
        setUser({});
    Q_EMIT loggedOut();
}

} // namespace bm

#include "moc_shell_sources.cpp"
