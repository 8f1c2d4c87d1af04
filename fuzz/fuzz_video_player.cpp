// libFuzzer target: the video player's readings of outside text. Any address
// gives a player address that keeps the site's fixed query (or the address
// itself when it names no video); any page value either reads as a positive
// time or as none; any stored record either reads or is ignored.

#include "models/course_video.h"
#include "models/video_playback.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString bvid = BvId::find(text);
    if (!bvid.isEmpty() && (!text.contains(bvid) || bvid.size() < 10 || bvid.size() > 14))
        qFatal("a video id that is not in the address");
    const QString embed = EmbedUrl::fromVideoAddress(text, qint64(size) - 8);
    if (bvid.isEmpty() ? embed != text : !embed.contains(QLatin1String("&autoplay=1&high_quality=1&danmaku=0&t=")))
        qFatal("a player address without its fixed query");

    const std::optional<double> reading = ProbeReading::parse(text);
    if (reading && !(*reading > 0))
        qFatal("a reading that is not above zero");
    if (reading)
        (void)ProbeReading::roundedSeconds(*reading);

    if (const auto resume = VideoResumeReading::parse(text))
        (void)resume->pos;

    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    try {
        const CourseVideosAnswer answer = CourseVideosAnswer::fromJson(doc.object());
        for (const CourseVideo &v : answer.videos) {
            (void)v.coverUrl();
            (void)v.playText();
            (void)VideoEpisode::fromVideo(v);
        }
        const VideoPartsAnswer parts = VideoPartsAnswer::fromJson(doc.object());
        for (const VideoPart &p : parts.pages)
            (void)VideoEpisode::fromPart(p, bvid);
    } catch (const std::exception &) {
    }
    return 0;
}
