#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace bm::localfile {

// The facts of an opened regular file and up to `maxBytes` of its start.
struct ReadResult {
    enum Status { Ok, NotRegular, Outside, Failed };
    Status status = Failed;
    QByteArray bytes;
    qint64 size = 0; // the whole file's length when it was opened
};

// Reads a regular file only: a FIFO, socket or device is refused without
// ever blocking on it. Reads at most `maxBytes` (plus one byte more when
// `detectGrowth` is set, so a caller can see that the file grew). With
// `insideFolder` set, the file is read only when what was opened really lies
// in that folder: the check is made on the opened file, so a link swapped in
// after an earlier check cannot lead the read out of the folder.
ReadResult readRegular(const QString &path, qint64 maxBytes, bool detectGrowth = false,
                       const QString &insideFolder = {});

#ifdef Q_OS_UNIX
// As readRegular, for a file already opened (with O_NONBLOCK) at `fd`,
// which is taken over and closed: the type is checked on what was opened.
ReadResult readOpened(int fd, qint64 maxBytes, bool detectGrowth = false);
#endif

// Replaces the contents of `path` atomically: a crash mid-write leaves the
// old file. The file's permissions are kept. Returns an error text on
// failure.
std::optional<QString> replaceAtomically(const QString &path, const QByteArray &bytes);

enum class CreateStatus { Created, Exists, Failed };
// Creates `path` as a new file and writes `bytes` to it; never opens an
// existing file or follows a link at `path`. `error` receives the reason of
// a failure.
CreateStatus createExclusive(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Size and modification time (microseconds since the epoch) of the entry at
// `path`, following links; none when it cannot be examined.
struct Stat {
    qint64 size = 0;
    qint64 modifiedUs = 0;
    qint64 modifiedMs() const; // rounded towards negative infinity
};
std::optional<Stat> statOf(const QString &path);

} // namespace bm::localfile
