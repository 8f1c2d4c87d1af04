// The flying card: its arc, fade, scale and turn, and the flights of one
// host, each landing once and independently.

#include "support/fake_clock.h"
#include "widgets/flying_card.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using bm::test::FakeClock;

// Checks the pure frame calculation first, then the list model that runs several flights on a fake
// clock. Time passes only through advance(), so the landings can be placed to the millisecond
// without real waiting.
class TestFlyingCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frames_data()
    {
        // A row gives the progress and the frame expected from it. Opacity falls as 1 - t, scale
        // as 1 - 0.8t and rotation grows as 180t, so t = 0.5 gives 0.5, 0.6 and 90.
        QTest::addColumn<double>("t");
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("rotation");

        // A card centred at (100, 500) flying to (900, 100): midpoint
        // (500, 300), control point (500, 220).
        QTest::newRow("start") << 0.0 << QPointF(100, 500) << 1.0 << 1.0 << 0.0;
        // Half-way: 40 px above the straight midpoint.
        QTest::newRow("half-way") << 0.5 << QPointF(500, 260) << 0.5 << 0.6 << 90.0;
        QTest::newRow("end") << 1.0 << QPointF(900, 100) << 0.0 << 0.2 << 180.0;
        QTest::newRow("held below 0") << -1.0 << QPointF(100, 500) << 1.0 << 1.0 << 0.0;
        QTest::newRow("held above 1") << 2.0 << QPointF(900, 100) << 0.0 << 0.2 << 180.0;
    }
    void frames()
    {
        QFETCH(double, t);
        QFETCH(QPointF, center);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QFETCH(double, rotation);
        // The rectangle's centre is (100, 500), the start of the path. On the curve at t = 0.5 the
        // height is 0.25 * 500 + 0.5 * 220 + 0.25 * 100 = 260.
        const QRectF card(50, 470, 100, 60);
        const FlightFrame frame = FlyingCardMath::frame(card, QPointF(900, 100), t);
        QCOMPARE(frame.center, center);
        QCOMPARE(frame.opacity, opacity);
        QCOMPARE(frame.scale, scale);
        QCOMPARE(frame.rotationDegrees, rotation);
    }

    void controlPointIsAboveTheMidpoint()
    {
        // The midpoint is (100, 50) and the control point lies 80 px higher, at y = -30; it may
        // leave the positive range.
        QCOMPARE(FlyingCardMath::controlPoint(QPointF(0, 0), QPointF(200, 100)), QPointF(100, -30));
    }

    // Two flights 200 ms apart both land, each once, in launch order.
    void flightsLandIndependently()
    {
        FakeClock clock;
        FlightListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy landed(&model, &FlightListModel::landed);
        // The model reports a landing, and this handler, playing the host, takes the item out. The
        // removal happens inside the signal's emission, so the model has to bear being changed
        // there.
        connect(&model, &FlightListModel::landed, &model, [&model](qint64 itemId) { model.removeItem(itemId); });

        model.launch(1, QRectF(0, 0, 100, 50), QPointF(500, 0));
        clock.advance(200);
        model.launch(2, QRectF(0, 100, 100, 50), QPointF(500, 0));
        QCOMPARE(model.count(), 2);
        QVERIFY(model.frameAt(0).opacity < 1);
        // The second flight has just started and is still fully opaque, while the first is 200 ms
        // on its way.
        QCOMPARE(model.frameAt(1).opacity, 1.0);

        // A flight takes 550 ms. The first has now run 580 ms and landed; the second has run 380
        // ms, about 0.69 of its way.
        clock.advance(380);
        QCOMPARE(landed.count(), 1);
        QCOMPARE(landed.at(0).at(0).toLongLong(), 1);
        QCOMPARE(model.count(), 1);
        QCOMPARE(model.itemIdAt(0), 2);
        QVERIFY(model.frameAt(0).opacity < 1); // the other flight goes on

        // The second flight reaches 680 ms and lands too. The long advance after that shows that
        // neither is reported again.
        clock.advance(300);
        QCOMPARE(landed.count(), 2);
        QCOMPARE(landed.at(1).at(0).toLongLong(), 2);
        QCOMPARE(model.count(), 0);
        clock.advance(2000);
        QCOMPARE(landed.count(), 2);
    }

    // The same card swiped twice: when the first copy lands both go, and
    // only one landing is reported.
    void sameItemTwiceLandsOnce()
    {
        FakeClock clock;
        FlightListModel model;
        QSignalSpy landed(&model, &FlightListModel::landed);
        connect(&model, &FlightListModel::landed, &model, [&model](qint64 itemId) { model.removeItem(itemId); });
        model.launch(7, QRectF(0, 0, 100, 50), QPointF(500, 0));
        clock.advance(100);
        // This copy starts 100 ms later and would land by itself at 650 ms. Removing item 7 when
        // the first copy lands takes this one along.
        model.launch(7, QRectF(10, 0, 100, 50), QPointF(500, 0));
        QVERIFY(model.contains(7));
        clock.advance(2000);
        QCOMPARE(landed.count(), 1);
        QVERIFY(!model.contains(7));
    }

    // A host that goes away mid-flight: nothing lands.
    void noLandingAfterTheHostIsGone()
    {
        FakeClock clock;
        // Made on the heap so that it can be deleted in mid-flight, at 300 of 550 ms.
        auto *model = new FlightListModel;
        int landed = 0;
        connect(model, &FlightListModel::landed, this, [&] { ++landed; });
        model->launch(1, QRectF(0, 0, 100, 50), QPointF(500, 0));
        clock.advance(300);
        delete model;
        clock.advance(1000);
        QCOMPARE(landed, 0);
        // Deleting the model must also end its timer; none may remain on the clock.
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void modelRolesFollowTheFlight()
    {
        FakeClock clock;
        FlightListModel model;
        model.launch(3, QRectF(0, 0, 100, 40), QPointF(400, 0));
        const QModelIndex first = model.index(0);
        QCOMPARE(model.data(first, FlightListModel::ItemIdRole).toLongLong(), 3);
        QCOMPARE(model.data(first, FlightListModel::CardWidthRole).toDouble(), 100.0);
        // The card spans 0 to 100, so its centre starts at x = 50.
        QCOMPARE(model.data(first, FlightListModel::CenterXRole).toDouble(), 50.0);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        clock.advance(275);
        QVERIFY(changed.count() > 0);
        // Frames come every 16 ms of clock time.
        const double t = model.data(first, FlightListModel::ProgressRole).toDouble();
        // 275 ms is half of a flight, but the last 16 ms step before it falls at 272 ms, where t
        // is about 0.495. The tolerance of 0.04 equals 22 ms and so covers a whole step.
        QVERIFY(qAbs(t - 0.5) < 0.04);
        // Compared with the progress just read instead of 0.5, so the step size does not affect
        // the result.
        QCOMPARE(model.data(first, FlightListModel::RotationRole).toDouble(), 180.0 * t);
        QCOMPARE(model.data(first, FlightListModel::OpacityRole).toDouble(), 1.0 - t);
    }
};

// The model and the calculation need an event loop at most and no window, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestFlyingCard)
#include "tst_flying_card.moc"
