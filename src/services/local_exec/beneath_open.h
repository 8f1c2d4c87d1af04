#pragma once

// Opening files inside a folder without ever leaving it: every name is
// opened relative to the folder's own descriptor and no link is followed at
// any part of the name, so a folder swapped for a link between a check and
// the open cannot lead a read or a write outside. What is checked afterwards
// is the opened file, never a path. Linux only (openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has it, else one
// part at a time with O_NOFOLLOW); elsewhere the callers keep their path
// checks.

#include <QtGlobal>

#ifdef Q_OS_LINUX

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace bm::beneath {

// An owned file descriptor, closed when it goes.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(Fd &&other) noexcept
        : m_fd(other.release())
    {
    }
    Fd &operator=(Fd &&other) noexcept;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    int release();
    void reset(int fd = -1);
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

enum class Error {
    None,
    NotFound, // a part of the name does not exist
    Unsafe,   // a part is a link, "..", or would lead out of the folder
    NotDir,   // a part before the last is not a folder
    Failed,   // anything else (access denied…)
};

struct Opened {
    Fd fd;
    Error error = Error::Failed;
    int sysError = 0; // errno of the failure
};

// Opens the folder `root` itself (its own path may hold links: the user
// chose it) as the handle the other calls work below.
Opened openRoot(const QString &root);

// Opens `relative` (parts separated by "/"; empty parts and "." skipped,
// "" or "." being the folder itself) below the folder `dir` with the
// open(2) `flags` for the last part (O_CLOEXEC and O_NOFOLLOW are added).
// A part that is "..", a link or absolute gives Unsafe.
Opened openBeneath(int dir, const QString &relative, int flags, mode_t mode = 0);

// Opens the folder `relative` below `dir`, creating the parts that are
// missing (0777 before the umask), without following a link at any part.
Opened makeFolders(int dir, const QString &relative);

enum class WriteStatus { Written, Exists, Unsafe, Failed };

// Creates the new file `name` (one part) in the folder `dir` and writes and
// flushes `bytes`; never opens an existing file or follows a link there.
// On success `size` and `modifiedUs` (microseconds since the epoch) receive
// the written file's facts.
WriteStatus createIn(int dir, const QString &name, const QByteArray &bytes, qint64 *size = nullptr,
                     qint64 *modifiedUs = nullptr);

// Replaces the file `name` in the folder `dir` atomically (a new file
// beside it, flushed, then renamed over it), keeping its permissions. A
// link at `name` is refused as Unsafe, never followed; a folder there fails.
WriteStatus replaceIn(int dir, const QString &name, const QByteArray &bytes, qint64 *size = nullptr,
                      qint64 *modifiedUs = nullptr, QString *error = nullptr);

// Whether anything (a link included) exists at `name` in the folder `dir`.
bool existsIn(int dir, const QString &name);

// Whether openat2 with RESOLVE_BENEATH is used (the running kernel has it
// and it is not switched off below).
bool usesOpenat2();
// For tests: walk part by part even where openat2 exists.
void setOpenat2Enabled(bool enabled);

} // namespace bm::beneath

#endif
