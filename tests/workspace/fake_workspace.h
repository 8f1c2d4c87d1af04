#pragma once

#include "screens/ai/workspace_store.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace bm::test {

// The session, disk and server as a WorkspaceStore sees them, held in
// memory. Paths are plain texts; a directory lists only when it has an
// entry in `listings`.
struct FakeWorkspace {
    std::optional<QString> userId;

    QString defaultRoot = QStringLiteral("/home/u/BrenmoorWorkspace");
    QHash<QString, QList<WorkspaceEntry>> listings;
    QHash<QString, QString> texts;            // readable files
    QHash<QString, WorkspaceFileFacts> files; // what findFile finds
    QSet<QString> directories;                // what isDirectory sees
    // Links: a path and where it leads. A path resolves lexically ("." and
    // ".." folded), every link along it followed; one in `unresolvable`
    // (after that) does not resolve.
    QHash<QString, QString> links;
    QSet<QString> unresolvable;
    bool createDirFails = false;
    qint64 listDelayMs = 0; // listings wait this long (FakeClock)

    // Server groups: none = answered without data; `throwing` names the
    // groups ("notes", "wrong", "files") whose request fails in transport.
    std::optional<QList<NoteModel>> notes = QList<NoteModel>();
    std::optional<QList<WrongQuestionFacts>> wrongQuestions = QList<WrongQuestionFacts>();
    std::optional<QList<CourseFileFacts>> courseFiles = QList<CourseFileFacts>();
    QSet<QString> throwing;

    // What the store asked for.
    QStringList listed;
    QStringList read;
    QStringList readFolders; // the folder each read was confined to
    QStringList created;
    QStringList removed; // folders taken off the list

    WorkspaceSources sources();

    // Entries whose name and extension come from the path.
    static WorkspaceEntry dir(const QString &path);
    static WorkspaceEntry file(const QString &path, qint64 size = 0);
};

} // namespace bm::test
