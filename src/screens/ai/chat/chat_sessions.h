#pragma once

#include "models/agent_chat_records.h"
#include "models/agent_models.h"
#include "screens/ai/chat/prompt_workspace.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class ChatCore;
class ChatRuns;

// Opening, creating and deleting sessions, the greeting, and turning the
// server's history into the message list.
class ChatSessions : public QObject
{
    Q_OBJECT
public:
    ChatSessions(ChatCore &core, QObject *parent = nullptr);
    void setRuns(ChatRuns *runs) { m_runs = runs; }

    QCoro::Task<void> loadSessions(bool selectLatest = false);
    QCoro::Task<void> selectLatestSession() { return loadSessions(true); }
    QCoro::Task<void> selectSession(qint64 id);
    QCoro::Task<void> restoreLatestRun(qint64 sessionId);
    QCoro::Task<void> createSession();
    QCoro::Task<void> deleteSession(qint64 id);
    QCoro::Task<void> fetchGreeting();
    // Failures reach the caller.
    QCoro::Task<void> reloadMessages();
    void installMessages(QList<ChatMessage> list);
    // Reports the chat's usage route: "/study-action" for a study action.
    void setStudyUsage(bool studyAction);

    // The listed session with `id`, when there is one.
    std::optional<AgentSession> sessionWithId(qint64 id) const;
    // The first session that is not the companion one.
    std::optional<qint64> firstVisibleSessionId() const;

private:
    bool gone() const;
    void resetTimeline();

    ChatCore &m_core;
    ChatRuns *m_runs = nullptr;
};

} // namespace bm
