/*
 * Connects the account forms to the app-wide settings, router, session storage, token vault and
 * push service. The endpoint object is picked once, at construction, and kept for the form's
 * lifetime. After a sign-in the session is accepted first; only then come the memory-only notice
 * and the push registration. Navigation calls do nothing while no router exists.
 */
#include "screens/auth/auth_form_state.h"

#include "api/api_client.h"
#include "models/auth_response.h"
#include "platform/token_vault.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "services/notification_service.h"
#include "shell/routes.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

namespace bm {

namespace {

const QString kMemoryOnlyTitle = QStringLiteral("登录状态不会被记住");
const QString kMemoryOnlyMessage =
    QStringLiteral("系统的密钥存储无法保存登录信息，本次登录只在应用运行期间有效，关闭应用后需要重新登录。");

// Shared falls back to a new object when there is no container, and that object still goes through
// the common ApiClient.
std::shared_ptr<AuthApi> endpointsFor(AuthFormState::Endpoints endpoints)
{
    ProviderContainer *container = ProviderContainer::instance();
    if (endpoints == AuthFormState::Endpoints::Shared && container)
        return container->authApiProvider().shared();
    return std::make_shared<AuthApi>(ApiClient::shared());
}

} // namespace

AuthFormState::AuthFormState(Endpoints endpoints, QObject *parent)
    : QObject(parent)
    , m_api(endpointsFor(endpoints))
{
    // Any settings change emits the signal, not just a new background, so bindings may re-read an
    // unchanged address.
    connect(SettingsNotifier::instance(), &SettingsNotifier::changed, this, &AuthFormState::backgroundUrlChanged);
}

QString AuthFormState::backgroundUrl() const
{
    // An empty setting returns before resolveUrl, so "none" stays empty whatever the resolver does
    // with it.
    const QString stored = SettingsNotifier::instance()->backgroundUrlText();
    return stored.isEmpty() ? QString() : ApiClient::resolveUrl(stored);
}

void AuthFormState::goBack()
{
    // Opened on its own (the first route), the page has nothing below it.
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(QStringLiteral("/login"));
}

// Taken by value so that the coroutine owns the response across its suspension, even if the
// caller's object is gone.
QCoro::Task<void> AuthFormState::acceptSignedIn(AuthResponse auth)
{
    auto accepting = StorageUtil::acceptSession(auth.sessionGrant());
    co_await std::move(accepting);
    // The system's protected store could not keep the tokens: they live in
    // memory for this run only. Said once per run.
    if (TokenVault::instance().takeMemoryOnlyNotice())
        IOSDialog::alert(kMemoryOnlyTitle, kMemoryOnlyMessage);
    // Not waited for; on the desktop it does nothing.
    auto registering = PushNotificationService::instance().registerToken();
    Q_UNUSED(registering)
}

void AuthFormState::go(const QString &location)
{
    if (AppRouter *router = AppRouter::instance())
        router->go(location);
}

void AuthFormState::push(const QString &location)
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(location);
}

void AuthFormState::setLoading(bool loading)
{
    // Setting the same value again emits nothing; on a real change the field is written first, so
    // handlers read the new value.
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void AuthFormState::alert(const QString &title, const QString &message)
{
    IOSDialog::alert(title, message);
}

} // namespace bm

#include "moc_auth_form_state.cpp"
