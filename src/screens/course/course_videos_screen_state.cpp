/*
 * Loads a course's recommended videos and hands the chosen one to the player page. The first
 * setCourseId() queues load(), which stores the answer and then lets offerResume() match the saved
 * progress record against the list just stored. A tapped row and an accepted resume both end in
 * openPlayer(), which passes on the whole list along with the chosen index. A failed load only
 * ends the loading state, without a message.
 */
#include "screens/course/course_videos_screen_state.h"

#include "api/course_api.h"
#include "models/video_playback.h"
#include "platform/desktop_services.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/guard.h"
#include "utils/preference_store.h"
#include "widgets/ios_helpers.h"

#include <QJsonArray>
#include <QMetaObject>
#include <QUrl>

namespace bm {

namespace {

// Without a container a fresh CourseApi is made, so the caller always gets an object it can use.
std::shared_ptr<CourseApi> courseApi()
{
    if (ProviderContainer *container = ProviderContainer::instance())
        return container->courseApiProvider().shared();
    return std::make_shared<CourseApi>();
}

} // namespace

void CourseVideosScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

CourseVideosScreenState::CourseVideosScreenState(QObject *parent)
    : QObject(parent)
{
}

void CourseVideosScreenState::setCourseId(qint64 id)
{
    // The comparison counts only after the start, so even an id equal to the initial 0 starts the
    // load the first time. A later, different id is stored and announced but queues no second
    // load.
    if (m_started && id == m_courseId)
        return;
    m_courseId = id;
    Q_EMIT courseIdChanged();
    if (m_started)
        return;
    m_started = true;
    // After the page has set its other properties (the course name).
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

void CourseVideosScreenState::setCourseName(const QString &name)
{
    if (name == m_courseName)
        return;
    m_courseName = name;
    // The heading is built from the name and shares this signal, so it follows without one of its
    // own.
    Q_EMIT courseNameChanged();
}

QVariantList CourseVideosScreenState::videoList() const
{
    QVariantList list;
    list.reserve(m_videos.size());
    for (const CourseVideo &v : m_videos)
        list << QVariant::fromValue(v);
    return list;
}

QString CourseVideosScreenState::heading() const
{
    return QStringLiteral("B 站「") + m_courseName + QStringLiteral("」相关视频");
}

QCoro::Task<void> CourseVideosScreenState::load()
{
    auto alive = guard(this);
    // The local shared pointer keeps the API object alive while the request is waiting.
    const std::shared_ptr<CourseApi> api = courseApi();
    std::optional<CourseVideosAnswer> answer;
    try {
        // The code is not examined: a business error that still carries
        // videos shows them.
        auto request = whateverCode(api->getCourseVideos(m_courseId));
        const ApiResponse<QJsonObject> response = co_await std::move(request);
        // An answer without data is passed on as a JSON null.
        answer = CourseVideosAnswer::fromJson(response.data ? QJsonValue(*response.data) : QJsonValue());
    } catch (const std::exception &) {
        // A failed load shows nothing: the cards and the banner stay usable.
    }
    if (!alive)
        co_return;
    // Reached after an exception: loading must still end here, or the page would keep its loading
    // state. No resume is offered, as there is no new list to match.
    if (!answer) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    m_videos = answer->videos;
    m_moocUrl = answer->moocUrl;
    m_searchUrl = answer->searchUrl;
    // One signal covers both the list and the loading flag, so all members are set before it. The
    // resume question comes last, once the list has been announced.
    m_loading = false;
    Q_EMIT changed();
    co_await offerResume();
}

QCoro::Task<void> CourseVideosScreenState::offerResume()
{
    if (m_videos.isEmpty())
        co_return;
    const std::optional<QString> text = PreferenceStore::shared().getString(VideoProgressRecord::keyFor(m_courseId));
    if (!text)
        co_return;
    const std::optional<VideoResumeReading> reading = VideoResumeReading::parse(*text);
    // A record at 14 seconds is passed over, one at 15 is offered.
    if (!reading || reading->pos < minResumeSeconds)
        co_return;
    qint64 index = -1;
    // The video is looked up by its bvid first, since its place in the list may differ from the
    // saved one: a record with index 0 whose bvid is in the third address gives 2. An empty bvid
    // has to be skipped, because contains() is true for an empty string and would pick the first
    // video.
    if (!reading->bvid.isEmpty()) {
        for (qsizetype i = 0; i < m_videos.size(); ++i) {
            if (m_videos.at(i).url.contains(reading->bvid)) {
                index = i;
                break;
            }
        }
    }
    // Without a match the saved index stands in.
    if (index < 0)
        index = reading->index;
    // The saved index may not fit the present list: index 5 with four videos offers nothing.
    if (index < 0 || index >= m_videos.size())
        co_return;
    const QString title = m_videos.at(index).titleText();
    auto alive = guard(this);
    const std::optional<bool> answer =
        co_await IOSDialog::confirm(QStringLiteral("继续观看"), resumeMessage(title, reading->pos, reading->page),
                                    QStringLiteral("继续观看"), false, QStringLiteral("重新选集"));
    // Declining and closing without an answer both leave the page as it is.
    if (!alive || answer != true)
        co_return;
    openPlayer(int(index), reading->pos, reading->page);
}

QString CourseVideosScreenState::resumeMessage(const QString &title, qint64 seconds, qint64 page)
{
    // The part number is mentioned only from the second part on; page 1 or less gives just the
    // title and the time.
    if (page <= 1)
        return QStringLiteral("上次看到「") + title + QStringLiteral("」") + DurationText::format(seconds)
            + QStringLiteral("，是否继续观看？");
    return QStringLiteral("上次看到「") + title + QStringLiteral("」第 ") + QString::number(page)
        + QStringLiteral(" 集 ") + DurationText::format(seconds) + QStringLiteral("，是否继续观看？");
}

void CourseVideosScreenState::openAddress(const std::optional<QString> &address)
{
    // A missing address does nothing at all: no haptic tap and no toast.
    if (!address || address->isEmpty())
        return;
    Haptics::instance().lightImpact();
    // Only web addresses leave the app; anything else is refused like a
    // failed open.
    const QUrl url(*address);
    // The && stops at the first failure, so an address that is not a web URL never reaches
    // openUrl(). Both failures end in the same toast.
    const bool opened = DesktopServices::isWebUrl(url) && DesktopServices::instance().openUrl(url);
    if (!opened)
        toast(QStringLiteral("打开失败，请检查网络"), true);
}

void CourseVideosScreenState::openMooc()
{
    openAddress(m_moocUrl);
}

void CourseVideosScreenState::openSearch()
{
    openAddress(m_searchUrl);
}

void CourseVideosScreenState::openLogin()
{
    Haptics::instance().lightImpact();
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/video-login"));
}

void CourseVideosScreenState::openVideo(int index)
{
    if (index < 0 || index >= m_videos.size())
        return;
    Haptics::instance().lightImpact();
    // Second 0 of part 1: a tapped row ignores the saved progress.
    openPlayer(index, 0, 1);
}

void CourseVideosScreenState::openPlayer(int index, qint64 startSeconds, qint64 page)
{
    // Checked here as well because the method is public, and offerResume() calls it after a dialog
    // during which the list could have been replaced.
    if (index < 0 || index >= m_videos.size())
        return;
    const CourseVideo &video = m_videos.at(index);
    QVariantList videos;
    videos.reserve(m_videos.size());
    // The player gets the raw JSON of each video as a map, in list order, so "index" points to the
    // same video there.
    for (const CourseVideo &v : m_videos)
        videos << v.raw.toVariantMap();
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/video-player"),
                         QVariantMap{{QStringLiteral("url"), video.url},
                                     {QStringLiteral("title"), video.title.value_or(QStringLiteral("视频播放"))},
                                     {QStringLiteral("videos"), videos},
                                     {QStringLiteral("index"), index},
                                     {QStringLiteral("courseId"), m_courseId},
                                     {QStringLiteral("startPosition"), startSeconds},
                                     {QStringLiteral("initialPage"), page}});
}

void CourseVideosScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(QStringLiteral("/courses"));
}

} // namespace bm

#include "moc_course_videos_screen_state.cpp"
