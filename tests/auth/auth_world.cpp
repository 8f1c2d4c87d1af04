/*
 * Puts the world's own router and haptics in place as the application-wide instances, and clears
 * those pointers before the members they refer to are destroyed. A test calls hold for a path,
 * triggers the request, then takes its responder from held to answer it.
 */
#include "auth_world.h"

#include "api/api_client.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QNetworkReply>
#include <QTest>

namespace bm::test {

AuthWorld::AuthWorld()
    : router([] { return StorageUtil::isLoggedIn(); })
{
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/login"));
    Haptics::setInstance(&haptics);
    DialogStack::instance()->attachPresenter();
}

AuthWorld::~AuthWorld()
{
    // Requests still held end here, while the clock that times them lives.
    dropHeld();
    // Until every request of the shared client has ended (the dropped ones
    // fail) and what followed has run.
    (void)QTest::qWaitFor([] { return ApiClient::shared().findChildren<QNetworkReply *>().isEmpty(); }, 2000);
    QCoreApplication::processEvents();
    DialogStack::instance()->detachPresenter();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
}

QStringList AuthWorld::alerts() const
{
    QStringList out;
    DialogStack *stack = DialogStack::instance();
    for (int i = 0; i < stack->count(); ++i)
        out << stack->at(i)->title() + QLatin1Char('|') + stack->at(i)->message();
    return out;
}

void AuthWorld::hold(const QByteArray &method, const QString &path)
{
    // Stored with the /api prefix, so dropHeld later names exactly the path that was stalled.
    m_held.append({method, QStringLiteral("/api") + path});
    env.api.stall(method, m_held.last().second);
}

void AuthWorld::dropHeld()
{
    // The paths are set to drop before the waiting requests are, so that a client's repeat is
    // dropped too and not held again.
    for (const auto &[method, path] : std::as_const(m_held))
        env.api.dropOn(method, path);
    env.api.dropAll();
}

FakeResponder AuthWorld::held(int index)
{
    // QTRY_VERIFY leaves its enclosing function with a plain return, which would not compile in
    // one returning a value; the lambda takes that return. After a timeout the code goes on, and
    // value() gives a default responder for the missing index.
    [&] { QTRY_VERIFY(env.api.held().size() > index); }();
    return env.api.held().value(index);
}

QJsonObject AuthWorld::authData(qint64 userId)
{
    return QJsonObject{{QStringLiteral("userId"), userId},
                       {QStringLiteral("token"), QStringLiteral("access-") + QString::number(userId)},
                       {QStringLiteral("refreshToken"), QStringLiteral("refresh-") + QString::number(userId)},
                       {QStringLiteral("expiresIn"), 7200}};
}

} // namespace bm::test
