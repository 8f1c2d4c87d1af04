// The post video player over a fake video backend and the fake clock: the
// 20-second limit and the retry with a new controller (through the real
// items), playing, the end and the restart from 0, the two sliders, shared
// mute, the pause when the player leaves the view, a new video, and the
// time texts.

#include "community_screen.h"
#include "platform/video_backend.h"
#include "support/picture_bytes.h"
#include "widgets/post_video_player.h"

#include <QSignalSpy>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// The fake backend installed for one test.
struct Backend {
    Backend() { VideoBackend::setInstance(&fake); }
    ~Backend() { VideoBackend::setInstance(nullptr); }
    FakeVideoBackend fake;
};

} // namespace

class TestPostVideoPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsTimes_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("seconds") << qint64(65'400) << "01:05";
        QTest::newRow("just under an hour") << qint64(3'599'999) << "59:59";
        QTest::newRow("an hour and more") << qint64(3'723'000) << "1:02:03";
        QTest::newRow("ten hours") << qint64(36'000'000) << "10:00:00";
        QTest::newRow("negative") << qint64(-5) << "00:00";
    }
    void formatsTimes()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatVideoTime(ms), text);
    }

    // A backend that never answers: after 20 s the failure texts, and a
    // retry starts a new controller.
    void aSilentBackendFailsAfterTwentySecondsAndRetries()
    {
        CommunityWorld world;
        Backend backend;
        CommunityWindow w(QStringLiteral("PostVideoPlayer { width: 480; videoUrl: \"/api/files/video/v.mp4\" }"));
        auto *state = w.state<PostVideoPlayerState>();
        QVERIFY(state);
        QVERIFY(w.withText(QStringLiteral("点击播放")));
        QCOMPARE(backend.fake.made.size(), 0); // nothing loads before a tap
        QVERIFY(w.click(QStringLiteral("videoCentre")));
        QTRY_COMPARE(backend.fake.made.size(), 1);
        QCOMPARE(backend.fake.last()->url, QUrl(world.api().url(QStringLiteral("/api/files/video/v.mp4"))));
        QCOMPARE(backend.fake.last()->initializeCalls, 1);
        QTRY_VERIFY(w.withText(QStringLiteral("加载中…")));
        world.clock.advance(PostVideoPlayerState::kInitTimeoutMs - 1);
        QVERIFY(!state->failed());
        world.clock.advance(1);
        QVERIFY(state->failed());
        QCOMPARE(backend.fake.alive(), 0);
        QTRY_VERIFY(w.withText(QStringLiteral("视频加载失败，请重试")));
        QVERIFY(w.withText(QStringLiteral("加载失败，点击重试")));
        QCOMPARE(state->centreIcon(), QStringLiteral("replay"));

        QVERIFY(w.click(QStringLiteral("videoStatus")));
        QTRY_COMPARE(backend.fake.made.size(), 2);
        QVERIFY(!state->failed());
        // A tap loads and then plays.
        backend.fake.last()->finishInitialize(true, 3'723'000);
        QVERIFY(state->ready());
        QVERIFY(backend.fake.last()->playing);
        QTRY_VERIFY(w.withText(QStringLiteral("1:02:03")));
        // The player's one VideoOutput draws the video.
        QVERIFY(backend.fake.last()->output);
    }

    // A preloaded video (the post detail's) is ready long before it plays:
    // its box keeps showing the cover until the video has played.
    void thePreloadedVideoShowsItsCoverUntilPlayed()
    {
        CommunityWorld world;
        // The cover is a real picture: a failed one would warn whenever its
        // answer comes, which is no part of what is checked here.
        world.api().onPrefix("GET", QStringLiteral("/api/files/image/"), [](const FakeRequest &, FakeResponder out) {
            out.send(200, pictureBytes(QSize(4, 4), Qt::gray), "image/png");
        });
        Backend backend;
        CommunityWindow w(
            QStringLiteral("PostVideoPlayer { width: 480; preload: true; "
                           "videoUrl: \"/api/files/video/v.mp4\"; coverUrl: \"/api/files/image/c.png\" }"));
        auto *state = w.state<PostVideoPlayerState>();
        QVERIFY(state);
        QTRY_COMPARE(backend.fake.made.size(), 1);
        backend.fake.last()->finishInitialize(true, 3'000);
        QVERIFY(state->ready());
        QVERIFY(!backend.fake.last()->playing);
        w.settle();
        QQuickItem *cover = w.item(QStringLiteral("videoCover"));
        QVERIFY(cover);
        QVERIFY2(cover->isVisible(), "the ready video shows a black box in place of its cover");
        QVERIFY(w.click(QStringLiteral("videoCentre")));
        QTRY_VERIFY(backend.fake.last()->playing);
        w.settle();
        QVERIFY(!cover->isVisible());
    }

    // A failed video: its cover stays, and the warning, its text and the
    // retry button are laid out one under the other, none over another;
    // the button retries.
    void aFailedVideoKeepsItsCoverUnderTheFailure()
    {
        CommunityWorld world;
        world.api().onPrefix("GET", QStringLiteral("/api/files/image/"), [](const FakeRequest &, FakeResponder out) {
            out.send(200, pictureBytes(QSize(4, 4), Qt::gray), "image/png");
        });
        Backend backend;
        CommunityWindow w(QStringLiteral("PostVideoPlayer { width: 360; videoUrl: \"/api/files/video/v.mp4\"; "
                                         "coverUrl: \"/api/files/image/c.png\" }"));
        auto *state = w.state<PostVideoPlayerState>();
        QVERIFY(state);
        QVERIFY(w.click(QStringLiteral("videoCentre")));
        QTRY_COMPARE(backend.fake.made.size(), 1);
        backend.fake.last()->finishInitialize(false);
        QVERIFY(state->failed());
        w.settle();
        QQuickItem *cover = w.item(QStringLiteral("videoCover"));
        QVERIFY(cover);
        QVERIFY2(cover->isVisible(), "the failed video lost its cover");
        QList<QRectF> shapes;
        for (const char *name : {"videoFailedIcon", "videoFailed", "videoCentre"}) {
            QQuickItem *item = w.named(QString::fromLatin1(name));
            QVERIFY2(item, name);
            shapes << item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        }
        QQuickItem *box = w.item(QStringLiteral("videoBox"));
        const QRectF boxShape = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            QVERIFY2(boxShape.contains(shapes.at(i)), "the failure does not fit its box");
            for (qsizetype j = i + 1; j < shapes.size(); ++j)
                QVERIFY2(!shapes.at(i).intersects(shapes.at(j)), "the failure is drawn one part over another");
        }
        QVERIFY(w.picturesSettled());
        w.shot(QStringLiteral("post-video-failed"));
        QVERIFY(w.click(QStringLiteral("videoCentre")));
        QTRY_COMPARE(backend.fake.made.size(), 2);
        QVERIFY(!state->failed());
        QVERIFY(w.picturesSettled());
    }

    void anInitialisationErrorFailsAtOnce()
    {
        FakeClock clock;
        Backend backend;
        PostVideoPlayerState state;
        state.setVideoUrl(QStringLiteral("https://cdn.example/v.mp4"));
        state.startPlay();
        QCOMPARE(backend.fake.last()->url, QUrl(QStringLiteral("https://cdn.example/v.mp4")));
        backend.fake.last()->finishInitialize(false);
        QVERIFY(state.failed());
        QVERIFY(!state.hasController());
        QCOMPARE(state.statusText(), QStringLiteral("加载失败，点击重试"));
        // The limit of the dropped controller does not fire later.
        clock.advance(PostVideoPlayerState::kInitTimeoutMs);
        QVERIFY(state.failed());
    }

    // Preloading stops ready without playing; playing ticks every 500 ms;
    // the end shows the restart icon and the next play starts at 0.
    void preloadsPlaysEndsAndRestarts()
    {
        FakeClock clock;
        Backend backend;
        PostVideoPlayerState state;
        state.setVideoUrl(QStringLiteral("/api/files/video/v.mp4"));
        state.startPlay(true);
        FakeVideoController *c = backend.fake.last();
        c->finishInitialize(true, 10'000);
        QVERIFY(state.ready());
        QVERIFY(!c->playing);
        QVERIFY(state.showsCentreButton());
        QCOMPARE(state.centreIcon(), QStringLiteral("play_arrow"));

        QSignalSpy changed(&state, &PostVideoPlayerState::changed);
        state.togglePlayPause();
        QVERIFY(c->playing);
        QVERIFY(!state.showsCentreButton());
        changed.clear();
        clock.advance(PostVideoPlayerState::kTickMs);
        QCOMPARE(changed.size(), 1);
        clock.advance(PostVideoPlayerState::kTickMs);
        QCOMPARE(changed.size(), 2);

        c->update(false, 10'000);
        QVERIFY(state.ended());
        QCOMPARE(state.centreIcon(), QStringLiteral("replay"));
        changed.clear();
        clock.advance(PostVideoPlayerState::kTickMs * 4);
        QCOMPARE(changed.size(), 0); // no tick while stopped
        state.startPlay();
        QCOMPARE(c->seeks, QList<qint64>{0});
        QVERIFY(c->playing);
        QVERIFY(!state.ended());
    }

    // The inline slider seeks only when released; the full-screen slider at
    // every move; mute is the controller's, so both pages show it.
    void slidersSeekByTheirRulesAndMuteIsShared()
    {
        FakeClock clock;
        Backend backend;
        PostVideoPlayerState state;
        state.setVideoUrl(QStringLiteral("/v.mp4"));
        state.startPlay(true);
        FakeVideoController *c = backend.fake.last();
        c->finishInitialize(true, 90'001);
        QVERIFY(state.showsProgress());
        state.dragTo(0.5);
        QCOMPARE(state.sliderValue(), 0.5);
        QCOMPARE(state.currentText(), QStringLiteral("00:45"));
        QVERIFY(c->seeks.isEmpty());
        state.endDrag(0.5);
        QCOMPARE(c->seeks, QList<qint64>{45'001}); // 45,000.5 rounded
        QVERIFY(!state.dragging());

        state.openFullscreen();
        QVERIFY(state.fullscreenOpen());
        state.fullscreenSeek(0.1);
        state.fullscreenSeek(0.2);
        QCOMPARE(c->seeks, (QList<qint64>{45'001, 9'000, 18'000}));
        QCOMPARE(state.fullscreenTimeText(), QStringLiteral("00:18 / 01:30"));
        state.toggleMute();
        state.closeFullscreen();
        QVERIFY(state.muted());
        state.toggleMute();
        QCOMPARE(c->vol, 1.0);
    }

    void aVideoWithoutDurationHasNoProgressLine()
    {
        FakeClock clock;
        Backend backend;
        PostVideoPlayerState state;
        state.setVideoUrl(QStringLiteral("/v.mp4"));
        state.startPlay(true);
        backend.fake.last()->finishInitialize(true, 0);
        QVERIFY(state.ready());
        QVERIFY(!state.showsProgress());
        QCOMPARE(state.statusText(), QStringLiteral("暂无可用时长"));
        state.togglePlayPause();
        QVERIFY(backend.fake.last()->playing);
    }

    void leavingTheViewPauses_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("pauses");
        QTest::newRow("out of view") << 0.0 << false << true;
        QTest::newRow("a hundredth left") << 0.01 << false << true;
        QTest::newRow("partly shown") << 0.3 << false << false;
        QTest::newRow("out of view under full screen") << 0.0 << true << false;
    }
    void leavingTheViewPauses()
    {
        QFETCH(double, fraction);
        QFETCH(bool, fullscreen);
        QFETCH(bool, pauses);
        FakeClock clock;
        Backend backend;
        PostVideoPlayerState state;
        state.setVideoUrl(QStringLiteral("/v.mp4"));
        state.startPlay();
        backend.fake.last()->finishInitialize(true, 5'000);
        QVERIFY(backend.fake.last()->playing);
        if (fullscreen)
            state.openFullscreen();
        state.setVisibleFraction(fraction);
        QCOMPARE(backend.fake.last()->playing, !pauses);
    }

    // Another video goes back to idle; the same one keeps its controller.
    void anotherVideoReleasesTheController()
    {
        FakeClock clock;
        Backend backend;
        PostVideoPlayerState state;
        state.setVideoUrl(QStringLiteral("/a.mp4"));
        state.startPlay();
        backend.fake.last()->finishInitialize(true, 5'000);
        state.setVideoUrl(QStringLiteral("/a.mp4"));
        QCOMPARE(backend.fake.alive(), 1);
        state.setVideoUrl(QStringLiteral("/b.mp4"));
        QCOMPARE(backend.fake.alive(), 0);
        QVERIFY(!state.ready() && !state.failed() && !state.hasController());
        QCOMPARE(state.statusText(), QStringLiteral("点击播放"));
        QCOMPARE(backend.fake.made.size(), 1);
    }
};

QTEST_MAIN(TestPostVideoPlayer)
#include "tst_post_video_player.moc"
