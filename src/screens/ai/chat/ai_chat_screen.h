#pragma once

// The assistant chat's state, below its screen: sessions and their history,
// sending and the run it starts, and the assistant's event stream. The
// chat screen binds to this object; the work is done by ChatSessions,
// ChatRuns and ChatEvents over the shared ChatCore.

#include "screens/ai/chat/chat_card_actions.h"
#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/chat_delivery.h"
#include "screens/ai/chat/chat_events.h"
#include "screens/ai/chat/chat_runs.h"
#include "screens/ai/chat/chat_sessions.h"
#include "screens/ai/chat/chat_tools.h"
#include "screens/ai/chat/chat_workspace.h"
#include "screens/ai/chat/message_list_model.h"
#include "screens/ai/chat/workspace_file_context.h"
#include "services/voice_call_client_io.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

namespace bm {

class AIChatScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Set by the host before start().
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY hostChanged)
    Q_PROPERTY(bool tabMode READ tabMode WRITE setTabMode NOTIFY hostChanged)
    Q_PROPERTY(QVariant routeSessionId READ routeSessionId WRITE setRouteSessionId NOTIFY hostChanged)
    Q_PROPERTY(QString presetText READ presetText WRITE setPresetText NOTIFY hostChanged)
    Q_PROPERTY(int selectLatestToken READ selectLatestToken WRITE setSelectLatestToken NOTIFY hostChanged)
    Q_PROPERTY(QString prefillText READ prefillText WRITE setPrefillText NOTIFY hostChanged)
    Q_PROPERTY(int prefillRevision READ prefillRevision WRITE setPrefillRevision NOTIFY hostChanged)
    // The workbench's open workspace (undefined outside it), the file
    // context of its open file, and the account's workspace folders.
    Q_PROPERTY(QVariant workspaceRoot READ workspaceRoot WRITE setWorkspaceRoot NOTIFY hostChanged)
    Q_PROPERTY(QVariant workspaceName READ workspaceName WRITE setWorkspaceName NOTIFY hostChanged)
    Q_PROPERTY(
        bm::WorkspaceFileContext workspaceContext READ workspaceContext WRITE setWorkspaceContext NOTIFY hostChanged)
    Q_PROPERTY(bool hasWorkspaceContext READ hasWorkspaceContext NOTIFY hostChanged)
    Q_PROPERTY(QStringList workspaceFolders READ workspaceFolders WRITE setWorkspaceFolders NOTIFY hostChanged)

    // What the screen shows.
    Q_PROPERTY(bm::MessageListModel *messages READ messages CONSTANT)
    // AgentSession records, newest first.
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY sessionsChanged)
    Q_PROPERTY(QVariant sessionId READ sessionId NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool switchingSession READ switchingSession NOTIFY stateChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(bool waitingReply READ waitingReply NOTIFY stateChanged)
    Q_PROPERTY(QVariant activeRunId READ activeRunId NOTIFY stateChanged)
    Q_PROPERTY(QString runStatus READ runStatus NOTIFY stateChanged)
    Q_PROPERTY(bool hasFailedRun READ hasFailedRun NOTIFY stateChanged)
    Q_PROPERTY(bool runLive READ runLive NOTIFY stateChanged)

    // The composer.
    Q_PROPERTY(QString composerText READ composerText WRITE setComposerText NOTIFY composerChanged)
    Q_PROPERTY(bool uploading READ uploading WRITE setUploading NOTIFY stateChanged)
    Q_PROPERTY(bool hasAttachment READ hasAttachment NOTIFY composerChanged)
    Q_PROPERTY(bm::AgentAttachment attachment READ attachment NOTIFY composerChanged)
    Q_PROPERTY(QString attachmentPath READ attachmentPath NOTIFY composerChanged)
    // Whether the host applies code to its open file (the embedded bar's
    // apply button).
    Q_PROPERTY(bool canApplyCode READ canApplyCode NOTIFY hostChanged)
    // The page's snack bar (shown for 4 s), "" when none.
    Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)

    // What the cards under the messages may do.
    Q_PROPERTY(bm::AgentCardActions *cardActions READ cardActions CONSTANT)
    // The voice call (its state and last error).
    Q_PROPERTY(bm::VoiceCallClient *voice READ voice CONSTANT)

public:
    explicit AIChatScreenState(QObject *parent = nullptr);
    ~AIChatScreenState() override;

    // Boots the chat (once): sessions, the event stream, the greeting and
    // the preset text.
    Q_INVOKABLE void start();
    QCoro::Task<void> boot();
    // Releases the stream and the watchdog; nothing runs on afterwards.
    Q_INVOKABLE void dispose();

    Q_INVOKABLE void sendMessage() { ChatCore::detach(m_runs.sendMessage()); }
    Q_INVOKABLE void sendPreset(const QString &text) { ChatCore::detach(m_runs.sendPreset(text)); }
    Q_INVOKABLE void selectSession(qint64 id) { ChatCore::detach(m_sessions.selectSession(id)); }
    Q_INVOKABLE void selectLatestSession() { ChatCore::detach(m_sessions.selectLatestSession()); }
    Q_INVOKABLE void createSession() { ChatCore::detach(m_sessions.createSession()); }
    Q_INVOKABLE void deleteSession(qint64 id) { ChatCore::detach(m_sessions.deleteSession(id)); }
    Q_INVOKABLE void reloadMessages() { ChatCore::detach(m_sessions.reloadMessages()); }
    Q_INVOKABLE void cancelActiveRun() { ChatCore::detach(m_runs.cancelActiveRun()); }
    Q_INVOKABLE void retryFailedRun() { ChatCore::detach(m_runs.retryFailedRun()); }
    // Resolves to true when the decision was taken, false when it failed.
    Q_INVOKABLE QCoro::QmlTask decideConfirmation(qint64 actionId, bool approve);
    // The cards' actions: grading an exam (then reloading the session) and
    // starting a review run. Neither fails; failures become toasts.
    QCoro::Task<void> submitExam(qint64 examId, QList<int> answers)
    {
        return m_cardActions.submitExam(examId, std::move(answers));
    }
    QCoro::Task<void> startReview() { return m_cardActions.startReview(); }
    AgentCardActions *cardActions() { return &m_cardActions; }
    VoiceCallClient *voice() { return m_voice; }
    // Starts a voice call when none runs, otherwise ends it.
    Q_INVOKABLE void toggleVoice();
    // Reads an assistant's text aloud unless a voice call runs; a failure
    // becomes a toast.
    QCoro::Task<void> playAgentSpeech(QString text);
    Q_INVOKABLE bool isDeciding(qint64 actionId) const { return m_core.decidingActionIds.contains(actionId); }
    // The uploaded attachment that the next send carries, and its local file.
    void setAttachment(const AgentAttachment &attachment, const QString &localPath);
    Q_INVOKABLE void clearAttachment();
    // The two code buttons of the embedded chat.
    Q_INVOKABLE void extractCodeToLocal() { ChatCore::detach(m_delivery.extractCodeToLocal()); }
    Q_INVOKABLE void applyLatestCode() { m_delivery.applyLatestCode(); }
    QString snackText() const { return m_delivery.snackText(); }
    // What the workbench does around a hand-over (C++ only).
    void setWorkspaceHost(ChatDelivery::Host host);
    bool canApplyCode() const { return bool(m_delivery.host().onApplyCode); }

    bool embedded() const { return m_core.embedded; }
    void setEmbedded(bool on);
    bool tabMode() const { return m_core.tabMode; }
    void setTabMode(bool on);
    QVariant routeSessionId() const { return m_routeSessionId ? QVariant(*m_routeSessionId) : QVariant(); }
    void setRouteSessionId(const QVariant &id);
    QString presetText() const { return m_presetText; }
    void setPresetText(const QString &text);
    int selectLatestToken() const { return m_selectLatestToken; }
    void setSelectLatestToken(int token);
    QString prefillText() const { return m_prefillText; }
    void setPrefillText(const QString &text);
    int prefillRevision() const { return m_prefillRevision; }
    void setPrefillRevision(int revision);

    QVariant workspaceRoot() const { return m_core.workspaceRoot ? QVariant(*m_core.workspaceRoot) : QVariant(); }
    void setWorkspaceRoot(const QVariant &root);
    QVariant workspaceName() const { return m_core.workspaceName ? QVariant(*m_core.workspaceName) : QVariant(); }
    void setWorkspaceName(const QVariant &name);
    WorkspaceFileContext workspaceContext() const { return m_core.workspaceContext.value_or(WorkspaceFileContext()); }
    void setWorkspaceContext(const WorkspaceFileContext &context);
    bool hasWorkspaceContext() const { return m_core.workspaceContext.has_value(); }
    // Detaches the file context (the workbench's "detach" action).
    Q_INVOKABLE void clearWorkspaceContext();
    QStringList workspaceFolders() const { return m_workspaceFolders; }
    void setWorkspaceFolders(const QStringList &folders);

    MessageListModel *messages() const { return m_core.messages; }
    QVariantList sessions() const;
    QVariant sessionId() const { return m_core.sessionId ? QVariant(*m_core.sessionId) : QVariant(); }
    bool loading() const { return m_core.loading; }
    bool switchingSession() const { return m_core.switchingSession; }
    bool sending() const { return m_core.sending; }
    bool waitingReply() const { return m_core.waitingReply; }
    QVariant activeRunId() const { return m_core.activeRunId ? QVariant(*m_core.activeRunId) : QVariant(); }
    QString runStatus() const { return m_core.runStatus.value_or(QString()); }
    bool hasFailedRun() const { return m_core.failedRun.has_value(); }
    bool runLive() const { return m_core.activeRunId.has_value(); }
    QString composerText() const { return m_core.composerText; }
    void setComposerText(const QString &text);
    bool uploading() const { return m_core.uploading; }
    void setUploading(bool on);
    bool hasAttachment() const { return m_core.attachment.has_value(); }
    AgentAttachment attachment() const { return m_core.attachment.value_or(AgentAttachment()); }
    QString attachmentPath() const { return m_core.attachmentPath.value_or(QString()); }

    // The parts, for the next layers of the chat and for tests.
    ChatCore &core() { return m_core; }
    ChatSessions &sessionsPart() { return m_sessions; }
    ChatRuns &runsPart() { return m_runs; }
    ChatEvents &eventsPart() { return m_events; }
    ChatTools &toolsPart() { return m_tools; }
    ChatWorkspace &workspacePart() { return m_workspace; }
    ChatDelivery &deliveryPart() { return m_delivery; }
    // Replaces the toasts and questions (tests); null restores the app's.
    void setPrompter(ChatPrompter *prompter);

Q_SIGNALS:
    void hostChanged();
    void stateChanged();
    void sessionsChanged();
    void composerChanged();
    void scrollToBottomRequested();
    void snackChanged();
    // The composer's field should give up the keyboard focus.
    void releaseComposerFocus();

private:
    ChatCore m_core;
    ChatSessions m_sessions;
    ChatRuns m_runs;
    ChatEvents m_events;
    ChatWorkspace m_workspace;
    ChatTools m_tools;
    ChatDelivery m_delivery;
    QStringList m_workspaceFolders;
    ChatCardActions m_cardActions;
    VoiceCallClient *m_voice;
    std::unique_ptr<ChatPrompter> m_appPrompter;
    bool m_started = false;
    std::optional<qint64> m_routeSessionId;
    QString m_presetText;
    int m_selectLatestToken = 0;
    QString m_prefillText;
    int m_prefillRevision = 0;
};

} // namespace bm
