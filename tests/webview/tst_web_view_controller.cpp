// The web view controller on a fake platform view: the unavailable state and
// how every call behaves in it, script values as text, the addresses a view
// may load, page-finished reports and disposal.

#include "support/fake_web_view_backend.h"
#include "support/wait_for.h"
#include "widgets/platform_web_view.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

using bm::PlatformWebViewController;
namespace test = bm::test;
using bm::test::FakeWebViewBackend;
using bm::test::FakeWebViewScript;

namespace {

struct Fixture {
    std::shared_ptr<FakeWebViewScript> script = std::make_shared<FakeWebViewScript>();
    FakeWebViewBackend *backend = nullptr;
    std::unique_ptr<PlatformWebViewController> controller;
    QStringList finished;

    Fixture()
    {
        auto owned = std::make_unique<FakeWebViewBackend>(script);
        backend = owned.get();
        controller = std::make_unique<PlatformWebViewController>(std::move(owned),
                                                                 [this](const QString &url) { finished.append(url); });
    }
};

} // namespace

class WebViewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedStartIsUnavailableAndEveryCallIsSafe();
    void hintShowsInPlaceOfThePage();
    void startsOnceAndDisposesOnlyAStartedView();
    void scriptValuesAsText_data();
    void scriptValuesAsText();
    void scriptsAnswerThroughTheView();
    void loadsOnlyWebAddressesAndLocalFiles_data();
    void loadsOnlyWebAddressesAndLocalFiles();
    void loadFailuresReachTheCaller();
    void pageFinishedGetsTheLastReportedUrl();
    void callbackMayDropTheController();
};

void WebViewControllerTest::failedStartIsUnavailableAndEveryCallIsSafe()
{
    Fixture f;
    f.script->failStart = true;
    QSignalSpy state(f.controller.get(), &PlatformWebViewController::stateChanged);

    test::waitFor(f.controller->initialize());
    QVERIFY(f.controller->unavailable());
    QVERIFY(!f.controller->isInitialized());
    QCOMPARE(state.count(), 1);

    // Unavailable is final: a second start is not tried.
    test::waitFor(f.controller->initialize());
    QCOMPARE(f.script->starts, 1);

    // Loads and scripts do nothing; a result is none; no error escapes.
    test::waitFor(f.controller->loadRequest(QUrl(QStringLiteral("https://example.com/"))));
    test::waitFor(f.controller->loadRequest(QUrl(QStringLiteral("ftp://example.com/"))));
    test::waitFor(f.controller->runJavaScript(QStringLiteral("1")));
    QCOMPARE(test::waitFor(f.controller->runJavaScriptReturningResult(QStringLiteral("12.5"))), std::nullopt);
    QVERIFY(f.script->loads.isEmpty());
    QVERIFY(f.script->scripts.isEmpty());

    f.controller->dispose();
    QCOMPARE(f.script->releases, 0);
}

void WebViewControllerTest::hintShowsInPlaceOfThePage()
{
    Fixture f;
    f.script->failStart = true;
    test::waitFor(f.controller->initialize());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Kit/PlatformWebView.qml")));
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(f.controller.get())}}));
    QVERIFY2(view, qPrintable(component.errorString()));
    auto *hint = view->findChild<QQuickItem *>(QStringLiteral("unavailableHint"));
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->property("text").toString(),
#ifdef Q_OS_WIN
             QStringLiteral("WebView2 运行时不可用，请点击右上角图标在浏览器中打开"));
#else
             QStringLiteral("网页组件不可用，请点击右上角图标在浏览器中打开"));
#endif
    auto *surface = view->findChild<bm::PlatformWebViewSurface *>();
    QVERIFY(surface);
    QVERIFY(!surface->isVisible());
}

void WebViewControllerTest::startsOnceAndDisposesOnlyAStartedView()
{
    Fixture f;
    // Never started: dispose does nothing.
    f.controller->dispose();
    QCOMPARE(f.script->releases, 0);

    test::waitFor(f.controller->initialize());
    QVERIFY(f.controller->isInitialized());
    QVERIFY(!f.controller->unavailable());
    test::waitFor(f.controller->initialize());
    QCOMPARE(f.script->starts, 1);

    // The surface shows the view and lets it go again on dispose.
    QQuickWindow window;
    bm::PlatformWebViewSurface surface(window.contentItem());
    surface.setSize(QSizeF(320, 200));
    surface.setController(f.controller.get());
    QVERIFY(f.controller->view());
    QCOMPARE(f.controller->view()->parentItem(), &surface);
    QCOMPARE(f.controller->view()->size(), QSizeF(320, 200));

    QSignalSpy viewChanged(f.controller.get(), &PlatformWebViewController::viewChanged);
    f.controller->dispose();
    QCOMPARE(f.script->releases, 1);
    QCOMPARE(f.controller->view(), nullptr);
    QCOMPARE(viewChanged.count(), 1);
    QVERIFY(surface.childItems().isEmpty());
}

void WebViewControllerTest::scriptValuesAsText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<std::optional<QString>>("text");
    const auto text = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };
    QTest::newRow("fraction") << QVariant(12.5) << text("12.5");
    QTest::newRow("whole double") << QVariant(3.0) << text("3");
    QTest::newRow("int") << QVariant(7) << text("7");
    QTest::newRow("negative zero") << QVariant(-0.0) << text("0");
    QTest::newRow("shortest form") << QVariant(0.1 + 0.2) << text("0.30000000000000004");
    QTest::newRow("large whole") << QVariant(123456789012.0) << text("123456789012");
    QTest::newRow("exponent") << QVariant(1e21) << text("1e+21");
    QTest::newRow("nan") << QVariant(std::nan("")) << text("NaN");
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity()) << text("-Infinity");
    QTest::newRow("true") << QVariant(true) << text("true");
    QTest::newRow("text") << QVariant(QStringLiteral("澄屿")) << text("澄屿");
    QTest::newRow("empty text") << QVariant(QString()) << text("");
    QTest::newRow("list") << QVariant(QVariantList{1, QStringLiteral("b"), QVariant::fromValue(nullptr)})
                          << text("[1,\"b\",null]");
    QTest::newRow("object") << QVariant(QVariantMap{{QStringLiteral("a"), 1.5}}) << text("{\"a\":1.5}");
    QTest::newRow("undefined") << QVariant() << std::optional<QString>();
    QTest::newRow("null") << QVariant::fromValue(nullptr) << std::optional<QString>();
}

void WebViewControllerTest::scriptValuesAsText()
{
    QFETCH(QVariant, value);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(PlatformWebViewController::scriptValueText(value), text);
}

void WebViewControllerTest::scriptsAnswerThroughTheView()
{
    Fixture f;
    f.script->answer = [](const QString &script) -> QVariant {
        if (script == QLatin1String("boom"))
            throw std::runtime_error("Uncaught Error");
        if (script == QLatin1String("window.answer"))
            return 12.5;
        return {};
    };
    // Before the view started, results are none and nothing throws.
    QCOMPARE(test::waitFor(f.controller->runJavaScriptReturningResult(QStringLiteral("window.answer"))), std::nullopt);

    test::waitFor(f.controller->initialize());
    QCOMPARE(test::waitFor(f.controller->runJavaScriptReturningResult(QStringLiteral("window.answer"))),
             std::optional<QString>(QStringLiteral("12.5")));
    QCOMPARE(test::waitFor(f.controller->runJavaScriptReturningResult(QStringLiteral("void 0"))), std::nullopt);
    QCOMPARE(test::waitFor(f.controller->runJavaScriptReturningResult(QStringLiteral("boom"))), std::nullopt);
    test::waitFor(f.controller->runJavaScript(QStringLiteral("boom")));
    QCOMPARE(f.script->scripts.count(QStringLiteral("boom")), 2);
}

void WebViewControllerTest::loadsOnlyWebAddressesAndLocalFiles_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("loads");
    QTest::newRow("https") << QUrl(QStringLiteral("https://www.example.com/v?id=1")) << true;
    QTest::newRow("http") << QUrl(QStringLiteral("http://127.0.0.1:8080/index.html")) << true;
    QTest::newRow("upper-case scheme") << QUrl(QStringLiteral("HTTPS://example.com/")) << true;
    QTest::newRow("local file") << QUrl::fromLocalFile(QStringLiteral("/tmp/page.html")) << true;
    QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    QTest::newRow("data") << QUrl(QStringLiteral("data:text/html,<b>x</b>")) << false;
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://example.com/a")) << false;
    QTest::newRow("qrc") << QUrl(QStringLiteral("qrc:/Brenmoor/Main.qml")) << false;
    QTest::newRow("no host") << QUrl(QStringLiteral("https:///path")) << false;
    QTest::newRow("relative") << QUrl(QStringLiteral("index.html")) << false;
    QTest::newRow("empty") << QUrl() << false;
}

void WebViewControllerTest::loadsOnlyWebAddressesAndLocalFiles()
{
    QFETCH(QUrl, url);
    QFETCH(bool, loads);
    Fixture f;
    test::waitFor(f.controller->initialize());
    bool refused = false;
    try {
        test::waitFor(f.controller->loadRequest(url));
    } catch (const std::invalid_argument &) {
        refused = true;
    }
    QCOMPARE(refused, !loads);
    QCOMPARE(f.script->loads.size(), loads ? 1 : 0);
}

void WebViewControllerTest::loadFailuresReachTheCaller()
{
    Fixture f;
    const QUrl url(QStringLiteral("https://example.com/"));
    // Not started yet: the view's own error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::waitFor(f.controller->loadRequest(url)));
    test::waitFor(f.controller->initialize());
    f.script->failLoad = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::waitFor(f.controller->loadRequest(url)));
    // After dispose the view is gone; a load says so.
    f.script->failLoad = false;
    f.controller->dispose();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::waitFor(f.controller->loadRequest(url)));
}

void WebViewControllerTest::pageFinishedGetsTheLastReportedUrl()
{
    Fixture f;
    QSignalSpy signal(f.controller.get(), &PlatformWebViewController::pageFinished);
    // Nothing reported yet: "".
    f.backend->reportNavigationCompleted();
    f.backend->reportUrl(QStringLiteral("https://a.example/1"));
    f.backend->reportUrl(QStringLiteral("https://a.example/2"));
    QCOMPARE(f.controller->currentUrl(), QStringLiteral("https://a.example/2"));
    f.backend->reportNavigationCompleted();
    QCOMPARE(f.finished, (QStringList{QString(), QStringLiteral("https://a.example/2")}));
    QCOMPARE(signal.count(), 2);
    QCOMPARE(signal.at(1).at(0).toString(), QStringLiteral("https://a.example/2"));

    // Without a callback only the signal tells.
    auto script = std::make_shared<FakeWebViewScript>();
    auto backend = std::make_unique<FakeWebViewBackend>(script);
    auto *raw = backend.get();
    PlatformWebViewController plain(std::move(backend), {});
    QSignalSpy plainSignal(&plain, &PlatformWebViewController::pageFinished);
    raw->reportNavigationCompleted();
    QCOMPARE(plainSignal.count(), 1);
}

void WebViewControllerTest::callbackMayDropTheController()
{
    auto script = std::make_shared<FakeWebViewScript>();
    auto backend = std::make_unique<FakeWebViewBackend>(script);
    auto *raw = backend.get();
    PlatformWebViewController *controller = nullptr;
    controller = new PlatformWebViewController(std::move(backend), [&controller](const QString &) {
        delete controller;
        controller = nullptr;
    });
    raw->reportNavigationCompleted();
    QCOMPARE(controller, nullptr);
}

QTEST_MAIN(WebViewControllerTest)
#include "tst_web_view_controller.moc"
