// The kit's components as QML draws them, offscreen: badges, avatars,
// count-up, entrance offset, image viewer, focus rings, activation, press
// and swipe under real pointer events, local images, the halo background
// and an editor that draws only the lines in its view.

#include "kit_support.h"
#include "platform/haptics.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "widgets/image_viewer.h"
#include "widgets/spring_press.h"
#include "widgets/swipe_trigger.h"

#include <QAccessible>
#include <QJSValue>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace bm;
using bm::test::FakeClock;
using bm::test::FakeRequest;
using bm::test::FakeResponder;
using bm::test::sendMouse;

namespace {

// One QML snippet shown in its own window.
class Scene
{
public:
    // A snippet that fails to build only logs a warning and leaves `root()` null, so tests check
    // `root()` before they use the scene. The window is shown but not waited for: a test that
    // sends pointer events first waits for the exposure itself.
    explicit Scene(const QByteArray &body, QSize size = {480, 320})
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        m_window.resize(size);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Brenmoor\n" + body,
                          QUrl(QStringLiteral("qrc:/Brenmoor/KitProbe.qml")));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_root)
            qWarning() << component.errorString();
        else
            m_root->setParentItem(m_window.contentItem());
        m_window.show();
    }

    QQuickItem *root() const { return m_root.get(); }
    QQuickWindow &window() { return m_window; }
    QQmlEngine &engine() { return m_engine; }
    // Looks among the descendants of the root by `objectName`, never at the root itself; a name
    // given to the outermost item is not found. Null when nothing matches or the snippet failed to
    // build.
    template<typename T = QQuickItem>
    T *find(const QString &name) const
    {
        return m_root ? m_root->findChild<T *>(name) : nullptr;
    }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    // Declared last so that it is destroyed first: the items go while the window they are shown in
    // and the engine that made them still exist.
    std::unique_ptr<QQuickItem> m_root;
};

// Collects the text items below `root`, matched by class name because Qt keeps the class of `Text`
// in its private headers. The search follows object parents, so text that belongs to another
// object tree is missed even if it is drawn over `root`.
QList<QQuickItem *> texts(QQuickItem *root)
{
    QList<QQuickItem *> found;
    const QList<QQuickItem *> all = root->findChildren<QQuickItem *>();
    for (QQuickItem *item : all) {
        if (item->inherits("QQuickText"))
            found.append(item);
    }
    return found;
}

QStringList visibleTexts(QQuickItem *root)
{
    QStringList out;
    for (QQuickItem *t : texts(root)) {
        // `isVisible()` also takes in the ancestors, so text under a hidden parent is left out.
        // Opacity does not count: a fully transparent text is still listed.
        if (t->isVisible() && !t->property("text").toString().isEmpty())
            out.append(t->property("text").toString());
    }
    return out;
}

// Sends one press and its release through the window, which passes them to the item with the
// active focus; give the target the focus first. With `autoRepeat` both events carry the flag, so
// one call stands for one repeat of a held key.
void sendKey(QQuickWindow &window, int key, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QGuiApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QGuiApplication::sendEvent(&window, &release);
}

} // namespace

// Each test builds a `Scene` of its own, so the order of the tests does not matter. Where an
// animation is measured, the `FakeClock` is created before the scene, so that the items find it in
// place when they start to move. The others wait in real time with the `QTRY_` macros.
class KitQmlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unreadDot_data();
    void unreadDot();
    void avatarInitials_data();
    void avatarInitials();
    void avatarFallsBackWhenPictureFails();
    void countUpEndsAtRoundedValue();
    void fadeSlideInOffsetIsPixels();
    void imageViewerCounter_data();
    void imageViewerCounter();
    void focusRingOnlyFromKeyboard();
    void chipTooltipComesWithTheFirstHover();
    void activatableKeysAndClicks();
    void disabledActivatableIgnoresAll();
    void pressWithoutHandlerDoesNotShrink();
    void swipeOverPressableRow_data();
    void swipeOverPressableRow();
    void localImage();
    void haloVariantsAndEmptyAddress();
    void editorDrawsOnlyLinesInView();
    void boundListKeepsItsPartComponents();
};

// The rows sit on both sides of each change: 9 is the last count without a number, 10 the first
// with one, 99 the last written out and 100 the first that is capped.
void KitQmlTest::unreadDot_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("9: a bare dot") << 9 << QString();
    QTest::newRow("10") << 10 << QStringLiteral("10");
    QTest::newRow("99") << 99 << QStringLiteral("99");
    QTest::newRow("100") << 100 << QStringLiteral("99+");
}

void KitQmlTest::unreadDot()
{
    QFETCH(int, count);
    QFETCH(QString, shown);
    Scene scene("UnreadDot { count: " + QByteArray::number(count) + " }");
    QVERIFY(scene.root());
    QCOMPARE(visibleTexts(scene.root()), shown.isEmpty() ? QStringList() : QStringList{shown});
    // The height stays at 15 whatever the count. The bare dot is as wide as it is high, while a
    // number may only widen the badge, so `99+` never makes it narrower than the dot.
    QCOMPARE(scene.root()->height(), 15.0);
    if (shown.isEmpty())
        QCOMPARE(scene.root()->width(), 15.0);
    else
        QVERIFY(scene.root()->width() >= 15.0);
}

void KitQmlTest::avatarInitials_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("initial");
    QTest::newRow("Chinese") << QStringLiteral("澄屿") << QStringLiteral("澄");
    QTest::newRow("empty") << QString() << QStringLiteral("?");
    // The initial must be a whole character as the reader sees it. This emoji is a woman, a joiner
    // and a laptop: three code points in five UTF-16 units. Taking the first unit would leave half
    // a surrogate pair, and taking the first code point would show the woman alone.
    QTest::newRow("multi-code-point emoji") << QStringLiteral("👩‍💻程序员") << QStringLiteral("👩‍💻");
}

void KitQmlTest::avatarInitials()
{
    QFETCH(QString, nickname);
    QFETCH(QString, initial);
    Scene scene("CommunityUserAvatar { size: 46 }");
    QVERIFY(scene.root());
    // Set as a property after creation, so the name needs no quoting inside the QML source and the
    // initial has to follow a later change.
    scene.root()->setProperty("nickname", nickname);
    QCOMPARE(visibleTexts(scene.root()), QStringList{initial});
    QCOMPARE(scene.root()->width(), 46.0);
}

// One avatar goes through both outcomes: a 404 brings back the initial, then a good address must
// take it away again. A failure therefore must not stick to the item.
void KitQmlTest::avatarFallsBackWhenPictureFails()
{
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.replyStatus("GET", QStringLiteral("/broken.png"), 404);
    server.on("GET", QStringLiteral("/face.png"),
              [](const FakeRequest &, FakeResponder r) { r.send(200, bm::test::pngBytes(30, 30), "image/png"); });
    Scene scene("CommunityUserAvatar { size: 78; nickname: \"小屿\" }");
    QVERIFY(scene.root());
    // Has to be registered before the address is set. The pattern takes whatever warning comes
    // first, and the test fails if the broken picture causes none.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
    scene.root()->setProperty("avatarUrl", server.url(QStringLiteral("/broken.png")));
    // While the picture loads nothing is drawn in the circle.
    QVERIFY(visibleTexts(scene.root()).isEmpty());
    // The reply arrives through the event loop, so the initial is polled for, while the empty
    // circle above is checked before the loop runs again.
    QTRY_COMPARE(visibleTexts(scene.root()), QStringList{QStringLiteral("小")});

    scene.root()->setProperty("avatarUrl", server.url(QStringLiteral("/face.png")));
    QTRY_VERIFY(!scene.root()->property("showsInitial").toBool());
    QVERIFY(visibleTexts(scene.root()).isEmpty());
}

// The text starts at 0, and 87.6 must end as 88: rounded, not cut to 87.
void KitQmlTest::countUpEndsAtRoundedValue()
{
    FakeClock clock;
    Scene scene("CountUpText { value: 87.6; suffix: \"\" }");
    QVERIFY(scene.root());
    QCOMPARE(scene.root()->property("text").toString(), QStringLiteral("0"));
    clock.advance(1200);
    QCOMPARE(scene.root()->property("text").toString(), QStringLiteral("88"));
    // A suffix set after the end joins the finished number. If it started the count again, the
    // text would read `0%` here.
    scene.root()->setProperty("suffix", QStringLiteral("%"));
    QCOMPARE(scene.root()->property("text").toString(), QStringLiteral("88%"));
}

void KitQmlTest::fadeSlideInOffsetIsPixels()
{
    FakeClock clock;
    Scene scene("Item { FadeSlideIn { y: 100; delay: 20; duration: 260\n"
                "  Rectangle { objectName: \"card\"; width: 200; height: 100 } } }");
    QVERIFY(scene.root());
    // The card's own `y` stays 0 within its parent. Mapping to the scene catches the offset
    // whichever item carries it and whether it is a position or a transform.
    auto *card = scene.find(QStringLiteral("card"));
    QVERIFY(card);
    // Fourteen logical pixels below its place, not fourteen card heights.
    QCOMPARE(card->mapToScene(QPointF(0, 0)).y(), 114.0);
    // Exactly the delay plus the duration: the card must be at its place at 280 ms, with nothing
    // left over.
    clock.advance(20 + 260);
    QCOMPARE(card->mapToScene(QPointF(0, 0)).y(), 100.0);
}

void KitQmlTest::imageViewerCounter_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("initialIndex");
    QTest::addColumn<QString>("counter");
    // An empty counter stands for a hidden one: with a single image there is nothing to count.
    QTest::newRow("one image") << 1 << 0 << QString();
    QTest::newRow("third of five") << 5 << 2 << QStringLiteral("3 / 5");
    // Index 7 of three images is held to the last, index 2, which the counter shows as `3 / 3`
    // because it counts from one.
    QTest::newRow("index past the end") << 3 << 7 << QStringLiteral("3 / 3");
}

void KitQmlTest::imageViewerCounter()
{
    QFETCH(int, count);
    QFETCH(int, initialIndex);
    QFETCH(QString, counter);
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.onPrefix("GET", QStringLiteral("/img/"),
                    [](const FakeRequest &, FakeResponder r) { r.send(200, bm::test::pngBytes(64, 48), "image/png"); });
    Scene scene("Item { anchors.fill: parent }", {800, 600});
    QVERIFY(scene.root());
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    QStringList urls;
    for (int i = 0; i < count; ++i)
        urls << server.url(QStringLiteral("/img/%1.png").arg(i));
    // The page deletes itself after closing, so it is held in a `QPointer`, which turns null at
    // that moment and lets the last check see it.
    QPointer<QQuickItem> page = ImageViewerPage::show(scene.root(), urls, initialIndex);
    QVERIFY(page);
    // The page covers the whole 800-pixel window.
    QCOMPARE(page->width(), 800.0);
    QCOMPARE(page->property("index").toInt(), std::min(initialIndex, count - 1));
    auto *counterText = page->findChild<QQuickItem *>(QStringLiteral("pageCounter"));
    QVERIFY(counterText);
    QCOMPARE(counterText->isVisible() ? counterText->property("text").toString() : QString(), counter);
    // No fake clock here: the page fades in over real time, and it is closed only once it is fully
    // opaque.
    QTRY_VERIFY(page->opacity() == 1.0);
    QMetaObject::invokeMethod(page, "close");
    QTRY_VERIFY(!page);
}

// A chip's tooltip (Qt Quick Controls) is made with the first hover of a
// chip that has one, and then shows the chip's text.
void KitQmlTest::chipTooltipComesWithTheFirstHover()
{
    Scene scene(
        "Item {\n"
        "  CapsuleChip { objectName: \"plain\"; x: 20; y: 20; label: \"课程\" }\n"
        "  CapsuleChip { objectName: \"tipped\"; x: 20; y: 120; label: \"刷新\"; tooltip: \"刷新学习数据\" } }");
    QVERIFY(scene.root());
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    // Tells whether a `Loader` inside the chip has made its item. This separates a tooltip that
    // exists from one that is merely hidden, which a look at the drawn items could not do.
    const auto tipLoaded = [&](const char *chip) {
        const QList<QObject *> loaders = scene.find(QString::fromLatin1(chip))->findChildren<QObject *>();
        return std::any_of(loaders.begin(), loaders.end(), [](QObject *o) {
            return o->inherits("QQuickLoader") && o->property("item").value<QObject *>();
        });
    };
    // The tooltip lies in the window's overlay: walk the items as drawn.
    const std::function<bool(QQuickItem *)> showsTip = [&](QQuickItem *item) {
        // A hidden item hides everything below it, so the walk stops here and a tooltip that was
        // made but not opened does not count as shown.
        if (!item->isVisible())
            return false;
        if (item->inherits("QQuickText") && item->property("text").toString() == QStringLiteral("刷新学习数据"))
            return true;
        const QList<QQuickItem *> children = item->childItems();
        // The walk calls itself for the children. That is why it is a `std::function` captured by
        // reference: a lambda held in `auto` cannot name itself.
        return std::any_of(children.begin(), children.end(), showsTip);
    };
    const auto centre = [&](const char *chip) {
        QQuickItem *item = scene.find(QString::fromLatin1(chip));
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    // The pointer starts clear of both chips, so the next move enters the plain one and counts as
    // a hover.
    QTest::mouseMove(&scene.window(), QPoint(400, 300));
    QTest::mouseMove(&scene.window(), centre("plain"));
    // Gives the event loop time to make a tooltip wrongly; without the wait the three checks below
    // could pass before anything had a chance to happen.
    QTest::qWait(50);
    QVERIFY(!tipLoaded("plain"));
    QVERIFY(!tipLoaded("tipped"));
    QVERIFY(!showsTip(scene.window().contentItem()));

    QTest::mouseMove(&scene.window(), centre("tipped"));
    // Made and shown are two steps, polled one after the other, since the tooltip may open some
    // time after it is loaded.
    QTRY_VERIFY(tipLoaded("tipped"));
    QTRY_VERIFY(showsTip(scene.window().contentItem()));
    QVERIFY(!tipLoaded("plain"));
}

void KitQmlTest::focusRingOnlyFromKeyboard()
{
    Scene scene("Item {\n"
                "  TextInput { objectName: \"outside\"; width: 100; height: 30; activeFocusOnTab: true }\n"
                "  WbFocusRing { objectName: \"ring\"; x: 150; width: 100; height: 30; radius: 6\n"
                "    TextInput { objectName: \"inside\"; width: 100; height: 30; activeFocusOnTab: true } } }");
    QVERIFY(scene.root());
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    auto *ring = scene.find(QStringLiteral("ring"));
    auto *inside = scene.find(QStringLiteral("inside"));
    QVERIFY(ring && inside);
    // The ring is recognised as a visible child with a `border` property. The text input inside
    // has none, so it is not mistaken for the ring.
    auto ringShown = [ring] {
        for (QQuickItem *child : ring->childItems()) {
            if (child->property("border").isValid() && child->isVisible())
                return true;
        }
        return false;
    };
    // x 200 lies in the ring's input, which spans 150 to 250. The click gives it the focus, yet no
    // ring may show.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 15));
    QVERIFY(inside->hasActiveFocus());
    QVERIFY(!ringShown());
    // The window has two tab stops, so the first Tab goes on to the outer input and the second
    // wraps back to the inner one. The same input that had no ring after the click now has one,
    // because the focus came from the keyboard.
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    QVERIFY(!inside->hasActiveFocus());
    QVERIFY(!ringShown());
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    QVERIFY(inside->hasActiveFocus());
    QVERIFY(ringShown());
    // The click on the outer input takes the focus away, and the ring must go with it.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QVERIFY(!ringShown());
}

void KitQmlTest::activatableKeysAndClicks()
{
    Scene scene("WbActivatable { width: 80; height: 40; semanticLabel: \"发送消息\"\n"
                "  property int count: 0\n  onActivate: count++\n"
                "  Rectangle { width: 80; height: 40; color: \"steelblue\" } }");
    QVERIFY(scene.root());
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    QQuickItem *button = scene.root();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    QCOMPARE(button->property("count").toInt(), 1);
    // Keys go to the item with the active focus, so it is set explicitly rather than relying on
    // the click before.
    button->forceActiveFocus(Qt::TabFocusReason);
    sendKey(scene.window(), Qt::Key_Return);
    sendKey(scene.window(), Qt::Key_Space);
    // One from the click, one from Enter and one from Space.
    QCOMPARE(button->property("count").toInt(), 3);
    // Holding Enter activates again on every repeat.
    sendKey(scene.window(), Qt::Key_Return, true);
    sendKey(scene.window(), Qt::Key_Return, true);
    QCOMPARE(button->property("count").toInt(), 5);
    // Enter with Shift held is not an activation, so the count stays at 5.
    QTest::keyClick(&scene.window(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(button->property("count").toInt(), 5);
}

void KitQmlTest::disabledActivatableIgnoresAll()
{
    Scene scene("WbActivatable { width: 80; height: 40; enabled: false; semanticLabel: \"停止处理\"\n"
                "  property int count: 0\n  onActivate: count++\n"
                "  Rectangle { width: 80; height: 40 } }");
    QVERIFY(scene.root());
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    QQuickItem *button = scene.root();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    // Asking for the focus must have no effect on a disabled item; the keys that follow then find
    // no target in it.
    button->forceActiveFocus(Qt::TabFocusReason);
    sendKey(scene.window(), Qt::Key_Return);
    sendKey(scene.window(), Qt::Key_Space);
    QCOMPARE(button->property("count").toInt(), 0);
    QVERIFY(!button->hasActiveFocus());
    // Though disabled, the button keeps its role and its label for assistive tools, so a screen
    // reader can still name it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("停止处理"));
    // (Qt 6.4's Quick accessibility reports no disabled state of its own;
    // the item itself is disabled.)
    QVERIFY(!button->isEnabled());
}

// Three areas under the same press: one without a handler, one that has a handler but is not
// tappable, and one that is live. Only the last may shrink and count a tap.
void KitQmlTest::pressWithoutHandlerDoesNotShrink()
{
    FakeClock clock;
    Scene scene(
        "Item {\n"
        "  property int taps: 0\n"
        "  SpringPress { objectName: \"silent\"; width: 100; height: 50 }\n"
        "  DsPress { objectName: \"card\"; y: 60; width: 100; height: 50; tappable: false; onTap: parent.taps++ }\n"
        "  SpringPress { objectName: \"live\"; y: 120; width: 100; height: 50; onTap: parent.taps++ } }");
    QVERIFY(scene.root());
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    const QStringList names{QStringLiteral("silent"), QStringLiteral("card"), QStringLiteral("live")};
    for (int i = 0; i < 3; ++i) {
        auto *press = scene.find<SpringPressArea>(names[i]);
        QVERIFY(press);
        // The areas are 50 high and start 60 apart, so y is 25, 85 and 145: the middle of each.
        const QPoint at(50, 25 + 60 * i);
        QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, at);
        clock.advance(300);
        QCOMPARE(press->pressScale() < 1.0, i == 2);
        QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, at);
        // Lets the spring come back before the next area is pressed.
        clock.advance(600);
    }
    QCOMPARE(scene.root()->property("taps").toInt(), 1);
}

void KitQmlTest::swipeOverPressableRow_data()
{
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<bool>("triggers");
    // Both rows drag the same distance, 120 of 400 pixels, and differ only in speed: 20 pixels in
    // 100 ms is 200 pixels a second, in 10 ms it is 2000. At 30 % the distance alone does not
    // trigger; the fling does.
    QTest::newRow("30 % released slowly") << 100 << false;
    QTest::newRow("30 % flung") << 10 << true;
}

void KitQmlTest::swipeOverPressableRow()
{
    QFETCH(int, stepMs);
    QFETCH(bool, triggers);
    FakeClock clock;
    RecordingHaptics haptics;
    // Replaces the instance shared by the whole process with a local object, so it has to be taken
    // out again at the end, before `haptics` goes out of scope.
    Haptics::setInstance(&haptics);
    Scene scene("SpringSwipeTrigger {\n"
                "  width: 400; height: 60\n"
                "  property int taps: 0\n  property int triggers: 0\n  property int direction: -1\n"
                "  onTrigger: (rect, dir) => { triggers++; direction = dir }\n"
                "  background: Rectangle { anchors.fill: parent; color: \"red\" }\n"
                "  SpringPress { width: 400; height: 60; onTap: parent.parent.taps++\n"
                "    Rectangle { width: 400; height: 60; color: \"white\" } } }");
    QVERIFY(scene.root());
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    // The events are sent back to back, so their real spacing says nothing. The speed comes from
    // these stamps; only the steps between them matter, not the start value.
    ulong t = 5000;
    QPointF at(100, 30);
    sendMouse(scene.window(), QEvent::MouseButtonPress, at, t);
    // This first step only turns the press into a drag and does not move the row. Of the seven
    // moves of 20 pixels, six count, which gives the offset of 120 checked below.
    at.rx() += 20;
    sendMouse(scene.window(), QEvent::MouseMove, at, t += stepMs);
    for (int i = 0; i < 6; ++i) {
        at.rx() += 20;
        sendMouse(scene.window(), QEvent::MouseMove, at, t += stepMs);
    }
    QCOMPARE(scene.root()->property("offset").toDouble(), 120.0);
    sendMouse(scene.window(), QEvent::MouseButtonRelease, at, t += stepMs);
    QCOMPARE(scene.root()->property("triggers").toInt(), triggers ? 1 : 0);
    if (triggers)
        QCOMPARE(scene.root()->property("direction").toInt(), int(SpringSwipeArea::StartToEnd));
    // Once the row is swiped, the press area inside must give up its press; the release may not
    // count as a tap, whether or not the swipe triggered.
    QCOMPARE(scene.root()->property("taps").toInt(), 0);
    // Released slowly or flung, the row springs back to exactly 0.
    clock.advance(2000);
    QCOMPARE(scene.root()->property("offset").toDouble(), 0.0);
    Haptics::setInstance(nullptr);
}

void KitQmlTest::localImage()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(file));
    Scene scene("LocalImage { width: 200; height: 200 }");
    QVERIFY(scene.root());
    // A missing file is reported at once, without a turn of the event loop, so this is checked
    // directly, while the good file below is waited for.
    scene.root()->setProperty("path", dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(scene.root()->property("failed").toBool());
    QCOMPARE(visibleTexts(scene.root()), QStringList{QStringLiteral("图片加载失败")});
    // The same item gets a readable file: the failed state and its message must both clear.
    scene.root()->setProperty("path", file);
    QTRY_VERIFY(!scene.root()->property("failed").toBool());
    QVERIFY(visibleTexts(scene.root()).isEmpty());
}

void KitQmlTest::haloVariantsAndEmptyAddress()
{
    Scene scene("Item { width: 1280; height: 720\n"
                "  HaloBackground { objectName: \"a\"; anchors.fill: parent; variant: 0 }\n"
                "  HaloBackground { objectName: \"b\"; anchors.fill: parent; variant: 3; backgroundUrl: \"\" } }",
                {1280, 720});
    QVERIFY(scene.root());
    auto *a = scene.find(QStringLiteral("a"));
    auto *b = scene.find(QStringLiteral("b"));
    QVERIFY(!a->property("hasPicture").toBool());
    // An empty address counts as no picture, the same as an address that was never set.
    QVERIFY(!b->property("hasPicture").toBool());
    // The list is a JavaScript array, which reaches C++ wrapped in a `QJSValue`; it has to be
    // unwrapped before it can be read or compared as a list.
    const QVariantList halos = a->property("halos").value<QJSValue>().toVariant().toList();
    // Variants 0 and 3 must give the same three halos.
    QCOMPARE(b->property("halos").value<QJSValue>().toVariant().toList(), halos);
    QCOMPARE(halos.size(), 3);
    QCOMPARE(halos[0].toMap().value(QStringLiteral("size")).toDouble(), 396.0);
}

// Marked from QML, an editor observes the view it is clipped to; a null
// item is ignored.
void KitQmlTest::editorDrawsOnlyLinesInView()
{
    Scene scene(
        "Flickable { width: 200; height: 100; clip: true; contentHeight: 2000\n"
        "  TextEdit { id: editor; objectName: \"editor\"; width: 200; text: \"a\\nb\"\n"
        "    Component.onCompleted: { KitItems.drawOnlyLinesInView(null); KitItems.drawOnlyLinesInView(editor) } } }");
    QVERIFY(scene.root());
    auto *editor = scene.find(QStringLiteral("editor"));
    QVERIFY(editor);
    // The null call comes first in the handler. If it threw, the handler would stop there, the
    // editor would not be marked and this flag would be missing.
    QVERIFY(editor->flags().testFlag(QQuickItem::ItemObservesViewport));
}

// A list keeps only a plain pointer to its header and footer components: one
// that script alone held was deleted by the next garbage collection, and the
// list made its next part from freed memory.
void KitQmlTest::boundListKeepsItsPartComponents()
{
    Scene scene(R"(
Item {
    width: 300; height: 300
    BoundListView {
        id: list
        objectName: "list"
        anchors.fill: parent
        model: 20
        headerContent: Rectangle { width: list.width; height: 30 }
        footerContent: Rectangle { width: list.width; height: 30 }
        delegate: Rectangle { width: 300; height: 40 }
    }
}
)");
    auto *list = scene.find("list");
    QVERIFY(list);
    QTRY_VERIFY(list->property("headerItem").value<QQuickItem *>());
    // These turn null when the components are deleted, so the checks at the end never touch freed
    // memory.
    const QPointer<QObject> header = list->property("header").value<QObject *>();
    const QPointer<QObject> footer = list->property("footer").value<QObject *>();
    QVERIFY(header && footer);
    scene.engine().collectGarbage();
    // The collector only schedules the deletion of a `QObject`. Without delivering those events
    // here, a component already given up would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(header);
    QVERIFY(footer);
}

// Creates the application object that windows need before it runs the tests. The `.moc` include
// has to follow because the `Q_OBJECT` class is declared in a source file, not in a header.
QTEST_MAIN(KitQmlTest)
#include "tst_kit_qml.moc"
