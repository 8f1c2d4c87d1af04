#pragma once

// A chat state on a fake server: a signed-in user, its own provider
// container, virtual time, and a prompter that records toasts and answers
// questions.

#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

namespace bm::test {

class RecordingPrompter : public ChatPrompter
{
public:
    struct Toast {
        QString message;
        bool isError = false;
    };
    QList<Toast> toasts;
    QStringList questions;              // "title|cancel|confirm"
    QList<std::optional<bool>> answers; // taken in order; none when empty

    QStringList messages() const;
    void toast(const QString &message, bool isError) override { toasts.append({message, isError}); }
    QCoro::Task<std::optional<bool>> ask(QString title, QString message, QString cancelText, QString confirmText,
                                         bool destructive) override;
};

struct ChatWorld {
    ChatWorld();
    ~ChatWorld();

    FakeClock clock;
    SessionEnv env;
    SettingsNotifier settings;
    std::unique_ptr<ProviderContainer> container;
    RecordingPrompter prompter;
    std::unique_ptr<AIChatScreenState> chat;

    FakeServer &api() { return env.api; }
    // The messages posted to a session (its message list is read on the same
    // path).
    QList<FakeRequest> sends(qint64 sessionId = 4) const;
    ChatCore &core() { return chat->core(); }

    // Canned answers.
    void serveSessions(const QJsonArray &sessions);
    void serveMessages(qint64 sessionId, const QJsonArray &messages);
    void serveQuota(const QJsonObject &quota);
    // Boots the chat and lets every request it makes be answered.
    void boot();
    // Lets queued work and loopback answers run (no virtual time passes).
    void settle(int rounds = 20);

    static QJsonObject session(qint64 id, const QString &type = QStringLiteral("CHAT"));
    static QJsonObject message(qint64 id, const QString &role, const QString &content,
                               std::optional<qint64> runId = std::nullopt);
};

} // namespace bm::test
