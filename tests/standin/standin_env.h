#pragma once

#include "models/auth_response.h"
#include "platform/token_vault.h"
#include "standin.h"
#include "support/temp_prefs.h"

namespace bm::test {

// The app's client with a temporary preference file, an in-memory token
// vault and nobody signed in, pointed at a service by pointAt().
class ClientEnv
{
public:
    ClientEnv();
    ~ClientEnv();

    TempPrefs prefs;
    MemoryTokenVault vault;

    // Sets BM_API_BASE and BM_USAGE_BASE and readies the client and the
    // session store.
    void pointAt(const QString &apiBase, const QString &usageBase);

    // Signs in through AuthApi and hands the session to the session store;
    // fails the test when the sign-in is refused.
    AuthResponse signIn(const QString &phone, const QString &password);
    AuthResponse signInStudent();
    AuthResponse signInAdmin();
};

// The stand-in service in-process, with the client pointed at it.
// Requests are recorded.
class StandInEnv : public ClientEnv
{
public:
    explicit StandInEnv(qint64 accessTtlMs = standin::Store::kDefaultAccessTtlMs);

    standin::StandIn service;

    standin::Store &store() { return service.store(); }
    int countTo(const QString &path) { return service.server().countTo(path); }
};

} // namespace bm::test
