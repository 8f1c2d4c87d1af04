#pragma once

// Swaps a folder for a link to another folder and back, over and over on a
// thread of its own, for the race tests of code that opens files inside a
// workspace: whatever moment a reader or writer hits, nothing outside the
// workspace may be read or written.

#include <QFile>
#include <QString>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace bm::test {

class FolderSwapper
{
public:
    // `folder` is swapped for a link to `elsewhere` and back.
    FolderSwapper(const QString &folder, const QString &elsewhere)
        : m_folder(QFile::encodeName(folder))
        , m_parked(QFile::encodeName(folder + QStringLiteral(".parked")))
        , m_elsewhere(QFile::encodeName(elsewhere))
        , m_thread([this] { loop(); })
    {
    }
    ~FolderSwapper()
    {
        m_stop = true;
        m_thread.join();
    }
    FolderSwapper(const FolderSwapper &) = delete;
    FolderSwapper &operator=(const FolderSwapper &) = delete;

    int swaps() const { return m_swaps; }

private:
    // The folder and a link beside it change places atomically, so the
    // name is always one or the other, each about half of the time.
    void loop()
    {
        if (::symlink(m_elsewhere.constData(), m_parked.constData()) != 0)
            return;
        while (!m_stop) {
            if (::renameat2(AT_FDCWD, m_folder.constData(), AT_FDCWD, m_parked.constData(), RENAME_EXCHANGE) != 0)
                break;
            ++m_swaps;
        }
        // The folder back in its place, the link gone.
        struct stat st;
        if (::lstat(m_folder.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            ::renameat2(AT_FDCWD, m_folder.constData(), AT_FDCWD, m_parked.constData(), RENAME_EXCHANGE);
        ::unlink(m_parked.constData());
    }

    const QByteArray m_folder;
    const QByteArray m_parked;
    const QByteArray m_elsewhere;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_swaps{0};
    std::thread m_thread;
};

} // namespace bm::test
