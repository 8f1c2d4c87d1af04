// The lifecycle seam: the application's state and its windows mapped to
// resumed, inactive and paused; the double's signals; installing it.

#include "platform/app_lifecycle.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using State = AppLifecycle::State;

// stateFor() is checked as a plain function of its two arguments, without real windows; the
// signals are checked on the double, which is moved by hand.
class TestAppLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateFor_data()
    {
        QTest::addColumn<Qt::ApplicationState>("app");
        QTest::addColumn<bool>("anyShown");
        QTest::addColumn<State>("state");
        QTest::newRow("focused") << Qt::ApplicationActive << true << State::Resumed;
        // An inactive application is the case the windows decide: with one still shown it is
        // Inactive, with none it is Paused.
        QTest::newRow("focus elsewhere") << Qt::ApplicationInactive << true << State::Inactive;
        QTest::newRow("minimised or hidden") << Qt::ApplicationInactive << false << State::Paused;
        // Hidden gives Paused even though a window counts as shown, so here the application's
        // state outweighs the flag.
        QTest::newRow("hidden") << Qt::ApplicationHidden << true << State::Paused;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << false << State::Paused;
    }
    void stateFor()
    {
        QFETCH(Qt::ApplicationState, app);
        QFETCH(bool, anyShown);
        QFETCH(State, state);
        QCOMPARE(AppLifecycle::stateFor(app, anyShown), state);
    }

    void doubleSignalsEachChangeOnce()
    {
        FakeAppLifecycle fake;
        AppLifecycle::setInstance(&fake);
        QCOMPARE(&AppLifecycle::instance(), &fake);
        QSignalSpy changed(&fake, &AppLifecycle::stateChanged);
        QSignalSpy resumed(&fake, &AppLifecycle::resumed);
        QSignalSpy paused(&fake, &AppLifecycle::paused);
        QSignalSpy inactive(&fake, &AppLifecycle::inactive);
        // The double starts out resumed, so this move emits nothing. That is why four moves give
        // three changes and a single resumed().
        fake.moveTo(State::Resumed); // already there
        fake.moveTo(State::Inactive);
        fake.moveTo(State::Paused);
        fake.moveTo(State::Resumed);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(inactive.count(), 1);
        QCOMPARE(paused.count(), 1);
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(fake.state(), State::Resumed);
        // The double is a local, so it is uninstalled before it goes out of scope; otherwise
        // instance() would refer to a destroyed object.
        AppLifecycle::setInstance(nullptr);
        QVERIFY(&AppLifecycle::instance() != &fake);
    }
};

QTEST_MAIN(TestAppLifecycle)
#include "tst_app_lifecycle.moc"
