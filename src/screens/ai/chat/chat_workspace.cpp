/*
 * Decides which workspace a send belongs to and remembers it for the run and the reply. The state
 * passes through three steps that must keep their order: bindPendingWorkspace takes a snapshot
 * into the chat core, planSend builds the prompt and flags from it, and bindAfterSend copies it to
 * the ids that the send produced. bindRunWorkspace makes the same tie for a run known only by its
 * id. Edit targets live here in two bounded maps, while workspace roots and names live in the
 * core, where the local tools read them.
 */
#include "screens/ai/chat/chat_workspace.h"

#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/workspace_file_context.h"
#include "services/local_exec/local_exec.h"
#include "services/local_exec/local_paths.h"

namespace bm {

ChatWorkspace::ChatWorkspace(ChatCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
{
}

void ChatWorkspace::bindPendingWorkspace()
{
    ChatCore &c = m_core;
    // Cleared first, so a send without a workspace does not inherit the one of an earlier send.
    c.pendingWorkspaceRoot.reset();
    c.pendingWorkspaceName.reset();
    // The explicit root comes first, then the open file's workspace root, then the file's own
    // path. The pending root can therefore name a file rather than a folder.
    if (c.workspaceRoot)
        c.pendingWorkspaceRoot = c.workspaceRoot;
    else if (c.workspaceContext)
        c.pendingWorkspaceRoot =
            c.workspaceContext->workspaceRoot.isEmpty() ? c.workspaceContext->path : c.workspaceContext->workspaceRoot;
    // The name is chosen separately from the root and stays unset when neither source has one.
    if (c.workspaceName)
        c.pendingWorkspaceName = c.workspaceName;
    else if (c.workspaceContext && !c.workspaceContext->workspaceName.isEmpty())
        c.pendingWorkspaceName = c.workspaceContext->workspaceName;
}

ChatWorkspace::SendPlan ChatWorkspace::planSend(const QString &display) const
{
    const ChatCore &c = m_core;
    SendPlan plan;
    plan.prompt = display;
    const bool generation = isWorkspaceGenerationPrompt(display);
    // The prompt grows in a fixed order: display text, edit instruction if a target was found,
    // blank line, file block. A generation prompt without an open file is sent as typed.
    if (generation && c.workspaceContext) {
        const WorkspaceFileContext &context = *c.workspaceContext;
        if (isWorkspaceFileEditPrompt(display))
            plan.editTarget = relativeWorkspaceTarget(context);
        if (plan.editTarget)
            plan.prompt += editInstructionFor(*plan.editTarget);
        plan.prompt += QStringLiteral("\n\n") + context.promptBlockFor(display);
    }
    // Reads the pending root, so bindPendingWorkspace has to run before this method for the same
    // send.
    const bool rootKnown = c.pendingWorkspaceRoot.has_value();
    if (generation && rootKnown)
        plan.knowledgeMode = QStringLiteral("CODE");
    plan.localTools = rootKnown && wantsLocalWorkspaceRead(display);
    return plan;
}

void ChatWorkspace::putBounded(QHash<qint64, QString> &map, QList<qint64> &order, qint64 key, const QString &value)
{
    // A key already present keeps its place in the order and only its value changes. A second
    // entry in the list would later evict a key that is still in use.
    if (!map.contains(key))
        order.append(key);
    map.insert(key, value);
    // Past 100 entries the key that was added first goes, whatever the last time its value was
    // replaced.
    while (order.size() > kEditTargetLimit)
        map.remove(order.takeFirst());
}

void ChatWorkspace::bindAfterSend(std::optional<qint64> runId, std::optional<qint64> messageId,
                                  const std::optional<QString> &editTarget)
{
    ChatCore &c = m_core;
    // Uses the pending snapshot and not the current workspace, so switching workspaces while the
    // send is under way does not change the binding.
    const QString root = c.pendingWorkspaceRoot.value_or(QString());
    if (runId && !root.isEmpty()) {
        c.runWorkspaceRoots.insert(*runId, root);
        if (c.pendingWorkspaceName)
            c.runWorkspaceNames.insert(*runId, *c.pendingWorkspaceName);
        if (messageId) {
            c.messageWorkspaceRoots.insert(*messageId, root);
            if (c.pendingWorkspaceName)
                c.messageWorkspaceNames.insert(*messageId, *c.pendingWorkspaceName);
        }
    }
    // Edit targets are kept even when no root is known, since they do not depend on the workspace
    // maps.
    if (runId && editTarget)
        putBounded(m_runEditTargets, m_runEditOrder, *runId, *editTarget);
    if (messageId && editTarget)
        putBounded(m_messageEditTargets, m_messageEditOrder, *messageId, *editTarget);
}

void ChatWorkspace::bindRunWorkspace(qint64 runId)
{
    ChatCore &c = m_core;
    std::optional<QString> root;
    // An existing binding wins, so calling this again after another send has replaced the pending
    // root does not move the run to a different folder.
    if (const auto bound = c.runWorkspaceRoots.constFind(runId); bound != c.runWorkspaceRoots.cend())
        root = *bound;
    else
        root = c.pendingWorkspaceRoot;
    if (!root || root->isEmpty())
        return;
    std::optional<QString> name;
    if (const auto bound = c.runWorkspaceNames.constFind(runId); bound != c.runWorkspaceNames.cend())
        name = *bound;
    else
        name = c.pendingWorkspaceName;
    c.runWorkspaceRoots.insert(runId, *root);
    if (name)
        c.runWorkspaceNames.insert(runId, *name);
    const QList<ChatMessage> &list = c.messages->messages();
    // Walks from the newest message back and stops at the first one of this run that has an id.
    // Messages still without an id are passed over, as there is no key to store them under.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (it->runId == runId && it->id) {
            c.messageWorkspaceRoots.insert(*it->id, *root);
            if (name)
                c.messageWorkspaceNames.insert(*it->id, *name);
            break;
        }
    }
}

QStringList ChatWorkspace::allowedFolders() const
{
    QStringList folders = m_folders;
    // Asked for on each call and added to a copy, so m_folders keeps only what setWorkspaceFolders
    // was given.
    const QString fallback = LocalExec::instance().defaultRoot();
    if (!fallback.isEmpty())
        folders << fallback;
    return folders;
}

bool ChatWorkspace::isAllowedRoot(const QString &root) const
{
    // Candidate and base go through the same conversion, so that the comparison sees both in one
    // form. A candidate that resolves to nothing is refused.
    const QString candidate = localpath::resolved(localpath::native(root.trimmed()));
    if (candidate.isEmpty())
        return false;
    for (const QString &folder : allowedFolders()) {
        const QString base = localpath::resolved(localpath::native(folder));
        if (!base.isEmpty() && localpath::isSameOrInside(base, candidate))
            return true;
    }
    return false;
}

std::optional<QString> ChatWorkspace::runEditTarget(qint64 runId) const
{
    // No value means that the run had no edit target or that newer runs have pushed it out.
    if (const auto it = m_runEditTargets.constFind(runId); it != m_runEditTargets.cend())
        return *it;
    return std::nullopt;
}

std::optional<QString> ChatWorkspace::messageEditTarget(qint64 messageId) const
{
    if (const auto it = m_messageEditTargets.constFind(messageId); it != m_messageEditTargets.cend())
        return *it;
    return std::nullopt;
}

} // namespace bm

#include "moc_chat_workspace.cpp"
