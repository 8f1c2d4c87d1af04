// The sheet host's awaited sheets: the value a sheet closed with reaches the
// awaiting code even when the request is deleted at once, a sheet that is not
// dismissible ignores taps outside, Escape and drags, and a request deleted
// while open ends the wait without a value.

#include "widgets/sheet_host.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <optional>

using namespace bm;

namespace {

struct Outcome {
    bool done = false;
    std::optional<QVariant> value;
};

QCoro::Task<void> awaitSheet(std::shared_ptr<Outcome> outcome, bool dismissible)
{
    auto showing = SheetHost::present(QStringLiteral("AnySheet"), {}, dismissible);
    outcome->value = co_await std::move(showing);
    outcome->done = true;
}

void deleteDeferredNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestSheetHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { SheetHost::instance()->attachPresenter(); }
    void cleanup()
    {
        SheetHost::instance()->dismissAll();
        SheetHost::instance()->detachPresenter();
        QCoreApplication::processEvents();
        deleteDeferredNow();
    }

    // How the sheet ends, and the request deleted before any queued call on
    // it could run: the waiting code still resumes with the right value.
    void closedAndDeletedAtOnce_data()
    {
        QTest::addColumn<int>("how"); // 0: close(42), 1: dismiss(), 2: delete while open
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("closed with a value") << 0 << QVariant(42);
        QTest::newRow("dismissed") << 1 << QVariant();
        QTest::newRow("deleted while open") << 2 << QVariant();
    }
    void closedAndDeletedAtOnce()
    {
        QFETCH(int, how);
        QFETCH(QVariant, expected);
        auto outcome = std::make_shared<Outcome>();
        awaitSheet(outcome, true);
        SheetRequest *request = SheetHost::instance()->top();
        QVERIFY(request);
        QVERIFY(request->isOpen());
        if (how == 0)
            request->close(42);
        else if (how == 1)
            request->dismiss();
        else
            delete request;
        deleteDeferredNow();
        QVERIFY(!outcome->done); // resumes from the event loop, not inside close()
        QCoreApplication::processEvents();
        QVERIFY(outcome->done);
        QCOMPARE(outcome->value.has_value(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(*outcome->value, expected);
    }

    void notDismissibleIgnoresTheUser()
    {
        auto outcome = std::make_shared<Outcome>();
        awaitSheet(outcome, false);
        SheetRequest *request = SheetHost::instance()->top();
        QVERIFY(request);
        QVERIFY(!request->dismissible());
        request->userDismiss(); // a tap outside, Escape or a drag down
        QCoreApplication::processEvents();
        QVERIFY(request->isOpen());
        QVERIFY(!outcome->done);
        request->close(true);
        QCoreApplication::processEvents();
        QVERIFY(outcome->done);
        QCOMPARE(*outcome->value, QVariant(true));
    }

    void dismissibleEndsOnTheUser()
    {
        auto outcome = std::make_shared<Outcome>();
        awaitSheet(outcome, true);
        SheetRequest *request = SheetHost::instance()->top();
        QVERIFY(request);
        request->userDismiss();
        QCoreApplication::processEvents();
        QVERIFY(outcome->done);
        QVERIFY(!outcome->value.has_value());
    }

    // Without a layer to show it, the sheet ends at once without a value.
    void withoutALayer()
    {
        SheetHost::instance()->detachPresenter();
        auto outcome = std::make_shared<Outcome>();
        awaitSheet(outcome, true);
        QCoreApplication::processEvents();
        QVERIFY(outcome->done);
        QVERIFY(!outcome->value.has_value());
        SheetHost::instance()->attachPresenter();
    }
};

QTEST_MAIN(TestSheetHost)
#include "tst_sheet_host.moc"
