#include "platform/video_backend.h"

namespace bm {

namespace {

VideoBackend *g_backend = nullptr;

// A build without video: every initialisation fails.
class NoVideoController final : public VideoController
{
public:
    void initialize() override
    {
        // Queued, so the failure arrives from the event loop after initialize() has returned, as a
        // real asynchronous result would. With this as context, the call is dropped if the
        // controller is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT initializeFinished(false); }, Qt::QueuedConnection);
    }
    bool isInitialized() const override { return false; }
    bool isPlaying() const override { return false; }
    bool isBuffering() const override { return false; }
    qint64 durationMs() const override { return 0; }
    qint64 positionMs() const override { return 0; }
    double volume() const override { return 1; }
    QSize videoSize() const override { return {}; }
    void play() override { }
    void pause() override { }
    void seekTo(qint64) override { }
    void setVolume(double) override { }
    void setVideoOutput(QObject *) override { }
};

class NoVideoBackend final : public VideoBackend
{
public:
    std::unique_ptr<VideoController> createController(const QUrl &) override
    {
        return std::make_unique<NoVideoController>();
    }
};

} // namespace

VideoBackend &VideoBackend::instance()
{
    if (g_backend)
        return *g_backend;
#ifdef Q_OS_WIN
    static NoVideoBackend platform;
    return platform;
#else
    // Runs once, on the first call without an installed backend. A null from the loader is
    // replaced by the no-video backend, and that choice stays for the rest of the run.
    static const std::unique_ptr<VideoBackend> platform = [] {
        std::unique_ptr<VideoBackend> loaded = makeQtVideoBackend();
        return loaded ? std::move(loaded) : std::unique_ptr<VideoBackend>(std::make_unique<NoVideoBackend>());
    }();
    return *platform;
#endif
}

void VideoBackend::setInstance(VideoBackend *backend)
{
    g_backend = backend;
}

// ---- the fake ---------------------------------------------------------------------------

void FakeVideoController::play()
{
    playing = true;
    Q_EMIT valueChanged();
}

void FakeVideoController::pause()
{
    playing = false;
    Q_EMIT valueChanged();
}

void FakeVideoController::seekTo(qint64 positionMs)
{
    seeks.append(positionMs);
    position = positionMs;
    Q_EMIT valueChanged();
}

void FakeVideoController::setVolume(double volume)
{
    vol = volume;
    Q_EMIT valueChanged();
}

void FakeVideoController::finishInitialize(bool ok, qint64 durationMs)
{
    initialized = ok;
    // A failed start has no length: finishInitialize(false, 5000) leaves the duration at 0.
    duration = ok ? durationMs : 0;
    Q_EMIT initializeFinished(ok);
}

void FakeVideoController::update(bool nowPlaying, qint64 nowPositionMs, bool nowBuffering)
{
    playing = nowPlaying;
    position = nowPositionMs;
    buffering = nowBuffering;
    Q_EMIT valueChanged();
}

std::unique_ptr<VideoController> FakeVideoBackend::createController(const QUrl &url)
{
    auto controller = std::make_unique<FakeVideoController>(url);
    // The caller owns the controller; the QPointer only watches it and turns null when it is
    // destroyed, which alive() relies on.
    made.append(QPointer<FakeVideoController>(controller.get()));
    return controller;
}

int FakeVideoBackend::alive() const
{
    int n = 0;
    for (const auto &c : made)
        n += c ? 1 : 0;
    return n;
}

} // namespace bm

#include "moc_video_backend.cpp"
