// The real web view on QtWebEngine, under an X display (Xvfb): a local page
// loads, page-finished reports its address, and scripts answer as text.

#include "platform/web_engine_runtime.h"
#include "support/wait_for.h"
#include "widgets/platform_web_view.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using bm::PlatformWebViewController;
namespace test = bm::test;

namespace {

// Takes one controller through its whole life on the real engine: initialize, attach to a QML view
// in a shown window, load a file, run scripts, dispose. The order counts, since the test first
// checks that the engine library is not yet mapped and last that a disposed controller gives no
// results. main() prepares the engine before the application object exists, and initTestCase()
// verifies that and writes the page to a temporary directory.
constexpr int kEngineWaitMs = 60000; // a cold engine start under sanitizers

// The title, the two window values and the hours element are read or changed by the test, so its
// expected texts must follow any edit here.
const char kPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>澄屿</title>
<style>
  body { margin: 0; font-family: "Noto Sans CJK SC", sans-serif; background: #6B7FD7; color: white; }
  main { padding: 32px; }
  .card { background: rgba(255,255,255,0.16); border-radius: 16px; padding: 20px; margin-top: 16px; }
</style></head>
<body><main>
  <h1>本周学习时长</h1>
  <div class="card">总计 <b id="hours">12.5</b> 小时</div>
</main>
<script>window.answer = 12.5; window.items = [1, "b", null];</script>
</body></html>)";

// Whether a library of the web engine is mapped into this process.
bool webEngineMapped()
{
    // Linux lists the files mapped into a process here. If the list cannot be opened the answer is
    // false, which fails the check made after initialize().
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

class WebEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadsALocalPageAndReadsItsScripts();

private:
    // Deletes the directory and the page in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void WebEngineTest::initTestCase()
{
    QVERIFY2(bm::WebEngineRuntime::isPrepared(), "the web engine was not prepared before the application");
    QVERIFY(m_dir.isValid());
    // Closed, and so flushed, when this function returns, before the page is loaded.
    QFile page(m_dir.filePath(QStringLiteral("page.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(kPage);
}

void WebEngineTest::loadsALocalPageAndReadsItsScripts()
{
    // Nothing of the engine is loaded before the first view starts.
    QVERIFY(!webEngineMapped());
    // Declared before the controller, whose callback keeps a reference to it.
    QStringList finished;
    PlatformWebViewController controller([&finished](const QString &url) { finished.append(url); });
    test::waitFor(controller.initialize());
    QVERIFY(controller.isInitialized());
    QVERIFY(webEngineMapped());
    QVERIFY(!controller.unavailable());
    QVERIFY(PlatformWebViewController::environmentReady());

    QQuickWindow window;
    window.resize(640, 400);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Kit/PlatformWebView.qml")));
    // Declared after the window, engine and controller, so it is destroyed before them.
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *view = qobject_cast<QQuickItem *>(object.get());
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(640, 400));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The engine's view has taken the size of the QML item, which shows that the two are
    // connected.
    QCOMPARE(controller.view()->size(), QSizeF(640, 400));

    QSignalSpy pageFinished(&controller, &PlatformWebViewController::pageFinished);
    const QUrl url = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("page.html")));
    test::waitFor(controller.loadRequest(url));
    QVERIFY(pageFinished.wait(kEngineWaitMs));
    QCOMPARE(finished.last(), url.toString());
    QCOMPARE(controller.currentUrl(), url.toString());

    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(QStringLiteral("window.answer"))),
             std::optional<QString>(QStringLiteral("12.5")));
    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(QStringLiteral("document.title"))),
             std::optional<QString>(QStringLiteral("澄屿")));
    // Lists come back as compact JSON, whereas the plain string above came without quotes.
    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(QStringLiteral("window.items"))),
             std::optional<QString>(QStringLiteral("[1,\"b\",null]")));
    // An undefined value and a thrown error both give none, so a caller cannot tell them apart.
    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(QStringLiteral("void 0"))), std::nullopt);
    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(QStringLiteral("throw new Error('x')"))),
             std::nullopt);
    // This call hands back no value, so the change is read from the page: 13 + 0.5 gives 13.5.
    // Without Number() the text would be joined to "130.5".
    test::waitFor(controller.runJavaScript(QStringLiteral("document.getElementById('hours').textContent = '13'")));
    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(
                 QStringLiteral("Number(document.getElementById('hours').textContent) + 0.5"))),
             std::optional<QString>(QStringLiteral("13.5")));

    const QString shots = qEnvironmentVariable("BM_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        // Gives the engine time to draw the changed page before the window is grabbed.
        QTest::qWait(500);
        window.grabWindow().save(shots + QStringLiteral("/web_view.png"));
    }

    // Dispose ends the view; later scripts answer none.
    controller.dispose();
    QCOMPARE(controller.view(), nullptr);
    QCOMPARE(test::waitFor(controller.runJavaScriptReturningResult(QStringLiteral("window.answer"))), std::nullopt);
}

// Written by hand because QTEST_MAIN creates the application object itself and leaves no room for
// a step before it.
int main(int argc, char **argv)
{
    // As the program does: the engine's shared contexts first, then the
    // application object; the engine itself loads with the first view.
    bm::WebEngineRuntime::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    WebEngineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_engine.moc"
