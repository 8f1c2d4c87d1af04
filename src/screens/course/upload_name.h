#pragma once

#include <QByteArray>
#include <QString>

namespace bm {

// The name and bytes a picked picture is uploaded under.
struct UploadName {
    // The picture's own name when it ends in ".jpg", ".jpeg", ".png" or
    // ".webp" (any case); otherwise the name cut before its last "." (when
    // that dot is not the first character) followed by ".jpg".
    static QString forPicture(const QString &fileName);

    // A picked picture, read for upload.
    struct Picture {
        bool readable = false; // the file could be opened and read
        qint64 pickedSize = 0; // bytes of the file as picked
        QString uploadName;    // forPicture of the picked name
        QByteArray bytes;      // what is sent
    };

    // Reads the picture at `path` and prepares what is sent: when its upload
    // name was changed to end in ".jpg" and the bytes decode as an image,
    // they are re-encoded as JPEG so that they match the name; bytes that do
    // not decode go unchanged. Blocking (file reading, decoding, encoding):
    // call it off the UI thread. Nothing is prepared for an empty file or
    // one over `maxBytes`, which the caller refuses.
    static Picture readPicture(const QString &path, qint64 maxBytes);
    // The re-encoding above, on bytes already read.
    static QByteArray payloadFor(const QByteArray &bytes, const QString &pickedName, const QString &uploadName);
};

} // namespace bm
