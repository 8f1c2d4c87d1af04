/*
 * Backs the profile page: it refreshes what the page shows on opening and on app resume, routes to
 * home and the editor, and signs the user out. Opening refetches the profile and invalidates the
 * summary, while resuming invalidates the statistics as well. Sign-out runs as a coroutine that
 * asks, clears the stored session, logs the user holder out and then moves to the sign-in page.
 */
#include "screens/profile/profile_screen_state.h"

#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// The holder is passed to the coroutine as a QPointer parameter, not captured: parameters are
// copied into the coroutine frame, while captures would die with the temporary lambda at its first
// suspension.
void fetchProfile()
{
    ProviderContainer *c = ProviderContainer::instance();
    if (!c || !c->userNotifier())
        return;
    // Fire and forget: a failed fetch keeps the profile shown.
    [](QPointer<UserNotifier> user) -> QCoro::Task<void> {
        try {
            if (user) {
                auto fetching = user->fetchProfile();
                co_await std::move(fetching);
            }
        } catch (const std::exception &e) {
            qDebug() << "Profile page: the profile could not be fetched:" << e.what();
        }
    }(c->userNotifier());
}

} // namespace

ProfileScreenState::ProfileScreenState(QObject *parent)
    : QObject(parent)
{
    connect(&AppLifecycle::instance(), &AppLifecycle::resumed, this, &ProfileScreenState::refreshOnResume);
    // Queued, so the refresh runs from the event loop after construction; Qt drops the call if the
    // page is destroyed first.
    QMetaObject::invokeMethod(this, &ProfileScreenState::refreshOnOpen, Qt::QueuedConnection);
}

// The summary is read again on every opening: follows and buddies change
// its counts elsewhere.
void ProfileScreenState::refreshOnOpen()
{
    fetchProfile();
    if (ProviderContainer *c = ProviderContainer::instance())
        c->profileSummaryProvider()->invalidate();
}

void ProfileScreenState::refreshOnResume()
{
    fetchProfile();
    if (ProviderContainer *c = ProviderContainer::instance()) {
        c->statisticsProvider()->invalidate();
        c->profileSummaryProvider()->invalidate();
    }
}

void ProfileScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/home"_s);
}

void ProfileScreenState::edit()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/profile/edit"_s);
}

void ProfileScreenState::logout()
{
    runLogout();
}

QCoro::Task<void> ProfileScreenState::runLogout()
{
    auto alive = guard(this);
    auto asking = IOSDialog::confirm(u"退出登录"_s, u"确定要退出登录吗？"_s);
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog closed without an answer gives an empty optional and stops here just as a refusal
    // does.
    if (answer != std::optional<bool>(true))
        co_return;
    Haptics::instance().selectionClick();
    // Once confirmed, the session goes even when the page is closed meanwhile.
    try {
        auto clearing = StorageUtil::clear();
        co_await std::move(clearing);
    } catch (const std::exception &error) {
        qWarning() << "Sign-out: the stored session could not be removed:" << error.what();
        if (alive)
            IOSToast::show(alive, friendlyErrorMessage(error, u"退出登录失败"_s), true);
    }
    if (ProviderContainer *c = ProviderContainer::instance()) {
        if (UserNotifier *user = c->userNotifier())
            user->logout();
    }
    // The steps above do not need the page, but navigation does: a page closed meanwhile must not
    // pull the user to another route.
    if (!alive)
        co_return;
    if (AppRouter *router = AppRouter::instance())
        router->go(u"/login"_s);
}

} // namespace bm

#include "moc_profile_screen_state.cpp"
