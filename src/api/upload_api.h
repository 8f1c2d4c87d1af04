#pragma once

#include <QByteArray>
#include <QString>

namespace bm {

// An image as it goes to the server.
struct NormalizedImage {
    QByteArray bytes;
    QString fileName;  // ends in ".jpg" when the bytes were re-encoded
    bool reencoded = false;
};

// Every decodable still image is re-encoded as JPEG (quality 85), scaled
// down to 1600 pixels wide when it is wider, and named ".jpg" so that its
// name and media type tell the truth. Bytes that do not decode, or that
// fail on the way, pass unchanged under their own name.
NormalizedImage normalizeImageForUpload(const QByteArray &bytes, const QString &fileName);

} // namespace bm
