#pragma once

#include "models/note_model.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace bm {

// One workspace folder: a built-in group or a folder the user added.
struct WorkspaceFolder {
    QString id;
    QString name;
    bool builtin = false;
    QString path; // null for the built-in groups

    bool operator==(const WorkspaceFolder &) const = default;
};

// The kind of an openable item; each belongs to one group id.
enum class WorkspaceKind { note, wrongQuestion, courseFile, code, localFile };

// "note", "wrong", "file", "code" or "local".
QString workspaceGroupOf(WorkspaceKind kind);

// What the editor tabs and the artifact pane open: a server record or a
// local file.
struct WorkspaceItem {
    QString id; // "note:<id>", "wrong:<id>", "file:<id>" or "local:<path>"
    QString title;
    WorkspaceKind kind = WorkspaceKind::localFile;
    QString meta; // one line, parts joined by " · "
    std::optional<QString> content;
    std::optional<QString> imageUrl; // absolute picture URL (wrong questions)
    std::optional<QString> localPath;
    std::optional<QString> localImagePath; // set when the local file is a picture

    bool operator==(const WorkspaceItem &) const = default;
};

// One node of the active folder's file tree. Nodes are shared: a node keeps
// its identity across reloads while its path stays listed.
struct WorkspaceNode;
using WorkspaceNodePtr = std::shared_ptr<WorkspaceNode>;
struct WorkspaceNode {
    QString name;
    QString path;
    bool isDir = false;
    QString ext; // lower case with its dot; "" for directories
    qint64 size = 0;
    std::optional<QList<WorkspaceNodePtr>> children; // none while never listed
    bool expanded = false;
    bool loading = false;
};

// A one-level directory entry as the local execution service lists it.
struct WorkspaceEntry {
    QString name;
    QString path;
    bool isDir = false;
    QString ext;
    qint64 size = 0;
};

// A file's facts as the local execution service finds them.
struct WorkspaceFileFacts {
    QString name;
    QString path;
    QString ext;
    qint64 size = 0;
};

// The fields of a wrong-question record that the store shows.
struct WrongQuestionFacts {
    qint64 id = 0;
    QString courseName;
    QString knowledgePoint;
    QString questionContent;
    QString correctAnswer;
    QString analysis;
    qint64 reviewCount = 0;
    QString imageUrls; // addresses separated by ","
};

// The fields of a course-file record that the store shows.
struct CourseFileFacts {
    qint64 id = 0;
    QString fileName;
    QString fileType;
    QString fileSizeDisplay;
};

// Everything the store reads from outside: the session, the local disk and
// the server. A server loader answers none when the group did not answer
// (a code other than 200 or no data) and may throw on transport errors;
// the store guards every call. A missing disk or server function counts as
// a failure; a missing session or URL function means StorageUtil's and
// ApiClient's own.
struct WorkspaceSources {
    template<class T>
    using Loader = std::function<QCoro::Task<std::optional<QList<T>>>()>;

    // The signed-in account's user id, none when nobody is signed in.
    std::function<std::optional<QString>()> authenticatedUserId;

    // The local execution service.
    std::function<QString()> defaultRoot;
    std::function<QCoro::Task<std::optional<QList<WorkspaceEntry>>>(QString path)> listEntries;
    // The text of the file at `path`, read only when the file opened lies
    // in `folder`.
    std::function<QCoro::Task<std::optional<QString>>(QString path, QString folder)> readText;
    std::function<QCoro::Task<std::optional<WorkspaceFileFacts>>(QString path)> findFile;
    std::function<QCoro::Task<bool>(QString path)> isDirectory;
    std::function<QCoro::Task<bool>(QString path)> createDir;
    // The folder at `path` was taken off the list (its Python environment
    // goes with it).
    std::function<QCoro::Task<void>(QString path)> folderRemoved;
    // The path with every link resolved; "" when it does not exist or
    // cannot be resolved. Without it no local file opens.
    std::function<QString(const QString &path)> resolvePath;

    // The server: the first 100 notes, the first 100 wrong questions, the
    // course files; and the API client's URL resolution for pictures.
    Loader<NoteModel> getNotes;
    Loader<WrongQuestionFacts> getWrongQuestions;
    Loader<CourseFileFacts> getUserFiles;
    std::function<QString(const QString &)> resolveUrl;
};

// The model behind the workbench's explorer: the workspace folders (four
// built-in groups and the user's own), the active one, the lazily listed
// file tree of the active local folder, the items of the server groups and
// a small cache of file texts. The folder list is kept per account in the
// preference store under "workspace_v2:<account or anon>".
class WorkspaceStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString activeFolderId READ activeFolderId NOTIFY changed)
    Q_PROPERTY(QString activeName READ activeName NOTIFY changed)
    Q_PROPERTY(QString activePath READ activePath NOTIFY changed)
public:
    static constexpr int kTextCacheLimit = 20;

    explicit WorkspaceStore(WorkspaceSources sources, QObject *parent = nullptr);
    ~WorkspaceStore() override;

    // "code", "note", "wrong", "file", in this order.
    static const QList<WorkspaceFolder> &builtinFolders();
    static bool isEditableExtension(const QString &ext);
    static bool isRunnableExtension(const QString &ext);
    static bool isPictureExtension(const QString &ext);
    static QString preferenceKey(const std::optional<QString> &userId);

    const QList<WorkspaceItem> &remoteItems() const { return m_remoteItems; }
    WorkspaceNodePtr tree() const { return m_tree; }
    const QList<WorkspaceFolder> &folders() const { return m_folders; }
    QString activeFolderId() const { return m_activeFolderId; }
    bool loading() const { return m_loading; }
    QString error() const { return m_error; } // null when there is none
    // Cached texts by normalised path, oldest first.
    const QList<QPair<QString, QString>> &textCache() const { return m_textCache; }

    std::optional<WorkspaceFolder> activeFolder() const;
    QString activePath() const;
    QString activeName() const;
    QList<WorkspaceItem> itemsIn(const QString &groupId) const;

    // Reloads the saved folders, the server groups and the active folder's
    // first level.
    QCoro::Task<void> load();

    QCoro::Task<void> selectFolder(QString id);
    QCoro::Task<bool> addFolder(QString path);
    QCoro::Task<bool> createFolder(QString name, QString parentPath);
    QCoro::Task<void> removeFolder(QString id);

    QCoro::Task<void> toggleDir(WorkspaceNodePtr node);
    QCoro::Task<void> expandDir(WorkspaceNodePtr node);

    // The file nodes listed so far, depth first from the root's last child.
    QList<WorkspaceNodePtr> loadedFiles() const;
    WorkspaceNodePtr nodeForPath(const QString &path) const;
    QStringList knownFileNames() const;

    QCoro::Task<std::optional<WorkspaceItem>> openNode(WorkspaceNodePtr node);
    QCoro::Task<std::optional<WorkspaceItem>> itemForPath(QString path);
    void invalidateText(const QString &path);

    // The comparison form of a path: "/" turned into "\", and on Windows
    // lower-cased.
    static QString _norm(const QString &path);
    // The path relative to the active folder, with "/" separators; the path
    // unchanged when it lies elsewhere.
    QString _relative(const QString &path) const;
    // Whether `path` is the active folder or lies inside it once the links
    // of both are resolved (a link inside the folder that leads out of it
    // is outside).
    bool _insideActive(const QString &path) const;

Q_SIGNALS:
    void changed();

private:
    void restoreFolders();
    QCoro::Task<void> saveFolders();
    QString newFolderId() const;
    void appendActiveFolder(const QString &name, const QString &path);
    QCoro::Task<bool> saveAndReload();
    bool isKnownFolder(const QString &id) const;
    QCoro::Task<std::optional<QString>> textFor(QString path, QString ext);
    void cacheText(const QString &key, const QString &text);
    void _mergeChildren(WorkspaceNode &node, const QList<WorkspaceEntry> &listing);
    QCoro::Task<std::optional<QList<WorkspaceEntry>>> list(QString path);

    WorkspaceSources m_sources;
    QList<WorkspaceItem> m_remoteItems;
    WorkspaceNodePtr m_tree;
    QList<WorkspaceFolder> m_folders;
    QString m_activeFolderId = QStringLiteral("code");
    bool m_loading = true;
    QString m_error;
    QList<QPair<QString, QString>> m_textCache;
};

} // namespace bm
