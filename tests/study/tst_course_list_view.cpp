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
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(1000, 700);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/CourseListScreen.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(root.get());
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(1000, 700));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *state = root->property("listState").value<CourseListScreenState *>();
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
};

QTEST_MAIN(TestCourseListView)
#include "tst_course_list_view.moc"
