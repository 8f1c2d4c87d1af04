// The sheet host's awaited sheets: the value a sheet closed with reaches the
// awaiting code even when the request is deleted at once, a sheet that is not
// dismissible ignores taps outside, Escape and drags, and a request deleted
// while open ends the wait without a value.

#include "support/fake_clock.h"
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

    // A sheet sized by a share of the height follows a drag of its top
    // strip within its range; only the part of a drag below its smallest
    // size is given back (it moves the sheet towards dismissal). A second
    // drag starts from where the first left it.
    void extentFollowsTheDragWithinItsRange_data()
    {
        QTest::addColumn<qreal>("firstDy"); // the first drag, pixels (negative: up)
        QTest::addColumn<qreal>("dy");      // the drag measured
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<qreal>("overflow");
        QTest::newRow("up") << 0.0 << -80.0 << 0.8 << 0.0;
        QTest::newRow("up past the top") << 0.0 << -500.0 << 0.9 << 0.0;
        QTest::newRow("down") << 0.0 << 120.0 << 0.55 << 0.0;
        QTest::newRow("down to the bottom") << 0.0 << 160.0 << 0.5 << 0.0;
        QTest::newRow("down past the bottom") << 0.0 << 300.0 << 0.5 << 140.0;
        QTest::newRow("a second drag starts where the first ended") << -500.0 << 200.0 << 0.65 << 0.0;
        QTest::newRow("a second drag past the bottom") << 120.0 << 100.0 << 0.5 << 60.0;
    }
    void extentFollowsTheDragWithinItsRange()
    {
        QFETCH(qreal, firstDy);
        QFETCH(qreal, dy);
        QFETCH(qreal, extent);
        QFETCH(qreal, overflow);
        const qreal available = 800;
        auto outcome = std::make_shared<Outcome>();
        awaitSheet(outcome, true);
        SheetRequest *request = SheetHost::instance()->top();
        QVERIFY(request);
        QVERIFY(!request->sizedByExtent());
        request->setExtentRange(0.5, 0.7, 0.9);
        QVERIFY(request->sizedByExtent());
        QCOMPARE(request->extent(), 0.7);
        if (firstDy != 0) {
            request->beginExtentDrag();
            (void)request->dragExtent(firstDy, available);
        }
        request->beginExtentDrag();
        const qreal below = request->dragExtent(dy, available);
        QVERIFY2(qAbs(below - overflow) < 1e-6, qPrintable(QString::number(below)));
        QVERIFY(qAbs(request->extent() - extent) < 1e-9);
        QVERIFY(request->isOpen());
    }

    // A range that cannot hold its starting share is ignored; a sheet sized
    // by its content gives a drag down back whole, as before.
    void badExtentRangesAreIgnored_data()
    {
        QTest::addColumn<qreal>("min");
        QTest::addColumn<qreal>("initial");
        QTest::addColumn<qreal>("max");
        QTest::newRow("start below the range") << 0.5 << 0.4 << 0.9;
        QTest::newRow("start above the range") << 0.5 << 0.95 << 0.9;
        QTest::newRow("more than the whole height") << 0.5 << 0.7 << 1.2;
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0;
        QTest::newRow("not a number") << qQNaN() << 0.7 << 0.9;
    }
    void badExtentRangesAreIgnored()
    {
        QFETCH(qreal, min);
        QFETCH(qreal, initial);
        QFETCH(qreal, max);
        auto outcome = std::make_shared<Outcome>();
        awaitSheet(outcome, true);
        SheetRequest *request = SheetHost::instance()->top();
        QVERIFY(request);
        request->setExtentRange(min, initial, max);
        QVERIFY(!request->sizedByExtent());
        request->beginExtentDrag();
        QCOMPARE(request->dragExtent(90, 800), 90.0);
        QCOMPARE(request->dragExtent(-90, 800), 0.0);
    }

    // Where a drag ends decides: a sheet moved down by more than a quarter
    // of its height, or flung down (speed of the last step, on the app's
    // clock), is dismissed; a resized sheet only from below its smallest
    // size, and a sheet that is not dismissible never.
    void releaseDecidesTheDismissal_data()
    {
        QTest::addColumn<bool>("sized");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QList<int>>("steps"); // the drag's offsets, one step apart
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("down by more than a quarter") << false << true << QList<int>{50, 100, 120} << 100 << true;
        QTest::newRow("a short slow drag") << false << true << QList<int>{30, 60} << 100 << false;
        QTest::newRow("a short fling") << false << true << QList<int>{10, 60} << 20 << true;
        QTest::newRow("up and back") << false << true << QList<int>{-80, 0} << 100 << false;
        QTest::newRow("not dismissible") << false << false << QList<int>{100, 300} << 20 << false;
        QTest::newRow("resized, flung within its range") << true << true << QList<int>{10, 60} << 20 << false;
        QTest::newRow("resized, well below its smallest") << true << true << QList<int>{100, 200, 300} << 100 << true;
        QTest::newRow("resized, a little below, slowly") << true << true << QList<int>{100, 190} << 100 << false;
        QTest::newRow("resized, a little below, flung") << true << true << QList<int>{150, 190} << 20 << true;
    }
    void releaseDecidesTheDismissal()
    {
        QFETCH(bool, sized);
        QFETCH(bool, dismissible);
        QFETCH(QList<int>, steps);
        QFETCH(int, stepMs);
        QFETCH(bool, dismissed);
        bm::test::FakeClock clock;
        auto outcome = std::make_shared<Outcome>();
        awaitSheet(outcome, dismissible);
        SheetRequest *request = SheetHost::instance()->top();
        QVERIFY(request);
        if (sized)
            request->setExtentRange(0.5, 0.7, 0.9);
        const qreal available = 800;
        request->beginExtentDrag();
        for (int dy : steps) {
            clock.advance(stepMs);
            (void)request->dragExtent(dy, available);
        }
        const qreal height = sized ? request->extent() * available : 400;
        QCOMPARE(request->endExtentDrag(height), dismissed);
        // The drag is over: a release without one dismisses nothing.
        QVERIFY(!request->endExtentDrag(height));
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
