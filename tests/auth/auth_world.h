#pragma once

#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonObject>
#include <QMetaType>
#include <QStringList>

#include <functional>

namespace bm::test {

// A signed-out app for the sign-in pages: the session world on a fake
// server, virtual time, a router standing on "/login", recorded haptics and
// a dialog presenter whose alerts a test reads.
class AuthWorld
{
public:
    AuthWorld();
    ~AuthWorld();

    FakeClock clock; // outlives the requests that the server still holds
    SessionEnv env;
    AppRouter router;
    RecordingHaptics haptics;

    // "title|message" of every open alert, oldest first.
    QStringList alerts() const;
    // Holds every request to `path` (under /api) for a later answer.
    void hold(const QByteArray &method, const QString &path);
    // The held responder of the n-th request (waits for it to arrive).
    FakeResponder held(int index = 0);
    // Drops every held request and every later one to the held paths (the
    // client repeats a request once when its connection closes).
    void dropHeld();

    // An AuthResponse as the server sends it.
    static QJsonObject authData(qint64 userId = 7);

private:
    QList<std::pair<QByteArray, QString>> m_held;
};

} // namespace bm::test

// How the fake server answers a held request, for test tables.
using Answer = std::function<void(bm::test::FakeResponder &, bm::test::AuthWorld &)>;
Q_DECLARE_METATYPE(Answer)
