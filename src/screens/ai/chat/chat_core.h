#pragma once

// The state that the parts of the assistant chat share: the open session,
// the generation counter, the message list, the run state and the
// services. The parts (ChatSessions, ChatRuns, ChatEvents) each own one
// concern and read and change this state; AIChatScreenState shows it.

#include "api/agent_api.h"
#include "models/agent_chat_records.h"
#include "models/agent_models.h"
#include "models/quota_model.h"
#include "screens/ai/chat/message_list_model.h"
#include "screens/ai/chat/workspace_file_context.h"
#include "services/workbench_approvals.h"
#include "utils/bounded_id_set.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

class ChatDelivery;
class ChatWorkspace;
class ProviderContainer;
class RunTimelineNotifier;
class RunTimelineHistoryNotifier;
class Timer;

// How the chat reaches the user: toasts and the two-button questions.
// The screen state shows them through the app's toast and dialog layers;
// tests record them and answer.
class ChatPrompter
{
public:
    virtual ~ChatPrompter() = default;
    virtual void toast(const QString &message, bool isError) = 0;
    // true for the confirm button, false for the cancel button, none when
    // the question was closed another way.
    virtual QCoro::Task<std::optional<bool>> ask(QString title, QString message, QString cancelText,
                                                 QString confirmText, bool destructive) = 0;
};

class ChatCore : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kWatchdogMs = 12'000;

    explicit ChatCore(QObject *parent = nullptr);
    ~ChatCore() override;

    // How the screen was opened.
    bool embedded = false;
    bool tabMode = false;

    // Sessions and messages.
    QList<AgentSession> sessions;    // newest first
    std::optional<qint64> sessionId; // the open session
    quint64 generation = 0;
    bool loading = true;
    bool switchingSession = false;
    MessageListModel *messages;

    // The run.
    bool sending = false;
    bool waitingReply = false;
    bool uploading = false;
    std::optional<qint64> activeRunId;
    std::optional<QString> runStatus;
    std::optional<AgentRun> failedRun;
    BoundedIdSet finishedRunIds{100};
    QSet<qint64> instantRunIds;
    QSet<qint64> decidingActionIds;
    Timer *watchdog;
    // What a finished run's reply says when the run wrote nothing into it
    // (the server's failure message, "已处理。"…), by run id: the history
    // keeps such a reply empty, and a reload shows it with this text.
    QHash<qint64, QString> runOutcomeTexts;

    // Where replies belong (filled from the history; used by the code
    // hand-over of workspace runs).
    QHash<qint64, QString> messageWorkspaceRoots;
    QHash<qint64, QString> messageWorkspaceNames;
    QHash<qint64, QString> runWorkspaceRoots;
    QHash<qint64, QString> runWorkspaceNames;
    std::optional<QString> pendingWorkspaceRoot;
    std::optional<QString> pendingWorkspaceName;

    // Given by the workbench that embeds the chat: the open workspace and
    // the file context of its open file (none in the standalone chat).
    std::optional<QString> workspaceRoot;
    std::optional<QString> workspaceName;
    std::optional<WorkspaceFileContext> workspaceContext;
    // The workspace side of the chat (set by the screen state).
    ChatWorkspace *workspace = nullptr;
    // The code hand-over to the workspace (set by the screen state).
    ChatDelivery *delivery = nullptr;

    // The composer.
    QString composerText;
    std::optional<AgentAttachment> attachment; // the pending attachment
    std::optional<QString> attachmentPath;     // its local file

    // Set by dispose(): every part stops at its next resume.
    bool disposed = false;

    // The services: the process-wide container's unless one is given.
    ProviderContainer *container() const;
    void setContainer(ProviderContainer *container);
    AgentApi &api();
    void setApi(AgentApi *api) { m_api = api; }
    // The quota's current value without waiting; none while unknown.
    std::optional<QuotaModel> currentQuota() const;
    void invalidateQuota();
    void fetchTodayTasks();
    RunTimelineNotifier &timeline();
    RunTimelineHistoryNotifier &timelineHistory();
    void dismissApprovals(qint64 runId);
    // Where the user's approvals are shown: the window's dialog layer
    // unless one is given.
    ApprovalPresenter *approvalPresenter() const;
    void setApprovalPresenter(ApprovalPresenter *presenter) { m_presenter = presenter; }

    ChatPrompter *prompter() const { return m_prompter; }
    void setPrompter(ChatPrompter *prompter) { m_prompter = prompter; }
    void toast(const QString &message, bool isError = true);

    // Clears what belongs to the run of the open session.
    void clearRunState();
    // One state update has been made: the screen re-reads its properties.
    void publish() { Q_EMIT stateChanged(); }
    void publishSessions() { Q_EMIT sessionsChanged(); }
    void publishComposer() { Q_EMIT composerChanged(); }
    void scrollToBottom() { Q_EMIT scrollToBottomRequested(); }

    // Runs `task` to its end without waiting; failures are swallowed (each
    // step reports its own).
    static void detach(QCoro::Task<void> task);

Q_SIGNALS:
    void stateChanged();
    void sessionsChanged();
    void composerChanged();
    void scrollToBottomRequested();

private:
    QPointer<ProviderContainer> m_container;
    AgentApi *m_api = nullptr;
    ChatPrompter *m_prompter = nullptr;
    QPointer<ApprovalPresenter> m_presenter;
};

} // namespace bm
