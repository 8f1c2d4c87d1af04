/*
 * Turns the server's JSON for a course's videos and a video's parts into records, and formats play
 * counts and playback positions as text. Both answer readers return a default answer for null or
 * undefined data before they build a JsonReader, so "nothing sent" counts as an empty answer. No
 * state is kept between calls.
 */
#include "models/course_video.h"

#include "utils/json_reader.h"
#include "utils/variant_number.h"

#include <QJsonArray>

namespace bm {

CourseVideo CourseVideo::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, "CourseVideo");
    CourseVideo v;
    v.url = r.stringOr(QStringLiteral("url"), {});
    v.title = r.optString(QStringLiteral("title"));
    v.pic = r.stringOr(QStringLiteral("pic"), {});
    v.author = r.stringOr(QStringLiteral("author"), {});
    v.play = r.intOr(QStringLiteral("play"), 0);
    v.duration = r.stringOr(QStringLiteral("duration"), {});
    v.raw = r.object();
    return v;
}

QString CourseVideo::coverUrl() const
{
    if (pic.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + pic;
    return pic;
}

QString CourseVideo::playText() const
{
    return PlayCountText::format(play);
}

CourseVideosAnswer CourseVideosAnswer::fromJson(const QJsonValue &data)
{
    CourseVideosAnswer answer;
    if (data.isNull() || data.isUndefined())
        return answer;
    const JsonReader r(data, "CourseVideosAnswer");
    answer.videos = r.optList<CourseVideo>(QStringLiteral("bilibili"));
    answer.moocUrl = r.optString(QStringLiteral("moocUrl"));
    // The key differs from the field name here: searchUrl comes from "bilibiliUrl", while the
    // video list comes from "bilibili".
    answer.searchUrl = r.optString(QStringLiteral("bilibiliUrl"));
    return answer;
}

VideoPart VideoPart::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, "VideoPart");
    VideoPart part;
    // Kept as the bare JSON value, so a number and a text both get through and a missing key stays
    // undefined.
    part.page = r.object().value(QStringLiteral("page"));
    part.title = r.stringOr(QStringLiteral("title"), {});
    // "cid" is read as a number cut to an integer.
    part.cid = wholePart(r.doubleOr(QStringLiteral("cid"), 0));
    return part;
}

VideoPartsAnswer VideoPartsAnswer::fromJson(const QJsonValue &data)
{
    VideoPartsAnswer answer;
    if (data.isNull() || data.isUndefined())
        return answer;
    const JsonReader r(data, "VideoPartsAnswer");
    answer.aid = wholePart(r.doubleOr(QStringLiteral("aid"), 0));
    answer.pages = r.optList<VideoPart>(QStringLiteral("pages"));
    return answer;
}

namespace PlayCountText {
QString format(qint64 count)
{
    if (count < 10000)
        return QString::number(count);
    // The one decimal is rounded, not cut: 19999 / 10000.0 is 1.9999 and shows as "2.0万".
    return QString::number(double(count) / 10000.0, 'f', 1) + QStringLiteral("万");
}
} // namespace PlayCountText

namespace DurationText {
QString format(qint64 seconds)
{
    // A negative position counts as 0 and shows as "0:00".
    const qint64 s = qMax<qint64>(0, seconds);
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 sec = s % 60;
    const QString secText = QStringLiteral("%1").arg(sec, 2, 10, QLatin1Char('0'));
    // Minutes are padded to two digits only behind an hour: 3725 gives h 1, m 2, sec 5 and
    // "1:02:05", while 125 gives "2:05".
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(secText);
    return QStringLiteral("%1:%2").arg(m).arg(secText);
}
} // namespace DurationText

} // namespace bm

#include "moc_course_video.cpp"
