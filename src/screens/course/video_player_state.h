#pragma once

#include "models/course_video.h"
#include "models/video_playback.h"
#include "widgets/platform_web_view.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <climits>
#include <qcoro/qcorotask.h>

namespace bm {

class Timer;

// The state of the video player page: the site's player page in the web
// view, the video's parts (or the course's videos when it has none) as
// episodes, the playback position read every 2 s through the page probe, the
// saved position per course, and the full view.
class VideoPlayerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Arguments, set by the page before start().
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY argumentsChanged)
    Q_PROPERTY(QString titleArgument READ titleArgument WRITE setTitleArgument NOTIFY argumentsChanged)
    Q_PROPERTY(QVariantList videos READ videoMaps WRITE setVideoMaps NOTIFY argumentsChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY argumentsChanged)
    Q_PROPERTY(double courseId READ courseIdValue WRITE setCourseIdValue NOTIFY argumentsChanged)
    Q_PROPERTY(double startPosition READ startPositionValue WRITE setStartPositionValue NOTIFY argumentsChanged)
    Q_PROPERTY(int initialPage READ initialPage WRITE setInitialPage NOTIFY argumentsChanged)

    Q_PROPERTY(bm::PlatformWebViewController *controller READ controller CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The address of the current episode is not a page of the video site:
    // it is not loaded, and the page offers the browser instead.
    Q_PROPERTY(bool addressRefused READ addressRefused NOTIFY changed)
    Q_PROPERTY(bool fullView READ fullView NOTIFY changed)
    Q_PROPERTY(QStringList episodeTitles READ episodeTitles NOTIFY episodeTitlesChanged)
    Q_PROPERTY(int current READ current NOTIFY changed)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY changed)
    Q_PROPERTY(int position READ positionValue NOTIFY positionChanged)

public:
    static constexpr qint64 tickMs = 2000;
    static constexpr qint64 minSavedSeconds = 10;

    explicit VideoPlayerState(QObject *parent = nullptr);
    // With a given web view controller (tests pass one over a fake backend).
    explicit VideoPlayerState(PlatformWebViewController *controller, QObject *parent = nullptr);
    ~VideoPlayerState() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString titleArgument() const { return m_titleArgument; }
    void setTitleArgument(const QString &title) { m_titleArgument = title; }
    QVariantList videoMaps() const { return m_videoMaps; }
    void setVideoMaps(const QVariantList &videos);
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    qint64 courseId() const { return m_courseId; }
    double courseIdValue() const { return double(m_courseId); }
    void setCourseIdValue(double id) { m_courseId = qint64(id); }
    double startPositionValue() const { return double(m_startPosition); }
    void setStartPositionValue(double s) { m_startPosition = qint64(s); }
    void setStartPosition(qint64 s) { m_startPosition = s; }
    int initialPage() const { return m_initialPage; }
    void setInitialPage(int page) { m_initialPage = page; }

    PlatformWebViewController *controller() const { return m_controller; }
    QString title() const;
    // A page is on its way into the view; never while the view cannot
    // start (its hint shows alone).
    bool loading() const { return m_loading && !m_controller->unavailable(); }
    bool addressRefused() const { return m_addressRefused; }
    bool fullView() const { return m_fullView; }
    QStringList episodeTitles() const;
    const QList<VideoEpisode> &episodes() const { return m_episodes; }
    int current() const { return m_current; }
    bool canPrevious() const { return m_current > 0; }
    bool canNext() const { return m_current < m_episodes.size() - 1; }
    QString sheetTitle() const;
    qint64 position() const { return m_position; }
    int positionValue() const { return int(qBound<qint64>(qint64(0), m_position, qint64(INT_MAX))); }
    QString currentUrl() const { return m_currentUrl; }
    qint64 aid() const { return m_aid; }

    // Starts the web view, the part request and the tick (once).
    Q_INVOKABLE void start();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void switchTo(int index);
    Q_INVOKABLE void toggleFullView();
    Q_INVOKABLE void exitFullView();
    // The globe: the playing video's page in the browser.
    Q_INVOKABLE void openExternal();
    Q_INVOKABLE void lightHaptic();
    Q_INVOKABLE void goBack();
    // The page is going away: saves, leaves the full view, ends the view.
    Q_INVOKABLE void close();

    // The player address of episode `i` at `startSeconds`.
    QString embedForEpisode(int i, qint64 startSeconds) const;
    // The record a save would write now, none when nothing is saved.
    std::optional<VideoProgressRecord> progressRecord() const;

    QCoro::Task<void> tick();

Q_SIGNALS:
    void argumentsChanged();
    void changed();
    void episodeTitlesChanged();
    void positionChanged();
    void toastShown(const QString &message, bool isError);

private:
    void toast(const QString &message, bool isError);
    void onPageFinished();
    QCoro::Task<void> initWebView();
    QCoro::Task<void> loadEpisodes();
    QCoro::Task<void> loadAddress(QString address);
    void saveProgress();
    void setPosition(qint64 position);
    void useCourseVideos();

    QString m_url;
    QString m_titleArgument;
    QVariantList m_videoMaps;
    QList<CourseVideo> m_videos;
    int m_index = 0;
    qint64 m_courseId = 0;
    qint64 m_startPosition = 0;
    int m_initialPage = 1;

    PlatformWebViewController *m_controller;
    Timer *m_tick = nullptr;
    bool m_started = false;
    bool m_closed = false;
    QString m_currentUrl;
    bool m_loading = true;
    bool m_addressRefused = false;
    bool m_fullView = false;
    QList<VideoEpisode> m_episodes;
    bool m_fromCourseVideos = false;
    int m_current = 0;
    qint64 m_aid = 0;
    qint64 m_position = 0;
    bool m_webReady = false;
    bool m_episodeLoadPending = false;
};

// The video site's sign-in page: its home page in the shared web view.
class VideoSiteLoginState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::PlatformWebViewController *controller READ controller CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit VideoSiteLoginState(QObject *parent = nullptr);
    explicit VideoSiteLoginState(PlatformWebViewController *controller, QObject *parent = nullptr);
    ~VideoSiteLoginState() override;

    PlatformWebViewController *controller() const { return m_controller; }
    bool loading() const { return m_loading; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void goBack();
    // The site's home page in the system browser (the way to sign in when
    // the web view cannot start).
    Q_INVOKABLE void openExternal();

Q_SIGNALS:
    void loadingChanged();

private:
    QCoro::Task<void> initWebView();
    void stopLoading();

    PlatformWebViewController *m_controller;
    bool m_loading = true;
    bool m_started = false;
};

} // namespace bm
