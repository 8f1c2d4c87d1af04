// Video through Qt Multimedia: a QMediaPlayer with its own audio output and
// its own video sink, on a thread of its own; its frames are handed to the
// QML VideoOutput on the UI thread. Part of the media module, loaded with the
// first player.

#include "platform/video_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace bm {

namespace {

// Players being torn down on their own threads. A player that waits on a
// stalled server may stay here until that server lets go; at exit each is
// given a bounded time to finish, then left behind.
struct PendingTeardowns {
    QMutex mutex;
    QList<QPointer<QThread>> threads;

    void add(QThread *thread)
    {
        const QMutexLocker lock(&mutex);
        threads.removeAll(nullptr);
        threads.append(thread);
    }
};

PendingTeardowns &pendingTeardowns()
{
    static PendingTeardowns pending;
    return pending;
}

// Each video plays on a thread of its own: the media backend may block in
// its calls (opening, stopping and releasing wait on the network), and the
// UI thread never waits on it. The player, its audio output and its video
// sink are made on that thread, only ever called there, and released there
// in one order. No object of the UI thread is handed to the player: the
// VideoOutput's own sink belongs to the UI thread (its destructor detaches
// it from whatever player it was given, from the UI thread), so the picture
// reaches it as frames, the newest one at a time, set on the UI thread.
// What the screen reads is a copy kept here, updated by the player's signals
// (queued to this object's thread).
class QtVideoController final : public VideoController
{
public:
    explicit QtVideoController(const QUrl &url)
        : m_url(url)
        , m_thread(new QThread)
        , m_home(new QObject)
    {
        m_owner->controller = this;
        m_thread->setObjectName(QStringLiteral("video player"));
        m_home->moveToThread(m_thread);
        m_thread->start();
        // Making the player touches no network: a short, bounded wait.
        QMetaObject::invokeMethod(
            m_home, [this] { createPlayer(); }, Qt::BlockingQueuedConnection);
    }

    ~QtVideoController() override
    {
        {
            const QMutexLocker lock(&m_owner->mutex);
            m_owner->controller = nullptr;
            m_owner->frame = QVideoFrame();
        }
        // The VideoOutput lets go of this player's last picture now, here.
        if (m_output)
            m_output->setVideoFrame(QVideoFrame());
        disconnect(m_player, nullptr, this, nullptr);
        disconnect(m_audio, nullptr, this, nullptr);
        QMediaPlayer *player = m_player;
        QAudioOutput *audio = m_audio;
        QVideoSink *sink = m_sink;
        QObject *home = m_home;
        QThread *thread = m_thread;
        // Stopping and releasing may wait for the network as long as the
        // server keeps the connection idle: done on the player's thread, which
        // then ends and is deleted here. Nothing of this object is used there,
        // and nothing there is used from here any more.
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        pendingTeardowns().add(thread);
        QMetaObject::invokeMethod(
            home,
            [player, audio, sink, home, thread] {
                QObject::disconnect(sink, nullptr, nullptr, nullptr);
                player->stop();
                player->setVideoSink(nullptr);
                delete player;
                delete sink;
                delete audio;
                home->deleteLater();
                thread->quit();
            },
            Qt::QueuedConnection);
    }

    void initialize() override
    {
        onPlayer([url = m_url](QMediaPlayer *p, QAudioOutput *) { p->setSource(url); });
    }
    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override { return m_state == QMediaPlayer::PlayingState; }
    bool isBuffering() const override
    {
        return m_status == QMediaPlayer::BufferingMedia || m_status == QMediaPlayer::StalledMedia;
    }
    qint64 durationMs() const override { return m_duration; }
    qint64 positionMs() const override
    {
        // At the end the player stops and may report 0 again.
        if (m_status == QMediaPlayer::EndOfMedia)
            return m_duration;
        return m_position;
    }
    double volume() const override { return m_volume; }
    QSize videoSize() const override { return m_size; }
    void play() override
    {
        m_state = QMediaPlayer::PlayingState;
        onPlayer([](QMediaPlayer *p, QAudioOutput *) { p->play(); });
    }
    void pause() override
    {
        m_state = QMediaPlayer::PausedState;
        onPlayer([](QMediaPlayer *p, QAudioOutput *) { p->pause(); });
    }
    void seekTo(qint64 positionMs) override
    {
        m_position = positionMs;
        onPlayer([positionMs](QMediaPlayer *p, QAudioOutput *) { p->setPosition(positionMs); });
    }
    void setVolume(double volume) override
    {
        m_volume = volume;
        onPlayer([volume](QMediaPlayer *, QAudioOutput *a) { a->setVolume(float(volume)); });
    }
    void setVideoOutput(QObject *output) override
    {
        // A QML VideoOutput draws what its sink receives. That sink stays on
        // the UI thread: it only ever gets frames, set here.
        QVideoSink *sink = qobject_cast<QVideoSink *>(output);
        if (!sink && output)
            sink = output->property("videoSink").value<QVideoSink *>();
        if (m_output == sink)
            return;
        m_output = sink;
        QVideoFrame frame;
        {
            const QMutexLocker lock(&m_owner->mutex);
            frame = m_owner->frame;
        }
        if (m_output && frame.isValid())
            m_output->setVideoFrame(frame);
    }

private:
    // Runs on the player's thread.
    void createPlayer()
    {
        m_player = new QMediaPlayer;
        m_audio = new QAudioOutput;
        m_sink = new QVideoSink;
        m_player->setAudioOutput(m_audio);
        m_player->setVideoSink(m_sink);
        m_audio->setVolume(1.0f);
        // The media plug-in may set frames from a thread of its own: the
        // newest is kept, and one call at a time shows it on the UI thread.
        connect(
            m_sink, &QVideoSink::videoFrameChanged, m_sink,
            [owner = m_owner](const QVideoFrame &frame) {
                const QMutexLocker lock(&owner->mutex);
                QtVideoController *controller = owner->controller;
                if (!controller)
                    return;
                owner->frame = frame;
                if (owner->framePosted)
                    return;
                owner->framePosted = true;
                QMetaObject::invokeMethod(
                    controller, [controller] { controller->showFrame(); }, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        // Each signal is queued to this object, on the UI thread.
        connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
            m_position = position;
            Q_EMIT valueChanged();
        });
        connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
            m_duration = duration;
            Q_EMIT valueChanged();
        });
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            m_state = state;
            Q_EMIT valueChanged();
        });
        QMediaPlayer *player = m_player;
        connect(m_player, &QMediaPlayer::metaDataChanged, m_home, [owner = m_owner, player] {
            // Read on the player's thread, handed over by value while the
            // controller is known to be alive (it waits for the lock to die).
            const QSize size = player->metaData().value(QMediaMetaData::Resolution).toSize();
            const QMutexLocker lock(&owner->mutex);
            if (QtVideoController *controller = owner->controller) {
                QMetaObject::invokeMethod(
                    controller,
                    [controller, size] {
                        controller->m_size = size;
                        Q_EMIT controller->valueChanged();
                    },
                    Qt::QueuedConnection);
            }
        });
        connect(m_audio, &QAudioOutput::volumeChanged, this, [this](float volume) {
            m_volume = volume;
            Q_EMIT valueChanged();
        });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            m_status = status;
            if (!m_initialized && !m_finished) {
                if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
                    m_initialized = true;
                    finish(true);
                } else if (status == QMediaPlayer::InvalidMedia) {
                    finish(false);
                }
            }
            Q_EMIT valueChanged();
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError && !m_initialized && !m_finished)
                finish(false);
        });
    }

    // Queues `call` to the player's thread; calls run in the order given.
    template<typename Call>
    void onPlayer(Call call)
    {
        QMetaObject::invokeMethod(
            m_home, [player = m_player, audio = m_audio, call] { call(player, audio); }, Qt::QueuedConnection);
    }

    // On the UI thread: the newest frame into the VideoOutput's sink.
    void showFrame()
    {
        QVideoFrame frame;
        {
            const QMutexLocker lock(&m_owner->mutex);
            m_owner->framePosted = false;
            frame = m_owner->frame;
        }
        if (m_output)
            m_output->setVideoFrame(frame);
    }

    void finish(bool ok)
    {
        m_finished = true;
        Q_EMIT initializeFinished(ok);
    }

    // What the player's threads may call back into, while it exists, and
    // the newest frame on its way to the UI thread.
    struct Owner {
        QMutex mutex;
        QtVideoController *controller = nullptr;
        QVideoFrame frame;
        bool framePosted = false;
    };

    QUrl m_url;
    std::shared_ptr<Owner> m_owner = std::make_shared<Owner>();
    QThread *m_thread;
    QObject *m_home; // lives on m_thread: the context of every call to the player
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoSink *m_sink = nullptr;  // the player's, on m_thread
    QPointer<QVideoSink> m_output; // the VideoOutput's, on the UI thread
    QMediaPlayer::PlaybackState m_state = QMediaPlayer::StoppedState;
    QMediaPlayer::MediaStatus m_status = QMediaPlayer::NoMedia;
    qint64 m_duration = 0;
    qint64 m_position = 0;
    double m_volume = 1.0;
    QSize m_size;
    bool m_initialized = false;
    bool m_finished = false;
};

class QtVideoBackend final : public VideoBackend
{
public:
    QtVideoBackend()
    {
        // Qt Multimedia's integration and its devices are made on the UI
        // thread, before any player thread asks for them.
        (void)QMediaDevices::defaultAudioOutput();
        // Made before this backend, so it outlives a backend kept in a static.
        (void)pendingTeardowns();
    }

    ~QtVideoBackend() override
    {
        // Players still being released get a bounded time; one that waits on
        // a server that never answers is left to the end of the process.
        PendingTeardowns &pending = pendingTeardowns();
        const QMutexLocker lock(&pending.mutex);
        QDeadlineTimer deadline(kExitWaitMs);
        for (const QPointer<QThread> &thread : std::as_const(pending.threads)) {
            if (thread)
                thread->wait(deadline);
        }
    }

    std::unique_ptr<VideoController> createController(const QUrl &url) override
    {
        return std::make_unique<QtVideoController>(url);
    }

private:
    static constexpr int kExitWaitMs = 1000;
};

} // namespace

} // namespace bm

// The module's entry point (platform/media_module.cpp): the caller owns it.
extern "C" Q_DECL_EXPORT bm::VideoBackend *bm_media_video_backend()
{
    return new bm::QtVideoBackend;
}
