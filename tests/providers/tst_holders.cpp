// The four holder kinds, driven through the real HTTP client against the
// fake server: lazy loads, caching, invalidation with and without watchers,
// stale loads, errors, QML bindings.

#include "api/api_client.h"
#include "api/transfer_count.h"
#include "providers/provider_holders.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace bm;
using bm::test::FakeRequest;
using bm::test::FakeResponder;

namespace {

const QString kProbe = QStringLiteral("/api/probe");

// How many probe answers have reached a load, in this process. A load's
// holder has seen its answer once this count moved past it: the holder
// resumes inside the same call.
int g_answersSeen = 0;

// GET /probe: the text in `data`; any code but 200 fails the load.
QCoro::Task<QString> loadProbe()
{
    auto request = unlessRefused(ApiClient::shared().get(QStringLiteral("/probe")));
    const std::optional<ApiResponse<QJsonValue>> response = co_await request;
    ++g_answersSeen;
    if (!response)
        throw std::runtime_error("probe failed");
    co_return response->data->toString();
}

// A holder over GET /probe whose answers the test gives one by one.
struct Probe {
    explicit Probe(bm::test::SessionEnv &env)
        : env(env)
    {
        env.api.on("GET", kProbe, [this](const FakeRequest &, FakeResponder r) { held << r; });
    }
    // Later requests (the environment outlives the probe) go unanswered.
    ~Probe() { env.api.stall("GET", kProbe); }

    // Waits until `count` probe requests have arrived.
    bool waitForLoads(int count)
    {
        return QTest::qWaitFor([&] { return held.size() >= count; }, 5000);
    }
    // The same inside a coroutine, where QVERIFY cannot return.
    void requireLoads(int count)
    {
        if (!waitForLoads(count))
            throw std::runtime_error("the expected load did not start");
    }
    void answer(int index, const QString &text, int code = 200)
    {
        held[index].sendEnvelope(text, code, code == 200 ? QStringLiteral("success") : QStringLiteral("nope"));
    }
    // A first read whose load answers `text`; true once the value is held.
    bool loadFirst(const QString &text)
    {
        holder.current();
        if (!waitForLoads(1))
            return false;
        answer(0, text);
        return QTest::qWaitFor([&] { return holder.hasValue(); }, 5000);
    }

    bm::test::SessionEnv &env;
    QList<FakeResponder> held;
    AsyncHolder<QString> holder{&loadProbe};
};

} // namespace

class TstHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstReadLoadsOnce_data();
    void firstReadLoadsOnce();
    void invalidateReloadsAtNextReadWhenUnwatched();
    void invalidateReloadsAtOnceWhileWatched();
    void overtakenLoadIsDropped_data();
    void overtakenLoadIsDropped();
    void failedLoadHoldsError();
    void futureWaitsForTheNewerLoad();
    void resetDropsThePreviousValue();
    void watchEndsWithItsHandle();
    void futureOfDisposedHolderFails();
    void qmlBindingReadsAndFollows();
    void stateCellNotifiesOnChangeOnly();
    void instanceAndNotifierHoldersCreateOnFirstRead();
};

void TstHolders::firstReadLoadsOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("current") << "current";
    QTest::newRow("future") << "future";
    QTest::newRow("watch") << "watch";
    QTest::newRow("value property") << "property";
}

void TstHolders::firstReadLoadsOnce()
{
    QFETCH(QString, how);
    bm::test::SessionEnv env;
    Probe probe(env);
    QCoreApplication::processEvents();
    QCOMPARE(env.api.countTo(kProbe), 0); // nothing loads before a read

    HolderWatch watch;
    if (how == QLatin1String("current"))
        QVERIFY(!probe.holder.current());
    else if (how == QLatin1String("watch"))
        watch = probe.holder.watch();
    else if (how == QLatin1String("property"))
        QVERIFY(!probe.holder.property("value").isValid());

    if (how == QLatin1String("future")) {
        auto pending = [&]() -> QCoro::Task<QString> {
            auto future = probe.holder.future();
            probe.requireLoads(1);
            probe.answer(0, QStringLiteral("one"));
            co_return co_await future;
        };
        QCOMPARE(bm::test::waitFor(pending()), QStringLiteral("one"));
    } else {
        QVERIFY(probe.waitForLoads(1));
        probe.answer(0, QStringLiteral("one"));
        QTRY_COMPARE(probe.holder.current(), std::optional<QString>(QStringLiteral("one")));
    }
    QVERIFY(!probe.holder.loading());
    QCOMPARE(probe.holder.property("value").toString(), QStringLiteral("one"));

    // Cached: reads and waits do not load again.
    QCOMPARE(bm::test::waitFor(probe.holder.future()), QStringLiteral("one"));
    QCoreApplication::processEvents();
    QCOMPARE(env.api.countTo(kProbe), 1);
    QCOMPARE(probe.holder.loadsStarted(), 1);
}

void TstHolders::invalidateReloadsAtNextReadWhenUnwatched()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    QVERIFY(probe.loadFirst(QStringLiteral("one")));
    QVERIFY(!probe.holder.loading());

    probe.holder.invalidate();
    QCoreApplication::processEvents();
    // Nobody watches: no load started, so no request can be on its way.
    QCOMPARE(probe.holder.loadsStarted(), 1);
    QCOMPARE(env.api.countTo(kProbe), 1);

    // The next read starts the reload and still sees the previous value.
    QCOMPARE(probe.holder.current(), std::optional<QString>(QStringLiteral("one")));
    QVERIFY(probe.holder.loading());
    QVERIFY(probe.waitForLoads(2));
    probe.answer(1, QStringLiteral("two"));
    QTRY_COMPARE(probe.holder.current(), std::optional<QString>(QStringLiteral("two")));
}

void TstHolders::invalidateReloadsAtOnceWhileWatched()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    QList<std::pair<bool, QVariant>> seen; // (loading, value) at each change
    QObject context;
    HolderWatch watch = probe.holder.watch(&context, [&] {
        seen.append({probe.holder.loading(), probe.holder.property("value")});
    });
    QCOMPARE(probe.holder.watcherCount(), 1);
    QCOMPARE(probe.holder.loadsStarted(), 1); // watching starts the load at once
    QVERIFY(probe.waitForLoads(1));
    probe.answer(0, QStringLiteral("one"));
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen.last(), std::make_pair(false, QVariant(QStringLiteral("one"))));

    probe.holder.invalidate();
    QCOMPARE(probe.holder.loadsStarted(), 2); // at once, not at the next read
    // The watcher sees the reload together with the previous value.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.last(), std::make_pair(true, QVariant(QStringLiteral("one"))));
    QVERIFY(probe.waitForLoads(2));
    probe.answer(1, QStringLiteral("two"));
    QTRY_COMPARE(seen.size(), 3);
    QCOMPARE(seen.last(), std::make_pair(false, QVariant(QStringLiteral("two"))));
}

void TstHolders::overtakenLoadIsDropped_data()
{
    QTest::addColumn<bool>("olderAnswersLast");
    QTest::newRow("older answer arrives last") << true;
    QTest::newRow("older answer arrives first") << false;
}

void TstHolders::overtakenLoadIsDropped()
{
    QFETCH(bool, olderAnswersLast);
    bm::test::SessionEnv env;
    Probe probe(env);
    QObject context;
    int changes = 0;
    HolderWatch watch = probe.holder.watch(&context, [&] { ++changes; });
    QVERIFY(probe.waitForLoads(1));
    probe.holder.invalidate(); // while the first load is still running
    QVERIFY(probe.waitForLoads(2));
    const int changesBefore = changes;
    const int answersBefore = g_answersSeen;

    if (olderAnswersLast) {
        probe.answer(1, QStringLiteral("newer"));
        QTRY_COMPARE(probe.holder.current(), std::optional<QString>(QStringLiteral("newer")));
        probe.answer(0, QStringLiteral("older"));
    } else {
        probe.answer(0, QStringLiteral("older"));
        QTRY_COMPARE(g_answersSeen, answersBefore + 1); // the holder has seen it
        QVERIFY(probe.holder.loading());                // the older answer did not end the load
        QVERIFY(!probe.holder.current());
        probe.answer(1, QStringLiteral("newer"));
    }
    QTRY_VERIFY(!probe.holder.loading());
    QTRY_COMPARE(g_answersSeen, answersBefore + 2); // both answers were seen
    QCOMPARE(probe.holder.current(), std::optional<QString>(QStringLiteral("newer")));
    QCOMPARE(changes, changesBefore + 1); // only the newer load was announced
}

void TstHolders::failedLoadHoldsError()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    QVERIFY(probe.loadFirst(QStringLiteral("one")));

    probe.holder.invalidate();
    probe.holder.current();
    QVERIFY(probe.waitForLoads(2));
    probe.held[1].send(503, "{}"); // an HTTP failure
    QTRY_VERIFY(probe.holder.hasError());
    QVERIFY(!probe.holder.loading());
    QVERIFY(!probe.holder.hasValue()); // a failure leaves no value
    QVERIFY(!probe.holder.errorText().isEmpty());
    QVERIFY_THROWS_EXCEPTION(ApiError, bm::test::waitFor(probe.holder.future()));
    QCOMPARE(probe.holder.loadsStarted(), 2); // the error is cached as well

    // A reload clears the error while it runs.
    probe.holder.invalidate();
    QVERIFY(!probe.holder.hasError());
    probe.holder.current();
    QVERIFY(probe.waitForLoads(3));
    probe.answer(2, QStringLiteral("bad"), 500);
    QTRY_VERIFY(probe.holder.hasError());
    QCOMPARE(probe.holder.errorText(), QStringLiteral("probe failed"));
}

void TstHolders::futureWaitsForTheNewerLoad()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    auto waiting = [&]() -> QCoro::Task<QString> {
        auto future = probe.holder.future();
        co_return co_await future;
    };
    auto flow = [&]() -> QCoro::Task<QString> {
        auto pending = waiting();
        probe.requireLoads(1);
        probe.holder.invalidate(); // the waiting future counts as a watcher
        probe.requireLoads(2);
        probe.answer(0, QStringLiteral("older"));
        probe.answer(1, QStringLiteral("newer"));
        co_return co_await pending;
    };
    QCOMPARE(bm::test::waitFor(flow()), QStringLiteral("newer"));
}

void TstHolders::resetDropsThePreviousValue()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    QVERIFY(probe.loadFirst(QStringLiteral("one")));
    QSignalSpy changed(&probe.holder, &AsyncHolderBase::changed);
    probe.holder.reset();
    QCOMPARE(changed.size(), 1);
    QVERIFY(!probe.holder.hasValue());
    QVERIFY(probe.holder.loading());
    QVERIFY(!probe.holder.property("value").isValid());
}

void TstHolders::watchEndsWithItsHandle()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    {
        HolderWatch first = probe.holder.watch();
        HolderWatch second = probe.holder.watch();
        QCOMPARE(probe.holder.watcherCount(), 2);
        HolderWatch moved = std::move(first);
        QVERIFY(!first.isActive());
        QCOMPARE(probe.holder.watcherCount(), 2);
        second.release();
        QCOMPARE(probe.holder.watcherCount(), 1);
    }
    QCOMPARE(probe.holder.watcherCount(), 0);
    QVERIFY(probe.waitForLoads(1));
    probe.answer(0, QStringLiteral("one"));
    QTRY_VERIFY(probe.holder.hasValue());
    probe.holder.invalidate();
    QCOMPARE(probe.holder.loadsStarted(), 1); // unwatched again: no reload yet

    // A handle that outlives its holder is harmless.
    HolderWatch orphan;
    {
        AsyncHolder<QString> shortLived(&loadProbe);
        orphan = shortLived.watch();
    }
    QVERIFY(!orphan.isActive());
}

void TstHolders::futureOfDisposedHolderFails()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    auto holder = std::make_unique<AsyncHolder<QString>>(&loadProbe);
    auto flow = [&]() -> QCoro::Task<QString> {
        auto future = holder->future();
        probe.requireLoads(1);
        holder.reset();
        co_return co_await future;
    };
    try {
        bm::test::waitFor(flow());
        QFAIL("the future of a disposed holder completed");
    } catch (const ApiError &error) {
        QCOMPARE(error.kind(), ApiError::Kind::Cancelled);
    }
    // The holder's request ended with it: nothing is left in flight, and a
    // late answer reaches no load.
    QTRY_COMPARE(bm::transfersInFlight(), 0);
    const int answersBefore = g_answersSeen;
    probe.answer(0, QStringLiteral("late"));
    QCoreApplication::processEvents();
    QCOMPARE(g_answersSeen, answersBefore);
}

void TstHolders::qmlBindingReadsAndFollows()
{
    bm::test::SessionEnv env;
    Probe probe(env);
    StateCell cell(false);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("holder"), &probe.holder);
    engine.rootContext()->setContextProperty(QStringLiteral("cell"), &cell);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        QtObject {
            property bool busy: holder.loading
            property string text: holder.hasValue ? holder.value : "-"
            property bool failed: holder.hasError
            property bool flag: cell.value
            function raise() { cell.value = true }
        })",
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    QVERIFY2(view, qPrintable(component.errorString()));
    QCOMPARE(view->property("busy").toBool(), true);
    QCOMPARE(view->property("text").toString(), QStringLiteral("-"));

    QVERIFY(probe.waitForLoads(1)); // the binding's read started the load
    probe.answer(0, QStringLiteral("one"));
    QTRY_COMPARE(view->property("text").toString(), QStringLiteral("one"));
    QCOMPARE(view->property("busy").toBool(), false);

    probe.holder.invalidate(); // the binding reads again and reloads
    QCOMPARE(view->property("busy").toBool(), true);
    QCOMPARE(view->property("text").toString(), QStringLiteral("one"));
    QVERIFY(probe.waitForLoads(2));
    probe.held[1].send(503, "{}");
    QTRY_VERIFY(view->property("failed").toBool());
    QCOMPARE(view->property("text").toString(), QStringLiteral("-"));

    QMetaObject::invokeMethod(view.get(), "raise");
    QCOMPARE(cell.get<bool>(), true);
    QCOMPARE(view->property("flag").toBool(), true);
}

void TstHolders::stateCellNotifiesOnChangeOnly()
{
    StateCell cell(false);
    QSignalSpy changed(&cell, &StateCell::valueChanged);
    cell.setValue(false);
    QCOMPARE(changed.size(), 0);
    cell.setValue(true);
    cell.setValue(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(cell.get<bool>(), true);
}

void TstHolders::instanceAndNotifierHoldersCreateOnFirstRead()
{
    int made = 0;
    InstanceHolder<QString> instance([&] {
        ++made;
        return std::make_shared<QString>(QStringLiteral("api"));
    });
    QVERIFY(!instance.isCreated());
    QString *first = &instance.read();
    QCOMPARE(first, instance.shared().get());
    QCOMPARE(made, 1);

    QObject owner;
    NotifierHolder<QObject> notifier([&] { return new QObject(&owner); });
    QCOMPARE(notifier.peek(), nullptr);
    QObject *n = notifier.read();
    QCOMPARE(notifier.read(), n);
    QCOMPARE(notifier.peek(), n);
}

QTEST_GUILESS_MAIN(TstHolders)
#include "tst_holders.moc"
