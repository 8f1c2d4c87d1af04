#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace bm {

// A multipart file part whose body is read from disk while it is sent, so a
// large file (a video) never sits in memory whole. The part's data in the
// MultipartForm is a short marker that the client resolves to the file; the
// marker is valid while this lease lives, so keep it until the request has
// finished (a repeat after a token refresh opens the file again).
class DiskFormPart
{
public:
    explicit DiskFormPart(const QString &localPath);
    ~DiskFormPart();
    DiskFormPart(const DiskFormPart &) = delete;
    DiskFormPart &operator=(const DiskFormPart &) = delete;

    // What stands for the file in MultipartForm::Part::data.
    const QByteArray &marker() const { return m_marker; }

    // The file behind `data` when it is the marker of a live lease.
    static std::optional<QString> pathFor(const QByteArray &data);

private:
    QByteArray m_marker;
};

// Raised by the client when a file to be sent from disk cannot be opened as
// the request goes out (moved or deleted after it was picked). Its text is
// for the log; screens show their own words.
class UploadFileUnreadable : public std::runtime_error
{
public:
    UploadFileUnreadable(const QString &path, const QString &reason);
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace bm
