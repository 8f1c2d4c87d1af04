#pragma once

#include "models/course_video.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace bm {

// The outside video site's addresses: its embeddable player page, its video
// pages and its home page (sign-in). One setting, defaulting to the site's
// public hosts; tests point it at a local server.
struct VideoSiteHosts {
    QString playerBase = QStringLiteral("https://player.bilibili.com");
    QString siteBase = QStringLiteral("https://www.bilibili.com");

    // The hosts in use; read and set on the UI thread only (tests set them).
    static VideoSiteHosts current();
    static void setCurrent(const VideoSiteHosts &hosts);

    QString homePage() const { return siteBase + QLatin1Char('/'); }
    // Whether `url` is a page of the site, fit for the web view that holds
    // its sign-in: http or https, on the player's host, the site's host or
    // another host under the site's domain (the site's host without a
    // leading "www."), on the same port.
    bool allows(const QUrl &url) const;
};

// The site's video id: the first "BV" followed by 8 to 12 letters or
// digits anywhere in an address (case-sensitive); "" when there is none.
namespace BvId {
QString find(const QString &address);
}

// The player page addresses. Every player address asks for autoplay, high
// quality and no bullet comments, and starts at `startSeconds` (0 when
// negative).
namespace EmbedUrl {
// From a video page address: "?bvid=…" with "&page=N" for a part other than
// 1 ("p=N" in the address). An address without a video id is returned as it
// is.
QString fromVideoAddress(const QString &address, qint64 startSeconds,
                         const VideoSiteHosts &hosts = VideoSiteHosts::current());
// From the site's numeric ids of a video and one of its parts.
QString fromIds(qint64 aid, qint64 cid, qint64 startSeconds, const VideoSiteHosts &hosts = VideoSiteHosts::current());
// The video page of part `page` of video `bvid`, opened in the browser.
QString partPage(const QString &bvid, const QString &page, const VideoSiteHosts &hosts = VideoSiteHosts::current());
} // namespace EmbedUrl

// The playback time the page script leaves in "window.__bt", read from the
// script's value as text: none for absent, empty, "null", "undefined",
// unparsable text, NaN and values not above 0; double quotes are ignored.
namespace ProbeReading {
std::optional<double> parse(const std::optional<QString> &scriptValue);
// Whole seconds, halves away from zero.
qint64 roundedSeconds(double seconds);
} // namespace ProbeReading

// The script put into every finished player page: it finds the page's
// video (in shadow roots too) and keeps its current time in window.__bt.
QString playbackProbeScript();

// One episode of the player: a part of the video, or one of the course's
// videos when the video has no parts.
struct VideoEpisode {
    std::optional<QJsonValue> page; // "page" as sent, absent when missing
    QString title;
    qint64 cid = 0;
    QString url;

    static VideoEpisode fromPart(const VideoPart &part, const QString &bvid,
                                 const VideoSiteHosts &hosts = VideoSiteHosts::current());
    static VideoEpisode fromVideo(const CourseVideo &video);
};

// The last playback position of one course, kept under
// "video_progress_<course id>" as JSON text.
struct VideoProgressRecord {
    QString bvid;
    qint64 index = 0;
    qint64 page = 1;
    qint64 pos = 0;
    qint64 savedAt = 0;

    static QString keyFor(qint64 courseId);
    // The record as JSON text with its keys in the order bvid, index, page,
    // pos, savedAt.
    QByteArray toJsonText() const;
};

// What the course's video list reads of a stored record.
struct VideoResumeReading {
    qint64 pos = 0;
    QString bvid;
    qint64 index = -1;
    qint64 page = 1;

    // None for text that is not a JSON object or holds a value of the wrong
    // type.
    static std::optional<VideoResumeReading> parse(const QString &text);
};

} // namespace bm
