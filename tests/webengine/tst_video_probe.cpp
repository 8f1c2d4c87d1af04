// The video player page's probe on the real web engine, under an X display
// (Xvfb): the player page comes from a local host standing in for the video
// site. Its player keeps the `video` two shadow roots deep and reports its
// position and length as a playing one does; the page reads the position
// back through the probe on its tick.

#include "models/video_playback.h"
#include "platform/web_engine_runtime.h"
#include "screens/course/video_player_state.h"
#include "support/fake_server.h"
#include "support/wait_for.h"
#include "widgets/platform_web_view.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using bm::VideoPlayerState;
using bm::VideoSiteHosts;
namespace test = bm::test;

namespace {

constexpr int kEngineWaitMs = 60000; // a cold engine start under sanitizers

// A player already at 1234.6 s of a 2710.5-s video (the site resumes where
// its own history says), announcing both every 200 ms.
const char kPlayerPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>player</title></head>
<body style="margin:0;background:#000">
<bm-player></bm-player>
<script>
  var outer = document.querySelector('bm-player').attachShadow({mode: 'open'});
  var frame = document.createElement('div');
  outer.appendChild(frame);
  var inner = frame.attachShadow({mode: 'open'});
  var video = document.createElement('video');
  inner.appendChild(video);
  Object.defineProperty(video, 'currentTime', {get: function () { return 1234.6; }});
  Object.defineProperty(video, 'duration', {get: function () { return 2710.5; }});
  setInterval(function () {
    video.dispatchEvent(new Event('durationchange'));
    video.dispatchEvent(new Event('timeupdate'));
  }, 200);
</script>
</body></html>)";

} // namespace

class VideoProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void probeReadsThePlayerInsideShadowRoots();
};

void VideoProbeTest::probeReadsThePlayerInsideShadowRoots()
{
    test::FakeServer site;
    QVERIFY(site.listen());
    QList<QUrlQuery> asked;
    site.on("GET", QStringLiteral("/player.html"), [&asked](const test::FakeRequest &request, test::FakeResponder r) {
        asked << request.query;
        r.send(200, QByteArray(kPlayerPage), "text/html; charset=utf-8");
    });
    const VideoSiteHosts before = VideoSiteHosts::current();
    VideoSiteHosts hosts;
    hosts.playerBase = site.baseUrl();
    hosts.siteBase = site.baseUrl();
    VideoSiteHosts::setCurrent(hosts);

    {
        VideoPlayerState state;
        state.setUrl(QStringLiteral("https://www.bilibili.com/video/BV1xx411c7mD"));
        state.setStartPosition(30);

        QQuickWindow window;
        window.resize(640, 400);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Kit/PlatformWebView.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(state.controller())}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *view = qobject_cast<QQuickItem *>(object.get());
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(640, 400));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        state.start();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), kEngineWaitMs);
        QVERIFY(!state.controller()->unavailable());
        // The player page was asked for this video from where it stood.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryItemValue(QStringLiteral("bvid")), QStringLiteral("BV1xx411c7mD"));
        QCOMPARE(asked.first().queryItemValue(QStringLiteral("t")), QStringLiteral("30"));

        // The tick (every 2 s) takes the player's own position, rounded; it
        // could not get there by counting.
        QTRY_COMPARE_WITH_TIMEOUT(state.position(), qint64(1235), 20000);
        QCOMPARE(test::waitFor(state.controller()->runJavaScriptReturningResult(QStringLiteral("window.__bd"))),
                 std::optional<QString>(QStringLiteral("2710.5")));
        state.close();
        object.reset();
    }
    VideoSiteHosts::setCurrent(before);
}

int main(int argc, char **argv)
{
    // As the program does: the engine's shared contexts first, then the
    // application object; the engine itself loads with the first view.
    bm::WebEngineRuntime::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    VideoProbeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_video_probe.moc"
