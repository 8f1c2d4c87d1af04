#pragma once

#include "models/agent_models.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class ChatCore;
class ChatSessions;

// Sending a message and following the run it starts: the guards and the
// quota gate, the optimistic message, the 12-second watchdog, merging run
// snapshots, and the user's stop, retry and confirmation decisions.
class ChatRuns : public QObject
{
    Q_OBJECT
public:
    ChatRuns(ChatCore &core, ChatSessions &sessions, QObject *parent = nullptr);

    static const QString kCheckInFirst; // "先完成每日打卡，解锁今日额度"
    static const QString kQuotaUsedUp;  // "今日阿澄额度已用完，可升级套餐或明天再来"

    QCoro::Task<void> sendMessage(bool studyPreset = false);
    QCoro::Task<void> sendPreset(QString text);
    void armWatchdog();
    QCoro::Task<void> applyRunSnapshot(AgentRun run, std::optional<QString> failMessage = std::nullopt);
    QCoro::Task<void> cancelActiveRun();
    QCoro::Task<void> retryFailedRun();
    // Raises when the decision request fails or is refused.
    QCoro::Task<void> decideConfirmation(qint64 actionId, bool approve);
    void updateConfirmationCard(qint64 actionId, const QString &status);

    // A new client message id (UUID version 4).
    static QString newClientMessageId();

private:
    bool gone() const;
    QCoro::Task<void> watchdogFired(std::optional<qint64> sessionId, std::optional<qint64> runId, quint64 generation);

    ChatCore &m_core;
    ChatSessions &m_sessions;
    // What the armed watchdog captured.
    std::optional<qint64> m_watchSession;
    std::optional<qint64> m_watchRun;
    quint64 m_watchGeneration = 0;
};

} // namespace bm
