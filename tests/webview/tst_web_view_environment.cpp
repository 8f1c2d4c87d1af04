// The web view runtime's environment is set up once per process: a failure
// leaves it for the next controller to try, and after a success no
// controller sets it up again. (A process of its own: the flag is
// process-wide.)

#include "support/fake_web_view_backend.h"
#include "support/wait_for.h"
#include "widgets/platform_web_view.h"

#include <QtTest>

using bm::PlatformWebViewController;
namespace test = bm::test;
using bm::test::FakeWebViewBackend;
using bm::test::FakeWebViewScript;

class WebViewEnvironmentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realEngineWithoutItsRuntimeIsUnavailable();
    void environmentIsSetUpOncePerProcess();
};

namespace {
std::unique_ptr<PlatformWebViewController> controllerOn(const std::shared_ptr<FakeWebViewScript> &script)
{
    return std::make_unique<PlatformWebViewController>(std::make_unique<FakeWebViewBackend>(script),
                                                       PlatformWebViewController::PageFinished());
}
} // namespace

void WebViewEnvironmentTest::environmentIsSetUpOncePerProcess()
{
    QVERIFY(!PlatformWebViewController::environmentReady());

    auto missing = std::make_shared<FakeWebViewScript>();
    missing->failEnvironment = true;
    auto first = controllerOn(missing);
    test::waitFor(first->initialize());
    QVERIFY(first->unavailable());
    QCOMPARE(missing->starts, 0);
    QVERIFY(!PlatformWebViewController::environmentReady());

    auto working = std::make_shared<FakeWebViewScript>();
    auto second = controllerOn(working);
    test::waitFor(second->initialize());
    QVERIFY(second->isInitialized());
    QCOMPARE(working->environmentSetUps, 1);
    QVERIFY(PlatformWebViewController::environmentReady());

    // A third controller starts only its own view.
    auto third = std::make_shared<FakeWebViewScript>();
    third->failEnvironment = true;
    auto later = controllerOn(third);
    test::waitFor(later->initialize());
    QVERIFY(later->isInitialized());
    QCOMPARE(third->environmentSetUps, 0);
    QCOMPARE(third->starts, 1);
}

void WebViewEnvironmentTest::realEngineWithoutItsRuntimeIsUnavailable()
{
    // This process never initialised the web engine before its application
    // object, so the real view refuses to start, and says so by its state.
    PlatformWebViewController controller;
    test::waitFor(controller.initialize());
    QVERIFY(controller.unavailable());
    QCOMPARE(controller.view(), nullptr);
    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(QStringLiteral("1 + 1"))), std::nullopt);
}

QTEST_MAIN(WebViewEnvironmentTest)
#include "tst_web_view_environment.moc"
