/*
 * Plays one video through a controller created at the first play or preload, and works out what
 * the player should display. startPlay creates the controller, connects it and starts an
 * initialization limited by a timer; onInitialized marks it ready and plays if that was asked for.
 * onVideoUpdate condenses the controller's reports into flags and emits changed when one flips,
 * while m_tick emits it during playback. A failure or a different URL goes through
 * disposeController, after which the next startPlay loads afresh.
 */
#include "widgets/post_video_player.h"

#include "api/api_client.h"
#include "utils/clock.h"

#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

QString formatVideoTime(qint64 ms)
{
    // Whole seconds, rounded down, with negative times taken as 0. 3725900 ms gives 3725 s, so 1
    // hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05". 65000 ms gives "01:05".
    const qint64 totalSeconds = std::max<qint64>(0, ms) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = totalSeconds / 60 % 60;
    const qint64 seconds = totalSeconds % 60;
    const QString mmss = u"%1:%2"_s.arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QString::number(hours) + u':' + mmss;
    return mmss;
}

PostVideoPlayerState::PostVideoPlayerState(QObject *parent)
    : QObject(parent)
    , m_initTimer(Clock::instance().createTimer(this))
    , m_tick(Clock::instance().createTimer(this))
{
    m_initTimer->setSingleShot(true);
    connect(m_initTimer, &Timer::timeout, this, [this] {
        // No answer in time: this controller is given up even if it would
        // still finish later.
        if (m_controller && !m_ready)
            fail();
    });
    connect(m_tick, &Timer::timeout, this, &PostVideoPlayerState::changed);
}

PostVideoPlayerState::~PostVideoPlayerState()
{
    // Cuts the controller's signals while the members they would use still exist.
    disposeController();
}

void PostVideoPlayerState::setVideoUrl(const QString &url)
{
    // m_urlSet lets the first URL through even if it equals the member's starting value, and keeps
    // it from running the reset below.
    if (m_urlSet && url == m_videoUrl)
        return;
    const bool hadOne = m_urlSet;
    m_urlSet = true;
    m_videoUrl = url;
    if (hadOne) {
        // Another video: back to idle; nothing loads until the next play.
        disposeController();
        m_ready = false;
        m_failed = false;
        m_ended = false;
        m_fullscreen = false;
        m_dragValue = -1;
        Q_EMIT changed();
    }
    Q_EMIT videoUrlChanged();
}

void PostVideoPlayerState::setVideoOutput(QObject *output)
{
    if (m_output == output)
        return;
    // Remembered even without a controller; startPlay hands it to the one it creates.
    m_output = output;
    if (m_controller)
        m_controller->setVideoOutput(output);
    Q_EMIT videoOutputChanged();
}

bool PostVideoPlayerState::showsProgress() const
{
    // Without a known duration there is nothing to measure progress against; statusText has a text
    // for that case.
    return m_ready && initialized() && m_controller->durationMs() >= 1;
}

bool PostVideoPlayerState::showsCentreButton() const
{
    // Hidden during playback and during a load, when a controller exists but is not ready. A
    // failure shows it as the way to retry.
    return m_failed || (!playing() && (!m_controller || m_ready));
}

QString PostVideoPlayerState::centreIcon() const
{
    return m_failed || m_ended ? u"replay"_s : u"play_arrow"_s;
}

QString PostVideoPlayerState::statusText() const
{
    // The order matters: failure comes before the rest, and the loading text is what remains when
    // a controller exists but is not ready.
    if (m_failed)
        return u"加载失败，点击重试"_s;
    if (m_ready)
        return u"暂无可用时长"_s;
    if (!m_controller)
        return u"点击播放"_s;
    return u"加载中…"_s;
}

double PostVideoPlayerState::sliderValue() const
{
    // During a drag the dragged fraction wins, so playback does not pull the handle away.
    if (dragging())
        return m_dragValue;
    return fullscreenSliderValue();
}

double PostVideoPlayerState::fullscreenSliderValue() const
{
    if (!m_controller || m_controller->durationMs() <= 0)
        return 0;
    // 15000 of 60000 ms gives 0.25. The clamp covers a position reported beyond the duration.
    return std::clamp(double(m_controller->positionMs()) / double(m_controller->durationMs()), 0.0, 1.0);
}

QString PostVideoPlayerState::currentText() const
{
    if (!m_controller)
        return formatVideoTime(0);
    // Previews the drag's target: 0.5 of 90000 ms shows "00:45" before any seek.
    if (dragging())
        return formatVideoTime(qint64(std::llround(double(m_controller->durationMs()) * m_dragValue)));
    return formatVideoTime(m_controller->positionMs());
}

QString PostVideoPlayerState::totalText() const
{
    return formatVideoTime(m_controller ? m_controller->durationMs() : 0);
}

QString PostVideoPlayerState::fullscreenTimeText() const
{
    if (!m_controller || m_controller->durationMs() < 1)
        return {};
    return formatVideoTime(m_controller->positionMs()) + u" / "_s + formatVideoTime(m_controller->durationMs());
}

double PostVideoPlayerState::videoAspect() const
{
    const QSize size = m_controller ? m_controller->videoSize() : QSize();
    // The size test avoids a division by zero; without a usable size the ratio is 1.0.
    const double ratio = size.width() > 0 && size.height() > 0 ? double(size.width()) / size.height() : 1.0;
    return ratio > 0 && std::isfinite(ratio) ? ratio : 16.0 / 9.0;
}

void PostVideoPlayerState::startPlay(bool preloadOnly)
{
    if (m_failed) {
        m_failed = false;
        Q_EMIT changed();
    }
    if (!m_controller) {
        m_controller = VideoBackend::instance().createController(QUrl(ApiClient::resolveUrl(m_videoUrl)));
        VideoController *c = m_controller.get();
        connect(c, &VideoController::valueChanged, this, &PostVideoPlayerState::onVideoUpdate);
        connect(c, &VideoController::initializeFinished, this, &PostVideoPlayerState::onInitialized);
        c->setVideoOutput(m_output);
        // The call that starts the load plays once it is ready (unless it
        // only preloads).
        m_playWhenReady = !preloadOnly;
        m_initTimer->start(kInitTimeoutMs);
        Q_EMIT changed();
        // Connections, output and timer are in place by now, because the answer may arrive inside
        // this call. Its handler can drop the controller, so nothing after it uses c.
        c->initialize();
        return;
    }
    // A call during a load changes nothing: the wish stored by the call that began it stands. A
    // preload does not start a video that is already initialized.
    if (preloadOnly || !initialized())
        return;
    if (m_ended) {
        m_controller->seekTo(0);
        m_ended = false;
    }
    m_controller->play();
    Q_EMIT changed();
}

void PostVideoPlayerState::onInitialized(bool ok)
{
    // Only the current controller reports here; a replaced one was deleted.
    m_initTimer->stop();
    if (!ok) {
        fail();
        return;
    }
    m_ready = true;
    Q_EMIT changed();
    if (m_playWhenReady) {
        // Cleared first, so the wish is used only once.
        m_playWhenReady = false;
        startPlay();
    }
}

void PostVideoPlayerState::fail()
{
    m_initTimer->stop();
    // Dropping the controller is what makes a retry work: startPlay finds none and creates another
    // with the kept URL and output.
    disposeController();
    m_failed = true;
    Q_EMIT changed();
}

void PostVideoPlayerState::onVideoUpdate()
{
    if (!m_controller)
        return;
    const VideoController &c = *m_controller;
    const bool nowPlaying = c.isPlaying();
    // At 60000 of 60000 ms the video counts as ended only once it has stopped playing. An unknown
    // duration of 0 is not an end. A later seek back clears the flag, as it is worked out anew at
    // each update.
    const bool endedNow = c.durationMs() > 0 && c.positionMs() >= c.durationMs() && !nowPlaying;
    bool rebuild = false;
    if (!m_started && (nowPlaying || c.positionMs() > 0)) {
        m_started = true;
        rebuild = true;
    }
    if (nowPlaying != m_lastPlaying) {
        m_lastPlaying = nowPlaying;
        // The tick runs only during playback, so a paused video causes no periodic updates.
        m_tick->stop();
        if (nowPlaying)
            m_tick->start(kTickMs);
        rebuild = true;
    }
    if (c.isBuffering() != m_buffering) {
        m_buffering = c.isBuffering();
        rebuild = true;
    }
    if (endedNow != m_ended) {
        m_ended = endedNow;
        rebuild = true;
    }
    // Outside fullscreen, a change of position alone is not announced here; m_tick refreshes the
    // times instead. In fullscreen each report is passed on.
    if (rebuild || m_fullscreen)
        Q_EMIT changed();
}

void PostVideoPlayerState::togglePlayPause()
{
    // Covers idle, loading and failed; startPlay tells them apart.
    if (!initialized()) {
        startPlay();
        return;
    }
    if (m_controller->isPlaying()) {
        m_controller->pause();
    } else {
        if (m_ended) {
            m_controller->seekTo(0);
            m_ended = false;
        }
        m_controller->play();
    }
    Q_EMIT changed();
}

void PostVideoPlayerState::toggleMute()
{
    if (!initialized())
        return;
    // The earlier level is not kept: 0.4 is muted to 0 and comes back as 1.0.
    m_controller->setVolume(m_controller->volume() > 0 ? 0.0 : 1.0);
    Q_EMIT changed();
}

void PostVideoPlayerState::seekTo(double fraction)
{
    if (!initialized())
        return;
    // 0.25 of 80000 ms seeks to 20000. The fraction is not limited here; endDrag and
    // fullscreenSeek clamp it before calling.
    m_controller->seekTo(qint64(std::llround(double(m_controller->durationMs()) * fraction)));
    Q_EMIT changed();
}

void PostVideoPlayerState::dragTo(double fraction)
{
    // Changes only what is displayed; the video itself moves in endDrag.
    m_dragValue = std::clamp(fraction, 0.0, 1.0);
    Q_EMIT changed();
}

void PostVideoPlayerState::endDrag(double fraction)
{
    // -1 means no drag. It is set before the seek so that handlers of changed read the playback
    // position again. The signal below is still needed, since seekTo emits nothing without an
    // initialized video.
    m_dragValue = -1;
    seekTo(std::clamp(fraction, 0.0, 1.0));
    Q_EMIT changed();
}

void PostVideoPlayerState::openFullscreen()
{
    if (!initialized() || m_fullscreen)
        return;
    m_fullscreen = true;
    Q_EMIT changed();
}

void PostVideoPlayerState::closeFullscreen()
{
    if (!m_fullscreen)
        return;
    m_fullscreen = false;
    Q_EMIT changed();
}

void PostVideoPlayerState::fullscreenSeek(double fraction)
{
    seekTo(std::clamp(fraction, 0.0, 1.0));
}

void PostVideoPlayerState::fullscreenTogglePlay()
{
    // Unlike togglePlayPause, this does not start a load.
    if (!initialized())
        return;
    if (m_controller->isPlaying())
        m_controller->pause();
    else
        m_controller->play();
    Q_EMIT changed();
}

void PostVideoPlayerState::setVisibleFraction(double fraction)
{
    // At most 1 % in view counts as out of sight: 0.005 pauses, 0.02 does not. Coming back into
    // view does not resume playback.
    if (m_fullscreen || fraction > 0.01)
        return;
    if (m_controller && m_controller->isPlaying()) {
        m_controller->pause();
        Q_EMIT changed();
    }
}

void PostVideoPlayerState::disposeController()
{
    m_tick->stop();
    m_initTimer->stop();
    m_playWhenReady = false;
    m_lastPlaying = false;
    m_buffering = false;
    m_started = false;
    if (m_controller) {
        // Disconnected before deletion, so nothing emitted during destruction reaches this object.
        // m_ready and m_failed are left to the callers.
        disconnect(m_controller.get(), nullptr, this, nullptr);
        m_controller.reset();
    }
}

} // namespace bm

#include "moc_post_video_player.cpp"
