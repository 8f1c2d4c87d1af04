#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace bm {

// One frame of a video, as asked of the platform's thumbnail service.
struct VideoThumbnailRequest {
    QString videoPath;
    QString format = QStringLiteral("jpeg");
    int maxWidth = 0;  // 0: no limit
    int maxHeight = 0; // 0: no limit (follows the aspect ratio)
    int timeMs = 0;
    int quality = 100;

    bool operator==(const VideoThumbnailRequest &other) const = default;
};

class VideoThumbnailError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The platform's video-frame thumbnail service.
class VideoThumbnailer
{
public:
    virtual ~VideoThumbnailer() = default;

    // The encoded frame; raises VideoThumbnailError when it cannot be made.
    virtual QCoro::Task<QByteArray> thumbnail(VideoThumbnailRequest request) = 0;

    static VideoThumbnailer &instance();
    // Installs `thumbnailer`; null restores the system's.
    static void setInstance(VideoThumbnailer *thumbnailer);
};

// This desktop offers no thumbnail service: every request fails.
class NoVideoThumbnailer final : public VideoThumbnailer
{
public:
    QCoro::Task<QByteArray> thumbnail(VideoThumbnailRequest request) override;
};

// Answers with `frame`, or fails when it is none; records every request.
class FakeVideoThumbnailer final : public VideoThumbnailer
{
public:
    QCoro::Task<QByteArray> thumbnail(VideoThumbnailRequest request) override;

    std::optional<QByteArray> frame;
    QList<VideoThumbnailRequest> requests;
};

} // namespace bm
