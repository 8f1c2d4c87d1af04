/*
 * Plays a course video in a web view and tracks position, episode list and saved progress around
 * it. start() runs a timer and two independent coroutines, one preparing the web view and one
 * asking for the video's parts; m_webReady and m_episodeLoadPending let either finish first.
 * switchTo() saves the episode being left before it loads another. close() saves, undoes the
 * display requests and disposes of the view, and m_closed keeps late answers from changing
 * anything after that. A second, smaller state shows the video site's home page for signing in.
 */
#include "screens/course/video_player_state.h"

#include "api/course_api.h"
#include "platform/desktop_services.h"
#include "platform/display_mode.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/json_reader.h"
#include "utils/preference_store.h"
#include "utils/value_watch.h"
#include "widgets/ios_helpers.h"
#include "widgets/platform_web_view.h"

#include <QJsonObject>
#include <QUrl>

#include <climits>

namespace bm {

namespace {

// Uses the container's shared API when there is a container and a new one otherwise. The returned
// pointer keeps the API alive for a call that is awaited in the same expression.
std::shared_ptr<CourseApi> courseApi()
{
    if (ProviderContainer *container = ProviderContainer::instance())
        return container->courseApiProvider().shared();
    return std::make_shared<CourseApi>();
}

using Orientation = DisplayModeRequests::Orientation;
using UiMode = DisplayModeRequests::SystemUiMode;

// Asks for upright display and visible system bars again; shared by exitFullView() and close().
void leaveFullViewRequests()
{
    DisplayModeRequests::instance().setPreferredOrientations({Orientation::PortraitUp});
    DisplayModeRequests::instance().setSystemUiMode(UiMode::EdgeToEdge);
}

} // namespace

void VideoPlayerState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

VideoPlayerState::VideoPlayerState(QObject *parent)
    : VideoPlayerState(new PlatformWebViewController(), parent)
{
}

// Takes ownership of the controller by becoming its parent.
VideoPlayerState::VideoPlayerState(PlatformWebViewController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    announceChanges(this, &VideoPlayerState::changed, &VideoPlayerState::episodeTitles,
                    &VideoPlayerState::episodeTitlesChanged);
    m_controller->setParent(this);
    connect(m_controller, &PlatformWebViewController::pageFinished, this, &VideoPlayerState::onPageFinished);
    // A view that cannot start loads nothing: no spinner over its hint.
    connect(m_controller, &PlatformWebViewController::stateChanged, this, &VideoPlayerState::changed);
}

VideoPlayerState::~VideoPlayerState()
{
    // Saves the progress even if the page never called close(). The controller still exists here,
    // because QObject deletes children only after this body.
    close();
}

void VideoPlayerState::setVideoMaps(const QVariantList &videos)
{
    m_videoMaps = videos;
    m_videos.clear();
    for (const QVariant &v : videos) {
        // A bad entry becomes an empty video instead of being skipped, so positions still match
        // the given list, which m_index and the saved record count by.
        try {
            m_videos << CourseVideo::fromJson(QJsonObject::fromVariantMap(v.toMap()));
        } catch (const std::exception &) {
            // An entry the list could not have shown either.
            m_videos << CourseVideo{};
        }
    }
}

QString VideoPlayerState::title() const
{
    // Falls back to the title given to the page while there are no episodes or the current one has
    // no title.
    if (m_current >= 0 && m_current < m_episodes.size() && !m_episodes.at(m_current).title.isEmpty())
        return m_episodes.at(m_current).title;
    return m_titleArgument;
}

QStringList VideoPlayerState::episodeTitles() const
{
    QStringList titles;
    titles.reserve(m_episodes.size());
    for (const VideoEpisode &e : m_episodes)
        titles << e.title;
    return titles;
}

QString VideoPlayerState::sheetTitle() const
{
    return QStringLiteral("选集（共 ") + QString::number(m_episodes.size()) + QStringLiteral(" 集）");
}

void VideoPlayerState::setPosition(qint64 position)
{
    if (position == m_position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
}

void VideoPlayerState::start()
{
    if (m_started)
        return;
    m_started = true;
    // The address and start position are copied only here, so they must be set before start().
    m_currentUrl = m_url;
    m_position = m_startPosition;
    m_tick = Clock::instance().createTimer(this);
    connect(m_tick, &Timer::timeout, this, [this] { tick(); });
    m_tick->start(tickMs);
    Q_EMIT changed();
    Q_EMIT positionChanged();
    // Neither task is awaited: both run side by side, and each handles the other finishing first.
    initWebView();
    loadEpisodes();
}

// The address is taken by value, so the coroutine has its own copy after the caller's string is
// gone.
QCoro::Task<void> VideoPlayerState::loadAddress(QString address)
{
    auto alive = guard(this);
    // Only the video site's own pages go into the view that carries its
    // sign-in; any other address from the server is never loaded there, and
    // the page offers the browser in place of a spinner that never ends.
    const QUrl url(address);
    const bool allowed = DesktopServices::isWebUrl(url) && VideoSiteHosts::current().allows(url);
    // True when the flag contradicts the new verdict: not refused yet but not allowed, or refused
    // before and allowed now. The signal is thus sent only when the flag flips.
    if (allowed == m_addressRefused) {
        m_addressRefused = !allowed;
        if (!allowed)
            m_loading = false;
        Q_EMIT changed();
    }
    if (!allowed)
        co_return;
    try {
        co_await m_controller->loadRequest(url);
    } catch (const std::exception &) {
        // The page shows whatever the view could load; nothing to report.
    }
    Q_UNUSED(alive);
}

QCoro::Task<void> VideoPlayerState::initWebView()
{
    auto alive = guard(this);
    co_await m_controller->initialize();
    if (!alive || m_closed)
        co_return;
    // Set before the load, so an episode chosen from now on is loaded by switchTo() itself and no
    // longer left pending.
    m_webReady = true;
    // The parts may have arrived first and chosen another part.
    const QString address = m_episodeLoadPending ? embedForEpisode(m_current, m_position)
                                                 : EmbedUrl::fromVideoAddress(m_currentUrl, m_position);
    m_episodeLoadPending = false;
    co_await loadAddress(address);
}

QCoro::Task<void> VideoPlayerState::loadEpisodes()
{
    auto alive = guard(this);
    const QString bvid = BvId::find(m_url);
    // Without a video id in the address or a course there is nothing to ask for, and the course's
    // own videos are used, as they are after a failed or empty answer.
    if (!bvid.isEmpty() && m_courseId > 0) {
        std::optional<VideoPartsAnswer> answer;
        try {
            const ApiResponse<QJsonObject> response = co_await courseApi()->getVideoPages(m_courseId, bvid);
            answer = VideoPartsAnswer::fromJson(response.data ? QJsonValue(*response.data) : QJsonValue());
        } catch (const std::exception &) {
        }
        if (!alive || m_closed)
            co_return;
        if (answer && !answer->pages.isEmpty()) {
            const VideoSiteHosts hosts = VideoSiteHosts::current();
            m_aid = answer->aid;
            m_episodes.clear();
            for (const VideoPart &part : answer->pages)
                m_episodes << VideoEpisode::fromPart(part, bvid, hosts);
            m_fromCourseVideos = false;
            // m_initialPage counts from 1, m_current from 0: of 5 parts, page 3 selects index 2,
            // page 9 the last index 4, and page 0 index 0.
            m_current = qBound(0, m_initialPage - 1, int(m_episodes.size()) - 1);
            // For the first page the load that initWebView() makes from the original address is
            // left as it is.
            if (m_initialPage > 1) {
                m_currentUrl = m_episodes.at(m_current).url;
                // With the view ready, initWebView() has already chosen its address, so the part
                // must be loaded here. Otherwise the pending flag makes initWebView() pick it up.
                if (m_webReady) {
                    Q_EMIT changed();
                    co_await loadAddress(embedForEpisode(m_current, m_position));
                    co_return;
                }
                m_episodeLoadPending = true;
            }
            Q_EMIT changed();
            co_return;
        }
    }
    if (!alive || m_closed)
        co_return;
    useCourseVideos();
}

void VideoPlayerState::useCourseVideos()
{
    m_episodes.clear();
    for (const CourseVideo &v : std::as_const(m_videos))
        m_episodes << VideoEpisode::fromVideo(v);
    m_fromCourseVideos = true;
    // An empty list would give qBound an upper limit of -1, below its lower one, so it is handled
    // apart.
    m_current = m_episodes.isEmpty() ? 0 : qBound(0, m_index, int(m_episodes.size()) - 1);
    Q_EMIT changed();
}

QString VideoPlayerState::embedForEpisode(int i, qint64 startSeconds) const
{
    if (i >= 0 && i < m_episodes.size()) {
        const VideoEpisode &e = m_episodes.at(i);
        // Both ids must be known to address the part directly; otherwise the embed address is
        // derived from the episode's page address. An index outside the list falls back to the
        // current address.
        if (m_aid > 0 && e.cid > 0)
            return EmbedUrl::fromIds(m_aid, e.cid, startSeconds);
        return EmbedUrl::fromVideoAddress(e.url, startSeconds);
    }
    return EmbedUrl::fromVideoAddress(m_currentUrl, startSeconds);
}

void VideoPlayerState::onPageFinished()
{
    if (m_closed)
        return;
    if (m_loading) {
        m_loading = false;
        Q_EMIT changed();
    }
    // Every loaded page has a fresh window object, so the script is run again after each load.
    m_controller->runJavaScript(playbackProbeScript());
}

QCoro::Task<void> VideoPlayerState::tick()
{
    auto alive = guard(this);
    if (m_closed)
        co_return;
    const std::optional<QString> value =
        co_await m_controller->runJavaScriptReturningResult(QStringLiteral("window.__bt"));
    // close() may have run during the await; the position it saved must not be moved afterwards.
    if (!alive || m_closed)
        co_return;
    const std::optional<double> reading = ProbeReading::parse(value);
    // Without a usable reading the position is estimated by adding the timer's interval in whole
    // seconds, so progress still advances when the page gives no answer.
    setPosition(reading ? ProbeReading::roundedSeconds(*reading) : m_position + tickMs / 1000);
}

std::optional<VideoProgressRecord> VideoPlayerState::progressRecord() const
{
    // No record without a course, without a list, or for a position below the minimum worth
    // saving.
    if (m_courseId == 0 || m_episodes.isEmpty() || m_position < minSavedSeconds)
        return std::nullopt;
    VideoProgressRecord record;
    // Starts from the video the page was opened with; the current episode then corrects page or
    // video. In a parts list the index stays that of the opened video.
    record.bvid = BvId::find(m_url);
    record.index = m_index;
    record.page = 1;
    if (m_current >= 0 && m_current < m_episodes.size()) {
        const VideoEpisode &e = m_episodes.at(m_current);
        if (m_fromCourseVideos) {
            // Stepping through the course's videos: the record names the
            // video actually playing, so the offer opens that one.
            record.bvid = BvId::find(e.url);
            record.index = m_current;
            record.page = 1;
        } else if (!e.page) {
            // A part without a page number takes its place in the list: the third part is saved as
            // page 3.
            record.page = m_current + 1;
        } else if (e.page->isDouble() && JsonReader::isInteger(*e.page)) {
            record.page = e.page->toInteger();
        } else {
            // A page value that is not a whole number gives no record at all, rather than one that
            // points to a wrong part.
            return std::nullopt;
        }
    }
    record.pos = m_position;
    record.savedAt = Clock::instance().nowMs();
    return record;
}

void VideoPlayerState::saveProgress()
{
    const std::optional<VideoProgressRecord> record = progressRecord();
    if (!record)
        return;
    // The write is started but not waited for, so switching and closing go on at once and its
    // outcome is not looked at here.
    auto write = PreferenceStore::shared().setString(VideoProgressRecord::keyFor(m_courseId),
                                                     QString::fromUtf8(record->toJsonText()));
    Q_UNUSED(write);
}

void VideoPlayerState::switchTo(int index)
{
    // The current index is not excluded: choosing it again restarts that episode from 0.
    if (m_closed || index < 0 || index >= m_episodes.size())
        return;
    Haptics::instance().lightImpact();
    // The record describes the episode being left.
    saveProgress();
    m_current = index;
    m_currentUrl = m_episodes.at(index).url;
    // Stays set until the new page finishes or its address is refused.
    m_loading = true;
    m_position = 0;
    Q_EMIT changed();
    Q_EMIT positionChanged();
    // If the view is not ready, initWebView() later loads whatever m_current points to by then.
    if (m_webReady)
        loadAddress(embedForEpisode(index, 0));
    else
        m_episodeLoadPending = true;
}

void VideoPlayerState::previous()
{
    if (canPrevious())
        switchTo(m_current - 1);
}

void VideoPlayerState::next()
{
    if (canNext())
        switchTo(m_current + 1);
}

void VideoPlayerState::toggleFullView()
{
    Haptics::instance().lightImpact();
    if (m_fullView) {
        exitFullView();
        return;
    }
    DisplayModeRequests::instance().setPreferredOrientations({Orientation::LandscapeLeft, Orientation::LandscapeRight});
    DisplayModeRequests::instance().setSystemUiMode(UiMode::ImmersiveSticky);
    m_fullView = true;
    Q_EMIT changed();
}

void VideoPlayerState::exitFullView()
{
    // The requests are sent even when full view is off; the flag and its signal change only when
    // it was on.
    leaveFullViewRequests();
    if (!m_closed && m_fullView) {
        m_fullView = false;
        Q_EMIT changed();
    }
}

void VideoPlayerState::openExternal()
{
    Haptics::instance().lightImpact();
    // Opens the episode's page address, not the embed address shown in the view. Anything that is
    // not a web address counts as a failure and is not passed to the system.
    const QUrl url(m_currentUrl);
    const bool opened = DesktopServices::isWebUrl(url) && DesktopServices::instance().openUrl(url);
    if (!opened && !m_closed)
        toast(QStringLiteral("打开失败"), true);
}

void VideoPlayerState::lightHaptic()
{
    Haptics::instance().lightImpact();
}

void VideoPlayerState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(QStringLiteral("/courses"));
}

void VideoPlayerState::close()
{
    if (m_closed)
        return;
    // Set first, so a second call returns early and coroutines that resume later stop at their
    // checks.
    m_closed = true;
    if (m_tick)
        m_tick->stop();
    // A state that was never started has no progress to save and sent no display requests.
    if (m_started) {
        saveProgress();
        leaveFullViewRequests();
    }
    m_controller->dispose();
}

VideoSiteLoginState::VideoSiteLoginState(QObject *parent)
    : VideoSiteLoginState(new PlatformWebViewController(), parent)
{
}

VideoSiteLoginState::VideoSiteLoginState(PlatformWebViewController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    m_controller->setParent(this);
    connect(m_controller, &PlatformWebViewController::pageFinished, this, &VideoSiteLoginState::stopLoading);
    // A view that cannot start loads nothing: its hint shows alone.
    connect(m_controller, &PlatformWebViewController::stateChanged, this, [this] {
        if (m_controller->unavailable())
            stopLoading();
    });
}

// Reached from a finished page, a view state change and a failed start, in any order; only the
// first call emits.
void VideoSiteLoginState::stopLoading()
{
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
}

VideoSiteLoginState::~VideoSiteLoginState()
{
    m_controller->dispose();
}

void VideoSiteLoginState::start()
{
    if (m_started)
        return;
    m_started = true;
    initWebView();
}

QCoro::Task<void> VideoSiteLoginState::initWebView()
{
    auto alive = guard(this);
    co_await m_controller->initialize();
    if (!alive)
        co_return;
    // Loading is skipped when the view could not start, and the spinner ends here because no page
    // will finish.
    if (m_controller->unavailable()) {
        stopLoading();
        co_return;
    }
    // A failed load is ignored; the page keeps showing what the view has.
    try {
        co_await m_controller->loadRequest(QUrl(VideoSiteHosts::current().homePage()));
    } catch (const std::exception &) {
    }
}

void VideoSiteLoginState::openExternal()
{
    Haptics::instance().lightImpact();
    const QUrl url(VideoSiteHosts::current().homePage());
    // Both a home page that is not a web address and a refused opening end in the same message.
    if (!(DesktopServices::isWebUrl(url) && DesktopServices::instance().openUrl(url)))
        IOSToast::show(this, QStringLiteral("打开失败"), true);
}

void VideoSiteLoginState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(QStringLiteral("/courses"));
}

} // namespace bm

#include "moc_video_player_state.cpp"
