#pragma once

// What the workbench tells the chat about the open file and its workspace,
// the prompt block made from it, and the rules that decide, from the words
// of a request, whether the block, the edit instruction and the local read
// tools apply.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

class WorkspaceFileContext
{
    Q_GADGET
    QML_VALUE_TYPE(workspaceFileContext)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString workspaceName MEMBER workspaceName)
    Q_PROPERTY(QString workspaceRoot MEMBER workspaceRoot)
    Q_PROPERTY(QStringList fileNames MEMBER fileNames)

public:
    static constexpr qsizetype kListedFiles = 30;

    QString name;    // the open file's name; the workspace's name without an open file
    QString path;    // the open file's path; the workspace folder without an open file
    QString content; // the open file's editor text; "" without an open file
    QString workspaceName;
    QString workspaceRoot;
    QStringList fileNames; // relative names of the workspace's known files

    // The "<workspace_file>" block appended to a request about `query`.
    QString promptBlockFor(const QString &query) const;

    bool operator==(const WorkspaceFileContext &) const = default;
};

// A request that changes the open file.
bool isWorkspaceFileEditPrompt(const QString &text);
// A request that asks for code (help, generate, make) or an edit.
bool isWorkspaceGenerationPrompt(const QString &text);
// A request that only asks to look into the workspace (no generation word).
bool wantsLocalWorkspaceRead(const QString &text);
// One of the short phrases that open the workspace's page preview.
bool isPreviewCommand(const QString &text);
// The open file's name relative to the workspace ("/" between parts), or
// its bare name with an extension when it lies elsewhere; none when no
// file is open.
std::optional<QString> relativeWorkspaceTarget(const WorkspaceFileContext &context);
// The edit instruction that names the file `target`.
QString editInstructionFor(const QString &target);

} // namespace bm
