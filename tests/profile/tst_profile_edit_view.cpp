// The profile editor driven with the mouse and the keyboard: a nickname
// typed into empty fields is saved alone, the page closes and "保存成功"
// shows; the avatar picked with a tap is uploaded and drawn from the
// address the server answers. Every request and picture fetch has ended
// before the test does.

#include "api/transfer_count.h"
#include "platform/file_dialogs.h"
#include "providers/app_providers.h"
#include "support/picture_bytes.h"
#include "support/quick_items.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"
#include "widgets/network_image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {
// Types text into the focused item as an input method commits it.
void typeText(QQuickWindow &window, const QString &text)
{
    QInputMethodEvent event;
    // The text arrives as one finished commit with no preedit stage, which lets a test enter
    // Chinese characters that have no key of their own.
    event.setCommitString(text);
    // sendEvent delivers before it returns, to the item holding focus at that moment, so a caller
    // has to wait for the focus first.
    QCoreApplication::sendEvent(window.activeFocusItem(), &event);
}
} // namespace

namespace {

// The same picture serves as the file picked from disk and as the server's answer for the uploaded
// avatar.
QByteArray pngBytes()
{
    return bm::test::pictureBytes(QSize(32, 32), Qt::darkCyan);
}

// Hosts the edit screen in a real window and gathers the engine's warnings. Members are destroyed
// in reverse order, so root goes before the window and the engine it depends on.
struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;
    QStringList warnings;

    Page()
    {
        engine.addImportPath(u"qrc:/"_s);
        // Connected before the component is built, so warnings raised while the page is created
        // are kept too.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1000, 900);
        QQmlComponent component(&engine);
        // The dialog and toast layers stand beside the screen because the tests read the messages
        // shown there as well as the screen's own items.
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { ProfileEditScreen { anchors.fill: parent }\n DialogLayer {}\n ToastLayer {}\n}\n",
                          QUrl());
        // create() returns null when the QML fails to load; root then stays empty and the tests
        // stop at their check of page.root.
        root.reset(component.create());
        if (!root)
            qWarning() << component.errorString();
        if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
            // This sets the visual parent, without which the page is neither drawn nor clickable
            // in the window; ownership stays with root. The size is given by hand because nothing
            // anchors this outermost item.
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(1000, 900));
        }
        window.show();
    }
    QQuickItem *item(const QString &name) { return findItem(window.contentItem(), name); }
    QStringList toasts()
    {
        QStringList out;
        // Searches the whole object tree under root, so root must still exist when this is called.
        for (ToastOverlay *o : root->findChildren<ToastOverlay *>()) {
            for (const ToastEntry &e : o->toasts()->entries())
                out << e.message;
        }
        return out;
    }
};

} // namespace

class TestProfileEditView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nicknameAloneIsSaved()
    {
        ScreenWorld world(u"/profile"_s);
        // The profile carries no nickname, so the field starts empty and the typed text is the
        // whole new value.
        world.api().replyEnvelope("GET", u"/api/user/profile"_s, QJsonObject{{"id", 7}, {"uid", "1234567"}});
        world.api().replyEnvelope("GET", u"/api/study-profile"_s, QJsonValue());
        world.api().replyEnvelope("PUT", u"/api/user/profile"_s,
                                  QJsonObject{{"id", 7}, {"uid", "1234567"}, {"nickname", "澄屿同学"}});
        // Fetched before the page opens: this GET becomes request 0 to the profile path, which the
        // index used after saving relies on.
        bm::test::waitFor(ProviderContainer::instance()->userNotifier()->fetchProfile());
        // Pushed on top of /profile, so the location returns there when the page closes itself
        // after saving.
        world.router.pushPage(u"/profile/edit"_s);

        Page page;
        QVERIFY(page.root);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QTRY_COMPARE(world.api().countTo(u"/api/study-profile"_s), 1);
        QTRY_COMPARE(page.item(u"goalValue"_s)->property("text").toString(), u"未设定"_s);
        QCOMPARE(page.item(u"uidRowValue"_s)->property("text").toString(), u"1234567"_s);

        QVERIFY(clickItem(page.window, page.item(u"nicknameField"_s)));
        // The click's effect on the focus is awaited, since typeText sends to the focused item.
        QTRY_VERIFY(page.item(u"nicknameFieldInput"_s)->hasActiveFocus());
        typeText(page.window, u"澄屿同学"_s);
        QVERIFY(clickItem(page.window, page.item(u"saveButton"_s)));

        QTRY_COMPARE(world.router.location(), u"/profile"_s);
        // The list holds GET and PUT requests to this path alike. Index 1 being the PUT also shows
        // that opening the page did not fetch the profile again.
        QCOMPARE(world.api().requestsTo(u"/api/user/profile"_s).at(1).method, QByteArray("PUT"));
        // Compared byte for byte, so a body that also sent the uid or an untouched empty field
        // would fail.
        QCOMPARE(world.api().requestsTo(u"/api/user/profile"_s).at(1).body, QByteArray(R"({"nickname":"澄屿同学"})"));
        QTRY_VERIFY(page.toasts().contains(u"保存成功"_s));
        QTRY_COMPARE(transfersInFlight(), 0);

        // The page is destroyed while the warning list is still alive, so bindings that complain
        // during teardown are caught by the check below.
        page.root.reset();
        ScreenWorld::settle();
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join(u'\n')));
    }

    void avatarIsUploadedAndShown()
    {
        ScreenWorld world(u"/profile"_s);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"me.png"_s);
        {
            // The inner scope closes the file, which flushes the buffered bytes to disk before the
            // upload reads them.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pngBytes());
        }
        // A cache of this test's own, so the picture is fetched here.
        NetworkImageLoader::instance().setCacheDirectory(folder.filePath(u"cache"_s));
        // Stands in for the system's file chooser, which a test cannot operate, and answers with
        // the prepared path.
        ScriptedFileDialogs dialogs;
        dialogs.answers << path;
        FileDialogs::setInstance(&dialogs);
        world.api().replyEnvelope("GET", u"/api/user/profile"_s, QJsonObject{{"id", 7}});
        world.api().replyEnvelope(
            "GET", u"/api/study-profile"_s,
            QJsonObject{{"goalLabel", "考研 · 清华大学"}, {"subjects", QJsonArray{"数学", "英语"}}});
        // The address is relative to the server; the handler below serves the picture at that same
        // path.
        world.api().replyEnvelope("POST", u"/api/user/avatar/upload"_s,
                                  QJsonObject{{"id", 7}, {"avatarUrl", "/api/files/image/avatar-7.png"}});
        world.api().on("GET", u"/api/files/image/avatar-7.png"_s,
                       [](const FakeRequest &, FakeResponder r) { r.send(200, pngBytes(), "image/png"); });
        world.router.pushPage(u"/profile/edit"_s);

        Page page;
        QVERIFY(page.root);
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        QTRY_COMPARE(page.item(u"goalValue"_s)->property("text").toString(), u"考研 · 清华大学"_s);
        QCOMPARE(page.item(u"goalSubjects"_s)->property("text").toString(), u"科目：数学、英语"_s);

        QVERIFY(clickItem(page.window, page.item(u"avatar"_s)));
        QTRY_COMPARE(ScreenWorld::openDialogText(), u"提示|头像已更新"_s);
        QQuickItem *image = page.item(u"avatarImage"_s);
        // Fetching and decoding get 20 seconds here in place of the macro's usual five.
        QTRY_VERIFY_WITH_TIMEOUT(image->property("loaded").toBool(), 20000);
        QCOMPARE(world.api().countTo(u"/api/files/image/avatar-7.png"_s), 1);
        QVERIFY(ScreenWorld::answerDialog(true));
        QTRY_COMPARE(transfersInFlight(), 0);

        page.root.reset();
        QVERIFY(ScreenWorld::renderOnce(page.window));
        // Both settings are process-wide, while the scripted dialogs and the temporary folder end
        // with this function, so they are put back before it returns.
        FileDialogs::setInstance(nullptr);
        NetworkImageLoader::instance().setCacheDirectory(NetworkImageLoader::defaultCacheDirectory());
        QVERIFY2(page.warnings.isEmpty(), qPrintable(page.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestProfileEditView)
#include "tst_profile_edit_view.moc"
