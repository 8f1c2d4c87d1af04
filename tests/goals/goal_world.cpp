/*
 * Sets up the application around the goal form tests and takes it down again, with helpers to
 * answer dialogs and to read back toasts and requests. The constructor registers its router and
 * haptics as global instances and the destructor clears them, so a second world alive at the same
 * time would disturb the first.
 */
#include "goal_world.h"

#include "providers/app_providers.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace bm::test {

GoalWorld::GoalWorld()
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/goal-library"));
    Haptics::setInstance(&haptics);
    DialogStack::instance()->attachPresenter();
}

GoalWorld::~GoalWorld()
{
    DialogStack::instance()->dismissAll();
    DialogStack::instance()->detachPresenter();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

bool GoalWorld::answerDialog(bool confirm)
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

QString GoalWorld::openDialogText()
{
    DialogRequest *request = DialogStack::instance()->top();
    return request ? request->title() + QLatin1Char('|') + request->message() : QString();
}

void GoalWorld::settle()
{
    QCoreApplication::processEvents();
    // Called outside a running event loop, processEvents() leaves deleteLater() requests pending,
    // so they are delivered explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList GoalWorld::toasts(const QSignalSpy &spy)
{
    QStringList out;
    // The second signal argument is a flag shown as a suffix: ("x", true) becomes "x !".
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
    return out;
}

QStringList GoalWorld::paths(const QByteArray &method)
{
    QStringList out;
    const auto requests = api().requests();
    for (const FakeRequest &r : requests) {
        if (r.method == method)
            out << r.path;
    }
    return out;
}

} // namespace bm::test
