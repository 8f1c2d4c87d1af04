/*
 * Loads one member's profile and posts in a single run and switches the follow state on request.
 * The page's load goes through start(), which lets one load() through; setting another user id
 * afterwards changes the id used by toggles and list links but fetches nothing. Both coroutines
 * hold a guard and test it after each co_await, since the page may be closed in between. Views
 * learn of new state through changed().
 */
#include "community_profile_state.h"

#include "models/qml_value.h"
#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/guard.h"
#include "utils/value_watch.h"
#include "widgets/ios_helpers.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace bm {

CommunityUserProfileState::CommunityUserProfileState(QObject *parent)
    : QObject(parent)
{
    // The methods below emit only changed(); this hook links it to the separate postsChanged()
    // that the `posts` property notifies with.
    announceChanges(this, &CommunityUserProfileState::changed, &CommunityUserProfileState::posts,
                    &CommunityUserProfileState::postsChanged);
}

void CommunityUserProfileState::setUserId(qint64 id)
{
    if (m_userId == id)
        return;
    m_userId = id;
    Q_EMIT userIdChanged();
}

QVariantList CommunityUserProfileState::posts() const
{
    return qmlList(m_posts);
}

void CommunityUserProfileState::start()
{
    if (m_started)
        return;
    m_started = true;
    load();
}

QCoro::Task<> CommunityUserProfileState::load()
{
    auto alive = guard(this);
    try {
        auto profileCall = m_api.getUserProfile(m_userId);
        const ApiResponse<CommunityProfile> profile = co_await std::move(profileCall);
        if (!alive)
            co_return;
        // Asked for only once the profile has answered. Both answers wait in locals, so views
        // never see a new profile beside old posts, and an exception from either call drops both.
        auto postsCall = m_api.getUserPosts(m_userId);
        const ApiResponse<QList<CommunityUserPost>> posts = co_await std::move(postsCall);
        if (!alive)
            co_return;
        m_profile = profile.data;
        m_posts = posts.data.value_or(QList<CommunityUserPost>{});
        m_loading = false;
        Q_EMIT changed();
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        m_profile.reset();
        m_posts.clear();
        m_loading = false;
        Q_EMIT changed();
    }
}

void CommunityUserProfileState::toggleFollow()
{
    // Needs a loaded profile to write the answer into, and one toggle at a time.
    if (!m_profile || m_busy)
        return;
    runToggle();
}

QCoro::Task<> CommunityUserProfileState::runToggle()
{
    auto alive = guard(this);
    m_busy = true;
    Q_EMIT changed();
    bool failed = false;
    try {
        auto call = m_api.toggleFollow(m_userId);
        const ApiResponse<FollowState> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (answer.data && m_profile) {
            // Takes the state the server reports instead of flipping the local one.
            m_profile->applyFollow(answer.data->following);
            Haptics::instance().lightImpact();
        } else {
            // Accepted without a state: nothing is known to have changed.
            failed = true;
        }
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        failed = true;
    }
    if (failed)
        IOSToast::show(this, u"操作失败，请重试"_s, true);
    m_busy = false;
    Q_EMIT changed();
}

void CommunityUserProfileState::openList(const QString &type)
{
    // The keys match the `type` and `userId` properties of the follow list's state.
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/community/follow-list"_s, QVariantMap{{u"type"_s, type}, {u"userId"_s, m_userId}});
}

void CommunityUserProfileState::openFollowing()
{
    openList(u"following"_s);
}

void CommunityUserProfileState::openFollowers()
{
    openList(u"followers"_s);
}

void CommunityUserProfileState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/community"_s);
}

} // namespace bm

#include "moc_community_profile_state.cpp"
