/*
 * Lists folders and finds, reads, rewrites and creates local text files. The localfile functions
 * do the raw access; the methods here add the rules on size, UTF-8, names and extensions. A
 * refusal or failure comes back as none, false or an empty list, without a reason. The methods are
 * coroutines, but only listEntries moves its work to another thread; the others, listCode's walk
 * through a whole tree included, do their file work on the calling thread.
 */
#include "services/local_exec/local_files.h"

#include "platform/desktop_services.h"
#include "platform/drives.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_listing.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/local_text_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace bm {

namespace {

// Makes the path absolute and tidy but does not resolve links. listCode needs root and file paths
// in the same form to derive relative names.
QString absolutePath(const QString &path)
{
    return localpath::native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

} // namespace

// Lower-case extensions with their dot. The list limits what listCode shows and createTextFile
// creates; readText and writeText do not consult it.
const QStringList &LocalFiles::editableExtensions()
{
    static const QStringList list{
        QStringLiteral(".txt"),  QStringLiteral(".md"),   QStringLiteral(".py"),   QStringLiteral(".js"),
        QStringLiteral(".json"), QStringLiteral(".csv"),  QStringLiteral(".bat"),  QStringLiteral(".cmd"),
        QStringLiteral(".ps1"),  QStringLiteral(".java"), QStringLiteral(".html"), QStringLiteral(".htm"),
        QStringLiteral(".css"),  QStringLiteral(".xml"),  QStringLiteral(".yaml"), QStringLiteral(".yml"),
        QStringLiteral(".log"),  QStringLiteral(".sh"),   QStringLiteral(".qml")};
    return list;
}

// ---- guarded file access ----

QCoro::Task<std::optional<QString>> LocalFiles::readText(QString path, QString insideFolder)
{
    co_return readTextNow(path, insideFolder);
}

std::optional<QString> LocalFiles::readTextNow(const QString &path, const QString &insideFolder)
{
    const localfile::ReadResult read = localfile::readRegular(path, kMaxTextBytes, true, insideFolder);
    // Both lengths are needed: `size` is the length at opening, while `bytes` can hold one byte
    // more than the limit if the file grew during the read. A file that is too long is refused,
    // not cut.
    if (read.status != localfile::ReadResult::Ok || read.size > kMaxTextBytes || read.bytes.size() > kMaxTextBytes)
        return std::nullopt;
    // A byte-order mark stays in the text, so a rewrite keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion happens on assignment to a QString, so hasError means something only after
    // this line; `auto` would postpone it. Stateless makes a character cut off at the end of the
    // file an error, as there is no next chunk to complete it.
    QString text = decoder.decode(read.bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Replaces a file's text only if it still reads exactly as `expectedText`, so a change made
// elsewhere since the caller read it is not overwritten. It does not create files. A file that
// readText refuses, for its size or encoding, cannot be rewritten either.
QCoro::Task<bool> LocalFiles::writeText(QString path, QString newText, QString expectedText)
{
    if (!QFileInfo(path).isFile())
        co_return false;
    const std::optional<QString> current = co_await readText(path);
    if (!current || *current != expectedText)
        co_return false;
    const QByteArray bytes = newText.toUtf8();
    // The limit counts UTF-8 bytes, not characters: a text of 1000 Chinese characters typically
    // takes 3000 bytes. The check keeps out a file that readText would then refuse.
    if (bytes.size() > kMaxTextBytes)
        co_return false;
    // replaceAtomically returns an error text, so no value means success.
    co_return !localfile::replaceAtomically(path, bytes).has_value();
}

QCoro::Task<std::optional<LocalCodeFile>> LocalFiles::findFile(QString path)
{
    if (!QFileInfo(path).isFile())
        co_return std::nullopt;
    const std::optional<localfile::Stat> st = localfile::statOf(path);
    // The file can vanish between the two checks; that counts as not found.
    if (!st)
        co_return std::nullopt;
    const QString name = localpath::lastPart(path);
    co_return LocalCodeFile{name, path, localpath::extensionOf(name), st->size, st->modifiedMs()};
}

QCoro::Task<std::optional<QList<LocalEntry>>> LocalFiles::listEntries(QString directory)
{
    // A folder of many thousands of entries never holds up the caller.
    co_return co_await QtConcurrent::run(&locallisting::list, directory);
}

// Collects files with an editable extension from the whole tree, newest first. An empty name, a
// missing folder and a folder without matches all give an empty list.
QCoro::Task<QList<LocalCodeFile>> LocalFiles::listCode(QString folder)
{
    QList<LocalCodeFile> files;
    if (folder.isEmpty())
        co_return files;
    const QString root = absolutePath(folder);
    if (!QFileInfo(root).isDir())
        co_return files;
    // Links are neither listed nor followed; a folder that cannot be read
    // is passed over.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Looks at each entry again, because junctions on Windows are a kind of link of their own.
        if (info.isSymLink() || info.isJunction() || !info.isFile())
            continue;
        const QString ext = localpath::extensionOf(info.fileName());
        if (!editableExtensions().contains(ext))
            continue;
        const QString path = localpath::native(info.filePath());
        // A file deleted during the walk is left out, and the listing goes on.
        const std::optional<localfile::Stat> st = localfile::statOf(path);
        if (!st)
            continue;
        files.append(LocalCodeFile{localpath::relativeName(root, path), path, ext, st->size, st->modifiedMs()});
    }
    // Files with equal times keep the order in which the walk found them.
    std::stable_sort(files.begin(), files.end(),
                     [](const LocalCodeFile &a, const LocalCodeFile &b) { return a.modifiedMs > b.modifiedMs; });
    co_return files;
}

// Checks name, extension and size before touching the disk, so a refusal leaves nothing behind.
// The folder must already exist.
QCoro::Task<std::optional<LocalCodeFile>> LocalFiles::createTextFile(QString name, QString folder, QString content)
{
    if (folder.isEmpty())
        co_return std::nullopt;
    // The trimmed name is the one checked, created and returned: " notes.txt " becomes
    // "notes.txt".
    const QString trimmed = name.trimmed();
    if (!localtext::isAcceptableNewFileName(trimmed))
        co_return std::nullopt;
    const QString ext = localpath::extensionOf(trimmed);
    if (!editableExtensions().contains(ext))
        co_return std::nullopt;
    const QByteArray bytes = content.toUtf8();
    if (bytes.size() > kMaxTextBytes)
        co_return std::nullopt;
    const QString path = folder + localpath::kSeparator + trimmed;
    // An existing file of that name is not overwritten; the caller gets none, as for other
    // failures.
    if (localfile::createExclusive(path, bytes) != localfile::CreateStatus::Created)
        co_return std::nullopt;
    const std::optional<localfile::Stat> st = localfile::statOf(path);
    if (!st)
        co_return std::nullopt;
    co_return LocalCodeFile{trimmed, path, ext, st->size, st->modifiedMs()};
}

QCoro::Task<bool> LocalFiles::isDirectory(QString path)
{
    co_return QFileInfo(path).isDir();
}

QCoro::Task<bool> LocalFiles::createDir(QString path)
{
    // mkpath also creates missing parents and succeeds if the folder is already there. An empty
    // path is refused first.
    co_return !path.isEmpty() && QDir().mkpath(path) && QFileInfo(path).isDir();
}

QStringList LocalFiles::drives()
{
    return systemDrives();
}

QCoro::Task<void> LocalFiles::reveal(QString path)
{
    DesktopServices::instance().revealFile(path);
    co_return;
}

} // namespace bm
