/*
 * Turns the plain fields of a FakeWorkspace into the callbacks that a WorkspaceStore is built on.
 * Each callback that needs the fake holds a pointer to it and reads its fields when called, so a
 * test can change the disk, the server or the session between two calls and must keep the fake in
 * place while the callbacks are used. Listing, reading, creating and removing also record their
 * paths for the test to compare.
 */
#include "fake_workspace.h"

#include "utils/clock.h"

#include <QDir>

#include <stdexcept>

namespace bm::test {

namespace {
template<class T>
QCoro::Task<std::optional<QList<T>>> answer(FakeWorkspace *f, QString group, std::optional<QList<T>> value)
{
    // Thrown inside a coroutine, the exception is kept in the task and comes out where the task is
    // awaited, as a failed request does.
    if (f->throwing.contains(group))
        throw std::runtime_error("connection refused");
    co_return value;
}
} // namespace

WorkspaceSources FakeWorkspace::sources()
{
    FakeWorkspace *f = this;
    WorkspaceSources s;
    s.authenticatedUserId = [f] { return f->userId; };
    s.defaultRoot = [f] { return f->defaultRoot; };
    s.listEntries = [f](QString path) -> QCoro::Task<std::optional<QList<WorkspaceEntry>>> {
        f->listed << path;
        // The path is recorded before this wait, so a listing still under way already counts in
        // `listed`.
        if (f->listDelayMs > 0)
            co_await Clock::instance().sleep(f->listDelayMs);
        if (!f->listings.contains(path))
            co_return std::nullopt;
        co_return f->listings.value(path);
    };
    s.readText = [f](QString path, QString folder) -> QCoro::Task<std::optional<QString>> {
        f->read << path;
        f->readFolders << folder;
        if (!f->texts.contains(path))
            co_return std::nullopt;
        co_return f->texts.value(path);
    };
    s.findFile = [f](QString path) -> QCoro::Task<std::optional<WorkspaceFileFacts>> {
        if (!f->files.contains(path))
            co_return std::nullopt;
        co_return f->files.value(path);
    };
    s.isDirectory = [f](QString path) -> QCoro::Task<bool> { co_return f->directories.contains(path); };
    s.folderRemoved = [f](QString path) -> QCoro::Task<void> {
        f->removed << path;
        co_return;
    };
    s.createDir = [f](QString path) -> QCoro::Task<bool> {
        if (f->createDirFails)
            co_return false;
        f->created << path;
        f->directories << path;
        co_return true;
    };
    s.resolvePath = [f](const QString &path) {
        QString resolved = QDir::cleanPath(path);
        // Follows the first link along the path, then looks again (a few
        // rounds at most, as the system gives up on loops).
        for (int round = 0; round < 8; ++round) {
            const QStringList parts = resolved.split(u'/');
            bool followed = false;
            // The longest linked prefix wins. With /ws/deep linked to /etc, /ws/deep/new.py has no
            // link of its own, its prefix /ws/deep has one, and the rest is appended: /etc/new.py.
            for (qsizetype n = parts.size(); n > 0 && !followed; --n) {
                const QString prefix = parts.mid(0, n).join(u'/');
                if (f->links.contains(prefix)) {
                    resolved = QDir::cleanPath(f->links.value(prefix) + resolved.mid(prefix.size()));
                    followed = true;
                }
            }
            if (!followed)
                break;
        }
        // Tested after the links are followed; an empty text tells the caller that the path does
        // not resolve.
        return f->unresolvable.contains(resolved) ? QString() : resolved;
    };
    s.getNotes = [f] { return answer(f, QStringLiteral("notes"), f->notes); };
    s.getWrongQuestions = [f] { return answer(f, QStringLiteral("wrong"), f->wrongQuestions); };
    s.getUserFiles = [f] { return answer(f, QStringLiteral("files"), f->courseFiles); };
    s.resolveUrl = [](const QString &url) {
        return url.startsWith(QStringLiteral("http")) ? url : QStringLiteral("https://api.test") + url;
    };
    return s;
}

WorkspaceEntry FakeWorkspace::dir(const QString &path)
{
    return {path.section(u'/', -1), path, true, QString(), 0};
}

WorkspaceEntry FakeWorkspace::file(const QString &path, qint64 size)
{
    const QString name = path.section(u'/', -1);
    // The extension keeps its dot and is lowercased: p.PNG gives .png, LICENSE gives none.
    const qsizetype dot = name.lastIndexOf(u'.');
    return {name, path, false, dot < 0 ? QString() : name.mid(dot).toLower(), size};
}

} // namespace bm::test
