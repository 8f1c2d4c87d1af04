#include "support/session_env.h"

#include "api/api_client.h"
#include "models/auth_response.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QTest>

namespace bm::test {

SessionEnv::SessionEnv()
{
    TokenVault::setInstance(&vault);
    if (!api.listen() || !usage.listen())
        qFatal("fake servers did not start");
    qputenv("BM_API_BASE", api.url(QStringLiteral("/api")).toUtf8());
    qputenv("BM_USAGE_BASE", usage.baseUrl().toUtf8());
    ApiClient::init();
    StorageUtil::onAccountChanged = nullptr;
    bm::test::waitFor(StorageUtil::init());
}

SessionEnv::~SessionEnv()
{
    StorageUtil::onAccountChanged = nullptr;
    bm::test::waitFor(prefs.store().flush());
    TokenVault::setInstance(nullptr);
    qunsetenv("BM_API_BASE");
    qunsetenv("BM_USAGE_BASE");
}

QJsonObject SessionEnv::tokens(const QString &token, const QString &refreshToken)
{
    return QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("refreshToken"), refreshToken}};
}

void SessionEnv::signIn(qint64 userId, const QString &token, const QString &refreshToken)
{
    AuthResponse auth;
    auth.userId = userId;
    auth.token = token;
    auth.refreshToken = refreshToken;
    auth.expiresIn = 7200;
    bm::test::waitFor(StorageUtil::acceptSession(auth));
}

void SessionEnv::serveRefresh(const QString &token, const QString &refreshToken)
{
    api.replyEnvelope("POST", QStringLiteral("/api/auth/refresh-token"), tokens(token, refreshToken));
}

void SessionEnv::holdRefreshes()
{
    api.on("POST", QStringLiteral("/api/auth/refresh-token"),
           [this](const FakeRequest &, FakeResponder r) { heldRefreshes << r; });
}

} // namespace bm::test
