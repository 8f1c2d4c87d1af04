#pragma once

// Video playback from a URL: one controller per video, made by the
// platform's backend. The Linux build plays through Qt Multimedia (its
// QMediaPlayer draws into a QML VideoOutput); a build without video fails
// every initialisation; tests install the fake, which the test drives.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <memory>

namespace bm {

// One video. Its values change by themselves as it loads and plays; each
// change is announced by valueChanged. Deleting it releases the player.
class VideoController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts loading; initializeFinished(ok) follows once (unless the
    // controller is deleted first).
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isBuffering() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual qint64 positionMs() const = 0;
    // 0 to 1; 1 at start.
    virtual double volume() const = 0;
    // The video's pixel size; empty when the player does not report one.
    virtual QSize videoSize() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seekTo(qint64 positionMs) = 0;
    virtual void setVolume(double volume) = 0;
    // Where the picture is drawn: a QML VideoOutput item, or null.
    virtual void setVideoOutput(QObject *output) = 0;

Q_SIGNALS:
    void initializeFinished(bool ok);
    void valueChanged();
};

class VideoBackend
{
public:
    virtual ~VideoBackend() = default;
    virtual std::unique_ptr<VideoController> createController(const QUrl &url) = 0;

    static VideoBackend &instance();
    // Installs `backend`; null restores the platform's.
    static void setInstance(VideoBackend *backend);
};

// Qt Multimedia's media backend, chosen before the application object
// exists: Qt 6.4 picks GStreamer on Linux, which plays nothing where its
// decoding plug-ins are missing (most machines without a desktop's media
// packages), while the FFmpeg backend brings its decoders. So the FFmpeg
// backend is asked for when `pluginsFolder` holds it, unless the user chose a
// backend (QT_MEDIA_BACKEND). Returns the backend asked for, "" for Qt's choice.
QString chooseMediaBackend(const QString &pluginsFolder);

// The Qt Multimedia backend (platform/qt_media/), from the media module,
// which this call loads; null when the module cannot be loaded.
std::unique_ptr<VideoBackend> makeQtVideoBackend();

// A controller the test moves by hand: it records what it was asked and
// changes only when the test finishes its initialisation or sets values.
class FakeVideoController final : public VideoController
{
    Q_OBJECT
public:
    explicit FakeVideoController(QUrl url)
        : url(std::move(url))
    {
    }

    void initialize() override { ++initializeCalls; }
    bool isInitialized() const override { return initialized; }
    bool isPlaying() const override { return playing; }
    bool isBuffering() const override { return buffering; }
    qint64 durationMs() const override { return duration; }
    qint64 positionMs() const override { return position; }
    double volume() const override { return vol; }
    QSize videoSize() const override { return size; }
    void play() override;
    void pause() override;
    void seekTo(qint64 positionMs) override;
    void setVolume(double volume) override;
    void setVideoOutput(QObject *o) override { output = o; }

    // Ends the initialisation (as the platform would).
    void finishInitialize(bool ok, qint64 durationMs = 0);
    // Changes values and announces them.
    void update(bool nowPlaying, qint64 nowPositionMs, bool nowBuffering = false);

    QUrl url;
    int initializeCalls = 0;
    bool initialized = false;
    bool playing = false;
    bool buffering = false;
    qint64 duration = 0;
    qint64 position = 0;
    double vol = 1;
    QSize size;
    QPointer<QObject> output;
    QList<qint64> seeks;
};

// Makes FakeVideoControllers and keeps a guarded list of them.
class FakeVideoBackend final : public VideoBackend
{
public:
    std::unique_ptr<VideoController> createController(const QUrl &url) override;
    // The controllers made so far (null once deleted).
    QList<QPointer<FakeVideoController>> made;
    FakeVideoController *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    int alive() const;
};

} // namespace bm
