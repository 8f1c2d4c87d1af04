#include "study_world.h"

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QTest>

namespace bm::test {

StudyWorld::StudyWorld()
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/courses"));
    Haptics::setInstance(&haptics);
    DesktopServices::setInstance(&desktop);
    DialogStack::instance()->attachPresenter();
}

StudyWorld::~StudyWorld()
{
    DialogStack::instance()->dismissAll();
    DialogStack::instance()->detachPresenter();
    DesktopServices::setInstance(nullptr);
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

bool StudyWorld::answerDialog(bool confirm)
{
    // Waits on the condition only; the limit guards against a hung test.
    if (!QTest::qWaitFor([] { return DialogStack::instance()->top() != nullptr; }, 5000))
        return false;
    DialogRequest *request = DialogStack::instance()->top();
    if (!request)
        return false;
    if (confirm)
        request->confirm();
    else
        request->cancel();
    return true;
}

void StudyWorld::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QJsonObject StudyWorld::course(qint64 id, const QString &name, const QJsonValue &color)
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    if (!color.isNull() && !color.isUndefined())
        o.insert(QStringLiteral("color"), color);
    return o;
}

void StudyWorld::serveCourses(const QJsonArray &courses)
{
    api().replyEnvelope("GET", QStringLiteral("/api/courses"),
                        QJsonObject{{QStringLiteral("items"), courses}, {QStringLiteral("total"), courses.size()}});
}

} // namespace bm::test
