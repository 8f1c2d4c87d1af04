#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

class ChatCore;

// The workspace side of the chat: which workspace folder a request and its
// run belong to, and what a request tells the assistant about the open
// file.
class ChatWorkspace : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kEditTargetLimit = 100;

    // What a send posts besides its display text.
    struct SendPlan {
        QString prompt;
        std::optional<QString> knowledgeMode; // "CODE" for generation requests with a workspace
        bool localTools = false;
        std::optional<QString> editTarget;
    };

    explicit ChatWorkspace(ChatCore &core, QObject *parent = nullptr);

    // Stores the workspace of a send as the pending one (none outside the
    // workbench).
    void bindPendingWorkspace();
    // The prompt and flags of a send whose display text is `display`.
    SendPlan planSend(const QString &display) const;
    // Ties the run and its reply to the pending workspace after the send.
    void bindAfterSend(std::optional<qint64> runId, std::optional<qint64> messageId,
                       const std::optional<QString> &editTarget);
    // Ties a run (and its newest reply) to its workspace.
    void bindRunWorkspace(qint64 runId);

    // Folders a root named by a message may lie in: the workbench's own and
    // the default workspace. A root elsewhere is not bound.
    void setWorkspaceFolders(const QStringList &folders) { m_folders = folders; }
    QStringList allowedFolders() const;
    bool isAllowedRoot(const QString &root) const;

    std::optional<QString> runEditTarget(qint64 runId) const;
    std::optional<QString> messageEditTarget(qint64 messageId) const;

private:
    static void putBounded(QHash<qint64, QString> &map, QList<qint64> &order, qint64 key, const QString &value);

    ChatCore &m_core;
    QStringList m_folders;
    QHash<qint64, QString> m_runEditTargets;
    QList<qint64> m_runEditOrder;
    QHash<qint64, QString> m_messageEditTargets;
    QList<qint64> m_messageEditOrder;
};

} // namespace bm
