/*
 * Reads, replaces, creates and examines single files, and reports failures by return value. On
 * Unix, readRegular opens first and then checks the descriptor, so the answers concern the file
 * being read and not whatever the path names later. It passes the descriptor to readOpened, which
 * owns and closes it, and readInto fills the result. On other systems the checks go by path
 * through Qt.
 */
#include "services/local_exec/local_file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bm::localfile {

namespace {

// `realPath` must already be resolved; only `folder` is resolved here. A folder that does not
// exist, or an unknown real path, counts as outside.
bool liesIn(const QString &realPath, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || realPath.isEmpty())
        return false;
    if (realPath == root)
        return true;
    // The slash keeps a neighbour with the same beginning out: /data/app must not contain
    // /data/apples/x. A root of "/" already ends in one.
    return realPath.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

#ifdef Q_OS_UNIX
// The real path of an open file, as the system resolved it when it opened it.
QString realPathOf(int fd)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray buffer(4096, Qt::Uninitialized);
    // readlink cuts off a long path without saying so, so a result that fills the buffer is
    // treated as unknown. The empty path makes liesIn refuse the file.
    const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size())
        return {};
    buffer.truncate(n);
    return QFile::decodeName(buffer);
}
#endif

} // namespace

namespace {

// Reads up to `maxBytes` (plus one with `detectGrowth`) from an open file.
void readInto(QFile &file, ReadResult &result, qint64 maxBytes, bool detectGrowth)
{
    // With a limit of 100, growth detection and a file of 40 bytes, `want` is 101 and 41 bytes are
    // reserved. If the file meanwhile grows to 150, 101 bytes are read, which shows the caller
    // that the limit was passed.
    const qint64 want = maxBytes + (detectGrowth ? 1 : 0);
    result.bytes.reserve(qsizetype(std::min(want, result.size + 1)));
    while (result.bytes.size() < want) {
        const QByteArray chunk = file.read(std::min<qint64>(want - result.bytes.size(), 1 << 16));
        if (chunk.isEmpty()) {
            // An empty chunk means either the end or an error. On an error the bytes so far are
            // thrown away and the status is Failed again, so a partial read cannot pass for a
            // whole file.
            if (file.error() != QFileDevice::NoError) {
                result = ReadResult{};
                return;
            }
            break;
        }
        result.bytes += chunk;
    }
    result.status = ReadResult::Ok;
}

} // namespace

#ifdef Q_OS_UNIX
// Closes `fd` on every way out. O_NONBLOCK is needed only for opening, and is cleared once the
// file is known to be regular.
ReadResult readOpened(int fd, qint64 maxBytes, bool detectGrowth)
{
    ReadResult result;
    if (fd < 0)
        return result;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = ReadResult::NotRegular;
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    // With AutoCloseHandle the QFile closes the descriptor when it goes out of scope; only if open
    // fails is that still to be done here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return result;
    }
    result.size = qint64(st.st_size);
    readInto(file, result, maxBytes, detectGrowth);
    return result;
}
#endif

ReadResult readRegular(const QString &path, qint64 maxBytes, bool detectGrowth, const QString &insideFolder)
{
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading would block until a writer comes; with
    // O_NONBLOCK it does not, and the type is checked on what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return ReadResult{};
    if (!insideFolder.isEmpty() && !liesIn(realPathOf(fd), insideFolder)) {
        struct stat st;
        // The type decides first: a FIFO or folder outside is reported as NotRegular, and Outside
        // is kept for regular files.
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        ReadResult result;
        result.status = regular ? ReadResult::Outside : ReadResult::NotRegular;
        return result;
    }
    return readOpened(fd, maxBytes, detectGrowth);
#else
    ReadResult result;
    QFile file;
    if (!QFileInfo(path).isFile()) {
        result.status = QFileInfo::exists(path) ? ReadResult::NotRegular : ReadResult::Failed;
        return result;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    if (!insideFolder.isEmpty() && !liesIn(QFileInfo(path).canonicalFilePath(), insideFolder)) {
        result.status = ReadResult::Outside;
        return result;
    }
    result.size = file.size();
    readInto(file, result, maxBytes, detectGrowth);
    return result;
#endif
}

// QSaveFile writes to a temporary file, and only commit puts it in place of `path`. Each earlier
// return leaves the old contents as they were. None means success.
std::optional<QString> replaceAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

CreateStatus createExclusive(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    // NewOnly is O_CREAT | O_EXCL: it fails on anything at the path, a
    // dangling link included, with no gap between the check and the create.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // This only names the reason; the open has already decided. exists() follows links and is
        // false for a dangling one, hence the extra isSymLink test.
        const bool exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        if (error)
            *error = file.errorString();
        return exists ? CreateStatus::Exists : CreateStatus::Failed;
    }
    bool written = file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_UNIX
    // flush hands Qt's buffer to the system, and fsync then waits for the system to store it, so
    // the order matters.
    written = written && ::fsync(file.handle()) == 0;
#endif
    if (!written) {
        if (error)
            *error = file.errorString();
        file.close();
        // The file was created by this call, so removing the incomplete one cannot hit somebody
        // else's, and a retry does not meet Exists.
        file.remove();
        return CreateStatus::Failed;
    }
    file.close();
    return CreateStatus::Created;
}

qint64 Stat::modifiedMs() const
{
    // Plain division rounds towards zero and would turn -1 into 0. Here -1 gives -1, -1000 gives
    // -1 and -1001 gives -2; 1999 gives 1.
    return modifiedUs >= 0 ? modifiedUs / 1000 : -((-modifiedUs + 999) / 1000);
}

std::optional<Stat> statOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // Nanoseconds are cut to whole microseconds: 12 s and 345678 ns become 12000345.
    return Stat{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000 + qint64(st.st_mtim.tv_nsec) / 1000};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // Qt gives milliseconds here, so the last three digits are zero.
    return Stat{info.size(), info.lastModified().toMSecsSinceEpoch() * 1000};
#endif
}

} // namespace bm::localfile
