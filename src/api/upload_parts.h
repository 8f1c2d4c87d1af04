#pragma once

#include "api/api_client.h"

#include <QByteArray>
#include <QString>

namespace bm {

// The one-part form of every upload: a part named "file" holding `bytes`
// under `fileName`, typed by the name's extension
// (application/octet-stream when it names no known type).
MultipartForm singleFileForm(const QString &fileName, const QByteArray &bytes);
// The same part with its body read from `localPath` while it is sent.
MultipartForm singleFileFormFromDisk(const QString &fileName, const QString &localPath);

// A file of the user's disk read whole for an upload; a file that cannot
// be read fails with a std::runtime_error naming it.
QByteArray readUploadFile(const QString &localPath);

} // namespace bm
