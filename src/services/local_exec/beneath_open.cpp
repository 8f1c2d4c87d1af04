/*
 * Opens, creates and replaces files relative to a folder descriptor that is already open, so what
 * was checked is also what is used. A caller takes the root handle from openRoot, reaches a folder
 * with openBeneath or makeFolders, and hands that descriptor with a one-part name to createIn,
 * replaceIn or existsIn. Relative names are split and screened before the disk is touched;
 * openBeneath then gives the whole walk to openat2 or steps through the parts, while makeFolders
 * steps through them in both cases. The two atomics that choose the walk are the only state kept
 * between calls.
 */
#include "services/local_exec/beneath_open.h"

#ifdef Q_OS_LINUX

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bm::beneath {

namespace {

std::atomic<bool> g_openat2Enabled{true};
// -1 unknown, 0 missing, 1 present.
std::atomic<int> g_openat2Present{-1};

Error errorOf(int err)
{
    // ELOOP stands for a link that was met. EXDEV is what openat2 reports for a walk leaving the
    // folder, and this code passes it itself for names that partsOf refuses, so both end as
    // Unsafe.
    switch (err) {
    case ENOENT:
    case ENAMETOOLONG: // no such name can exist
        return Error::NotFound;
    case ELOOP:
    case EXDEV:
        return Error::Unsafe;
    case ENOTDIR:
        return Error::NotDir;
    default:
        return Error::Failed;
    }
}

Opened failed(int err)
{
    Opened o;
    o.error = errorOf(err);
    o.sysError = err;
    return o;
}

Opened succeeded(int fd)
{
    Opened o;
    o.fd = Fd(fd);
    o.error = Error::None;
    return o;
}

// The parts of a relative name; none for the folder itself. False when a
// part may not be walked at all ("..", or the name is absolute).
bool partsOf(const QString &relative, QStringList *parts)
{
    // A NUL would end the name early in the system call, so the name opened would differ from the
    // name checked.
    if (relative.startsWith(u'/') || relative.contains(QChar(0)))
        return false;
    // "a//b/./c" gives a, b, c. "a/../b" is refused although it would stay inside, because ".." is
    // never resolved here.
    for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return false;
        if (part != u".")
            parts->append(part);
    }
    return true;
}

int retrying(auto call)
{
    int r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}

// openat(2) of one part without following a link there. A link met where a
// folder was wanted is Unsafe, not "not a folder".
Opened openPart(int dir, const QByteArray &part, int flags, mode_t mode)
{
    const int fd = retrying([&] { return ::openat(dir, part.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode); });
    if (fd >= 0)
        return succeeded(fd);
    // Kept at once, since the fstatat below may overwrite errno.
    const int err = errno;
    // The open has already failed here; looking at the entry only decides which error is reported,
    // so a change in between cannot let anything through.
    if (err == ENOTDIR || err == ELOOP) {
        struct stat st;
        if (::fstatat(dir, part.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return failed(ELOOP);
    }
    return failed(err);
}

// The folder `dir` itself, as a new descriptor with `flags`.
Opened reopen(int dir, int flags)
{
    // O_CREAT is dropped because "." already exists and a folder cannot be created by open.
    const int fd = retrying([&] { return ::openat(dir, ".", (flags & ~O_CREAT) | O_CLOEXEC); });
    return fd >= 0 ? succeeded(fd) : failed(errno);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure, otherwise the loop could spin without progress.
        if (n <= 0)
            return false;
        done += n;
    }
    // Reached for empty `bytes` too, so an empty file is flushed as well. replaceIn relies on this
    // flush coming before its rename.
    return ::fsync(fd) == 0;
}

void factsOf(int fd, qint64 *size, qint64 *modifiedUs)
{
    struct stat st;
    // On failure the outputs keep whatever the caller had put in them.
    if (::fstat(fd, &st) != 0)
        return;
    if (size)
        *size = qint64(st.st_size);
    // Nanoseconds are cut, not rounded: 2 s and 1999 ns give 2000001.
    if (modifiedUs)
        *modifiedUs = qint64(st.st_mtim.tv_sec) * 1000000 + qint64(st.st_mtim.tv_nsec) / 1000;
}

bool onePart(const QString &name)
{
    // A "/" must not pass: O_NOFOLLOW guards just the last part, so links in earlier parts would
    // be followed.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

Fd &Fd::operator=(Fd &&other) noexcept
{
    // release() empties `other`, so exactly one object closes the descriptor; reset() closes the
    // one held here before.
    if (this != &other)
        reset(other.release());
    return *this;
}

int Fd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Fd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool usesOpenat2()
{
    if (!g_openat2Enabled)
        return false;
    int present = g_openat2Present;
    // Threads that arrive here together may each run the probe, but they store the same kind of
    // answer, so no lock is needed.
    if (present < 0) {
        struct open_how how = {};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
        // Only ENOSYS is read as a missing call. After any other error openat2 counts as present,
        // and openBeneath reports its errors without falling back to the walk by parts.
        present = fd >= 0 || errno != ENOSYS ? 1 : 0;
        if (fd >= 0)
            ::close(int(fd));
        g_openat2Present = present;
    }
    return present == 1;
}

void setOpenat2Enabled(bool enabled)
{
    g_openat2Enabled = enabled;
}

Opened openRoot(const QString &root)
{
    if (root.isEmpty())
        return failed(ENOENT);
    const int fd =
        retrying([&] { return ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    return fd >= 0 ? succeeded(fd) : failed(errno);
}

Opened openBeneath(int dir, const QString &relative, int flags, mode_t mode)
{
    QStringList parts;
    if (!partsOf(relative, &parts))
        return failed(EXDEV);
    if (parts.isEmpty())
        return reopen(dir, flags);

    if (usesOpenat2()) {
        const QByteArray name = QFile::encodeName(parts.join(u'/'));
        struct open_how how = {};
        how.flags = quint64(flags | O_NOFOLLOW | O_CLOEXEC);
        // openat2 rejects a mode given without O_CREAT, whereas openat ignores it.
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        // The limit keeps steady renaming elsewhere from holding the caller forever; after the
        // last try EAGAIN is returned as Failed.
        for (int attempt = 0; attempt < 16; ++attempt) {
            const long fd = ::syscall(SYS_openat2, dir, name.constData(), &how, sizeof how);
            if (fd >= 0)
                return succeeded(int(fd));
            // EAGAIN: a rename raced with the walk; the kernel asks to retry.
            if (errno != EAGAIN && errno != EINTR)
                break;
        }
        return failed(errno);
    }

    // One part at a time, each opened relative to the one before.
    Fd current;
    int at = dir;
    // Stops before the last part: for "a/b/c.txt" the folders a and b are opened with O_PATH,
    // which needs no read permission on them, and c.txt gets the caller's flags.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        Opened next = openPart(at, QFile::encodeName(parts[i]), O_PATH | O_DIRECTORY, 0);
        if (next.error != Error::None)
            return next;
        // The move closes the previous folder, which is no longer needed once the next one is
        // open. `at` only borrows the number.
        current = std::move(next.fd);
        at = current.get();
    }
    return openPart(at, QFile::encodeName(parts.last()), flags, mode);
}

Opened makeFolders(int dir, const QString &relative)
{
    QStringList parts;
    if (!partsOf(relative, &parts))
        return failed(EXDEV);
    if (parts.isEmpty())
        return reopen(dir, O_PATH | O_DIRECTORY);
    Fd current;
    int at = dir;
    for (const QString &part : std::as_const(parts)) {
        const QByteArray name = QFile::encodeName(part);
        Opened next = openPart(at, name, O_PATH | O_DIRECTORY, 0);
        if (next.error == Error::NotFound) {
            // EEXIST means someone else made the entry since the look. The second openPart decides
            // whether it is a real folder or a link.
            if (::mkdirat(at, name.constData(), 0777) != 0 && errno != EEXIST)
                return failed(errno);
            next = openPart(at, name, O_PATH | O_DIRECTORY, 0);
        }
        if (next.error != Error::None)
            return next;
        current = std::move(next.fd);
        at = current.get();
    }
    // Ownership passes to the result; without release() the folder would be closed on return.
    // Folders made before a failure further down stay on disk.
    return succeeded(current.release());
}

bool existsIn(int dir, const QString &name)
{
    struct stat st;
    // Any failed look counts as absent, even for lack of access, so this is only a hint; the
    // O_EXCL in createIn settles it.
    return ::fstatat(dir, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

WriteStatus createIn(int dir, const QString &name, const QByteArray &bytes, qint64 *size, qint64 *modifiedUs)
{
    if (!onePart(name))
        return WriteStatus::Unsafe;
    const QByteArray encoded = QFile::encodeName(name);
    // O_EXCL makes the check for an existing name and the creation one step, so two writers cannot
    // both get the name.
    const int fd = retrying(
        [&] { return ::openat(dir, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); });
    if (fd < 0)
        return errno == EEXIST ? WriteStatus::Exists : WriteStatus::Failed;
    const Fd file(fd);
    if (!writeAll(fd, bytes)) {
        ::unlinkat(dir, encoded.constData(), 0);
        return WriteStatus::Failed;
    }
    // Read from the descriptor, so the facts belong to the file just written even if its name has
    // changed hands.
    factsOf(fd, size, modifiedUs);
    return WriteStatus::Written;
}

WriteStatus replaceIn(int dir, const QString &name, const QByteArray &bytes, qint64 *size, qint64 *modifiedUs,
                      QString *error)
{
    if (!onePart(name))
        return WriteStatus::Unsafe;
    const QByteArray encoded = QFile::encodeName(name);
    struct stat old;
    const bool existed = ::fstatat(dir, encoded.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && S_ISLNK(old.st_mode))
        return WriteStatus::Unsafe;
    if (existed && !S_ISREG(old.st_mode)) {
        if (error)
            *error = QString::fromLocal8Bit(::strerror(S_ISDIR(old.st_mode) ? EISDIR : EINVAL));
        return WriteStatus::Failed;
    }

    QByteArray temporary;
    Fd file;
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        // The temporary file sits in the same folder because a rename cannot cross file systems.
        // "main.py" becomes "main.py.", a random hexadecimal number and ".tmp".
        temporary = encoded + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".tmp";
        file.reset(retrying([&] {
            return ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        }));
        if (!file && errno != EEXIST)
            break;
    }
    if (!file) {
        if (error)
            *error = QString::fromLocal8Bit(::strerror(errno));
        return WriteStatus::Failed;
    }
    // The order matters: the old permissions are set first, then the content is written and
    // flushed, and the rename comes last, so a reader of `name` sees either the old file or the
    // complete new one.
    const bool written = (!existed || ::fchmod(file.get(), old.st_mode & 07777) == 0) && writeAll(file.get(), bytes)
        && ::renameat(dir, temporary.constData(), dir, encoded.constData()) == 0;
    if (!written) {
        // The message is taken before unlinkat, which may change errno.
        if (error)
            *error = QString::fromLocal8Bit(::strerror(errno));
        ::unlinkat(dir, temporary.constData(), 0);
        return WriteStatus::Failed;
    }
    factsOf(file.get(), size, modifiedUs);
    return WriteStatus::Written;
}

} // namespace bm::beneath

#endif
