// The course form as QML, driven with the mouse: a class time added with
// its button shows its weekday whole beside the picker's chevron, its card
// holds the location field, a weekday is picked from the list, and the
// location typed after a click anywhere in its field is what the row keeps.

#include "design/desktop_typography.h"
#include "screens/course/course_form_state.h"
#include "study_world.h"
#include "support/quick_items.h"
#include "support/screen_window.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class TestCourseFormView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The app's text, as its boot sets it.
    void initTestCase()
    {
        DesktopTypography::installApplicationFont();
        QFont font = QGuiApplication::font();
        font.setPixelSize(15);
        QGuiApplication::setFont(font);
    }

    void classTimeRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 640;
        QTest::newRow("wide") << 1200;
    }
    void classTimeRow()
    {
        QFETCH(int, width);
        StudyWorld world;
        ScreenWindow w(QStringLiteral("CourseCreateEditScreen.qml"), {}, QSize(width, 1400));
        w.mustLoad();
        auto *form = w.rootItem()->property("formState").value<CourseFormState *>();
        QVERIFY(form);
        QVERIFY(w.click(QStringLiteral("addScheduleButton")));
        QTRY_VERIFY(w.named(QStringLiteral("scheduleCard_0")));
        w.settle();

        // The weekday reads whole, left of the chevron.
        QQuickItem *day = w.named(QStringLiteral("dayBox_0"));
        QVERIFY(day);
        auto *text = day->property("contentItem").value<QQuickItem *>();
        auto *chevron = day->property("indicator").value<QQuickItem *>();
        QVERIFY(text && chevron);
        QCOMPARE(text->property("text").toString(), QStringLiteral("星期 周一"));
        QVERIFY2(text->implicitWidth() <= text->width() + 0.5,
                 qPrintable(QStringLiteral("%1 of %2").arg(text->implicitWidth()).arg(text->width())));
        QVERIFY(!text->property("truncated").toBool());
        QVERIFY(sceneRect(text).left() + text->implicitWidth() <= sceneRect(chevron).left());

        // The card holds every field of the row.
        const QRectF card = sceneRect(w.named(QStringLiteral("scheduleCard_0")));
        for (const char *name : {"dayBox_0", "startField_0", "endField_0", "locationField_0"}) {
            QQuickItem *item = w.named(QString::fromLatin1(name));
            QVERIFY2(item, name);
            QVERIFY2(card.contains(sceneRect(item)), name);
        }

        // Another weekday from the list.
        QVERIFY(clickItem(w.window, day));
        QTRY_VERIFY(w.named(QStringLiteral("dayBox_0Choice_2")));
        QVERIFY(w.click(QStringLiteral("dayBox_0Choice_2")));
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("星期 周三"));

        // A click on the location field's icon puts the cursor in it.
        QQuickItem *location = w.named(QStringLiteral("locationField_0"));
        w.clickAt(location, QPointF(14, 24));
        for (const char c : {'A', '1', '0', '1'})
            QTest::keyClick(&w.window, c);
        QTRY_COMPARE(form->schedules()->rows().value(0).location, QStringLiteral("A101"));
        QCOMPARE(form->schedules()->rows().value(0).dayOfWeek, 3);
        w.closeChecked(&StudyWorld::settle);
    }
};

QTEST_MAIN(TestCourseFormView)
#include "tst_course_form_view.moc"
