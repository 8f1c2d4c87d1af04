/*
 * Answers two read-only tool calls, fs.list and fs.read, for a path relative to a workspace root,
 * with JSON that carries either data or an error code and message. execute moves the work to a
 * pool thread, where executeNow checks the path text with pathProblem, resolves the root and only
 * then normalizes the path. On Linux the target is opened below the root and answered from that
 * open descriptor; on other platforms its resolved path is compared with the root first. Both ways
 * end in listed for folders and readAnswer for files, so the answers have the same shape. Calls
 * share no changing state.
 */
#include "services/local_exec/workspace_read_tools.h"

#include "services/local_exec/beneath_open.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"
#include "utils/json_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

#ifdef Q_OS_LINUX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bm {

namespace {

const QString kInvalidPath = QStringLiteral("invalid_path");
const QString kWorkspaceUnavailable = QStringLiteral("workspace_unavailable");
const QString kPathNotFound = QStringLiteral("path_not_found");

// The text form of a JSON argument.
QString argumentText(const QJsonValue &value)
{
    // A path that is not a string is turned into text instead of being refused, so true becomes
    // "true" and then passes through pathProblem like any other path. Null and undefined fall to
    // the default and mean the root.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::fromUtf8(jsonValueText(value));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral(".");
    }
}

int listLimit(const QJsonValue &value)
{
    if (!value.isDouble())
        return 100;
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // 2.9 gives 2, 0 gives 1 and 1e9 gives 200.
    const double limit = std::trunc(value.toDouble());
    return int(std::clamp(limit, 1.0, 200.0));
}

// One entry of a listing.
struct Entry {
    QString name;
    // "dir", "file" or "link". "link" is also what remains for sockets, devices and entries that
    // could not be examined.
    QString type;
    // Set for regular files only, and left empty when the size could not be read.
    std::optional<qint64> size;
};

// Directories before everything else, then by the lower-cased name.
bool listedBefore(const Entry &a, const Entry &b)
{
    const bool aDir = a.type == QLatin1String("dir");
    const bool bDir = b.type == QLatin1String("dir");
    if (aDir != bDir)
        return aDir;
    // Names that differ only in letter case compare as equal, so their order among themselves is
    // not fixed.
    return a.name.toLower() < b.name.toLower();
}

// Keeps the first `limit` entries in listing order while counting all of
// them, so a folder of any size costs memory for `limit` entries only.
class FirstEntries
{
public:
    // The limit must be at least 1, because offer looks at the top of the queue once it is full;
    // listLimit guarantees that.
    explicit FirstEntries(int limit)
        : m_limit(limit)
    {
    }
    void offer(Entry entry)
    {
        // Dropped entries are counted too, which is how listed knows that the listing was cut.
        ++m_total;
        if (qsizetype(m_kept.size()) < m_limit) {
            m_kept.push(std::move(entry));
        } else if (listedBefore(entry, m_kept.top())) {
            // The new entry replaces the last one kept. With a limit of 2 and files c, a, b
            // offered in turn, c and a are kept first, then b pushes out c, and the total is 3.
            m_kept.pop();
            m_kept.push(std::move(entry));
        }
    }
    qint64 total() const { return m_total; }
    // Empties the queue, so it gives the entries only once; total() stays valid afterwards. The
    // top is the last in order, so prepending each one yields ascending order.
    QList<Entry> sorted()
    {
        QList<Entry> entries;
        entries.reserve(qsizetype(m_kept.size()));
        while (!m_kept.empty()) {
            entries.prepend(m_kept.top());
            m_kept.pop();
        }
        return entries;
    }

private:
    struct Later {
        // std::priority_queue keeps its greatest element on top, and with listedBefore as "less
        // than" that is the entry listed last, the one to give up first.
        bool operator()(const Entry &a, const Entry &b) const { return listedBefore(a, b); }
    };
    int m_limit;
    qint64 m_total = 0;
    std::priority_queue<Entry, std::vector<Entry>, Later> m_kept; // the last kept on top
};

WorkspaceReadResult listed(FirstEntries &first, const QString &shownPath)
{
    const QList<Entry> entries = first.sorted();
    QByteArray items = "[";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        OrderedJsonWriter item;
        item.add(QStringLiteral("name"), entries[i].name).add(QStringLiteral("type"), entries[i].type);
        // A file whose size is unknown gets a null size, while folders and links have no size key
        // at all.
        if (entries[i].type == QLatin1String("file"))
            item.add(QStringLiteral("size"), entries[i].size ? QJsonValue(*entries[i].size) : QJsonValue());
        items += (i ? "," : "") + item.toJson();
    }
    items += ']';
    OrderedJsonWriter data;
    // items is finished JSON text and goes in raw. With 500 entries and a limit of 100, total is
    // 500 and truncated is true.
    data.add(QStringLiteral("path"), shownPath)
        .addRaw(QStringLiteral("entries"), items)
        .add(QStringLiteral("total"), first.total())
        .add(QStringLiteral("truncated"), entries.size() < first.total());
    return WorkspaceReadResult::ok(data.toJson());
}

WorkspaceReadResult listFailed()
{
    return WorkspaceReadResult::error(QStringLiteral("list_failed"), QStringLiteral("无法读取目录"));
}

#ifdef Q_OS_LINUX
// Lists the folder open at `fd` (taken over), examining each entry
// relative to it without following links.
WorkspaceReadResult listOpened(int fd, const QString &shownPath, int limit)
{
    // On success the stream owns fd and closedir closes it; after a failure fd still has to be
    // closed here.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return listFailed();
    }
    FirstEntries first(limit);
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared again after each entry because fstatat may have set it.
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        if (::strcmp(e->d_name, ".") == 0 || ::strcmp(e->d_name, "..") == 0)
            continue;
        Entry entry{QFile::decodeName(e->d_name), QStringLiteral("link"), std::nullopt};
        struct stat st;
        // If this fails, for instance because the entry was deleted meanwhile, the entry is still
        // listed as "link" without a size.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode)) {
                entry.type = QStringLiteral("dir");
            } else if (S_ISREG(st.st_mode)) {
                entry.type = QStringLiteral("file");
                entry.size = qint64(st.st_size);
            }
        }
        first.offer(std::move(entry));
        errno = 0;
    }
    // Saved before closedir, which may change errno. After a read error the part already gathered
    // is dropped, so a partial listing is not passed off as the whole folder.
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed)
        return listFailed();
    return listed(first, shownPath);
}
#else
WorkspaceReadResult list(const QString &target, const QString &shownPath, int limit)
{
    QDir dir(target);
    // entryInfoList returns an empty list for a folder it cannot read, which would otherwise look
    // like an empty folder.
    if (!dir.isReadable())
        return listFailed();
    // Sorting is left to FirstEntries, which keeps just the first entries in its own order.
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    FirstEntries first(limit);
    for (const QFileInfo &info : infos) {
        Entry e{localpath::lastPart(localpath::native(info.filePath())), QStringLiteral("link"), std::nullopt};
        // Links are tested first because isDir and isFile follow them and would report the
        // target's type.
        if (info.isSymLink() || info.isJunction()) {
            // a link, whatever it points to
        } else if (info.isDir()) {
            e.type = QStringLiteral("dir");
        } else if (info.isFile()) {
            e.type = QStringLiteral("file");
            if (const std::optional<localfile::Stat> st = localfile::statOf(info.filePath()))
                e.size = st->size;
        }
        first.offer(std::move(e));
    }
    return listed(first, shownPath);
}
#endif

WorkspaceReadResult readAnswer(const localfile::ReadResult &file, const QString &shownPath)
{
    if (file.status == localfile::ReadResult::NotRegular)
        return WorkspaceReadResult::error(QStringLiteral("not_a_file"), QStringLiteral("该路径不是文件"));
    if (file.status != localfile::ReadResult::Ok)
        return WorkspaceReadResult::error(QStringLiteral("read_failed"), QStringLiteral("读取文件失败"));
    // True when the file holds more bytes than were read. The cut by characters further down can
    // set it as well.
    bool truncated = file.size > file.bytes.size();
    // A zero byte marks the file as binary. Only the bytes read are searched, and UTF-16 text with
    // plain Latin letters is refused too, since it contains zero bytes.
    if (file.bytes.contains('\0'))
        return WorkspaceReadResult::error(QStringLiteral("binary_file"), QStringLiteral("该文件不是文本文件"));
    // Invalid UTF-8 does not fail: Qt puts replacement characters in its place.
    QString content = QString::fromUtf8(file.bytes);
    // The limit counts UTF-16 units, so a character outside the basic plane takes two of them.
    if (content.size() > WorkspaceReadTools::kMaxContentChars) {
        qsizetype keep = WorkspaceReadTools::kMaxContentChars;
        // Never end on half of a surrogate pair.
        if (content.at(keep - 1).isHighSurrogate())
            --keep;
        content.truncate(keep);
        truncated = true;
    }
    OrderedJsonWriter data;
    // size stays the size of the file, also when content was shortened.
    data.add(QStringLiteral("path"), shownPath)
        .add(QStringLiteral("content"), content)
        .add(QStringLiteral("size"), qint64(file.size))
        .add(QStringLiteral("truncated"), truncated);
    return WorkspaceReadResult::ok(data.toJson());
}

#ifdef Q_OS_LINUX
// Opens the target below the resolved root without following a link at
// any part, then answers from what was opened: a folder swapped for a link
// after any check cannot lead the tool outside the workspace.
WorkspaceReadResult answerBeneath(const QString &resolvedRoot, const QString &normalized, bool isList, int limit)
{
    const beneath::Opened root = beneath::openRoot(resolvedRoot);
    if (root.error != beneath::Error::None)
        return WorkspaceReadResult::error(kWorkspaceUnavailable, QStringLiteral("无法访问工作区"));
    // "." stands for the root itself, which openBeneath is given as an empty relative path.
    const QString relative = normalized == QLatin1String(".") ? QString() : normalized;
    // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer, and O_NOCTTY
    // keeps a terminal device from becoming the process's controlling terminal.
    beneath::Opened target = beneath::openBeneath(root.fd.get(), relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    switch (target.error) {
    case beneath::Error::None:
        break;
    case beneath::Error::NotFound:
    // A path that goes on below a file, such as "a.txt/b", is answered like a missing one.
    case beneath::Error::NotDir:
        return WorkspaceReadResult::error(kPathNotFound, QStringLiteral("文件或目录不存在"));
    case beneath::Error::Unsafe:
        // A link that leads nowhere names nothing at all.
        if (!QFileInfo::exists(localpath::join(resolvedRoot, normalized)))
            return WorkspaceReadResult::error(kPathNotFound, QStringLiteral("文件或目录不存在"));
        return WorkspaceReadResult::error(QStringLiteral("path_outside_workspace"),
                                          QStringLiteral("只能读取当前工作区内的文件"));
    case beneath::Error::Failed:
        if (isList)
            return listFailed();
        return WorkspaceReadResult::error(QStringLiteral("read_failed"), QStringLiteral("读取文件失败"));
    }
    struct stat st;
    // The type is taken from the open descriptor, so it belongs to the object that is listed or
    // read, even if the path names something else by now.
    if (::fstat(target.fd.get(), &st) != 0)
        return isList ? listFailed()
                      : WorkspaceReadResult::error(QStringLiteral("read_failed"), QStringLiteral("读取文件失败"));
    if (isList) {
        if (!S_ISDIR(st.st_mode))
            return WorkspaceReadResult::error(QStringLiteral("not_a_directory"), QStringLiteral("该路径不是目录"));
        // release() hands the descriptor over, and listOpened closes it on each of its ways out.
        return listOpened(target.fd.release(), normalized, limit);
    }
    // No type check is needed before a read: a NotRegular status from readOpened becomes
    // "not_a_file" in readAnswer.
    return readAnswer(localfile::readOpened(target.fd.release(), WorkspaceReadTools::kMaxReadBytes), normalized);
}
#endif

} // namespace

WorkspaceReadResult WorkspaceReadResult::ok(QByteArray orderedData)
{
    // orderedData must be a complete JSON object, because toJson inserts it as it is and data()
    // parses it.
    WorkspaceReadResult r;
    r.m_ok = true;
    r.m_data = std::move(orderedData);
    return r;
}

WorkspaceReadResult WorkspaceReadResult::error(QString code, QString message)
{
    WorkspaceReadResult r;
    r.m_code = std::move(code);
    r.m_message = std::move(message);
    return r;
}

std::optional<QJsonObject> WorkspaceReadResult::data() const
{
    if (!m_ok)
        return std::nullopt;
    // Parsed anew on each call. QJsonObject sorts its keys, so the order in which the fields were
    // written survives only in toJson.
    return QJsonDocument::fromJson(m_data).object();
}

QByteArray WorkspaceReadResult::toJson() const
{
    OrderedJsonWriter w;
    w.add(QStringLiteral("ok"), m_ok);
    if (m_ok)
        w.addRaw(QStringLiteral("data"), m_data);
    w.addOpt(QStringLiteral("errorCode"), m_code).addOpt(QStringLiteral("errorMessage"), m_message);
    return w.toJson();
}

std::optional<QString> WorkspaceReadTools::pathProblem(const QString &path, bool forRead)
{
    // Trimming and turning backslashes round are the same steps as in normalizePath, so the text
    // checked here is the text used later.
    QString p = path.trimmed();
    if (p.size() > kMaxPathChars)
        return QStringLiteral("路径过长");
    // For a listing an empty path is allowed, and normalizePath turns it into the root.
    if (p.isEmpty() && forRead)
        return QStringLiteral("路径不能为空");
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes are already slashes here, so "\\host\x" is caught as absolute. The colon test
    // covers "C:/x" and also refuses names such as "a:b" that some systems allow.
    if (p.contains(QLatin1Char(':')) || p.startsWith(QLatin1Char('/')) || p.startsWith(QLatin1Char('~')))
        return QStringLiteral("只允许工作区内的相对路径");
    // Control characters, and the invisible ones that would let a shown
    // path read differently from the one read (direction overrides, line
    // separators).
    const auto hidden = [](QChar c) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return c.unicode() < 32;
        }
    };
    if (std::any_of(p.begin(), p.end(), hidden))
        return QStringLiteral("路径包含非法字符");
    // Only a whole part counts: "a/../b" is refused although it would stay inside, while "a..b"
    // passes.
    if (p.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("路径不能越出工作区");
    return std::nullopt;
}

QString WorkspaceReadTools::normalizePath(const QString &path)
{
    // " .\src//a/ " becomes "src/a", and "", "." and "./" all become ".". Parts named ".." are
    // kept, so pathProblem has to refuse them beforehand.
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.isEmpty() ? QStringLiteral(".") : parts.join(QLatin1Char('/'));
}

WorkspaceReadResult WorkspaceReadTools::executeNow(const QString &rootText, const QString &tool,
                                                   const QJsonObject &arguments)
{
    const bool isList = tool == QLatin1String("fs.list");
    const bool isRead = tool == QLatin1String("fs.read");
    if (!isList && !isRead)
        return WorkspaceReadResult::error(QStringLiteral("unsupported_tool"), QStringLiteral("不支持的本地工具"));

    const QJsonValue pathArg = arguments.value(QStringLiteral("path"));
    // A missing or null path means the root, so the empty-path error for fs.read concerns an empty
    // or blank string that was actually given.
    const QString requested = pathArg.isUndefined() || pathArg.isNull() ? QStringLiteral(".") : argumentText(pathArg);
    if (const std::optional<QString> problem = pathProblem(requested, isRead))
        return WorkspaceReadResult::error(kInvalidPath, *problem);

    QString root = rootText.trimmed();
    if (root.isEmpty())
        return WorkspaceReadResult::error(kWorkspaceUnavailable, QStringLiteral("还没有选择工作区"));
    // When the workspace text names a file, the folder that holds it becomes the root.
    const QFileInfo rootInfo(root);
    if (rootInfo.isFile())
        root = rootInfo.absolutePath();
    if (!QFileInfo(root).isDir())
        return WorkspaceReadResult::error(kWorkspaceUnavailable, QStringLiteral("工作区目录不存在"));
    // Links in the root are resolved once here, so that the root itself may be reached through a
    // link and the later comparison has resolved paths on both sides.
    const QString resolvedRoot = localpath::resolved(root);
    if (resolvedRoot.isEmpty())
        return WorkspaceReadResult::error(kWorkspaceUnavailable, QStringLiteral("无法访问工作区"));

    // This relative form is also the path shown in the answer, so the root's absolute path does
    // not appear there.
    const QString normalized = normalizePath(requested);
    const int limit = listLimit(arguments.value(QStringLiteral("limit")));
#ifdef Q_OS_LINUX
    return answerBeneath(resolvedRoot, normalized, isList, limit);
#else
    // No handle-relative opening here: the target is checked by its
    // resolved path, and a file read is checked again once opened.
    const QString target = normalized == QLatin1String(".") ? resolvedRoot : localpath::join(resolvedRoot, normalized);
    const QFileInfo targetInfo(target);
    // isDir and exists follow links, so a dangling link is reported as not found.
    const bool isDir = targetInfo.isDir();
    if (!isDir && !targetInfo.exists())
        return WorkspaceReadResult::error(kPathNotFound, QStringLiteral("文件或目录不存在"));
    const QString resolvedTarget = localpath::resolved(target);
    if (resolvedTarget.isEmpty())
        return WorkspaceReadResult::error(kPathNotFound, QStringLiteral("无法解析文件路径"));
    // What counts is where the path leads: a link to another place inside the workspace is
    // accepted here, one that leads out is not.
    if (!localpath::isSameOrInside(resolvedRoot, resolvedTarget)) {
        return WorkspaceReadResult::error(QStringLiteral("path_outside_workspace"),
                                          QStringLiteral("只能读取当前工作区内的文件"));
    }
    if (isList) {
        if (!isDir)
            return WorkspaceReadResult::error(QStringLiteral("not_a_directory"), QStringLiteral("该路径不是目录"));
        return list(resolvedTarget, normalized, limit);
    }
    if (!targetInfo.isFile())
        return WorkspaceReadResult::error(QStringLiteral("not_a_file"), QStringLiteral("该路径不是文件"));
    return readAnswer(localfile::readRegular(resolvedTarget, kMaxReadBytes, false, resolvedRoot), normalized);
#endif
}

// The arguments are taken by value because a coroutine keeps copies of such parameters, whereas a
// reference could outlive the caller's object while the work is awaited.
QCoro::Task<WorkspaceReadResult> WorkspaceReadTools::execute(QString root, QString tool, QJsonObject arguments)
{
    // A folder of many thousands of entries or a slow disk never holds up
    // the caller's thread.
    co_return co_await QtConcurrent::run(&WorkspaceReadTools::executeNow, root, tool, arguments);
}

} // namespace bm
