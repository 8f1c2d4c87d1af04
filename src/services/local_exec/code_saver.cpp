#include "services/local_exec/code_saver.h"

#include "services/local_exec/beneath_open.h"
#include "services/local_exec/identical_code.h"
#include "services/local_exec/local_exec_error.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <utility>

namespace bm {

namespace {

QString unwritableWorkspace()
{
    return QStringLiteral("本机工作区不可写");
}

QString unsafePath()
{
    return QStringLiteral("代码文件路径不安全");
}

QString parentOf(const QString &path)
{
    return path.left(std::max<qsizetype>(0, path.lastIndexOf(localpath::kSeparator)));
}

#ifndef Q_OS_LINUX
// The nearest existing folder from `dir` upwards (never above `root`) must
// lie inside `root` once links are resolved on both.
void requireInside(const QString &root, QString dir)
{
    while (dir.size() > root.size() && !QFileInfo(dir).isDir())
        dir = parentOf(dir);
    const QString resolvedRoot = localpath::resolved(root);
    const QString resolvedDir = localpath::resolved(dir);
    if (resolvedRoot.isEmpty() || resolvedDir.isEmpty() || !localpath::isSameOrInside(resolvedRoot, resolvedDir))
        throw LocalExecError(unsafePath());
}

bool isTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Makes the target's folders, checking containment before and after.
void prepareFolders(const QString &root, const QString &target)
{
    const QString parent = parentOf(target);
    requireInside(root, parent);
    if (!QDir().mkpath(parent))
        throw LocalExecError(QStringLiteral("无法创建文件夹：") + parent);
    requireInside(root, parent);
}

#endif

// What the worker made of a block: the file, or the message to raise.
struct Written {
    std::optional<LocalCodeFile> file;
    QString error;
};

#ifdef Q_OS_LINUX
// Writes `bytes` under `root`: at `relative` when `overwrite` (replacing
// the file there), else at the first free name made from `relative`
// ("main.py", "main_2.py"…). Every folder is opened (or made) below the
// root's handle without following a link at any part, and the file is
// written relative to its folder's handle, so a folder swapped for a link
// at any moment cannot lead the write outside. Touches nothing but the
// disk: runs on a worker thread.
Written writeBlock(const QString &root, QString relative, bool overwrite, const QString &ext, const QByteArray &bytes)
{
    const beneath::Opened rootDir = beneath::openRoot(root);
    if (rootDir.error != beneath::Error::None)
        return Written{std::nullopt, unwritableWorkspace()};
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QString dirs = relative.left(slash + 1);
    const QString last = relative.mid(slash + 1);
    const beneath::Opened folder = beneath::makeFolders(rootDir.fd.get(), dirs);
    if (folder.error == beneath::Error::Unsafe || folder.error == beneath::Error::NotDir)
        return Written{std::nullopt, unsafePath()};
    if (folder.error != beneath::Error::None) {
        const QString parent = parentOf(localpath::join(root, relative));
        return Written{std::nullopt, QStringLiteral("无法创建文件夹：") + parent};
    }
    qint64 size = 0;
    qint64 modifiedUs = 0;
    if (overwrite) {
        QString error;
        const beneath::WriteStatus status =
            beneath::replaceIn(folder.fd.get(), last, bytes, &size, &modifiedUs, &error);
        if (status == beneath::WriteStatus::Unsafe)
            return Written{std::nullopt, unsafePath()};
        if (status != beneath::WriteStatus::Written)
            return Written{std::nullopt, QStringLiteral("写入代码文件失败：") + error};
    } else {
        const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
        const QString base = dot < 0 ? last : last.left(dot);
        for (int n = 1;; ++n) {
            const QString name = base + (n == 1 ? QString() : QLatin1Char('_') + QString::number(n)) + ext;
            if (beneath::existsIn(folder.fd.get(), name))
                continue;
            const beneath::WriteStatus status = beneath::createIn(folder.fd.get(), name, bytes, &size, &modifiedUs);
            if (status == beneath::WriteStatus::Exists)
                continue; // taken since the look
            if (status != beneath::WriteStatus::Written)
                return Written{std::nullopt, QStringLiteral("写入代码文件失败：") + localpath::join(root, dirs + name)};
            relative = dirs + name;
            break;
        }
    }
    const localfile::Stat st{size, modifiedUs};
    return Written{LocalCodeFile{relative, localpath::join(root, relative), ext, st.size, st.modifiedMs()}, QString()};
}
#else
// No handle-relative writing here: the folders are checked by their
// resolved paths before and after they are made.
// Writes `bytes` under `root`: at `relative` when `overwrite` (replacing
// the file there), else at the first free name made from `relative`
// ("main.py", "main_2.py"…). Touches nothing but the disk: runs on a
// worker thread.
Written writeBlock(const QString &root, QString relative, bool overwrite, const QString &ext, const QByteArray &bytes)
{
    try {
        QString target;
        if (overwrite) {
            target = localpath::join(root, relative);
            prepareFolders(root, target);
            if (QFileInfo(target).isSymLink() || QFileInfo(target).isJunction())
                throw LocalExecError(unsafePath());
            if (const std::optional<QString> error = localfile::replaceAtomically(target, bytes))
                throw LocalExecError(QStringLiteral("写入代码文件失败：") + *error);
        } else {
            const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
            const QString dirs = relative.left(slash + 1);
            const QString last = relative.mid(slash + 1);
            const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
            const QString base = dot < 0 ? last : last.left(dot);
            for (int n = 1;; ++n) {
                const QString candidate =
                    dirs + base + (n == 1 ? QString() : QLatin1Char('_') + QString::number(n)) + ext;
                const QString path = localpath::join(root, candidate);
                if (isTaken(path))
                    continue;
                prepareFolders(root, path);
                QString error;
                const localfile::CreateStatus status = localfile::createExclusive(path, bytes, &error);
                if (status == localfile::CreateStatus::Exists)
                    continue; // taken since the look
                if (status == localfile::CreateStatus::Failed)
                    throw LocalExecError(QStringLiteral("写入代码文件失败：") + error);
                relative = candidate;
                target = path;
                break;
            }
        }
        const std::optional<localfile::Stat> st = localfile::statOf(target);
        if (!st)
            throw LocalExecError(QStringLiteral("写入代码文件失败：") + target);
        return Written{LocalCodeFile{relative, target, ext, st->size, st->modifiedMs()}, QString()};
    } catch (const LocalExecError &e) {
        return Written{std::nullopt, e.message()};
    }
}

#endif

// The disk work of the save asked for last. Each save waits for the one
// before it, so saves touch the disk one at a time and in the order they
// were asked for (a later save of the same file always lands last, and it
// finds an identical file the earlier one wrote). Used on the UI thread
// only.
QFuture<void> &lastSave()
{
    static QFuture<void> last = QtFuture::makeReadyFuture();
    return last;
}

// This save's place in that line; ends the save's turn when it goes, also
// when the save failed or was dropped half-way.
class SaveTurn
{
public:
    SaveTurn()
    {
        m_done.start();
        m_before = std::exchange(lastSave(), m_done.future());
    }
    ~SaveTurn() { m_done.finish(); }
    SaveTurn(const SaveTurn &) = delete;
    SaveTurn &operator=(const SaveTurn &) = delete;
    QFuture<void> before() const { return m_before; }

private:
    QPromise<void> m_done;
    QFuture<void> m_before;
};

} // namespace

QCoro::Task<LocalCodeFile> CodeSaver::save(QString defaultRoot, ExtractedCode block, std::optional<QString> folder,
                                           std::optional<QString> overwriteName, appfolders::WriteGuard guard)
{
    const QString ext = block.ext;
    QString root = folder.value_or(defaultRoot);
    if (!root.isEmpty())
        root = localpath::native(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
    if (root.isEmpty() || !QFileInfo(root).isDir())
        throw LocalExecError(unwritableWorkspace());

    const std::optional<QString> overwrite = normalizeCodeFilePath(overwriteName, ext);

    // The disk work runs on worker threads (a search through a large
    // folder, writing and flushing a file), one save after the other.
    const SaveTurn turn;
    co_await turn.before();

    if (!overwrite) {
        // The same code saved before is reused, not written again. The
        // search walks the whole folder (a project's node_modules alone may
        // hold tens of thousands of files).
        const identicalcode::Search found = co_await QtConcurrent::run(&identicalcode::find, root, ext, block.code);
        if (found.file)
            co_return *found.file;
    }

    QString relative;
    if (overwrite) {
        relative = *overwrite;
    } else if (block.path) {
        // A block made elsewhere than by the extraction is checked here
        // too: nothing absolute, no "..", no device names.
        const std::optional<QString> checked = normalizeCodeFilePath(block.path, ext);
        if (!checked)
            throw LocalExecError(unsafePath());
        relative = *checked;
    } else {
        relative = QStringLiteral("acheng_generated") + ext;
    }
    // Never into the app's own folders (with the links of the root and the
    // ".." of its path resolved; below the root no link is followed).
    if (guard.refuses(localpath::join(root, relative)))
        throw LocalExecError(unsafePath());

    const Written written =
        co_await QtConcurrent::run(&writeBlock, root, relative, overwrite.has_value(), ext, block.code.toUtf8());
    if (!written.file)
        throw LocalExecError(written.error);
    co_return *written.file;
}

} // namespace bm
