#include "services/local_exec/code_saver.h"

#include "services/local_exec/identical_code.h"
#include "services/local_exec/local_exec_error.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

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

} // namespace

QCoro::Task<LocalCodeFile> CodeSaver::save(QString defaultRoot, ExtractedCode block, std::optional<QString> folder,
                                            std::optional<QString> overwriteName)
{
    const QString ext = block.ext;
    QString root = folder.value_or(defaultRoot);
    if (!root.isEmpty())
        root = localpath::native(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
    if (root.isEmpty() || !QFileInfo(root).isDir())
        throw LocalExecError(unwritableWorkspace());

    const std::optional<QString> overwrite = normalizeCodeFilePath(overwriteName, ext);

    if (!overwrite) {
        // The same code saved before is reused, not written again. The
        // search walks the whole folder (a project's node_modules alone may
        // hold tens of thousands of files), so it runs on a worker thread.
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

    const QByteArray bytes = block.code.toUtf8();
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
                continue;  // taken since the look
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
    co_return LocalCodeFile{relative, target, ext, st->size, st->modifiedMs()};
}

} // namespace bm
