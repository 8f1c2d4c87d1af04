// The media module is loaded with the first backend asked for, not before.

#include "platform/audio_backend.h"
#include "platform/video_backend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace Qt::StringLiterals;

namespace {

// Looks for the library's file name in the list of files mapped into this process. That shows a
// load however it came about, whether by the linker at start-up or later at run time.
bool multimediaMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("the process's maps cannot be read");
    return maps.readAll().contains("libQt6Multimedia");
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestMediaModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs slots in declaration order, and a library once mapped may stay so. This slot
    // therefore has to come before anything else that makes a backend.
    void loadedOnFirstUse()
    {
        QVERIFY2(!multimediaMapped(), "Qt Multimedia is mapped before any player was asked for");
        const std::unique_ptr<AudioBackend> audio = makeQtAudioBackend();
        QVERIFY(audio);
        QVERIFY(multimediaMapped());
        const std::unique_ptr<VideoBackend> video = makeQtVideoBackend();
        QVERIFY(video);
    }

    void backendChoice_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("ffmpegInstalled");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("ffmpeg installed") << QByteArray() << true << u"ffmpeg"_s;
        QTest::newRow("only gstreamer") << QByteArray() << false << QString();
        QTest::newRow("the user's choice stays") << QByteArray("gstreamer") << true << u"gstreamer"_s;
    }

    void backendChoice()
    {
        QFETCH(QByteArray, given);
        QFETCH(bool, ffmpegInstalled);
        QFETCH(QString, chosen);
        QTemporaryDir plugins;
        QVERIFY(QDir(plugins.path()).mkpath(u"multimedia"_s));
        touch(plugins.filePath(u"multimedia/libgstreamermediaplugin.so"_s));
        if (ffmpegInstalled)
            touch(plugins.filePath(u"multimedia/libffmpegmediaplugin.so"_s));
        // A null array stands for a variable that is not set at all, as in the first two rows; the
        // third row sets it to gstreamer beforehand.
        if (given.isNull())
            qunsetenv("QT_MEDIA_BACKEND");
        else
            qputenv("QT_MEDIA_BACKEND", given);
        QCOMPARE(chooseMediaBackend(plugins.path()), chosen);
        // The choice has to be left in the environment as well as returned. With gstreamer alone
        // both sides are empty, so nothing may have been set.
        QCOMPARE(qEnvironmentVariable("QT_MEDIA_BACKEND"), chosen);
        qunsetenv("QT_MEDIA_BACKEND");
    }
};

QTEST_GUILESS_MAIN(TestMediaModule)
#include "tst_media_module.moc"
