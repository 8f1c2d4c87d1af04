// The course list page itself, driven with mouse events: select mode
// through the app bar, a card tapped, select-all, leaving the select mode
// and opening a course.

#include "screens/course/course_list_screen_state.h"
#include "study_world.h"
#include "support/quick_items.h"
#include "widgets/animation_controller.h"
#include "widgets/flying_card.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The course list page in a window of its own.
struct ListPage {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    ListPage()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1000, 700);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Course/CourseListScreen.qml")));
        root.reset(component.create());
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(root.get());
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(1000, 700));
        window.show();
    }
    CourseListScreenState *state() const { return root->property("listState").value<CourseListScreenState *>(); }
};

} // namespace

class TestCourseListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The real page: select mode through the app bar, a card tapped, select
    // all, and the page's batch bar.
    void pageDrivenByTheMouse()
    {
        StudyWorld world;
        world.serveCourses({StudyWorld::course(1, QStringLiteral("高等数学")),
                            StudyWorld::course(2, QStringLiteral("线性代数")),
                            StudyWorld::course(3, QStringLiteral("大学物理"))});
        ListPage list;
        QQuickWindow &window = list.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *state = list.state();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        world.clock.advance(1000);

        QQuickItem *content = window.contentItem();
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("selectButton"))));
        QTRY_VERIFY(state->selectMode());
        QQuickItem *card = findItem(content, QStringLiteral("courseSelectCard_2"));
        QVERIFY(clickItem(window, card));
        QTRY_COMPARE(state->selectedCount(), 1);
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("selectAllButton"))));
        QTRY_COMPARE(state->selectedCount(), 3);
        QCOMPARE(state->selection().ids(), (QList<qint64>{2, 1, 3}));
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("exitSelectButton"))));
        QTRY_VERIFY(!state->selectMode());
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("courseCard_3"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/3"));
    }

    // Once the list has loaded, the placeholders' shimmer stops, and the
    // window draws nothing while nothing on screen changes.
    void loadedListDrawsNoFramesAtRest()
    {
        StudyWorld world;
        world.serveCourses({StudyWorld::course(1, QStringLiteral("高等数学"))});
        ListPage list;
        QVERIFY(QTest::qWaitForWindowExposed(&list.window));
        QTRY_VERIFY(!list.state()->loading());
        QVERIFY(!list.state()->shimmer()->isAnimating());
        world.clock.advance(1000); // the cards' entrance runs out
        QTest::qWait(200);

        int frames = 0;
        QObject::connect(&list.window, &QQuickWindow::frameSwapped, &list.window, [&frames] { ++frames; });
        for (int i = 0; i < 20; ++i) {
            world.clock.advance(48);
            QTest::qWait(10);
        }
        QVERIFY2(frames <= 1, qPrintable(QStringLiteral("%1 frames drawn at rest").arg(frames)));
    }
};

QTEST_MAIN(TestCourseListView)
#include "tst_course_list_view.moc"
