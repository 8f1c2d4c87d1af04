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
#include "utils/qml_components.h"
#include "widgets/ios_helpers.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// One page in its own window.
struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;

    // A page that logs QML warnings fails its test.
    QStringList warnings;

    explicit Page(const QString &file, const QVariantMap &properties = {})
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1440, 900);
        QQmlComponent component(&engine, QUrl(bm::qmlFileUrl(file)));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        QObject *object = component.createWithInitialProperties(properties);
        item.reset(qobject_cast<QQuickItem *>(object));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        window.requestActivate();
        (void)QTest::qWaitForWindowActive(&window);
    }

    ~Page()
    {
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    template<class T>
    T *state() const
    {
        return item->findChild<T *>();
    }

    // The visible item with `objectName`, or the text item showing `text`.
    QQuickItem *named(const QString &name) const { return item->findChild<QQuickItem *>(name); }
    // Every item drawn under the page, in tree order (delegates of
    // repeaters included, which are not the page's QObject children).
    QList<QQuickItem *> drawn() const
    {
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
    QQuickItem *withText(const QString &text) const
    {
        const auto all = drawn();
        for (QQuickItem *candidate : all) {
            if (candidate->property("text").toString() == text && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }
    QList<QQuickItem *> inputs() const
    {
        QList<QQuickItem *> out;
        const auto all = drawn();
        for (QQuickItem *candidate : all) {
            if (QByteArray(candidate->metaObject()->className()).startsWith("QQuickTextInput"))
                out << candidate;
        }
        return out;
    }
    // The point at the centre of `target`, which must lie in the window.
    QPoint centreOf(QQuickItem *target) const
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        if (!QRectF(QPointF(0, 0), window.size()).contains(centre))
            qFatal("the item to click lies outside the window");
        return centre.toPoint();
    }

    // Clicks `target` once the window has laid out what just changed.
    void click(QQuickItem *target)
    {
        settle();
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(target));
    }
    // Lets the window poll and draw one frame (positioners lay out then).
    void settle()
    {
        // The frame may be swapped on the render thread: the flag outlives
        // a late queued call.
        auto drawn = std::make_shared<bool>(false);
        const auto connection =
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
        window.update();
        (void)QTest::qWaitFor([drawn] { return *drawn; }, 1000);
        QObject::disconnect(connection);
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
        // Let the entrance run out (frames are slow under the sanitizers),
        // then the short transitions.
        if (item->property("entryRun").isValid())
            (void)QTest::qWaitFor([this] { return item->property("entryRun").toDouble() >= 1; }, 20000);
        QTest::qWait(600);
        window.grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
    }
};

} // namespace

class AuthPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routesOpenThePages_data();
    void routesOpenThePages();
    void signInButtonIsGreyAndInertUntilBothFieldsHoldText();
    void adminHintKeepsThePasswordFieldInPlace();
    void tabMovesToTheNextField_data();
    void tabMovesToTheNextField();
    void registrationPageCountsDown();
    void resetPageShowsItsCodeAndValidators();
    void updateDialogs();
};

void AuthPagesTest::routesOpenThePages_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("code");
    QTest::newRow("sign-in") << "/login" << QString();
    QTest::newRow("registration") << "/register" << QString();
    QTest::newRow("reset") << "/password-reset" << QString();
    QTest::newRow("reset with a code") << "/password-reset?code=AB12"
                                       << "AB12";
}

// The router names each page by its component and hands over its
// arguments as the page's initial properties.
void AuthPagesTest::routesOpenThePages()
{
    QFETCH(QString, location);
    QFETCH(QString, code);
    AuthWorld world;
    const QVariantMap entry = AppRouter::resolve(location).toVariant();
    const QString component = entry.value(QStringLiteral("component")).toString();
    Page page(component + QStringLiteral(".qml"), entry.value(QStringLiteral("args")).toMap());
    QVERIFY(page.item);
    if (component == QLatin1String("PasswordResetScreen"))
        QCOMPARE(page.state<PasswordResetScreenState>()->code(), code);
    else
        QVERIFY(page.state<AuthFormState>());
}

void AuthPagesTest::signInButtonIsGreyAndInertUntilBothFieldsHoldText()
{
    AuthWorld world;
    world.hold("POST", QStringLiteral("/auth/login"));
    Page page(QStringLiteral("LoginScreen.qml"));
    page.screenshot(QStringLiteral("login-empty"));
    auto *state = page.state<LoginScreenState>();
    QVERIFY(state);
    state->setReducedMotion(true); // the form stands in place at once
    QQuickItem *label = page.withText(QStringLiteral("登  录"));
    QVERIFY(label);
    QCOMPARE(label->property("color").value<QColor>(), QColor(QStringLiteral("#A9A7A3")));

    const QList<QQuickItem *> inputs = page.inputs();
    QCOMPARE(inputs.size(), 2);
    // Password only: neither the button nor the submit key sends.
    page.type(inputs.at(1), QStringLiteral("secret"));
    QTest::keyClick(&page.window, Qt::Key_Return);
    page.click(label);
    QCoreApplication::processEvents();
    QVERIFY(!state->loading()); // nothing started
    QCOMPARE(world.env.api.countTo(QStringLiteral("/api/auth/login")), 0);

    page.type(inputs.at(0), QStringLiteral("15926374859"));
    QVERIFY(state->adminHint());
    QCOMPARE(label->property("color").value<QColor>(), QColor(QStringLiteral("#5B6FD2")));
    page.screenshot(QStringLiteral("login-admin"));
    inputs.at(1)->forceActiveFocus();
    QTest::keyClick(&page.window, Qt::Key_Return);
    world.held();
    QVERIFY(state->loading());
    page.click(label); // a second tap while loading
    QCoreApplication::processEvents();
    QVERIFY(state->loading());
    QCOMPARE(world.env.api.countTo(QStringLiteral("/api/auth/login")), 1);
    page.screenshot(QStringLiteral("login-loading"));
}

// A keyboard user fills a form with Tab: from each field the key moves on to
// the next one, so typed text lands where it belongs.
// Typing the administrator's number shows its hint without moving the
// password field the user is about to click.
void AuthPagesTest::adminHintKeepsThePasswordFieldInPlace()
{
    AuthWorld world;
    Page page(QStringLiteral("LoginScreen.qml"));
    auto *state = page.state<LoginScreenState>();
    QVERIFY(state);
    state->setReducedMotion(true);
    const QList<QQuickItem *> inputs = page.inputs();
    QCOMPARE(inputs.size(), 2);
    QQuickItem *password = inputs.at(1);
    // Where the password field comes to rest (the panel settles first).
    const auto resting = [&] {
        QPointF last(-1, -1);
        for (int i = 0; i < 200; ++i) {
            page.settle();
            QTest::qWait(10);
            const QPointF now = password->mapToScene(QPointF(0, 0));
            if (now == last)
                break;
            last = now;
        }
        return last;
    };
    page.type(inputs.at(0), QStringLiteral("1592637485"));
    QVERIFY(!state->adminHint());
    const QPointF before = resting();
    page.type(inputs.at(0), QStringLiteral("9"));
    QVERIFY(state->adminHint());
    QQuickItem *hint = page.withText(QStringLiteral("管理员账户"));
    QVERIFY(hint);
    QTRY_COMPARE(hint->parentItem()->parentItem()->opacity(), 1.0);
    QCOMPARE(resting(), before);
    QTest::keyClick(&page.window, Qt::Key_Backspace);
    QVERIFY(!state->adminHint());
    QTRY_COMPARE(hint->parentItem()->parentItem()->opacity(), 0.0);
    QCOMPARE(resting(), before);
}

void AuthPagesTest::tabMovesToTheNextField_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("sign-in") << "LoginScreen.qml";
    QTest::newRow("registration") << "RegisterScreen.qml";
    QTest::newRow("reset") << "PasswordResetScreen.qml";
}

void AuthPagesTest::tabMovesToTheNextField()
{
    QFETCH(QString, file);
    AuthWorld world;
    Page page(file);
    if (auto *login = page.state<LoginScreenState>())
        login->setReducedMotion(true); // the form stands in place at once
    const QList<QQuickItem *> inputs = page.inputs();
    QVERIFY(inputs.size() >= 2);
    page.click(inputs.at(0));
    QTRY_VERIFY(inputs.at(0)->hasActiveFocus());
    QTest::keyClick(&page.window, '1');
    QTest::keyClick(&page.window, Qt::Key_Tab);
    QTRY_VERIFY(inputs.at(1)->hasActiveFocus());
    QTest::keyClick(&page.window, 'a');
    QCOMPARE(inputs.at(0)->property("text").toString(), QStringLiteral("1"));
    QCOMPARE(inputs.at(1)->property("text").toString(), QStringLiteral("a"));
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
    QTRY_VERIFY(download->failed()); // no signature verifier on this system
    QVERIFY(page.withText(QStringLiteral("浏览器下载")));
    page.screenshot(QStringLiteral("update-failed"));
    VersionCheckService::instance()->closeAll();
}

QTEST_MAIN(AuthPagesTest)
#include "tst_auth_pages.moc"
