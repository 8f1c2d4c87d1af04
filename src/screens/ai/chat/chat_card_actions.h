#pragma once

// What the chat lets its cards do: grade an exam and reload the session,
// start a review run, send a study preset, open the plan list, and decide
// a confirmation.

#include "widgets/agent_cards.h"

namespace bm {

class ChatCore;
class ChatRuns;
class ChatSessions;

class ChatCardActions : public AgentCardActions
{
    Q_OBJECT
public:
    ChatCardActions(ChatCore &core, ChatSessions &sessions, ChatRuns &runs, QObject *parent = nullptr);

    QCoro::Task<void> submitExam(qint64 examId, QList<int> answers) override;
    QCoro::Task<void> startReview() override;
    void sendPreset(const QString &text) override;
    void openPlans() override;
    bool canDecide(qint64 actionId) const override;
    QCoro::Task<void> decide(qint64 actionId, bool approve) override;

private:
    bool gone() const;

    ChatCore &m_core;
    ChatSessions &m_sessions;
    ChatRuns &m_runs;
};

} // namespace bm
