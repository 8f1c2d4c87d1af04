/*
 * Hands the about page its version text from VersionCheckService and leaves through AppRouter,
 * doing nothing when there is no router.
 */
#include "screens/profile/about_screen_state.h"

#include "services/version_check_service.h"
#include "shell/routes.h"

using namespace Qt::StringLiterals;

namespace bm {

QString AboutScreenState::version() const
{
    return VersionCheckService::currentVersion();
}

void AboutScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/home"_s);
}

} // namespace bm

#include "moc_about_screen_state.cpp"
