#pragma once

#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace bm {

// Where this process keeps the copies it makes (a picture scaled for its
// upload, a photo for the chat): one folder of its own under the platform's
// temporary folder, made on first use under a random name with mode 0700,
// so that no other user can read what is in it or plant a file or a link
// there. It is removed with what it holds when the process ends.
// Empty when it cannot be made.
QString privateTempFolder();

// A new, empty file in `folder` named after `nameTemplate` (its "XXXXXX"
// replaced by random characters, e.g. "upload_XXXXXX.jpg"), created
// exclusively with mode 0600: an existing file or link of that name is
// never opened. Open for writing and kept on disk when the object goes
// (the caller removes it). Null when it cannot be made.
std::unique_ptr<QTemporaryFile> newPrivateFile(const QString &folder, const QString &nameTemplate);

} // namespace bm
