/*
 * Starts the two fake servers, points the client at them and gives tests control over sign-in and
 * token refreshes. signIn() returns only after the session store has finished accepting the
 * session. serveRefresh() and holdRefreshes() set up the same POST path, one with an answer and
 * one without.
 */
#include "support/session_env.h"

#include "models/auth_response.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QTest>

namespace bm::test {

SessionEnv::SessionEnv()
{
    // Both servers must be listening before their addresses are handed to the client below.
    if (!api.listen() || !usage.listen())
        qFatal("fake servers did not start");
    pointAt(api.url(QStringLiteral("/api")), usage.baseUrl());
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
    bm::test::waitFor(StorageUtil::acceptSession(auth.sessionGrant()));
}

void SessionEnv::serveRefresh(const QString &token, const QString &refreshToken)
{
    api.replyEnvelope("POST", QStringLiteral("/api/auth/refresh-token"), tokens(token, refreshToken));
}

void SessionEnv::holdRefreshes()
{
    // Each responder is kept in order of arrival, so a test can answer it later.
    api.on("POST", QStringLiteral("/api/auth/refresh-token"),
           [this](const FakeRequest &, FakeResponder r) { heldRefreshes << r; });
}

} // namespace bm::test
