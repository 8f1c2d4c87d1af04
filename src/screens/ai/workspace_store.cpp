/*
 * Keeps the state behind the workspace explorer: saved folders, the active folder's file tree,
 * server records as items, and a small text cache. load() restores the folders, fetches the server
 * groups in turn, then lists the active folder and merges the result into the tree; folder
 * commands change memory, save, and mostly reload. Outside sources are called through guarded
 * wrappers that turn failures into none or false. The store may be destroyed during an await, so
 * methods that go on using it afterwards test a guard first. Opening a file checks that its
 * resolved path lies in the active folder.
 */
#include "screens/ai/workspace_store.h"

#include "api/api_client.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/local_text_names.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/json_reader.h"
#include "utils/preference_store.h"
#include "utils/storage_util.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace bm {

namespace {

const QString kSep = QStringLiteral(" · ");
// Id of the built-in folder that becomes active when nothing was saved or when the active folder
// is removed.
const QString kCode = QStringLiteral("code");

// Calls an outside source; a missing source, a thrown error or no answer
// all give none. The function is copied into this frame so that whatever
// it captured lives until it has finished.
template<class R, class... Args, class... Given>
QCoro::Task<std::optional<R>> guardedCall(std::function<QCoro::Task<std::optional<R>>(Args...)> fn, Given... args)
{
    if (!fn)
        co_return std::nullopt;
    try {
        // Awaiting inside the try also catches errors thrown after the source has suspended;
        // returning its task unawaited would let them through to the caller.
        co_return co_await fn(args...);
    } catch (...) {
        co_return std::nullopt;
    }
}

// As guardedCall, but a missing source or an error becomes false, so callers cannot tell it from a
// real "no".
QCoro::Task<bool> guardedCheck(std::function<QCoro::Task<bool>(QString)> fn, QString path)
{
    if (!fn)
        co_return false;
    try {
        co_return co_await fn(path);
    } catch (...) {
        co_return false;
    }
}

QString slashesToBackslashes(QString path)
{
    return path.replace(u'/', u'\\');
}

// The id prefix keeps records of different groups apart when their own ids are equal. A note of
// 120 characters in course "Algebra" gets the meta line "Algebra · 120 字"; without a course only
// the length is shown.
WorkspaceItem noteItem(const NoteModel &note)
{
    WorkspaceItem item;
    item.id = QStringLiteral("note:") + note.id;
    item.title = note.title.trimmed();
    if (item.title.isEmpty())
        item.title = QStringLiteral("未命名笔记");
    item.kind = WorkspaceKind::note;
    item.content = note.content;
    QStringList meta;
    const QString course = note.courseName.trimmed();
    if (!course.isEmpty())
        meta << course;
    meta << QString::number(item.content->size()) + QStringLiteral(" 字");
    item.meta = meta.join(kSep);
    return item;
}

WorkspaceItem courseFileItem(const CourseFileFacts &file)
{
    WorkspaceItem item;
    item.id = QStringLiteral("file:") + QString::number(file.id);
    item.title = file.fileName;
    item.kind = WorkspaceKind::courseFile;
    item.meta = file.fileType.toUpper() + kSep + file.fileSizeDisplay;
    return item;
}

WorkspaceItem localFileItem(const QString &path, const QString &name, const QString &ext, qint64 size,
                            const std::optional<QString> &text)
{
    const bool runnable = WorkspaceStore::isRunnableExtension(ext);
    WorkspaceItem item;
    item.id = QStringLiteral("local:") + path;
    item.title = name;
    item.kind = runnable ? WorkspaceKind::code : WorkspaceKind::localFile;
    QStringList meta;
    // The extension carries its dot, which mid(1) drops: a 120-byte ".py" file gives "PY · 120 B ·
    // 本机".
    meta << (ext.isEmpty() ? QStringLiteral("文件") : ext.mid(1).toUpper());
    meta << QString::number(size) + QStringLiteral(" B");
    if (runnable)
        meta << QStringLiteral("本机");
    item.meta = meta.join(kSep);
    // May be none, for a file type that is not read as text or a read that failed; the item is
    // made all the same.
    item.content = text;
    item.localPath = path;
    if (WorkspaceStore::isPictureExtension(ext))
        item.localImagePath = path;
    return item;
}

WorkspaceItem wrongQuestionItem(const WrongQuestionFacts &record,
                                const std::function<QString(const QString &)> &resolveUrl)
{
    WorkspaceItem item;
    item.id = QStringLiteral("wrong:") + QString::number(record.id);
    // The title falls back in steps: the knowledge point, then the question's first 24 characters,
    // then the record number. A 30-character question becomes 24 characters plus "…"; one of
    // exactly 24 stays whole.
    item.title = record.knowledgePoint.trimmed();
    if (item.title.isEmpty()) {
        const QString question = record.questionContent.trimmed();
        item.title = question.size() > 24 ? question.left(24) + u'…' : question;
    }
    if (item.title.isEmpty())
        item.title = QStringLiteral("错题 ") + QString::number(record.id);
    item.kind = WorkspaceKind::wrongQuestion;

    QString content = record.questionContent;
    if (!record.correctAnswer.isEmpty())
        content += QStringLiteral("\n\n正确答案：") + record.correctAnswer;
    if (!record.analysis.isEmpty())
        content += QStringLiteral("\n\n解析：") + record.analysis;
    item.content = content;

    QStringList meta;
    if (!record.courseName.isEmpty())
        meta << record.courseName;
    meta << QStringLiteral("已复习 ") + QString::number(record.reviewCount) + QStringLiteral(" 次");
    item.meta = meta.join(kSep);

    // The field is a comma-separated list and the first entry that is not blank wins: "
    // ,a.png,b.png" gives "a.png", which is then resolved to a full address.
    for (const QString &entry : record.imageUrls.split(u',')) {
        const QString url = entry.trimmed();
        if (!url.isEmpty()) {
            item.imageUrl = resolveUrl(url);
            break;
        }
    }
    return item;
}

// One server group as items, or none when it did not answer. Runs on after
// the store may be gone, so `convert` must not reach the store.
template<class T, class Convert>
QCoro::Task<std::optional<QList<WorkspaceItem>>> fetchGroup(WorkspaceSources::Loader<T> loader, Convert convert)
{
    const auto records = co_await guardedCall(std::move(loader));
    // None is passed on and not turned into an empty list, since load() needs to know whether at
    // least one group answered.
    if (!records)
        co_return std::nullopt;
    QList<WorkspaceItem> items;
    items.reserve(records->size());
    for (const T &record : *records)
        items << convert(record);
    co_return items;
}

// children is not set here. The store reads unset children as "not listed yet" and an empty list
// as "listed, nothing to show".
WorkspaceNodePtr nodeFromEntry(const WorkspaceEntry &entry)
{
    auto node = std::make_shared<WorkspaceNode>();
    node->name = entry.name;
    node->path = entry.path;
    node->isDir = entry.isDir;
    node->ext = entry.ext;
    node->size = entry.size;
    return node;
}

} // namespace

// The strings for notes, wrong questions, course files and code equal the ids in builtinFolders();
// "local" has no folder there. Having no default label lets the compiler warn when a new kind is
// not handled.
QString workspaceGroupOf(WorkspaceKind kind)
{
    switch (kind) {
    case WorkspaceKind::note:
        return QStringLiteral("note");
    case WorkspaceKind::wrongQuestion:
        return QStringLiteral("wrong");
    case WorkspaceKind::courseFile:
        return QStringLiteral("file");
    case WorkspaceKind::code:
        return QStringLiteral("code");
    case WorkspaceKind::localFile:
        break;
    }
    return QStringLiteral("local");
}

WorkspaceStore::WorkspaceStore(WorkspaceSources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    // These two get defaults because they are called without a test later on. The other sources
    // may stay empty, as their callers check for that.
    if (!m_sources.authenticatedUserId)
        m_sources.authenticatedUserId = &StorageUtil::authenticatedUserId;
    if (!m_sources.resolveUrl)
        m_sources.resolveUrl = &ApiClient::resolveUrl;
}

WorkspaceStore::~WorkspaceStore() = default;

// The ids are written to the preferences as the active folder, so changing one orphans saved
// choices. The null paths make activePath() fall back to the default root.
const QList<WorkspaceFolder> &WorkspaceStore::builtinFolders()
{
    static const QList<WorkspaceFolder> folders{
        {QStringLiteral("code"), QStringLiteral("程序（本机）"), true, {}},
        {QStringLiteral("note"), QStringLiteral("笔记"), true, {}},
        {QStringLiteral("wrong"), QStringLiteral("错题"), true, {}},
        {QStringLiteral("file"), QStringLiteral("课程文件"), true, {}},
    };
    return folders;
}

// Decides whether textFor() reads the file at all. The match is exact, so the extension must come
// in lower case with its dot.
bool WorkspaceStore::isEditableExtension(const QString &ext)
{
    static const QStringList editable{
        QStringLiteral(".txt"),  QStringLiteral(".md"),   QStringLiteral(".py"),   QStringLiteral(".js"),
        QStringLiteral(".json"), QStringLiteral(".csv"),  QStringLiteral(".bat"),  QStringLiteral(".cmd"),
        QStringLiteral(".ps1"),  QStringLiteral(".java"), QStringLiteral(".html"), QStringLiteral(".htm"),
        QStringLiteral(".css"),  QStringLiteral(".xml"),  QStringLiteral(".yaml"), QStringLiteral(".yml"),
        QStringLiteral(".log"),  QStringLiteral(".sh"),   QStringLiteral(".qml"),
    };
    return editable.contains(ext);
}

// Decides whether a local file becomes an item of kind code or a plain local file.
bool WorkspaceStore::isRunnableExtension(const QString &ext)
{
    static const QStringList runnable{QStringLiteral(".py"), QStringLiteral(".js"), QStringLiteral(".bat"),
                                      QStringLiteral(".cmd"), QStringLiteral(".ps1")};
    return runnable.contains(ext);
}

bool WorkspaceStore::isPictureExtension(const QString &ext)
{
    static const QStringList pictures{QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                      QStringLiteral(".gif"), QStringLiteral(".bmp"), QStringLiteral(".webp")};
    return pictures.contains(ext);
}

// Each account has its own entry, and "anon" serves when nobody is signed in, so folder lists of
// different accounts do not mix.
QString WorkspaceStore::preferenceKey(const std::optional<QString> &userId)
{
    return QStringLiteral("workspace_v2:") + userId.value_or(QStringLiteral("anon"));
}

// None when the active id is in neither list; activePath() and activeName() then use their
// defaults.
std::optional<WorkspaceFolder> WorkspaceStore::activeFolder() const
{
    for (const WorkspaceFolder &f : builtinFolders())
        if (f.id == m_activeFolderId)
            return f;
    for (const WorkspaceFolder &f : m_folders)
        if (f.id == m_activeFolderId)
            return f;
    return std::nullopt;
}

QString WorkspaceStore::activePath() const
{
    const auto folder = activeFolder();
    // Tests for null and not for empty: a built-in folder has a null path and so shares the
    // default root.
    if (folder && !folder->path.isNull())
        return folder->path;
    return m_sources.defaultRoot ? m_sources.defaultRoot() : QString();
}

QString WorkspaceStore::activeName() const
{
    const auto folder = activeFolder();
    return folder ? folder->name : QStringLiteral("默认工作区");
}

// Searches the server items only, so files from the local tree do not show up for any group.
QList<WorkspaceItem> WorkspaceStore::itemsIn(const QString &groupId) const
{
    QList<WorkspaceItem> out;
    for (const WorkspaceItem &item : m_remoteItems)
        if (workspaceGroupOf(item.kind) == groupId)
            out << item;
    return out;
}

// The form used to compare paths and to key the cache, not to open files: where case is ignored,
// "C:/Work/A.py" becomes "c:\work\a.py".
QString WorkspaceStore::_norm(const QString &path)
{
    const QString norm = slashesToBackslashes(path);
    return localpath::kCase == Qt::CaseInsensitive ? norm.toLower() : norm;
}

// With "C:/work" active, "C:\work\src\a.py" gives "src/a.py". A path outside the root, or any path
// when there is no root, comes back as it was.
QString WorkspaceStore::_relative(const QString &path) const
{
    const QString p = slashesToBackslashes(path);
    QString root = slashesToBackslashes(activePath());
    if (root.isEmpty())
        return path;
    // The closing separator keeps "C:\work2\a.py" from matching the root "C:\work".
    if (!root.endsWith(u'\\'))
        root += u'\\';
    if (p.startsWith(root, localpath::kCase))
        return p.mid(root.size()).replace(u'\\', u'/');
    return path;
}

// ---- loading

QCoro::Task<void> WorkspaceStore::load()
{
    auto alive = guard(this);
    m_loading = true;
    m_error = QString();
    Q_EMIT changed();

    // Must run before activePath() is read below, since it can change both the folder list and the
    // active id.
    restoreFolders();

    // The server groups, one after the other; each that fails adds nothing.
    const auto notes = co_await fetchGroup(m_sources.getNotes, noteItem);
    if (!alive)
        co_return;
    // Captures a copy of the function and not `this`, because the conversion may run after the
    // store is gone.
    const auto wrongQuestions = co_await fetchGroup(
        m_sources.getWrongQuestions,
        [resolveUrl = m_sources.resolveUrl](const WrongQuestionFacts &r) { return wrongQuestionItem(r, resolveUrl); });
    if (!alive)
        co_return;
    const auto courseFiles = co_await fetchGroup(m_sources.getUserFiles, courseFileItem);
    if (!alive)
        co_return;
    // One answer is enough to replace the server items, with silent groups adding an empty list.
    // If none answered, the items from the last load stay.
    bool answered = notes || wrongQuestions || courseFiles;
    if (answered)
        m_remoteItems = notes.value_or(QList<WorkspaceItem>()) + wrongQuestions.value_or(QList<WorkspaceItem>())
            + courseFiles.value_or(QList<WorkspaceItem>());

    // The active folder's first level; the tree stays while its path does.
    const QString path = activePath();
    const QString name = activeName();
    // Keeping the root node preserves which directories are expanded and what was listed under
    // them across a reload.
    if (m_tree && _norm(m_tree->path) == _norm(path)) {
        m_tree->name = name;
    } else {
        m_tree = std::make_shared<WorkspaceNode>();
        m_tree->name = name;
        m_tree->path = path;
        m_tree->isDir = true;
        m_tree->expanded = true;
    }
    // Holds the node through the await, even if m_tree is pointed at another root meanwhile.
    const WorkspaceNodePtr root = m_tree;
    std::optional<QList<WorkspaceEntry>> listing;
    // No root at all counts as an empty folder that answered, so it raises no error.
    if (path.isEmpty())
        listing = QList<WorkspaceEntry>();
    else
        listing = co_await list(path);
    if (!alive)
        co_return;
    if (listing) {
        _mergeChildren(*root, *listing);
        answered = true;
    } else if (root->children && !root->children->isEmpty()) {
        // The listing failed but earlier children are still shown, which is better than an error
        // over a usable tree.
        answered = true;
    }

    m_loading = false;
    // The error appears only if the server groups and the folder all gave nothing; working offline
    // on a readable folder is no error.
    m_error = answered ? QString() : QStringLiteral("工作区加载失败，请检查网络后重试");
    Q_EMIT changed();
}

QCoro::Task<std::optional<QList<WorkspaceEntry>>> WorkspaceStore::list(QString path)
{
    // The source is copied into the guarded call's frame, so the returned task does not depend on
    // the store.
    return guardedCall(m_sources.listEntries, path);
}

// Makes the children follow the listing's order while reusing nodes by path. Reuse keeps a
// subdirectory's expanded state and its own children, and keeps the node's identity, by which the
// rows are compared. Entries no longer listed drop out.
void WorkspaceStore::_mergeChildren(WorkspaceNode &node, const QList<WorkspaceEntry> &listing)
{
    QHash<QString, WorkspaceNodePtr> current;
    if (node.children)
        for (const WorkspaceNodePtr &child : *node.children)
            current.insert(_norm(child->path), child);
    QList<WorkspaceNodePtr> next;
    next.reserve(listing.size());
    for (const WorkspaceEntry &entry : listing) {
        const WorkspaceNodePtr kept = current.value(_norm(entry.path));
        // A path that changed from file to directory, or back, gets a fresh node, as the old one's
        // state no longer fits.
        if (kept && kept->isDir == entry.isDir) {
            kept->name = entry.name;
            kept->ext = entry.ext;
            kept->size = entry.size;
            next << kept;
        } else {
            next << nodeFromEntry(entry);
        }
    }
    node.children = next;
}

// ---- saved folders

void WorkspaceStore::restoreFolders()
{
    // Folders in memory are replaced only after the whole saved list has been read; a missing or
    // malformed text leaves them as they are.
    const auto text = PreferenceStore::shared().getString(preferenceKey(m_sources.authenticatedUserId()));
    if (!text)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject saved = doc.object();

    const QJsonValue active = saved.value(QStringLiteral("activeFolderId"));
    if (active.isUndefined() || active.isNull())
        m_activeFolderId = kCode;
    else if (active.isString())
        m_activeFolderId = active.toString();
    else
        return;

    const QJsonValue list = saved.value(QStringLiteral("folders"));
    if (!list.isUndefined() && !list.isNull() && !list.isArray())
        return;
    QList<WorkspaceFolder> folders;
    for (const QJsonValue &value : list.toArray()) {
        if (!value.isObject())
            return;
        const QJsonObject entry = value.toObject();
        const QJsonValue path = entry.value(QStringLiteral("path"));
        // The "?" default lets a path of the wrong type pass this test: an empty string is
        // skipped, while the number 5 reads as "?" and reaches the type check below, which ends
        // the restore.
        if (path.isUndefined() || path.isNull() || path.toString(QStringLiteral("?")).isEmpty())
            continue; // entries without a path are dropped
        const QJsonValue id = entry.value(QStringLiteral("id"));
        const QJsonValue name = entry.value(QStringLiteral("name"));
        if (!path.isString() || !id.isString() || !name.isString())
            return;
        folders << WorkspaceFolder{id.toString(), name.toString(), false, path.toString()};
    }
    m_folders = folders;
}

// The text and the key are built before the await and the store is not used after it, so no guard
// is needed. Built-in folders are not written, only the id of the active one.
QCoro::Task<void> WorkspaceStore::saveFolders()
{
    QList<QByteArray> entries;
    for (const WorkspaceFolder &f : m_folders) {
        OrderedJsonWriter entry;
        entry.add(QStringLiteral("id"), f.id).add(QStringLiteral("name"), f.name).add(QStringLiteral("path"), f.path);
        entries << entry.toJson();
    }
    OrderedJsonWriter saved;
    saved.add(QStringLiteral("activeFolderId"), m_activeFolderId);
    saved.addRaw(QStringLiteral("folders"), '[' + entries.join(',') + ']');
    const QString key = preferenceKey(m_sources.authenticatedUserId());
    try {
        co_await PreferenceStore::shared().setString(key, QString::fromUtf8(saved.toJson()));
    } catch (...) {
        // The folders in memory stand; the next change tries again.
    }
}

QString WorkspaceStore::newFolderId() const
{
    // Two folders added within the same millisecond must not share an id.
    qint64 ms = Clock::instance().nowMs();
    // If the clock reads 1000 and "f1000" is taken, the new id is "f1001".
    while (isKnownFolder(QStringLiteral("f") + QString::number(ms)))
        ++ms;
    return QStringLiteral("f") + QString::number(ms);
}

bool WorkspaceStore::isKnownFolder(const QString &id) const
{
    for (const WorkspaceFolder &f : builtinFolders())
        if (f.id == id)
            return true;
    for (const WorkspaceFolder &f : m_folders)
        if (f.id == id)
            return true;
    return false;
}

// ---- folder commands

QCoro::Task<void> WorkspaceStore::selectFolder(QString id)
{
    // An unknown id is ignored, so the active id cannot be set to a folder that does not exist.
    if (!isKnownFolder(id))
        co_return;
    auto alive = guard(this);
    m_activeFolderId = id;
    co_await saveFolders();
    if (alive)
        Q_EMIT changed();
}

QCoro::Task<bool> WorkspaceStore::addFolder(QString path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    auto alive = guard(this);
    const bool isDir = co_await guardedCheck(m_sources.isDirectory, trimmed);
    if (!alive || !isDir)
        co_return false;

    // Null means not listed yet. Adding a path that is already listed, letter for letter, just
    // makes that folder active again.
    QString existing;
    for (const WorkspaceFolder &f : m_folders)
        if (f.path == trimmed) {
            existing = f.id;
            break;
        }
    if (!existing.isNull()) {
        m_activeFolderId = existing;
    } else {
        QString name = QStringLiteral("工作区");
        // The last part of the path names the folder: "D:/school/math/" gives "math". A bare "/"
        // has no parts and keeps the general name.
        const QStringList parts = slashesToBackslashes(trimmed).split(u'\\', Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            name = parts.last();
        appendActiveFolder(name, trimmed);
    }
    co_return co_await saveAndReload();
}

QCoro::Task<bool> WorkspaceStore::createFolder(QString name, QString parentPath)
{
    // The name becomes one new directory inside the location: it obeys the
    // rules of new file names, so "a/b", ".." or a device name never climb
    // out of the location or make something else than the folder asked for.
    const QString trimmed = name.trimmed();
    if (parentPath.isEmpty() || !localtext::isAcceptableNewFileName(trimmed))
        co_return false;
    // A location such as "C:\" already ends in a separator and must not get a second one.
    const bool endsWithSeparator = parentPath.endsWith(u'\\') || parentPath.endsWith(u'/');
    const QString path = parentPath + (endsWithSeparator ? QString() : QString(localpath::kSeparator)) + trimmed;
    auto alive = guard(this);
    const bool created = co_await guardedCheck(m_sources.createDir, path);
    if (!alive || !created)
        co_return false;
    // The folder is listed only once its directory exists, so a failed creation leaves the list
    // unchanged.
    appendActiveFolder(trimmed, path);
    co_return co_await saveAndReload();
}

void WorkspaceStore::appendActiveFolder(const QString &name, const QString &path)
{
    const WorkspaceFolder folder{newFolderId(), name, false, path};
    m_folders << folder;
    m_activeFolderId = folder.id;
}

// Saving has to come first: load() reads the folders back from the preferences and would otherwise
// undo the change in memory. True means the store outlived the save and the reload ran, not that
// the reload found anything.
QCoro::Task<bool> WorkspaceStore::saveAndReload()
{
    auto alive = guard(this);
    co_await saveFolders();
    if (!alive)
        co_return false;
    co_await load();
    co_return true;
}

QCoro::Task<void> WorkspaceStore::removeFolder(QString id)
{
    auto alive = guard(this);
    const QString before = m_activeFolderId;
    // Stays empty for an unknown id or a built-in folder, which later skips the clean-up.
    QString removedPath;
    for (const WorkspaceFolder &f : std::as_const(m_folders)) {
        if (f.id == id && !f.builtin)
            removedPath = f.path;
    }
    m_folders.removeIf([&](const WorkspaceFolder &f) { return f.id == id; });
    if (m_activeFolderId == id)
        m_activeFolderId = kCode;
    co_await saveFolders();
    if (!alive)
        co_return;
    // A reload is needed only when the removed folder was the active one, since the tree then has
    // another root.
    if (m_activeFolderId != before)
        co_await load();
    else
        Q_EMIT changed();
    if (!alive || removedPath.isEmpty())
        co_return;
    // What belongs to the folder goes only when it is not listed any more.
    for (const WorkspaceFolder &f : std::as_const(m_folders)) {
        // Two entries may spell the same directory differently, so the comparison uses the normal
        // form.
        if (!f.builtin && _norm(f.path) == _norm(removedPath))
            co_return;
    }
    // A local copy keeps the function and its captures alive if the store is destroyed during the
    // await.
    const std::function<QCoro::Task<void>(QString)> removed = m_sources.folderRemoved;
    if (!removed)
        co_return;
    try {
        // An error here is dropped: the folder has already left the list and the saved state.
        co_await removed(removedPath);
    } catch (...) {
    }
}

// ---- the tree

QCoro::Task<void> WorkspaceStore::toggleDir(WorkspaceNodePtr node)
{
    if (!node || !node->isDir)
        co_return;
    if (node->expanded) {
        // Collapsing keeps the children, so a later expansion shows them at once while the
        // directory is listed again.
        node->expanded = false;
        Q_EMIT changed();
        co_return;
    }
    co_await expandDir(node);
}

QCoro::Task<void> WorkspaceStore::expandDir(WorkspaceNodePtr node)
{
    if (!node || !node->isDir)
        co_return;
    auto alive = guard(this);
    node->expanded = true;
    // While a listing is under way, a further call only marks the node expanded and does not start
    // a second one.
    if (!node->loading) {
        node->loading = true;
        Q_EMIT changed();
        const auto listing = co_await list(node->path);
        if (!alive)
            co_return;
        // A failed listing keeps the children already known; a directory never listed before gets
        // an empty list.
        if (listing)
            _mergeChildren(*node, *listing);
        else if (!node->children)
            node->children = QList<WorkspaceNodePtr>();
        node->loading = false;
    }
    Q_EMIT changed();
}

// Covers files in directories listed so far, collapsed ones included. Nodes are taken from the end
// of the stack, so the order is not the one shown: a.txt, sub (holding b.txt), c.txt gives c.txt,
// b.txt, a.txt.
QList<WorkspaceNodePtr> WorkspaceStore::loadedFiles() const
{
    QList<WorkspaceNodePtr> files;
    if (!m_tree || !m_tree->children)
        return files;
    QList<WorkspaceNodePtr> stack = *m_tree->children;
    while (!stack.isEmpty()) {
        const WorkspaceNodePtr node = stack.takeLast();
        if (!node->isDir)
            files << node;
        else if (node->children)
            stack << *node->children;
    }
    return files;
}

// Finds files only; the path of a directory gives null, as does a file whose directory has not
// been listed.
WorkspaceNodePtr WorkspaceStore::nodeForPath(const QString &path) const
{
    const QString wanted = _norm(path);
    for (const WorkspaceNodePtr &node : loadedFiles())
        if (_norm(node->path) == wanted)
            return node;
    return nullptr;
}

QStringList WorkspaceStore::knownFileNames() const
{
    QStringList names;
    for (const WorkspaceNodePtr &node : loadedFiles()) {
        const QString rel = _relative(node->path);
        if (!rel.isEmpty())
            names << rel;
    }
    return names;
}

// ---- opening files

QCoro::Task<std::optional<QString>> WorkspaceStore::textFor(QString path, QString ext)
{
    // Other types are opened without their text, so they are neither read nor cached.
    if (!isEditableExtension(ext))
        co_return std::nullopt;
    const QString key = _norm(path);
    std::optional<QString> text;
    for (const auto &[cachedKey, cachedText] : m_textCache)
        if (cachedKey == key) {
            text = cachedText;
            break;
        }
    if (!text) {
        auto alive = guard(this);
        // The read checks the file it opens, not only the path checked
        // before: a link swapped in since cannot lead it out of the folder.
        text = co_await guardedCall(m_sources.readText, path, activePath());
        // The cache belongs to the store, so when the store is gone the text is returned without
        // being kept.
        if (!alive)
            co_return text;
    }
    // Runs on a cache hit too, which moves the entry to the recent end.
    if (text)
        cacheText(key, *text);
    co_return text;
}

// The list runs from least to most recently used. With a, b, c cached, using a again gives b, c,
// a, and b is the first to go when the limit is passed.
void WorkspaceStore::cacheText(const QString &key, const QString &text)
{
    m_textCache.removeIf([&](const QPair<QString, QString> &entry) { return entry.first == key; });
    m_textCache.append({key, text});
    while (m_textCache.size() > kTextCacheLimit)
        m_textCache.removeFirst();
}

// textFor() returns cached text without looking at the disk, so this must be called when a file's
// contents have changed.
void WorkspaceStore::invalidateText(const QString &path)
{
    const QString key = _norm(path);
    m_textCache.removeIf([&](const QPair<QString, QString> &entry) { return entry.first == key; });
}

// Resolves both paths before comparing, so links are judged by where they lead. Without a root or
// a resolver, or when either path resolves to nothing, the answer is no.
bool WorkspaceStore::_insideActive(const QString &path) const
{
    const QString active = activePath();
    if (active.isEmpty() || !m_sources.resolvePath)
        return false;
    QString root = _norm(m_sources.resolvePath(active));
    const QString target = _norm(m_sources.resolvePath(path));
    if (root.isEmpty() || target.isEmpty())
        return false;
    if (target == root)
        return true;
    // Compares whole directory names: without the separator "c:\work2" would count as inside
    // "c:\work".
    if (!root.endsWith(u'\\'))
        root += u'\\';
    return target.startsWith(root);
}

QCoro::Task<std::optional<WorkspaceItem>> WorkspaceStore::openNode(WorkspaceNodePtr node)
{
    if (!node || node->isDir)
        co_return std::nullopt;
    // A listed file may since have come to lie behind a link that leads
    // out of the folder.
    if (!_insideActive(node->path))
        co_return std::nullopt;
    const std::optional<QString> text = co_await textFor(node->path, node->ext);
    // Only the node is used after the await, and this frame shares its ownership, so the store
    // need not be alive here.
    co_return localFileItem(node->path, node->name, node->ext, node->size, text);
}

QCoro::Task<std::optional<WorkspaceItem>> WorkspaceStore::itemForPath(QString path)
{
    // A file already in the tree needs no lookup on disk; openNode() does its own check of the
    // folder.
    if (const WorkspaceNodePtr node = nodeForPath(path))
        co_return co_await openNode(node);

    QString root = _norm(activePath());
    if (root.isEmpty())
        co_return std::nullopt;
    if (!root.endsWith(u'\\'))
        root += u'\\';
    const QString norm = _norm(path);
    if (norm != root && !norm.startsWith(root))
        co_return std::nullopt;
    // "..\" could climb out of the folder while still starting with it.
    if (norm.split(u'\\').contains(QStringLiteral("..")))
        co_return std::nullopt;
    // Nor may a link lead out of it.
    if (!_insideActive(path))
        co_return std::nullopt;

    auto alive = guard(this);
    // For a file not listed yet, its name, extension and size come from the disk. None here means
    // there is no file to open.
    const auto file = co_await guardedCall(m_sources.findFile, path);
    if (!alive || !file)
        co_return std::nullopt;
    // Uses the path that the lookup returned, so the text, the cache key and the item's id agree
    // with each other.
    const std::optional<QString> text = co_await textFor(file->path, file->ext);
    co_return localFileItem(file->path, file->name, file->ext, file->size, text);
}

} // namespace bm

#include "moc_workspace_store.cpp"
