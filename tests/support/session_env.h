#pragma once

#include "support/client_env.h"
#include "support/fake_server.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace bm::test {

// A fresh session world for one test: a temporary preference file, an
// in-memory token vault, a fake API host and a fake usage host, and the
// shared client pointed at them with the session store ready and nobody
// signed in.
class SessionEnv : public ClientEnv
{
public:
    SessionEnv();

    FakeServer api;   // serves "/api/..."
    FakeServer usage; // the usage host

    // Signs `userId` in with the given tokens through the session store.
    void signIn(qint64 userId, const QString &token, const QString &refreshToken);
    // Answers every refresh at the API host with these tokens.
    void serveRefresh(const QString &token, const QString &refreshToken);
    // Keeps every refresh at the API host unanswered in heldRefreshes.
    void holdRefreshes();
    QList<FakeResponder> heldRefreshes;

    static QJsonObject tokens(const QString &token, const QString &refreshToken);
};

} // namespace bm::test
