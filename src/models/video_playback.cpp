/*
 * Builds the video site's player and page addresses, decides which addresses count as the site's,
 * and handles playback positions. The probe script leaves the time in the page, ProbeReading turns
 * its text into seconds, and a progress record stores a position as JSON that VideoResumeReading
 * reads back. The address builders take their hosts as an argument, which defaults to the shared
 * setting held here.
 */
#include "models/video_playback.h"

#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

VideoSiteHosts g_hosts;

QString playerQueryTail(qint64 startSeconds)
{
    // Starts with "&", so it must follow an address that already has a query. A start of -5 gives
    // t=0.
    return QStringLiteral("&autoplay=1&high_quality=1&danmaku=0&t=") + QString::number(qMax<qint64>(0, startSeconds));
}

QString jsonScalarText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers are printed as integers, because QString::number on a double keeps six
        // significant digits: 1234567 would become "1.23457e+06". The bound keeps the cast within
        // range.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, undefined, arrays and objects have no scalar text.
    return {};
}

} // namespace

VideoSiteHosts VideoSiteHosts::current()
{
    return g_hosts;
}

void VideoSiteHosts::setCurrent(const VideoSiteHosts &hosts)
{
    g_hosts = hosts;
}

namespace {

int portOf(const QUrl &url)
{
    // Fills in the scheme's default port, so an https address with ":443" and one without a port
    // compare equal.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

bool VideoSiteHosts::allows(const QUrl &url) const
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    const QString host = url.host();
    // An address that carries a user name or password is refused even on an allowed host.
    if (host.isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QUrl player(playerBase);
    const QUrl site(siteBase);
    // The player's host must match in full, on the player's own port. With an https base, a plain
    // http address without a port compares 80 with 443 and fails.
    if (host.compare(player.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(player))
        return true;
    if (portOf(url) != portOf(site) || site.host().isEmpty())
        return false;
    if (host.compare(site.host(), Qt::CaseInsensitive) == 0)
        return true;
    QString domain = site.host();
    if (domain.startsWith(QLatin1String("www.")))
        domain = domain.mid(4);
    // The added dot keeps notexample.com from matching example.com. A site host without a dot,
    // such as localhost, has no accepted subdomains.
    return domain.contains(QLatin1Char('.')) && host.endsWith(QLatin1Char('.') + domain, Qt::CaseInsensitive);
}

namespace BvId {
QString find(const QString &address)
{
    // The match is greedy but stops at 12 characters, so a longer run is cut there rather than
    // rejected.
    static const QRegularExpression pattern(QStringLiteral("(BV[0-9A-Za-z]{8,12})"));
    const QRegularExpressionMatch match = pattern.match(address);
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace BvId

namespace EmbedUrl {
QString fromVideoAddress(const QString &address, qint64 startSeconds, const VideoSiteHosts &hosts)
{
    const QString bvid = BvId::find(address);
    if (bvid.isEmpty())
        return address;
    // The "?" or "&" in front keeps a key that merely ends in "p", such as "mp=2", from being
    // taken for the part number.
    static const QRegularExpression partPattern(QStringLiteral("[?&]p=(\\d+)"));
    const QRegularExpressionMatch part = partPattern.match(address);
    QString partSuffix;
    if (part.hasMatch() && part.captured(1) != QLatin1String("1"))
        partSuffix = QStringLiteral("&page=") + part.captured(1);
    // For an address holding BV12345678 and "?p=3", with a start of 90, the query becomes
    // bvid=BV12345678&page=3, then the common tail ending in t=90.
    return hosts.playerBase + QStringLiteral("/player.html?bvid=") + bvid + partSuffix + playerQueryTail(startSeconds);
}

QString fromIds(qint64 aid, qint64 cid, qint64 startSeconds, const VideoSiteHosts &hosts)
{
    return hosts.playerBase + QStringLiteral("/player.html?aid=") + QString::number(aid) + QStringLiteral("&cid=")
        + QString::number(cid) + playerQueryTail(startSeconds);
}

QString partPage(const QString &bvid, const QString &page, const VideoSiteHosts &hosts)
{
    return hosts.siteBase + QStringLiteral("/video/") + bvid + QStringLiteral("?p=") + page;
}
} // namespace EmbedUrl

namespace ProbeReading {
std::optional<double> parse(const std::optional<QString> &scriptValue)
{
    if (!scriptValue)
        return std::nullopt;
    QString text = scriptValue->trimmed();
    if (text.isEmpty() || text == QLatin1String("null") || text == QLatin1String("undefined"))
        return std::nullopt;
    // A script value may arrive as a quoted text, so "12.5" with its quotes reads as 12.5. The
    // second trim removes spaces that stood inside the quotes.
    text.remove(QLatin1Char('"'));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Infinity is above 0 and passes; roundedSeconds later turns it into 0.
    if (!ok || std::isnan(value) || !(value > 0))
        return std::nullopt;
    return value;
}

qint64 roundedSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    // Clamped first because llround has no defined result for a value outside its integer range.
    const double clamped = std::clamp(seconds, -9.0e15, 9.0e15);
    return qint64(std::llround(clamped));
}
} // namespace ProbeReading

// The event listeners are tied to the video found at injection. The timer searches again each
// second, so a video added or replaced later is still followed, and it skips a time of 0 so that a
// fresh video does not overwrite the last position.
QString playbackProbeScript()
{
    // Kept as one expression so that a second injection into the same page
    // does nothing (window.__bmProbe).
    return QStringLiteral(
        "(function(){"
        "if(window.__bmProbe)return;window.__bmProbe=true;window.__bt=null;"
        "function find(root){try{var v=root.querySelector('video');if(v)return v;"
        "var all=root.querySelectorAll('*');for(var i=0;i<all.length;i++){var s=all[i].shadowRoot;"
        "if(s){var f=find(s);if(f)return f;}}}catch(e){}return null;}"
        "var v=find(document);"
        "if(v){try{v.addEventListener('timeupdate',function(){window.__bt=v.currentTime;});"
        "v.addEventListener('seeked',function(){window.__bt=v.currentTime;});"
        "v.addEventListener('durationchange',function(){window.__bd=v.duration;});}catch(e){}}"
        "setInterval(function(){var x=find(document);if(x&&x.currentTime>0)window.__bt=x.currentTime;},1000);"
        "})();");
}

VideoEpisode VideoEpisode::fromPart(const VideoPart &part, const QString &bvid, const VideoSiteHosts &hosts)
{
    VideoEpisode e;
    // Undefined and null both leave the episode's page empty; any other value is kept in its JSON
    // type.
    if (!part.page.isUndefined() && !part.page.isNull())
        e.page = part.page;
    e.title = part.title;
    e.cid = part.cid;
    e.url = EmbedUrl::partPage(bvid, jsonScalarText(part.page), hosts);
    return e;
}

VideoEpisode VideoEpisode::fromVideo(const CourseVideo &video)
{
    VideoEpisode e;
    const QJsonValue page = video.raw.value(QStringLiteral("page"));
    if (!page.isUndefined() && !page.isNull())
        e.page = page;
    e.title = video.titleText();
    const QJsonValue cid = video.raw.value(QStringLiteral("cid"));
    // A cid that is not a number leaves 0. A fraction is cut off, and the clamp keeps the
    // conversion within range.
    if (cid.isDouble() && std::isfinite(cid.toDouble()))
        e.cid = qint64(std::clamp(cid.toDouble(), -9.0e15, 9.0e15));
    e.url = video.url;
    return e;
}

QString VideoProgressRecord::keyFor(qint64 courseId)
{
    return QStringLiteral("video_progress_") + QString::number(courseId);
}

QByteArray VideoProgressRecord::toJsonText() const
{
    // QJsonObject would sort the keys, so the ordered writer is what keeps them in this sequence.
    OrderedJsonWriter w;
    w.add(QStringLiteral("bvid"), bvid)
        .add(QStringLiteral("index"), index)
        .add(QStringLiteral("page"), page)
        .add(QStringLiteral("pos"), pos)
        .add(QStringLiteral("savedAt"), savedAt);
    return w.toJson();
}

std::optional<VideoResumeReading> VideoResumeReading::parse(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    // The reader raises on a value of the wrong type; catching it here makes a damaged record
    // count as no record instead of failing the caller.
    try {
        const JsonReader r(doc.object(), "VideoResumeReading");
        VideoResumeReading reading;
        // Read as a double so that a fractional position is accepted: 83.7 is stored as 83.
        const double pos = r.doubleOr(QStringLiteral("pos"), 0);
        if (!std::isfinite(pos))
            return std::nullopt;
        reading.pos = qint64(std::clamp(pos, -9.0e15, 9.0e15));
        reading.bvid = r.stringOr(QStringLiteral("bvid"), {});
        // A missing index becomes -1, distinct from the first position, 0.
        reading.index = r.intOr(QStringLiteral("index"), -1);
        reading.page = r.intOr(QStringLiteral("page"), 1);
        return reading;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace bm
