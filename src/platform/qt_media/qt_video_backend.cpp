// Video through Qt Multimedia: a QMediaPlayer with its own audio output,
// drawing into the QML VideoOutput it is given. Part of the media module,
// loaded with the first player.

#include "platform/video_backend.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>

namespace bm {

namespace {

class QtVideoController final : public VideoController
{
public:
    explicit QtVideoController(const QUrl &url)
        : m_url(url)
    {
        m_player.setAudioOutput(&m_audio);
        m_audio.setVolume(1.0f);
        const auto changed = [this] { Q_EMIT valueChanged(); };
        connect(&m_player, &QMediaPlayer::positionChanged, this, changed);
        connect(&m_player, &QMediaPlayer::durationChanged, this, changed);
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this, changed);
        connect(&m_player, &QMediaPlayer::metaDataChanged, this, changed);
        connect(&m_audio, &QAudioOutput::volumeChanged, this, changed);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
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
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError && !m_initialized && !m_finished)
                finish(false);
        });
    }

    ~QtVideoController() override
    {
        m_player.stop();
        m_player.setVideoOutput(nullptr);
    }

    void initialize() override { m_player.setSource(m_url); }
    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    bool isBuffering() const override
    {
        const QMediaPlayer::MediaStatus status = m_player.mediaStatus();
        return status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::StalledMedia;
    }
    qint64 durationMs() const override { return m_player.duration(); }
    qint64 positionMs() const override
    {
        // At the end the player stops and may report 0 again.
        if (m_player.mediaStatus() == QMediaPlayer::EndOfMedia)
            return m_player.duration();
        return m_player.position();
    }
    double volume() const override { return m_audio.volume(); }
    QSize videoSize() const override { return m_player.metaData().value(QMediaMetaData::Resolution).toSize(); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void seekTo(qint64 positionMs) override { m_player.setPosition(positionMs); }
    void setVolume(double volume) override { m_audio.setVolume(float(volume)); }
    void setVideoOutput(QObject *output) override { m_player.setVideoOutput(output); }

private:
    void finish(bool ok)
    {
        m_finished = true;
        Q_EMIT initializeFinished(ok);
    }

    QUrl m_url;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    bool m_initialized = false;
    bool m_finished = false;
};

class QtVideoBackend final : public VideoBackend
{
public:
    std::unique_ptr<VideoController> createController(const QUrl &url) override
    {
        return std::make_unique<QtVideoController>(url);
    }
};

} // namespace

} // namespace bm

// The module's entry point (platform/media_module.cpp): the caller owns it.
extern "C" Q_DECL_EXPORT bm::VideoBackend *bm_media_video_backend()
{
    return new bm::QtVideoBackend;
}
