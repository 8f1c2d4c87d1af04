// The course icon's flight through the app's own page stack: the router's
// pages drawn by PageHost as the shell draws them, a click on a course card
// pushes the detail and the card's icon flies onto the detail's, and the
// detail's back arrow pops it and the icon flies back onto the card. Both
// icons stay hidden while a flight is on its way; the page transition runs
// on the fake clock.

#include "shell/page_stack.h"
#include "study_world.h"
#include "support/quick_items.h"
#include "widgets/breathing.h"
#include "widgets/shared_element.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

QJsonObject materials()
{
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("NONE")}, {QStringLiteral("running"), false}};
}

// The router's pages, one layer each, in the page host of the shell.
struct Stack {
    PageStackModel pages{false};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> host;

    explicit Stack(AppRouter &router)
    {
        pages.follow(&router);
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1000, 700);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Shell/PageHost.qml")));
        host.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&pages)}})));
        if (!host)
            qFatal("%s", qPrintable(component.errorString()));
        host->setParentItem(window.contentItem());
        host->setSize(QSizeF(1000, 700));
        window.show();
    }
    ~Stack()
    {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The layer of the page named `component`, drawn by the host.
    QQuickItem *layer(const QString &component) const
    {
        return findVisible(host.get(), [&component](QQuickItem *item) {
            return item->property("component").toString() == component && item->property("phase").isValid();
        });
    }
    SharedElement *icon(const QString &component) const
    {
        QQuickItem *page = layer(component);
        return page ? findInItems<SharedElement>(page, QStringLiteral("courseIcon")) : nullptr;
    }
    QQuickItem *flight() const
    {
        return window.contentItem()->findChild<QQuickItem *>(QStringLiteral("sharedElementFlight"));
    }
    QRectF flightRect() const
    {
        QQuickItem *f = flight();
        return f ? QRectF(f->position(), f->size()) : QRectF();
    }
};

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Within a pixel: the pages' own rise runs on the display's time.
bool near(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < 1 && qAbs(a.y() - b.y()) < 1 && qAbs(a.width() - b.width()) < 1
        && qAbs(a.height() - b.height()) < 1;
}

} // namespace

class TestCourseIconFlight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fliesToTheDetailAndBack()
    {
        StudyWorld world;
        MotionSettings::overrideAnimationsDisabled(false);
        world.serveCourses({StudyWorld::course(3, QStringLiteral("高等数学"))});
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/3"),
                                  StudyWorld::course(3, QStringLiteral("高等数学")));
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/3/materials"), materials());
        Stack stack(world.router);
        QVERIFY(QTest::qWaitForWindowExposed(&stack.window));
        QTRY_VERIFY(findItem(stack.host.get(), QStringLiteral("courseCard_3"), Visibility::VisibleOnly));
        world.clock.advance(1000); // the cards' entrance runs out
        SharedElement *listIcon = stack.icon(QStringLiteral("CourseListScreen"));
        QVERIFY(listIcon);
        drawFrame(stack.window);
        const QRectF onCard = sceneRect(listIcon);

        // List -> detail: the card's icon flies onto the detail's.
        QVERIFY(clickItem(stack.window, findItem(stack.host.get(), QStringLiteral("courseCard_3"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/3"));
        QTRY_VERIFY(stack.flight());
        SharedElement *detailIcon = stack.icon(QStringLiteral("CourseDetailScreen"));
        QVERIFY(detailIcon);
        QVERIFY(near(stack.flightRect(), onCard));
        QCOMPARE(listIcon->opacity(), 0.0);
        QCOMPARE(detailIcon->opacity(), 0.0);
        world.clock.advance(PageStackModel::kPageTransitionMs / 2);
        QVERIFY(!near(stack.flightRect(), onCard));
        world.clock.advance(PageStackModel::kPageTransitionMs);
        QTRY_VERIFY(!stack.flight());
        QCOMPARE(listIcon->opacity(), 1.0);
        QCOMPARE(detailIcon->opacity(), 1.0);
        QCOMPARE(stack.pages.describe(), (QStringList{"CourseListScreen:shown", "CourseDetailScreen:shown"}));
        // The page's own rise (on the display's time) has ended.
        QTRY_COMPARE(stack.layer(QStringLiteral("CourseDetailScreen"))->property("rise").toReal(), 0.0);
        drawFrame(stack.window);
        const QRectF onDetail = sceneRect(detailIcon);
        QVERIFY(!near(onDetail, onCard));

        // Detail -> list by the back arrow: the detail's icon flies back onto
        // the card's, and the card's stays hidden until it lands.
        QVERIFY(clickItem(stack.window, findItem(stack.host.get(), QStringLiteral("backButton"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses"));
        QCOMPARE(stack.pages.describe(), (QStringList{"CourseListScreen:shown", "CourseDetailScreen:leaving"}));
        QTRY_VERIFY(stack.flight());
        // It starts on the detail's icon, which the leaving page has begun
        // to lower (by at most 2.2 % of its height).
        const QRectF start = stack.flightRect();
        QVERIFY2(near(start.translated(0, onDetail.y() - start.y()), onDetail) && start.y() - onDetail.y() >= -0.5
                     && start.y() - onDetail.y() <= 0.022 * 700 + 0.5,
                 qPrintable(QStringLiteral("flight from %1,%2 %3x%4; icon at %5,%6")
                                .arg(start.x())
                                .arg(start.y())
                                .arg(start.width())
                                .arg(start.height())
                                .arg(onDetail.x())
                                .arg(onDetail.y())));
        QCOMPARE(listIcon->opacity(), 0.0);
        QCOMPARE(detailIcon->opacity(), 0.0);
        world.clock.advance(PageStackModel::kPageTransitionMs / 2);
        const QRectF middle = stack.flightRect();
        QVERIFY(!near(middle, onDetail) && !near(middle, onCard));
        QCOMPARE(listIcon->opacity(), 0.0);
        world.clock.advance(PageStackModel::kPageTransitionMs);
        QTRY_VERIFY(!stack.flight());
        QCOMPARE(stack.pages.describe(), QStringList{"CourseListScreen:shown"});
        QCOMPARE(listIcon->opacity(), 1.0);
        MotionSettings::overrideAnimationsDisabled(std::nullopt);
    }
};

QTEST_MAIN(TestCourseIconFlight)
#include "tst_course_icon_flight.moc"
