#pragma once

#include "api/api_client.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace bm {

// An image as it goes to the server.
struct NormalizedImage {
    QByteArray bytes;
    QString fileName; // ends in ".jpg" when the bytes were re-encoded
    bool reencoded = false;
};

// Every decodable still image is re-encoded as JPEG (quality 85), scaled
// down to 1600 pixels wide when it is wider, and named ".jpg" so that its
// name and media type tell the truth. Bytes that do not decode, or that
// fail on the way, pass unchanged under their own name.
NormalizedImage normalizeImageForUpload(const QByteArray &bytes, const QString &fileName);

// The general upload of one image, video or document (community, notes,
// study buddies). One instance for the whole process.
class UploadApi
{
public:
    static UploadApi &instance();

    // The image goes up normalised (see above); the answer is its address.
    QCoro::Task<ApiResponse<QString>> uploadImage(QString fileName, QByteArray bytes);
    // The bytes go up unchanged; the answer is the video's address.
    QCoro::Task<ApiResponse<QString>> uploadVideo(QString fileName, QByteArray bytes);
    // The video file at `localPath` goes up under its own name, read from
    // disk while it is sent (never whole in memory); a file that cannot be
    // read fails before anything is sent.
    QCoro::Task<ApiResponse<QString>> uploadVideoFile(QString localPath);
    // The answer holds url and name.
    QCoro::Task<ApiResponse<QJsonObject>> uploadDocument(QString fileName, QByteArray bytes);

private:
    explicit UploadApi(ApiClient &client)
        : m_client(&client)
    {
    }

    ApiClient *m_client;
};

} // namespace bm
