#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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

} // namespace bm
