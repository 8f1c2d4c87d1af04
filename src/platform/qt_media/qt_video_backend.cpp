// Video through Qt Multimedia: a QMediaPlayer with its own audio output, on
// a thread of its own, drawing into the QML VideoOutput it is given. Part of
// the media module, loaded with the first player.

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
// UI thread never waits on it. The player lives on that thread and is only
// ever called there; what the screen reads is a copy kept here, updated by
// the player's signals (queued to this object's thread).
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
        }
        disconnect(m_player, nullptr, this, nullptr);
        disconnect(m_audio, nullptr, this, nullptr);
        QMediaPlayer *player = m_player;
        QAudioOutput *audio = m_audio;
        QObject *home = m_home;
        QThread *thread = m_thread;
        // Stopping and releasing may wait for the network as long as the
        // server keeps the connection idle: done on the player's thread, which
        // then ends and is deleted here. Nothing of this object is used there.
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        pendingTeardowns().add(thread);
        QMetaObject::invokeMethod(
            home,
            [player, audio, home, thread] {
                player->setVideoSink(nullptr);
                player->stop();
                delete player;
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
        // A QML VideoOutput draws what its sink receives; the sink takes
        // frames from any thread.
        QVideoSink *sink = qobject_cast<QVideoSink *>(output);
        if (!sink && output)
            sink = output->property("videoSink").value<QVideoSink *>();
        onPlayer(
            [target = QPointer<QVideoSink>(sink)](QMediaPlayer *p, QAudioOutput *) { p->setVideoSink(target.data()); });
    }

private:
    // Runs on the player's thread.
    void createPlayer()
    {
        m_player = new QMediaPlayer;
        m_audio = new QAudioOutput;
        m_player->setAudioOutput(m_audio);
        m_audio->setVolume(1.0f);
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

    void finish(bool ok)
    {
        m_finished = true;
        Q_EMIT initializeFinished(ok);
    }

    // What the player's thread may call back into, while it exists.
    struct Owner {
        QMutex mutex;
        QtVideoController *controller = nullptr;
    };

    QUrl m_url;
    std::shared_ptr<Owner> m_owner = std::make_shared<Owner>();
    QThread *m_thread;
    QObject *m_home; // lives on m_thread: the context of every call to the player
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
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
