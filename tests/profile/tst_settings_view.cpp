// The settings page driven with the mouse and the keyboard: a profile row's
// dialog saves the typed value, the dark-mode switch follows the stored
// value, a font-size cell is chosen, and "版本" against a failing server
// shows the failure alert with the same version the about page shows.

#include "api/transfer_count.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "screens/profile/about_screen_state.h"
#include "support/quick_items.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"

#include <QInputMethodEvent>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {
// Types text into the focused item as an input method commits it.
void typeText(QQuickWindow &window, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(window.activeFocusItem(), &event);
}
} // namespace

class TestSettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageDrivenByTheMouse()
    {
        ScreenWorld world(u"/profile"_s);
        world.api().replyEnvelope("GET", u"/api/user/profile"_s, QJsonObject{{"id", 7}, {"nickname", "小澄"}});
        world.api().replyEnvelope("PUT", u"/api/user/profile"_s, QJsonObject{{"id", 7}});
        world.api().replyStatus("GET", u"/api/version/check"_s, 502);
        SettingsNotifier *settings = ProviderContainer::instance()->settingsProvider();
        bm::test::waitFor(settings->setFontSize(u"medium"_s));
        world.clock.advance(1000);
        bm::test::waitFor(settings->setDarkMode(false));
        world.clock.advance(1000);
        bm::test::waitFor(ProviderContainer::instance()->userNotifier()->fetchProfile());
        world.router.pushPage(u"/settings"_s);

        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        QStringList warnings;
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        QQuickWindow window;
        window.resize(1000, 900);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { SettingsScreen { anchors.fill: parent }\n DialogLayer {}\n ToastLayer {}\n}\n",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *rootItem = qobject_cast<QQuickItem *>(root.get());
        rootItem->setParentItem(window.contentItem());
        rootItem->setSize(QSizeF(1000, 900));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem *content = window.contentItem();
        const auto item = [content](const QString &name) { return findItem(content, name); };

        // A profile row opens its dialog with the current value; "保存" sends it.
        QCOMPARE(item(u"nicknameRowValue"_s)->property("text").toString(), u"小澄"_s);
        QCOMPARE(item(u"studyGoalRowValue"_s)->property("text").toString(), u"未设置"_s);
        QVERIFY(clickItem(window, item(u"studyGoalRow"_s)));
        QTRY_VERIFY(item(u"editDialog"_s)->isVisible());
        QTRY_VERIFY(item(u"editInput"_s)->hasActiveFocus());
        QCOMPARE(item(u"editInput"_s)->property("text").toString(), QString());
        typeText(window, u" 考研上岸 "_s);
        QVERIFY(clickItem(window, item(u"editSave"_s)));
        QTRY_COMPARE(world.paths("PUT").size(), 1);
        const auto sent = world.api().requestsTo(u"/api/user/profile"_s);
        const auto put =
            std::find_if(sent.cbegin(), sent.cend(), [](const FakeRequest &r) { return r.method == "PUT"; });
        QVERIFY(put != sent.cend());
        QCOMPARE(put->body, QByteArray(R"({"studyGoal":"考研上岸"})"));
        QVERIFY(!item(u"editDialog"_s)->isVisible());

        // The dark-mode switch stores the new value and shows it.
        QVERIFY(clickItem(window, item(u"darkModeSwitch"_s)));
        QTRY_VERIFY(settings->darkMode());
        QTRY_VERIFY(item(u"darkModeSwitch"_s)->property("checked").toBool());
        QVERIFY(clickItem(window, item(u"fontSize_large"_s)));
        QTRY_COMPARE(settings->fontSize(), u"large"_s);

        // Scrolled to the end: "版本" against a failing server.
        auto *scroll = item(u"settingsScroll"_s);
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toReal() - scroll->height()));
        const QString shown = item(u"versionText"_s)->property("text").toString();
        QCOMPARE(shown, AboutScreenState().version());
        QVERIFY(shown.startsWith(u'v'));
        QVERIFY(clickItem(window, item(u"versionRow"_s)));
        QTRY_VERIFY(ScreenWorld::openDialogText().startsWith(u"检查更新失败|"_s));
        DialogStack::instance()->top()->acknowledge();
        // The alert fades out over the page before the row takes a click.
        QTRY_VERIFY(ScreenWorld::openDialogText().isEmpty());
        for (int attempt = 0; attempt < 20 && world.router.location() != u"/about"_s; ++attempt) {
            QVERIFY(clickItem(window, item(u"aboutRow"_s)));
            if (world.router.location() != u"/about"_s)
                QTest::qWait(100);
        }
        QCOMPARE(world.router.location(), u"/about"_s);

        QTRY_COMPARE(transfersInFlight(), 0);
        world.clock.advance(1000);
        bm::test::waitFor(settings->setDarkMode(false));
        bm::test::waitFor(settings->setFontSize(u"medium"_s));
        root.reset();
        ScreenWorld::settle();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestSettingsView)
#include "tst_settings_view.moc"
