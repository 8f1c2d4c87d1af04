#include "preference_repair.h"

#include "preference_judge.h"
#include "utils/preference_store.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace bm {

namespace {
// Reads the whole file behind `fd`; false when it is not a regular file, is
// over the size limit or comes up short.
bool readWhole(int fd, std::string &bytes)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0
        || std::uint64_t(info.st_size) > kPreferenceCheckLimit)
        return false;
    const auto size = std::size_t(info.st_size);
    bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}
} // namespace

void RepairPreferencesFile(const QString &path, std::uint64_t ticks)
{
    if (path.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking, so that a pipe or device at this path cannot stall the
    // start; only regular files are read.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    std::string bytes;
    const bool complete = readWhole(fd, bytes);
    ::close(fd);
    if (!complete || PreferenceBytesSound(bytes))
        return;
    const QByteArray target = native + kCorruptMarker + QByteArray::number(qulonglong(ticks));
    // rename(2) replaces an existing file of the new name.
    (void)std::rename(native.constData(), target.constData());
}

void RepairPreferencesFile()
{
    // Without a data folder there is no file to check (and a relative name
    // must not reach the working folder).
    const QString path = PreferenceStore::defaultFilePath();
    if (QFileInfo(path).isAbsolute())
        RepairPreferencesFile(path, SystemTickCount());
}

std::uint64_t SystemTickCount()
{
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
}

} // namespace bm
