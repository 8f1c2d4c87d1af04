// The media module is loaded with the first backend asked for, not before.

#include "platform/audio_backend.h"
#include "platform/video_backend.h"

#include <QFile>
#include <QTest>

using namespace bm;

namespace {

bool multimediaMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("the process's maps cannot be read");
    return maps.readAll().contains("libQt6Multimedia");
}

} // namespace

class TestMediaModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadedOnFirstUse()
    {
        QVERIFY2(!multimediaMapped(), "Qt Multimedia is mapped before any player was asked for");
        const std::unique_ptr<AudioBackend> audio = makeQtAudioBackend();
        QVERIFY(audio);
        QVERIFY(multimediaMapped());
        const std::unique_ptr<VideoBackend> video = makeQtVideoBackend();
        QVERIFY(video);
    }
};

QTEST_GUILESS_MAIN(TestMediaModule)
#include "tst_media_module.moc"
