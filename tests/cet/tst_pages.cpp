// The course pages as QML, driven through their items with the pointer:
// the stage switch, a chapter opening into its lessons, a lesson row, the
// practice capsules of the narrow layout, and the lesson page's button.
// With BM_SCREENSHOT_DIR set (and a real display) the pages are also saved
// as images there.

#include "cet_world.h"
#include "screens/cet/cet_home_controller.h"
#include "screens/cet/cet_lesson_controller.h"
#include "screens/cet/cet_rings.h"
#include "support/quick_items.h"
#include "support/wait_for.h"
#include "utils/qml_components.h"
#include "utils/storage_util.h"
#include "widgets/decorative_motion.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

using namespace bm;
using namespace bm::test;

namespace {

// One page in its own window.
struct Page {
    // Members are destroyed in reverse order, so the engine, which the window's items depend on,
    // goes last. The engine's warning handler writes into `warnings`, which is declared last and
    // would die first. The destructor therefore drops the item by hand while the list still
    // exists.
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    QStringList warnings;

    Page(const QString &file, QSize size, const QVariantMap &properties = {})
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is loaded, so that warnings from the page's creation are
        // collected as well as those from its later bindings.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(size);
        QQmlComponent component(&engine, QUrl(bm::qmlFileUrl(file)));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        // The initial properties are set before the page's bindings are first evaluated. A root
        // that is not a QQuickItem makes the cast null, and the test program then aborts instead
        // of running on without a page.
        item.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        // This sets the visual parent and leaves ownership alone: the unique_ptr still deletes the
        // item.
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(size));
        // The result of the wait is dropped, so a window that is not exposed in time does not fail
        // the test here. A check further on has to notice it.
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    ~Page()
    {
        // Deleting the page first lets warnings raised during its teardown reach the list before
        // it is read. A non-empty list then fails the running test, reported at this file's own
        // line and not at a line of the test body.
        item.reset();
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    template<class T>
    T *state() const
    {
        // Follows QObject parents, not visual ones, and returns the first T found below the page's
        // root, or null if there is none.
        return item->findChild<T *>();
    }

    QList<QQuickItem *> drawn() const
    {
        // A depth-first walk of the visual tree, parents before children. It follows childItems()
        // because delegates made by a view or repeater can have a visual parent without being its
        // QObject children. Hidden items are included, and the callers filter them out. The lambda
        // is held in a std::function so that it can call itself.
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            out << at;
            const auto children = at->childItems();
            for (QQuickItem *child : children)
                walk(child);
        };
        walk(item.get());
        return out;
    }
    // The visible item named `name`, or none.
    QQuickItem *named(const QString &name) const
    {
        // isVisible() also takes the ancestors into account, so an item inside a hidden layout
        // counts as missing. That is what makes the "not there" checks in the tests work. If
        // several visible items share the name, the first in tree order wins.
        const auto all = drawn();
        for (QQuickItem *candidate : all) {
            if (candidate->objectName() == name && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }
    QQuickItem *withText(const QString &text) const
    {
        // An item without a `text` property yields an invalid variant, which converts to an empty
        // string and so does not match a non-empty text.
        const auto all = drawn();
        for (QQuickItem *candidate : all) {
            if (candidate->property("text").toString() == text && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }
    void settle() { bm::test::drawFrame(window); }
    // Clicks the centre of `target`, which must lie in the window.
    bool click(QQuickItem *target) { return bm::test::clickItem(window, target); }
    void screenshot(const QString &name)
    {
        // Without the directory the method returns before the wait below, so ordinary runs do not
        // pay for it.
        const QByteArray dir = qgetenv("BM_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        // Real time, spent with the event loop running, so the window can go on drawing before it
        // is grabbed.
        QTest::qWait(600);
        window.grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }
};

// The dashed ring, counting its paintings.
class CountedRing : public CetDashedRing
{
public:
    // Counts and then paints through the base class, so the dot really appears in the grabbed
    // image while the test can tell a repaint from a mere turn.
    int paints = 0;
    void paint(QPainter *painter) override
    {
        ++paints;
        CetDashedRing::paint(painter);
    }
};

} // namespace

// Where a test needs the fake server, CetWorld is declared before Page. The page and its
// controllers are therefore destroyed first, while the server, router and clock they use still
// exist.
class TestCetPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void homeByPointer()
    {
        CetWorld world;
        world.serveCourse();
        // The stage is stored, and the write awaited, before the page is created, so the home
        // starts on CET4. The countdown caption and the first segment click below depend on that.
        bm::test::waitFor(StorageUtil::setCetStage(QStringLiteral("CET4")));
        Page page(QStringLiteral("CetHomeScreen.qml"), QSize(1440, 900));
        CetHomeController *home = page.state<CetHomeController>();
        QVERIFY(home);
        QTRY_VERIFY(!home->loading());
        world.clock.advance(2000); // entrances run out
        QTRY_VERIFY(page.named(QStringLiteral("cetChapter_GRAMMAR")));
        QVERIFY(page.named(QStringLiteral("cetWideLayout")));
        QVERIFY(page.named(QStringLiteral("cetPracticeCard_speaking")));
        QCOMPARE(page.named(QStringLiteral("cetChapterProgress_TENSE"))->property("text").toString(),
                 QStringLiteral("已全部完成"));
        QCOMPARE(page.named(QStringLiteral("cetWordsAction"))->property("text").toString(), QStringLiteral("开始"));
        // The words chapter shows an action text in place of a chevron, while a chapter with
        // lessons, such as grammar, has the chevron.
        QVERIFY(!page.named(QStringLiteral("cetChevron_WORDS")));
        QVERIFY(page.named(QStringLiteral("cetChevron_GRAMMAR")));
        QCOMPARE(page.named(QStringLiteral("cetCountdownCaption"))->property("text").toString(),
                 QStringLiteral("距离 CET-4 还有"));
        // The turning ring sits over its place in the hero card, but outside
        // the card's masked face, which its turns would otherwise redraw.
        QQuickItem *face = page.named(QStringLiteral("cetHeroFace"));
        QQuickItem *slot = page.named(QStringLiteral("cetTotalLearnedSlot"));
        // The ring is looked up by its C++ type and the slot by its name. Neither is derived from
        // the other, so matching centre and size shows that the page keeps the two in step.
        QQuickItem *ring = findVisible(page.item.get(), [](QQuickItem *i) { return qobject_cast<CetDashedRing *>(i); });
        QVERIFY(face && slot && ring);
        QVERIFY(!face->isAncestorOf(ring));
        QCOMPARE(centreOf(ring), centreOf(slot));
        QCOMPARE(ring->size(), slot->size());
        page.screenshot(QStringLiteral("cet-home-wide"));

        // The selected segment sends nothing; another one switches.
        const int before = world.count(QStringLiteral("/api/words/today"));
        QVERIFY(page.click(page.named(QStringLiteral("stageSegment_CET4"))));
        // Gives a request that should not have been sent the chance to reach the fake server.
        // Without this pause the equal counts would prove nothing.
        CetWorld::settle();
        QCOMPARE(world.count(QStringLiteral("/api/words/today")), before);
        QVERIFY(page.click(page.named(QStringLiteral("stageSegment_KA"))));
        // A switch has three separate effects: the controller's level, the level sent with the
        // next word request, and the stored stage. They can arrive at different times, so each is
        // polled for.
        QTRY_COMPARE(home->level(), QStringLiteral("KA"));
        QTRY_COMPARE(world.levelsSentTo(QStringLiteral("/api/words/today")).last(), QStringLiteral("KA"));
        QTRY_COMPARE(StorageUtil::cetStage(), QStringLiteral("KA"));
        QTRY_VERIFY(!home->loading());
        world.clock.advance(2000);

        // A chapter opens into its lessons; a lesson row opens the lesson.
        QTRY_VERIFY(page.named(QStringLiteral("cetChapter_GRAMMAR")));
        // Opening is checked in the controller first and in the drawn rows afterwards, because the
        // lesson row can be found only once it has become visible.
        QVERIFY(page.click(page.named(QStringLiteral("cetChapter_GRAMMAR"))));
        QTRY_COMPARE(home->expandedKey(), QStringLiteral("GRAMMAR"));
        QTRY_VERIFY(page.named(QStringLiteral("cetLesson_1")));
        QVERIFY(page.withText(QStringLiteral("定语从句")));
        page.screenshot(QStringLiteral("cet-home-open-chapter"));
        // The 1 in the row's name is not the lesson's id: the route it opens carries 102.
        QVERIFY(page.click(page.named(QStringLiteral("cetLesson_1"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/cet/lesson/102"));
        world.router.pop(false);
        // The controller marks itself as opening while it has a page open. The flag has to clear
        // before the hero card is clicked, and it does so some time after the pop.
        QTRY_VERIFY(!home->opening());

        // The hero card starts today's task.
        QVERIFY(page.click(page.named(QStringLiteral("cetHeroCard"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/cet/practice"));
        world.router.pop();
        QTRY_VERIFY(!home->opening());
    }

    // The dashed ring is painted once: its phase turns it clockwise about
    // its centre, so the dot stands where the phase puts it.
    void dashedRingTurnsWithoutPainting_data()
    {
        // Phases are in radians: the quarter turn is about 1.571, and the last row is about 6.183,
        // just short of the full turn at about 6.283.
        QTest::addColumn<double>("phase");
        QTest::newRow("at rest") << 0.0;
        QTest::newRow("quarter turn") << std::numbers::pi / 2;
        QTest::newRow("past half") << 2.5;
        QTest::newRow("nearly round") << 2 * std::numbers::pi - 0.1;
    }
    void dashedRingTurnsWithoutPainting()
    {
        QFETCH(double, phase);
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(120, 120);
        // Declared after the window, so it is destroyed before it. Setting the parent item below
        // does not hand the ring over to the window.
        CountedRing ring;
        ring.setParentItem(window.contentItem());
        // 14 + 92 + 14 = 120, so the ring sits in the middle of the window with a margin of 14 on
        // each side.
        ring.setPosition({14, 14});
        ring.setSize({92, 92});
        // With transparent dashes on a black window, the red dot is the one thing that can pass
        // the threshold below.
        ring.setDashColor(Qt::transparent);
        ring.setDotColor(Qt::red);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        drawFrame(window);
        // An intermediate phase makes the last setPhase() a real change even in the "at rest" row,
        // where 0 might otherwise equal the starting value. Three frames are drawn in total, and
        // the paint count must stay at one across them.
        ring.setPhase(1.0);
        drawFrame(window);
        ring.setPhase(phase);
        drawFrame(window);
        const QImage shot = window.grabWindow();
        QVERIFY(!shot.isNull());

        // The dot's core: the strongly red pixels.
        double sumX = 0, sumY = 0, weight = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const int red = qRed(shot.pixel(x, y));
                if (red < 160)
                    continue;
                sumX += red * (x + 0.5);
                sumY += red * (y + 0.5);
                weight += red;
            }
        }
        // Guards the divisions below: with no red pixel found, the centroid would be 0 / 0.
        QVERIFY(weight > 0);
        // The grab is in device pixels while the geometry is in logical ones. At a ratio of 2 the
        // image is 240 wide, and a dot found at 120 stands at 60 in the window.
        const double ratio = shot.devicePixelRatio();
        const QPointF found(sumX / weight / ratio, sumY / weight / ratio);
        // dotCentre() works in the ring's own coordinates, so the ring's position in the window is
        // added. The distance allowed is 1.5 logical pixels.
        const QPointF expected = QPointF(14, 14) + CetRingGeometry::dotCentre(92, phase);
        QVERIFY2(std::hypot(found.x() - expected.x(), found.y() - expected.y()) < 1.5,
                 qPrintable(QStringLiteral("dot at %1,%2, expected %3,%4")
                                .arg(found.x())
                                .arg(found.y())
                                .arg(expected.x())
                                .arg(expected.y())));
        QCOMPARE(ring.paints, 1);
    }

    // The home's endless motion (the drifting blobs, the turning ring, the
    // flowing border) runs while the page is shown and stops while it is
    // hidden, as a page covered by another one on the stack is.
    void endlessMotionOnlyWhileShown_data()
    {
        QTest::addColumn<int>("width");
        // The two widths select the wide and the narrow layout, and both must run the motions
        // named below.
        QTest::newRow("two columns") << 1440;
        QTest::newRow("one column") << 700;
    }
    void endlessMotionOnlyWhileShown()
    {
        QFETCH(int, width);
        CetWorld world;
        world.serveCourse();
        Page page(QStringLiteral("CetHomeScreen.qml"), QSize(width, 1000));
        CetHomeController *home = page.state<CetHomeController>();
        QVERIFY(home);
        QTRY_VERIFY(!home->loading());
        world.clock.advance(2000);
        page.settle();

        // The motions are plain QObjects hanging on items, so the visual tree alone does not reach
        // them: the items come from drawn(), and the direct QObject children of each are then
        // searched.
        const auto endless = [&page] {
            QList<DecorativeMotion *> found;
            const auto items = page.drawn();
            for (QQuickItem *item : items) {
                const auto children = item->children();
                for (QObject *child : children) {
                    if (auto *motion = qobject_cast<DecorativeMotion *>(child))
                        found << motion;
                }
            }
            return found;
        };
        const auto running = [](const QList<DecorativeMotion *> &motions) {
            QStringList names;
            for (DecorativeMotion *m : motions) {
                if (m->isActive())
                    names << m->objectName();
            }
            return names;
        };
        // Collected once. The page is hidden and shown but not rebuilt, so the same pointers can
        // be asked again, and the names come back in the same order for the final comparison.
        const QList<DecorativeMotion *> animations = endless();
        const QStringList shown = running(animations);
        for (const QString &name : {QStringLiteral("cetRingTurn"), QStringLiteral("ambientDrift")})
            QVERIFY2(shown.contains(name), qPrintable(shown.join(QLatin1Char(' '))));

        // Hiding the root hides its descendants too. Nothing is awaited before the check, so the
        // motions have to stop, and later restart, directly with the change of visibility.
        page.item->setVisible(false);
        QCOMPARE(running(animations), QStringList());

        page.item->setVisible(true);
        QCOMPARE(running(animations), shown);
    }

    void narrowLayoutCapsules()
    {
        CetWorld world;
        world.serveCourse();
        Page page(QStringLiteral("CetHomeScreen.qml"), QSize(700, 1000));
        CetHomeController *home = page.state<CetHomeController>();
        QTRY_VERIFY(!home->loading());
        world.clock.advance(2000);
        QVERIFY(page.named(QStringLiteral("cetNarrowLayout")));
        // The wide layout's cards are named cetPracticeCard_..., the narrow layout's capsules
        // cetPractice_.... The check holds whether the cards are absent or merely hidden.
        QVERIFY(!page.named(QStringLiteral("cetPracticeCard_fill")));
        page.screenshot(QStringLiteral("cet-home-narrow"));
        QTRY_VERIFY(page.named(QStringLiteral("cetPractice_speaking")));
        QVERIFY(page.click(page.named(QStringLiteral("cetPractice_speaking"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/cet/speaking"));
    }

    void lessonPageByPointer()
    {
        CetWorld world;
        QJsonObject lesson{
            {QStringLiteral("title"), QStringLiteral("定语从句")},
            {QStringLiteral("category"), QStringLiteral("GRAMMAR")},
            {QStringLiteral("content"),
             QJsonObject{{QStringLiteral("intro"), QStringLiteral("定语从句修饰名词。")},
                         {QStringLiteral("points"), QJsonArray{QStringLiteral("先行词是物用 which")}},
                         {QStringLiteral("examples"),
                          QJsonArray{QJsonObject{{QStringLiteral("en"), QStringLiteral("The book that I read.")},
                                                 {QStringLiteral("cn"), QStringLiteral("我读的书。")}}}},
                         {QStringLiteral("tip"), QStringLiteral("逗号后不用 that。")}}}};
        // Both replies are registered before the page exists, because the page asks for its lesson
        // on its own once it has been created.
        world.api().replyEnvelope("GET", QStringLiteral("/api/study/lesson/102"), lesson);
        world.api().replyEnvelope("POST", QStringLiteral("/api/study/lesson/102/complete"), QJsonObject{});
        // The router gets the same route as the page under test, giving a stack of two, so that
        // the page's leaving can be seen as a drop to one.
        world.router.pushPage(QStringLiteral("/cet/lesson/102"));
        Page page(QStringLiteral("CetLessonScreen.qml"), QSize(1000, 900), {{QStringLiteral("lessonId"), 102}});
        CetLessonController *state = page.state<CetLessonController>();
        QTRY_VERIFY(state->hasLesson());
        QTRY_VERIFY(page.named(QStringLiteral("cetLessonComplete")));
        // These labels are not in the served lesson. They are headings for its points and
        // examples, the name shown for the GRAMMAR category, and the state shown when the reply
        // says nothing about completion.
        QVERIFY(page.withText(QStringLiteral("要点")));
        QVERIFY(page.withText(QStringLiteral("例句")));
        QVERIFY(page.withText(QStringLiteral("语法")));
        QVERIFY(page.withText(QStringLiteral("未学")));
        page.screenshot(QStringLiteral("cet-lesson"));

        QVERIFY(page.click(page.named(QStringLiteral("cetLessonComplete"))));
        QTRY_VERIFY(state->done());
        QCOMPARE(page.named(QStringLiteral("cetLessonCompleteText"))->property("text").toString(),
                 QStringLiteral("已完成本讲"));
        QVERIFY(page.withText(QStringLiteral("已学")));
        // Once completed, the page leaves by itself after a delay on the test clock. The label and
        // the state are therefore checked before the clock is moved.
        world.clock.advance(600);
        QCOMPARE(world.router.stack().size(), 1);
    }

    void lessonPageBackControl()
    {
        CetWorld world;
        // Makes the load fail, so the page has no lesson to show. The back button must still work
        // in that state and take the stack from two to one.
        world.api().dropOn("GET", QStringLiteral("/api/study/lesson/7"));
        world.router.pushPage(QStringLiteral("/cet/lesson/7"));
        Page page(QStringLiteral("CetLessonScreen.qml"), QSize(1000, 900), {{QStringLiteral("lessonId"), 7}});
        QTRY_VERIFY(page.named(QStringLiteral("cetLessonFailed")));
        QVERIFY(!page.named(QStringLiteral("cetLessonCategory")));
        QVERIFY(page.click(page.named(QStringLiteral("cetLessonBack"))));
        QTRY_COMPARE(world.router.stack().size(), 1);
    }
};

// Provides main() with an application object, which the windows need. The class with Q_OBJECT is
// defined in this .cpp, so its generated moc code is included after it.
QTEST_MAIN(TestCetPages)
#include "tst_pages.moc"
