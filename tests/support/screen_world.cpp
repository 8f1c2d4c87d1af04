/*
 * Prepares the process-wide state a screen test runs on and takes it down afterwards. The
 * constructor signs in before it creates the provider container, then installs this object's own
 * router and haptics as the shared instances. The dialog helpers work on the shared dialog stack,
 * and settle() runs the work that all this leaves queued.
 */
#include "support/screen_world.h"

#include "providers/app_providers.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace bm::test {

ScreenWorld::ScreenWorld(const QString &route)
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(route);
    Haptics::setInstance(&haptics);
    DialogStack::instance()->attachPresenter();
}

ScreenWorld::~ScreenWorld()
{
    // Dialogs are dismissed while the presenter is still attached. The shared instances are
    // cleared next, as they point at members about to be destroyed, and settle() comes last, while
    // those members still exist.
    DialogStack::instance()->dismissAll();
    DialogStack::instance()->detachPresenter();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

bool ScreenWorld::answerDialog(bool confirm)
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

QString ScreenWorld::openDialogText()
{
    DialogRequest *request = DialogStack::instance()->top();
    return request ? request->title() + QLatin1Char('|') + request->message() : QString();
}

void ScreenWorld::settle()
{
    QCoreApplication::processEvents();
    // processEvents() does not by itself deliver deferred deletions, so they are sent explicitly;
    // the null receiver covers every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ScreenWorld::renderOnce(QQuickWindow &window)
{
    // A window that is not exposed draws no frame, so it counts as drawn at once instead of
    // waiting out the limit.
    bool drawn = !window.isExposed();
    if (!drawn) {
        QSignalSpy frames(&window, &QQuickWindow::afterRendering);
        window.update();
        // Waits on the frame only; the limit guards against a hung test.
        drawn = QTest::qWaitFor([&frames] { return !frames.isEmpty(); }, 5000);
    }
    settle();
    return drawn;
}

QStringList ScreenWorld::toasts(const QSignalSpy &spy)
{
    QStringList out;
    // The arguments ("Saved", false) give "Saved", and ("Offline", true) give "Offline !".
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
    return out;
}

QStringList ScreenWorld::paths(const QByteArray &method)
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
