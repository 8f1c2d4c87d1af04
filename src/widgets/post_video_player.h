#pragma once

#include "platform/video_backend.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace bm {

class Timer;

// "mm:ss" of a video time; an hour or more reads "h:mm:ss" (3,723 s is
// "1:02:03"). Negative times read as 0.
QString formatVideoTime(qint64 ms);

// The state behind PostVideoPlayer.qml: one controller at a time from
// VideoBackend, loaded on the first play (or after the first frame with
// `preload`), a 20-second limit on loading, a 500-ms tick while playing, the
// inline slider (seeks on release) and the full-screen page's (seeks while
// dragged), mute shared by both, and the pause when the player leaves the
// view (the visible fraction comes from QML).
class PostVideoPlayerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString videoUrl READ videoUrl WRITE setVideoUrl NOTIFY videoUrlChanged)
    Q_PROPERTY(QObject *videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool ended READ ended NOTIFY changed)
    Q_PROPERTY(bool hasController READ hasController NOTIFY changed)
    Q_PROPERTY(bool initialized READ initialized NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool fullscreenOpen READ fullscreenOpen NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool showsLoading READ showsLoading NOTIFY changed)
    Q_PROPERTY(bool showsCover READ showsCover NOTIFY changed)
    Q_PROPERTY(bool showsCentreButton READ showsCentreButton NOTIFY changed)
    Q_PROPERTY(QString centreIcon READ centreIcon NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY changed)
    Q_PROPERTY(double fullscreenSliderValue READ fullscreenSliderValue NOTIFY changed)
    Q_PROPERTY(QString currentText READ currentText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString fullscreenTimeText READ fullscreenTimeText NOTIFY changed)
    Q_PROPERTY(double videoAspect READ videoAspect NOTIFY changed)

public:
    static constexpr qint64 kInitTimeoutMs = 20000;
    static constexpr qint64 kTickMs = 500;

    explicit PostVideoPlayerState(QObject *parent = nullptr);
    ~PostVideoPlayerState() override;

    QString videoUrl() const { return m_videoUrl; }
    void setVideoUrl(const QString &url);
    QObject *videoOutput() const { return m_output; }
    void setVideoOutput(QObject *output);

    bool ready() const { return m_ready; }
    bool failed() const { return m_failed; }
    bool ended() const { return m_ended; }
    bool hasController() const { return m_controller != nullptr; }
    bool initialized() const { return m_controller && m_controller->isInitialized(); }
    bool playing() const { return m_controller && m_controller->isPlaying(); }
    bool buffering() const { return m_buffering; }
    bool muted() const { return m_controller && m_controller->volume() <= 0; }
    bool fullscreenOpen() const { return m_fullscreen; }
    bool dragging() const { return m_dragValue >= 0; }
    bool showsProgress() const;
    bool showsLoading() const { return m_controller && !m_ready && !m_failed; }
    // The cover stands in for the picture until the video has shown a frame
    // of its own: a preloaded video is ready long before it is played, and
    // its output stays black until then. A failed video keeps it too, dimmed
    // under the failure.
    bool showsCover() const { return !initialized() || !m_started; }
    bool showsCentreButton() const;
    QString centreIcon() const;
    QString statusText() const;
    double sliderValue() const;
    double fullscreenSliderValue() const;
    QString currentText() const;
    QString totalText() const;
    QString fullscreenTimeText() const;
    double videoAspect() const;
    VideoController *controller() const { return m_controller.get(); }

    // Creates and loads the controller when there is none, then plays
    // unless `preloadOnly`.
    Q_INVOKABLE void startPlay(bool preloadOnly = false);
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void toggleMute();
    // Seeks to the fraction (0 to 1) of the duration.
    Q_INVOKABLE void seekTo(double fraction);
    // The inline slider: moves only the slider and the time until released.
    Q_INVOKABLE void dragTo(double fraction);
    Q_INVOKABLE void endDrag(double fraction);
    Q_INVOKABLE void openFullscreen();
    Q_INVOKABLE void closeFullscreen();
    // The full-screen slider seeks at every move; its button plays or
    // pauses without the seek back to the start.
    Q_INVOKABLE void fullscreenSeek(double fraction);
    Q_INVOKABLE void fullscreenTogglePlay();
    // The share of the player's area on screen (0 to 1).
    Q_INVOKABLE void setVisibleFraction(double fraction);

Q_SIGNALS:
    void videoUrlChanged();
    void videoOutputChanged();
    void changed();

private:
    void onInitialized(bool ok);
    void onVideoUpdate();
    void fail();
    void disposeController();

    QString m_videoUrl;
    bool m_urlSet = false;
    QPointer<QObject> m_output;
    std::unique_ptr<VideoController> m_controller;
    Timer *m_initTimer = nullptr;
    Timer *m_tick = nullptr;
    bool m_ready = false;
    bool m_failed = false;
    bool m_ended = false;
    bool m_buffering = false;
    bool m_lastPlaying = false;
    bool m_started = false; // the current controller has played or moved
    bool m_playWhenReady = false;
    bool m_fullscreen = false;
    double m_dragValue = -1;
};

} // namespace bm
