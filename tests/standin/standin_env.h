#pragma once

#include "models/auth_response.h"
#include "standin.h"
#include "support/client_env.h"

namespace bm::test {

// The stand-in service in-process, with the app's client pointed at it.
// Requests are recorded.
class StandInEnv : public ClientEnv
{
public:
    explicit StandInEnv(qint64 accessTtlMs = standin::Store::kDefaultAccessTtlMs);
    // Lets the exchanges still open end while the stand-in answers them: once
    // it is gone their connections drop under them.
    ~StandInEnv();

    standin::StandIn service;

    standin::Store &store() { return service.store(); }
    int countTo(const QString &path) { return service.server().countTo(path); }
};

// Signs in through AuthApi and hands the session to the session store;
// fails the test when the sign-in is refused.
AuthResponse signIn(const QString &phone, const QString &password);
AuthResponse signInStudent();
AuthResponse signInAdmin();

} // namespace bm::test
