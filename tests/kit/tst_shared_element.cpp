// The shared element: a snapshot of the covered page's element flies onto
// the element of the page that comes in, over the page transition on the
// fake clock, and back when that page leaves; none without a transition or
// with animations disabled.

#include "support/fake_clock.h"
#include "support/quick_items.h"
#include "widgets/breathing.h"
#include "widgets/shared_element.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Two pages as the page host makes them: items with a phase (0 entering,
// 1 shown, 2 leaving) and a transition length; the list page holds the
// element at (20, 100) 44 x 44, the detail page at (300, 40) 64 x 64.
const QByteArray kScene = R"(
import QtQuick
import Brenmoor
Item {
    width: 800; height: 600
    property alias listPage: listPage
    property Component detailPage: Component {
        Item {
            property int phase: 0
            property int transitionMs: 300
            width: 800; height: 600
            SharedElement {
                objectName: "to"
                tag: "course_icon_5"
                x: 300; y: 40; width: 64; height: 64
                Rectangle { anchors.fill: parent; color: "blue" }
            }
            SharedElement {
                objectName: "otherTag"
                tag: "course_icon_6"
                x: 300; y: 200; width: 64; height: 64
            }
        }
    }
    Item {
        id: listPage
        property int phase: 1
        property int transitionMs: 300
        anchors.fill: parent
        SharedElement {
            objectName: "from"
            tag: "course_icon_5"
            x: 20; y: 100; width: 44; height: 44
            Rectangle { anchors.fill: parent; color: "red" }
        }
    }
}
)";

// One window with the list page shown and, after openDetail(), the detail page on top. Members are
// destroyed in reverse order, so the root goes before the window and engine, and the clock
// outlives them all. The detail page is a plain pointer that the destructor deletes.
struct Scene {
    FakeClock clock;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QQuickItem *detail = nullptr;

    Scene()
    {
        // Lets the engine find the Brenmoor module imported by the scene among the compiled-in
        // resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl());
        // create() hands the object to the caller, so the unique_ptr becomes its owner.
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        window.resize(800, 600);
        // Items are drawn only as part of a window's item tree, and a flight needs a drawn element
        // to snapshot.
        root->setParentItem(window.contentItem());
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    ~Scene()
    {
        // Setting a parent item does not pass ownership, so the root would not delete this page.
        // It has to go here, while the engine is still alive.
        delete detail;
        // The override is global and would otherwise carry over into the next test's scene.
        MotionSettings::overrideAnimationsDisabled(std::nullopt);
    }
    void openDetail(int transitionMs = 300)
    {
        auto *page = root->property("detailPage").value<QQmlComponent *>();
        // Initial properties are set before creation completes, so the page never appears with its
        // default of 300 ms when a test asks for 0.
        detail = qobject_cast<QQuickItem *>(
            page->createWithInitialProperties({{QStringLiteral("transitionMs"), transitionMs}}));
        detail->setParentItem(root.get());
    }
    SharedElement *element(const QString &name) const
    {
        // findChild follows QObject parents, not visual ones. The detail page has only a visual
        // parent, so its elements are not found from the root and need a second search;
        // openDetail() must have run by then.
        return root->findChild<SharedElement *>(name) ? root->findChild<SharedElement *>(name)
                                                      : detail->findChild<SharedElement *>(name);
    }
    QQuickItem *flight() const
    {
        // The flying snapshot is a child of the window's content item, outside both pages; null
        // means that nothing is in flight.
        return window.contentItem()->findChild<QQuickItem *>(QStringLiteral("sharedElementFlight"));
    }
    QRectF flightRect() const
    {
        QQuickItem *f = flight();
        // Without a flight the result is an empty rectangle, so a comparison fails cleanly instead
        // of reading through a null pointer.
        return f ? QRectF(f->position(), f->size()) : QRectF();
    }
};

} // namespace

class TestSharedElement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flightRect()
    {
        const QRectF from(20, 100, 44, 44);
        const QRectF to(300, 40, 64, 64);
        QCOMPARE(SharedElement::flightRect(from, to, 0), from);
        QCOMPARE(SharedElement::flightRect(from, to, 1), to);
        // Halfway, each value is the mean: x (20 + 300) / 2 = 160, y (100 + 40) / 2 = 70, size (44
        // + 64) / 2 = 54.
        QCOMPARE(SharedElement::flightRect(from, to, 0.5), QRectF(160, 70, 54, 54));
    }

    void fliesInAndBack()
    {
        Scene s;
        s.openDetail();
        SharedElement *from = s.element(QStringLiteral("from"));
        SharedElement *to = s.element(QStringLiteral("to"));
        QCOMPARE(to->counterpart(), from);
        // The list page has no element tagged course_icon_6, so this one stays unpaired.
        QVERIFY(!s.element(QStringLiteral("otherTag"))->counterpart());
        // Waits in real time through the event loop. The fake clock does not move meanwhile, so
        // the flight is still exactly at its start when it is compared.
        QTRY_VERIFY(s.flight());
        QVERIFY(to->flying());
        // It starts over the list's element; both elements are hidden.
        QCOMPARE(s.flightRect(), QRectF(20, 100, 44, 44));
        QCOMPARE(from->opacity(), 0.0);
        QCOMPARE(to->opacity(), 0.0);
        s.clock.advance(150);
        const QRectF middle = s.flightRect();
        // At 150 of 300 ms only a place between both ends is required, which leaves the easing
        // curve open.
        QVERIFY2(middle.x() > 20 && middle.x() < 300, qPrintable(QString::number(middle.x())));
        QVERIFY(middle.width() > 44 && middle.width() < 64);
        // 150 + 200 = 350 ms, past the 300 ms transition; the removal may still need the event
        // loop, hence the wait that follows.
        s.clock.advance(200);
        QTRY_VERIFY(!s.flight());
        QVERIFY(!to->flying());
        QCOMPARE(from->opacity(), 1.0);
        QCOMPARE(to->opacity(), 1.0);

        // The detail leaves: its element flies back onto the list's.
        s.detail->setProperty("phase", 2);
        QTRY_VERIFY(s.flight());
        QCOMPARE(s.flightRect(), QRectF(300, 40, 64, 64));
        s.clock.advance(350);
        QTRY_VERIFY(!s.flight());
        QCOMPARE(from->opacity(), 1.0);
    }

    void noFlightWithoutMotion_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("transitionMs");
        QTest::newRow("animations disabled") << true << 300;
        QTest::newRow("no transition") << false << 0;
    }
    void noFlightWithoutMotion()
    {
        QFETCH(bool, disabled);
        QFETCH(int, transitionMs);
        Scene s;
        // Set before the detail page exists, so its elements meet the setting from the start. The
        // row with false forces animations on, so there the zero length alone must prevent the
        // flight.
        MotionSettings::overrideAnimationsDisabled(disabled);
        s.openDetail(transitionMs);
        // An absence cannot be waited for, so five rounds of events and drawn frames give a wrong
        // flight the chance to appear.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            drawFrame(s.window);
        }
        QVERIFY(!s.flight());
        // Both elements must stay visible: hidden ones with no snapshot in their place would leave
        // a gap on the page.
        QCOMPARE(s.element(QStringLiteral("to"))->opacity(), 1.0);
        QCOMPARE(s.element(QStringLiteral("from"))->opacity(), 1.0);
    }
};

QTEST_MAIN(TestSharedElement)
#include "tst_shared_element.moc"
