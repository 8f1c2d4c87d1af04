/*
 * Hands out the installed thumbnail service, or one that refuses every request while none is
 * installed.
 */
#include "platform/video_thumbnailer.h"

namespace bm {

namespace {
VideoThumbnailer *g_thumbnailer = nullptr;
} // namespace

VideoThumbnailer &VideoThumbnailer::instance()
{
    static NoVideoThumbnailer none;
    return g_thumbnailer ? *g_thumbnailer : none;
}

void VideoThumbnailer::setInstance(VideoThumbnailer *thumbnailer)
{
    g_thumbnailer = thumbnailer;
}

QCoro::Task<QByteArray> NoVideoThumbnailer::thumbnail(VideoThumbnailRequest)
{
    throw VideoThumbnailError("no video thumbnail service on this platform");
    // Never reached, but it makes the function a coroutine, so the error comes out of awaiting the
    // task, not out of the call.
    co_return {};
}

QCoro::Task<QByteArray> FakeVideoThumbnailer::thumbnail(VideoThumbnailRequest request)
{
    requests.append(request);
    if (!frame)
        throw VideoThumbnailError("no frame");
    QByteArray copy = *frame;
    co_return copy;
}

} // namespace bm
