// The post's video player (the QML item over the real Qt Multimedia player)
// opened, played to the end and closed again and again, inline and in full
// screen, against a server that sends the clip and keeps the connection
// open; and closed while a stalled server holds it. The player plays on a
// thread of its own: the picture reaches the VideoOutput's sink only on the
// UI thread, closing never calls across threads in the wrong order (the
// sanitizers watch), and the window answers at once.

#include "demo_picture.h"
#include "held_video_server.h"
#include "platform/video_backend.h"
#include "support/screen_window.h"
#include "widgets/post_video_player.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QQuickItem>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// How long closing may hold the UI thread before it counts as waiting on
// the player or the network.
constexpr qint64 kPromptMs = 500;
// The window answers this soon after a close.
constexpr int kAnswerMs = 1000;
// The server lets go of a connection after this long, so that a player
// that waits on it cannot hang the test.
constexpr int kHoldMs = 8000;
// Generous limits for loading and playing under the sanitizers.
constexpr int kLoadMs = 15000;

QByteArray shortClip()
{
    static const QByteArray clip = bm::standin::demoClip(320, 180, 1, 10);
    return clip;
}

// A page with one post video that the test opens and closes, as the post
// detail does.
class PlayerPage : public ScreenWindow
{
public:
    PlayerPage()
        : ScreenWindow(
            QByteArrayLiteral("Loader { id: host; objectName: \"host\"; property string url; active: false;\n"
                              "  width: 480; height: 400;\n"
                              "  sourceComponent: PostVideoPlayer { width: 480; videoUrl: host.url } }"),
            QSize(800, 600))
    {
        mustLoad();
        host = item(u"host"_s);
    }

    // Opens the player on `url`; its state, or null.
    PostVideoPlayerState *open(const QString &url)
    {
        host->setProperty("url", url);
        host->setProperty("active", true);
        auto *player = host->property("item").value<QQuickItem *>();
        return player ? player->property("playerState").value<PostVideoPlayerState *>() : nullptr;
    }

    // Closes the player as the post's "×" does; how long that held the UI
    // thread, in ms.
    qint64 close()
    {
        QElapsedTimer timer;
        timer.start();
        host->setProperty("active", false);
        return timer.elapsed();
    }

    QQuickItem *host = nullptr;
};

// Whether the UI thread runs a queued call within `ms`.
bool answersWithin(int ms)
{
    bool answered = false;
    QObject context;
    QTimer::singleShot(0, &context, [&answered] { answered = true; });
    return QTest::qWaitFor([&answered] { return answered; }, ms);
}

// Counts the frames that reach a VideoOutput's sink, and those set from a
// thread other than the UI thread.
class FrameWatch : public QObject
{
    Q_OBJECT
public:
    explicit FrameWatch(QObject *sink)
    {
        // By name: the test does not link the media library itself.
        connect(sink, SIGNAL(videoFrameChanged(QVideoFrame)), this, SLOT(onFrame()), Qt::DirectConnection);
    }

    QAtomicInt shown;
    QAtomicInt offThread;

public Q_SLOTS:
    void onFrame()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offThread.fetchAndAddOrdered(1);
        shown.fetchAndAddOrdered(1);
    }
};

} // namespace

class TestVideoClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Open, play, end, close, many times: no fault under the sanitizers, the
    // picture shown on the UI thread only, and each close prompt.
    void playToTheEndAndCloseAgainAndAgain_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("rounds");
        QTest::newRow("inline") << false << 10;
        QTest::newRow("full screen") << true << 10;
    }
    void playToTheEndAndCloseAgainAndAgain()
    {
        QFETCH(bool, fullScreen);
        QFETCH(int, rounds);
        HeldVideoServer server(shortClip(), HeldVideoServer::Sends::AKeptAliveAnswer, kHoldMs);
        PlayerPage page;
        for (int round = 0; round < rounds; ++round) {
            PostVideoPlayerState *state = page.open(server.url(u"/files/video/clip%1.avi"_s.arg(round)));
            QVERIFY(state);
            QObject *sink =
                state->videoOutput() ? state->videoOutput()->property("videoSink").value<QObject *>() : nullptr;
            QVERIFY(sink);
            FrameWatch frames(sink);
            QVERIFY(page.click(u"videoCentre"_s));
            QTRY_VERIFY_WITH_TIMEOUT(state->playing() || state->ended(), kLoadMs);
            if (fullScreen) {
                QVERIFY(page.click(u"videoFullscreen"_s));
                QTRY_VERIFY(state->fullscreenOpen());
            }
            QTRY_VERIFY_WITH_TIMEOUT(state->ended(), kLoadMs);
            QTRY_VERIFY_WITH_TIMEOUT(frames.shown.loadAcquire() > 0, kLoadMs);
            if (fullScreen) {
                QVERIFY(page.click(u"videoExitFullscreen"_s));
                QTRY_VERIFY(!state->fullscreenOpen());
            }
            QCOMPARE(frames.offThread.loadAcquire(), 0);
            const qint64 held = page.close();
            QVERIFY2(held < kPromptMs, qPrintable(u"closing held the window for %1 ms"_s.arg(held)));
            QVERIFY2(answersWithin(kAnswerMs), "the window does not answer after the close");
        }
        QVERIFY(page.warnings.isEmpty());
    }

    // A server that holds the connection after the headers, after half the
    // clip or after all of it: closing returns at once and the window
    // answers within a second.
    void closingAgainstAStalledServerIsPrompt_data()
    {
        QTest::addColumn<int>("sendsValue");
        QTest::newRow("headers only") << int(HeldVideoServer::Sends::Headers);
        QTest::newRow("half the clip") << int(HeldVideoServer::Sends::HalfTheClip);
        QTest::newRow("the whole clip") << int(HeldVideoServer::Sends::TheWholeClip);
    }
    void closingAgainstAStalledServerIsPrompt()
    {
        QFETCH(int, sendsValue);
        const auto sends = HeldVideoServer::Sends(sendsValue);
        HeldVideoServer server(shortClip(), sends, kHoldMs);
        PlayerPage page;
        PostVideoPlayerState *state = page.open(server.url(u"/files/video/clip.avi"_s));
        QVERIFY(state);
        QVERIFY(page.click(u"videoCentre"_s));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests() >= 1, kLoadMs);
        if (sends == HeldVideoServer::Sends::TheWholeClip)
            QTRY_VERIFY_WITH_TIMEOUT(state->playing() || state->ended(), kLoadMs);
        QVERIFY(state->hasController());
        const qint64 held = page.close();
        QVERIFY2(held < kPromptMs, qPrintable(u"closing held the window for %1 ms"_s.arg(held)));
        QVERIFY2(answersWithin(kAnswerMs), "the window does not answer after the close");
    }
};

int main(int argc, char **argv)
{
    chooseMediaBackend(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QGuiApplication app(argc, argv);
    TestVideoClose test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_video_close.moc"
