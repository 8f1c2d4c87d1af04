// The real video player (Qt Multimedia through the media module) against a
// server that sends the stand-in's demo clip and then keeps the connection
// open and idle: neither loading, playing to the end nor closing the player
// may hold the UI thread.

#include "demo_picture.h"
#include "held_video_server.h"
#include "platform/video_backend.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// How long a call on the UI thread may take before it counts as waiting on
// the network.
constexpr qint64 kPromptMs = 500;
// The stalled server lets go after this long, so that a player that waits on
// it fails the test instead of hanging it.
constexpr int kStallMs = 6000;

// The stand-in's three-second clip.
QByteArray demoClipBytes()
{
    const QByteArray clip = bm::standin::demoClip(320, 180, 3, 10);
    return clip;
}

} // namespace

class TestVideoStall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingAStalledVideoReturnsAtOnce()
    {
        std::unique_ptr<VideoBackend> backend = makeQtVideoBackend();
        QVERIFY(backend);
        {
            HeldVideoServer server(demoClipBytes(), HeldVideoServer::Sends::TheWholeClip, kStallMs);
            std::unique_ptr<VideoController> controller =
                backend->createController(QUrl(server.url(u"/files/video/clip.avi"_s)));
            QElapsedTimer timer;
            timer.start();
            controller->initialize();
            QVERIFY2(timer.elapsed() < kPromptMs, "loading the video held the UI thread");
            QTRY_VERIFY_WITH_TIMEOUT(server.requests() >= 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(controller->isInitialized(), 10000);
            controller->play();
            // The player plays to the end and then waits on a connection that
            // sends nothing more.
            QTest::qWait(4000);

            timer.restart();
            controller.reset();
            QVERIFY2(timer.elapsed() < kPromptMs, "closing the video held the UI thread");

            // The UI thread keeps answering.
            bool answered = false;
            QTimer::singleShot(0, this, [&answered] { answered = true; });
            QTRY_VERIFY_WITH_TIMEOUT(answered, 1000);
        }
        // The server has let go; the released player's thread ends with it.
        releaseBackend(std::move(backend));
    }

private:
    static void releaseBackend(std::unique_ptr<VideoBackend> backend)
    {
        QElapsedTimer timer;
        timer.start();
        backend.reset();
        // The wait for players still being released is bounded.
        QVERIFY(timer.elapsed() < 3000);
    }
};

int main(int argc, char **argv)
{
    chooseMediaBackend(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QGuiApplication app(argc, argv);
    TestVideoStall test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_video_stall.moc"
