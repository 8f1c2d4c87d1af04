// The three sign-in pages as QML, driven through their items: the sign-in
// button and the submit key of the password field, the code button, the
// reset page's prefilled code and its validators under the fields. With
// BM_SCREENSHOT_DIR set (and a real display) each page is also saved as an
// image there.

#include "auth_world.h"
#include "screens/auth/login_screen_state.h"
#include "screens/auth/password_reset_screen_state.h"
#include "screens/auth/register_screen_state.h"
#include "services/version_check_service.h"
#include "widgets/ios_helpers.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// One page in its own window.
struct Page
{
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;

    explicit Page(const QString &file, const QVariantMap &properties = {})
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1280, 800);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/") + file));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        QObject *object = component.createWithInitialProperties(properties);
        item.reset(qobject_cast<QQuickItem *>(object));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    template<class T>
    T *state() const
    {
        return item->findChild<T *>();
    }

    // The visible item with `objectName`, or the text item showing `text`.
    QQuickItem *named(const QString &name) const { return item->findChild<QQuickItem *>(name); }
    QQuickItem *withText(const QString &text) const
    {
        const auto all = item->findChildren<QQuickItem *>();
        for (QQuickItem *candidate : all) {
            if (candidate->property("text").toString() == text && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }
    QList<QQuickItem *> inputs() const
    {
        QList<QQuickItem *> out;
        const auto all = item->findChildren<QQuickItem *>();
        for (QQuickItem *candidate : all) {
            if (QByteArray(candidate->metaObject()->className()).startsWith("QQuickTextInput"))
                out << candidate;
        }
        return out;
    }

    void click(QQuickItem *target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void type(QQuickItem *input, const QString &text)
    {
        input->forceActiveFocus();
        for (const QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
    }

    void screenshot(const QString &name)
    {
        const QByteArray dir = qgetenv("BM_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(1700);  // let the entrance and transitions finish
        window.grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }
};

} // namespace

class AuthPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInButtonIsGreyAndInertUntilBothFieldsHoldText();
    void registrationPageCountsDown();
    void resetPageShowsItsCodeAndValidators();
    void updateDialogs();
};

void AuthPagesTest::signInButtonIsGreyAndInertUntilBothFieldsHoldText()
{
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/login"));
    Page page(QStringLiteral("LoginScreen.qml"));
    page.screenshot(QStringLiteral("login-empty"));
    auto *state = page.state<LoginScreenState>();
    QVERIFY(state);
    QQuickItem *label = page.withText(QStringLiteral("登  录"));
    QVERIFY(label);
    QCOMPARE(label->property("color").value<QColor>(), QColor(QStringLiteral("#A9A7A3")));

    const QList<QQuickItem *> inputs = page.inputs();
    QCOMPARE(inputs.size(), 2);
    // Password only: neither the button nor the submit key sends.
    page.type(inputs.at(1), QStringLiteral("secret"));
    QTest::keyClick(&page.window, Qt::Key_Return);
    page.click(label);
    QTest::qWait(50);
    QCOMPARE(world.env.api.countTo(QStringLiteral("/api/auth/login")), 0);

    page.type(inputs.at(0), QStringLiteral("15926374859"));
    QVERIFY(state->adminHint());
    QCOMPARE(label->property("color").value<QColor>(), QColor(QStringLiteral("#5B6FD2")));
    page.screenshot(QStringLiteral("login-admin"));
    inputs.at(1)->forceActiveFocus();
    QTest::keyClick(&page.window, Qt::Key_Return);
    world.held();
    QVERIFY(state->loading());
    page.click(label);  // a second tap while loading
    QTest::qWait(50);
    QCOMPARE(world.env.api.countTo(QStringLiteral("/api/auth/login")), 1);
    page.screenshot(QStringLiteral("login-loading"));
}

void AuthPagesTest::registrationPageCountsDown()
{
    AuthWorld world;
    world.env.api.replyEnvelope("POST", QStringLiteral("/api/auth/sms-code"), QJsonValue());
    Page page(QStringLiteral("RegisterScreen.qml"));
    page.screenshot(QStringLiteral("register-empty"));
    auto *state = page.state<RegisterScreenState>();
    QVERIFY(state);
    page.type(page.inputs().at(0), QStringLiteral("13800138000"));
    QCOMPARE(state->phone(), QStringLiteral("13800138000"));
    page.click(page.named(QStringLiteral("register-code-button")));
    QTRY_COMPARE(state->countdown(), 60);
    DialogStack::instance()->dismissAll();
    world.clock.advance(1000);
    QVERIFY(page.withText(QStringLiteral("59s 后重发")));
    page.screenshot(QStringLiteral("register-countdown"));
}

void AuthPagesTest::resetPageShowsItsCodeAndValidators()
{
    AuthWorld world;
    {
        Page withCode(QStringLiteral("PasswordResetScreen.qml"), {{QStringLiteral("code"), QStringLiteral("AB12")}});
        QCOMPARE(withCode.state<PasswordResetScreenState>()->code(), QStringLiteral("AB12"));
        QVERIFY(!withCode.inputs().at(0)->hasActiveFocus());
    }
    Page page(QStringLiteral("PasswordResetScreen.qml"));
    QVERIFY(page.inputs().at(0)->hasActiveFocus());
    page.type(page.inputs().at(1), QStringLiteral("1234567"));
    page.click(page.named(QStringLiteral("confirm-reset-button")));
    QVERIFY(page.withText(QStringLiteral("请输入重置码")));
    QVERIFY(page.withText(QStringLiteral("新密码至少需要8位")));
    QCOMPARE(world.env.api.countTo(QStringLiteral("/api/auth/password-reset")), 0);
    page.screenshot(QStringLiteral("reset-errors"));
}

void AuthPagesTest::updateDialogs()
{
    AuthWorld world;
    Page page(QStringLiteral("UpdateDialogLayer.qml"));
    VersionCheckResult result;
    result.hasUpdate = true;
    result.version = QStringLiteral("6.3.0");
    result.changelog = QStringLiteral("· 新增学习搭子推荐\n· 修复若干问题");
    result.fileSize = 89128960;
    result.forceUpdate = true;
    result.downloadUrl = QStringLiteral("/files/Brenmoor-Setup-6.3.0.exe");
    VersionCheckService::showUpdateDialog(nullptr, result);
    QVERIFY(page.withText(QStringLiteral("立即更新")));
    QVERIFY(!page.withText(QStringLiteral("稍后再说")));
    page.screenshot(QStringLiteral("update-forced"));
    page.click(page.withText(QStringLiteral("立即更新")));
    DownloadProgressState *download = VersionCheckService::instance()->download();
    QVERIFY(download);
    QTRY_VERIFY(download->failed());  // no signature verifier on this system
    QVERIFY(page.withText(QStringLiteral("浏览器下载")));
    page.screenshot(QStringLiteral("update-failed"));
    VersionCheckService::instance()->closeAll();
}

QTEST_MAIN(AuthPagesTest)
#include "tst_auth_pages.moc"
