/*
 * Drives theme switches on a fake clock and checks the state ThemeReveal reports and what its
 * overlay draws and swallows over a QML page. init() gives the ThemeReveal singleton a root item
 * and a switch callback that counts its calls and flips Theme. A test then starts a toggle,
 * advances the clock by exact milliseconds and looks at the flags, the radius or the pixels.
 * ThemeReveal and Theme outlive each test, so cleanup() lets a running reveal finish, detaches the
 * root and the callback and sets the theme back to light.
 */
#include "design/theme.h"
#include "design/theme_transition.h"
#include "support/fake_clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <qcoro/qcorotask.h>

#include <cmath>

using namespace bm;

class ThemeRevealTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void endRadius_data();
    void endRadius();
    void secondTapWithinBusyIsIgnored();
    void timelineOfOneSwitch();
    void withoutRootSwitchesWithoutReveal();
    void controlGoneDuringWaitKeepsSwitchWithoutOverlay();
    void revealSwallowsClicksUntilItEnds();
    void revealDrawsTheOldPictureOutsideTheCircle();

private:
    void waitUntilIdle();
    // A page of `body` inside a 1000 x 600 Item, shown in the test window,
    // with a `CircularRevealItem` named "reveal" over it.
    struct RevealPage {
        // Declared first so that it is destroyed last: members go in reverse order, and the
        // objects it created have to be gone before their engine.
        QQmlEngine engine;
        std::unique_ptr<QObject> object;
        // Borrowed like `overlay`: both point into the tree owned by `object`.
        QQuickItem *page = nullptr;
        QQuickItem *overlay = nullptr;
    };
    void showRevealPage(RevealPage &out, const char *body);

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window's content item, so m_window.reset() deletes it and the pointer must not
    // be used again before the next init().
    QQuickItem *m_root = nullptr;
    int m_switches = 0;
};

void ThemeRevealTest::init()
{
    m_clock = std::make_unique<test::FakeClock>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1000, 600);
    m_root = new QQuickItem(m_window->contentItem());
    m_root->setSize(QSizeF(1000, 600));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_switches = 0;
    ThemeReveal *reveal = ThemeReveal::instance();
    reveal->setRoot(m_root);
    // The callback never suspends, so the theme has flipped by the time its task is returned.
    // timelineOfOneSwitch() relies on this when it finds m_switches at 1 before the clock has
    // moved.
    reveal->setDarkModeSwitch([this]() -> QCoro::Task<void> {
        ++m_switches;
        Theme::instance()->setDark(!Theme::instance()->dark());
        co_return;
    });
}

void ThemeRevealTest::waitUntilIdle()
{
    // Longer than a whole switch: 16 ms of wait plus 800 ms of busy time make 816 ms, whatever
    // point the test stopped at.
    m_clock->advance(2000);
    // A failed QVERIFY returns from this helper only; cleanup() still goes on to reset the
    // singletons.
    QVERIFY(!ThemeReveal::instance()->busy());
    QVERIFY(!ThemeReveal::instance()->active());
}

void ThemeRevealTest::cleanup()
{
    waitUntilIdle();
    // Both are detached before m_window is reset, because the singleton would otherwise keep a
    // pointer to the deleted root and a callback into this test.
    ThemeReveal::instance()->setDarkModeSwitch({});
    ThemeReveal::instance()->setRoot(nullptr);
    Theme::instance()->setDark(false);
    m_window.reset();
    m_clock.reset();
}

void ThemeRevealTest::endRadius_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("expected");
    // The radius is the distance to the farthest corner plus 20. From (900, 100) that corner is
    // (0, 600), 900 across and 500 down, so hypot gives about 1029.6 and the result is about
    // 1049.6.
    QTest::newRow("centre") << QPointF(500, 300) << std::hypot(500.0, 300.0) + 20;
    QTest::newRow("corner") << QPointF(0, 0) << std::hypot(1000.0, 600.0) + 20;
    QTest::newRow("far corner") << QPointF(1000, 600) << std::hypot(1000.0, 600.0) + 20;
    QTest::newRow("near right edge") << QPointF(900, 100) << std::hypot(900.0, 500.0) + 20;
}

void ThemeRevealTest::endRadius()
{
    QFETCH(QPointF, centre);
    QFETCH(double, expected);
    QVERIFY(std::abs(revealEndRadius(centre, QSizeF(1000, 600)) - expected) < 1e-9);
}

void ThemeRevealTest::secondTapWithinBusyIsIgnored()
{
    ThemeReveal *reveal = ThemeReveal::instance();
    QQuickItem button(m_root);
    button.setSize(QSizeF(40, 40));
    auto first = reveal->toggleThemeWithReveal(&button);
    m_clock->advance(300);
    auto second = reveal->toggleThemeWithReveal(&button);
    // A refused tap finishes without suspending, so its caller is not held up by the reveal still
    // running.
    QVERIFY(second.isReady());
    m_clock->advance(2000);
    QCoro::waitFor(first);
    QCOMPARE(m_switches, 1);
    QVERIFY(Theme::instance()->dark());

    // Once the busy time is over, a tap switches again.
    auto third = reveal->toggleThemeWithReveal(&button);
    m_clock->advance(2000);
    QCoro::waitFor(third);
    QCOMPARE(m_switches, 2);
}

void ThemeRevealTest::timelineOfOneSwitch()
{
    ThemeReveal *reveal = ThemeReveal::instance();
    QQuickItem button(m_root);
    button.setPosition(QPointF(480, 280));
    button.setSize(QSizeF(40, 40)); // centre (500, 300)

    auto task = reveal->toggleThemeWithReveal(&button);
    QVERIFY(reveal->busy());
    QCOMPARE(m_switches, 1); // switched before the 16-ms wait
    QVERIFY(!reveal->active());
    m_clock->advance(16);
    // The task ends when the overlay goes up, not when the circle is full, so awaiting it does not
    // mean that the reveal is over.
    QVERIFY(task.isReady());
    QVERIFY(reveal->active());
    QVERIFY(!reveal->snapshot().isNull());
    QCOMPARE(reveal->centre(), QPointF(500, 300));
    QVERIFY(std::abs(reveal->endRadius() - (std::hypot(500.0, 300.0) + 20)) < 1e-9);
    QCOMPARE(reveal->radius(), 0.0);

    m_clock->advance(240); // halfway, linear
    // The end radius is about 603.1, so half is 301.5 and the tolerance 24.1. At 480 ms for the
    // full radius that is some 19 ms of growth, room for an animation that moves in frame steps.
    QVERIFY(std::abs(reveal->radius() - reveal->endRadius() / 2) < reveal->endRadius() * 0.04);
    m_clock->advance(240); // 480: full radius
    QCOMPARE(reveal->radius(), reveal->endRadius());
    QVERIFY(reveal->active());
    m_clock->advance(79);
    QVERIFY(reveal->active());
    m_clock->advance(1); // 80 ms after completion: gone, picture released
    QVERIFY(!reveal->active());
    QVERIFY(reveal->snapshot().isNull());
    QVERIFY(reveal->busy());
    // 560 ms have passed since the overlay went up (480 + 80), so 239 more reach 799, the last
    // millisecond that is still busy.
    m_clock->advance(800 - 560 - 1);
    QVERIFY(reveal->busy());
    m_clock->advance(1); // 800 ms after the overlay went up
    QVERIFY(!reveal->busy());
}

void ThemeRevealTest::withoutRootSwitchesWithoutReveal()
{
    ThemeReveal *reveal = ThemeReveal::instance();
    reveal->setRoot(nullptr);
    auto task = reveal->toggleThemeWithReveal(nullptr);
    // With no root there is nothing to wait for: the task is ready at once and the 800 ms of busy
    // time count from the tap.
    QVERIFY(task.isReady());
    QCOMPARE(m_switches, 1);
    QVERIFY(!reveal->active());
    QVERIFY(reveal->busy());
    m_clock->advance(799);
    QVERIFY(reveal->busy());
    m_clock->advance(1);
    QVERIFY(!reveal->busy());

    // A control without a place on screen starts the circle at the corner.
    reveal->setRoot(m_root);
    auto cornered = reveal->toggleThemeWithReveal(nullptr);
    m_clock->advance(16);
    QVERIFY(reveal->active());
    QCOMPARE(reveal->centre(), QPointF(0, 0));
}

void ThemeRevealTest::controlGoneDuringWaitKeepsSwitchWithoutOverlay()
{
    ThemeReveal *reveal = ThemeReveal::instance();
    auto *button = new QQuickItem(m_root);
    auto task = reveal->toggleThemeWithReveal(button);
    QCOMPARE(m_switches, 1);
    // Deleted between the switch and the end of the 16-ms wait, hence a heap object. The toggle
    // has to notice this after the wait instead of reading the button's position.
    delete button;
    m_clock->advance(16);
    QVERIFY(task.isReady());
    QVERIFY(!reveal->active());
    QVERIFY(Theme::instance()->dark()); // the setting stays switched
}

void ThemeRevealTest::showRevealPage(RevealPage &out, const char *body)
{
    out.engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&out.engine);
    // The overlay comes after `body` among the children, so it is stacked above the body and gets
    // mouse presses first.
    component.setData(QByteArray("import QtQuick\nimport Brenmoor\nItem {\n    width: 1000; height: 600\n") + body
                          + "\n    CircularRevealItem { objectName: \"reveal\"; anchors.fill: parent }\n}\n",
                      QUrl());
    out.object.reset(component.create());
    QVERIFY2(out.object, qPrintable(component.errorString()));
    out.page = qobject_cast<QQuickItem *>(out.object.get());
    // Sets the visual parent only. `out.object` still owns the page, which leaves the window when
    // the caller's RevealPage goes out of scope.
    out.page->setParentItem(m_window->contentItem());
    out.overlay = out.page->findChild<QQuickItem *>(QStringLiteral("reveal"));
    QVERIFY(out.overlay);
}

void ThemeRevealTest::revealSwallowsClicksUntilItEnds()
{
    RevealPage revealPage;
    showRevealPage(revealPage, R"(
        property int clicks: 0
        MouseArea { anchors.fill: parent; onClicked: parent.clicks++ })");
    // The QVERIFYs in showRevealPage() return from that function alone, so without this check the
    // test would go on with null pointers.
    if (QTest::currentTestFailed())
        return;
    QQuickItem *page = revealPage.page;
    QQuickItem *overlay = revealPage.overlay;
    QVERIFY(!overlay->isVisible());

    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(page->property("clicks").toInt(), 1);

    auto task = ThemeReveal::instance()->toggleThemeWithReveal(nullptr);
    m_clock->advance(16 + 200);
    QVERIFY(overlay->isVisible());
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(900, 500));
    QCOMPARE(page->property("clicks").toInt(), 1); // taken by the overlay

    // Now 600 ms after the overlay went up: past its 560 ms but still within the 800 ms of busy
    // time, so clicks reach the page again before another switch is accepted.
    m_clock->advance(400);
    QVERIFY(!overlay->isVisible());
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(900, 500));
    QCOMPARE(page->property("clicks").toInt(), 2);
}

void ThemeRevealTest::revealDrawsTheOldPictureOutsideTheCircle()
{
    RevealPage revealPage;
    showRevealPage(revealPage, R"(
        Rectangle { anchors.fill: parent; color: Theme.dark ? "#000000" : "#FFFFFF" })");
    if (QTest::currentTestFailed())
        return;
    QQuickItem *overlay = revealPage.overlay;
    // Hidden, the overlay holds no window-sized picture in the scene graph.
    QVERIFY(!(overlay->flags() & QQuickItem::ItemHasContents));
    // Read from the window rather than assumed, so the test works from either theme.
    const QColor oldColour = m_window->grabWindow().pixelColor(900, 500);
    const QColor newColour = oldColour == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);

    // From the corner: a circle of about 60 px after the first 40 ms.
    auto task = ThemeReveal::instance()->toggleThemeWithReveal(nullptr);
    // 16 ms of wait and 24 ms of growth. The end radius from the corner is about 1186.2, and
    // 1186.2 x 24 / 480 is 59.3, so (5, 5), 7.1 px away, lies inside the circle and (900, 500) far
    // outside.
    m_clock->advance(16 + 24);
    QVERIFY(overlay->isVisible());
    QImage shot = m_window->grabWindow();
    QCOMPARE(shot.pixelColor(900, 500), oldColour); // outside: the picture of the old theme
    QCOMPARE(shot.pixelColor(5, 5), newColour);     // inside: the page as it is now

    m_clock->advance(600);
    QVERIFY(!overlay->isVisible());
    QCOMPARE(m_window->grabWindow().pixelColor(900, 500), newColour);
}

QTEST_MAIN(ThemeRevealTest)
#include "tst_theme_reveal.moc"
