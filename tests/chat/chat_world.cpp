/*
 * Sets up a chat state against a fake server and gives tests the means to serve answers, boot the
 * chat and look at what it posted. The constructor signs a user in, loads the settings, builds the
 * provider container on them and then hands container and prompter to the chat. Tests serve their
 * sessions and messages before they call boot, because booting reads them. Toasts and questions
 * end up in the prompter's lists, and settle lets work that is still queued finish before a test
 * checks results.
 */
#include "chat_world.h"

#include "support/wait_for.h"

#include <QCoreApplication>
#include <QTest>

namespace bm::test {

QStringList RecordingPrompter::messages() const
{
    QStringList out;
    for (const Toast &t : toasts)
        out << t.message;
    return out;
}

QCoro::Task<std::optional<bool>> RecordingPrompter::ask(QString title, QString, QString cancelText, QString confirmText,
                                                        bool)
{
    // The question is recorded before an answer is looked for, so a test sees it even when it
    // supplied none.
    questions << title + QLatin1Char('|') + cancelText + QLatin1Char('|') + confirmText;
    if (answers.isEmpty())
        co_return std::nullopt;
    co_return answers.takeFirst();
}

ChatWorld::ChatWorld()
{
    env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
    // The settings are loaded before the container gets its pointer to them, so no provider starts
    // from settings that are not loaded yet.
    bm::test::waitFor(settings.init());
    container = std::make_unique<ProviderContainer>(&settings);
    chat = std::make_unique<AIChatScreenState>();
    chat->core().setContainer(container.get());
    chat->setPrompter(&prompter);
    // Nothing of these matters unless a test serves them.
    api().replyEnvelope("GET", QStringLiteral("/api/user/profile"), QJsonObject{{QStringLiteral("id"), 1}});
    api().replyEnvelope("GET", QStringLiteral("/api/agent/companion/greeting"), QJsonValue::Null);
    // The event stream brings no events of its own. Tests that need one pass it to the chat by
    // hand.
    api().stall("GET", QStringLiteral("/api/agent/stream"));
    // No quota is served: its value stays unknown, which lets sends through.
    api().replyEnvelope("GET", QStringLiteral("/api/tasks/today"), QJsonArray());
}

ChatWorld::~ChatWorld()
{
    // The chat goes first, while the container, the prompter and the server it uses are still
    // alive. The rounds after it let leftover queued work run before those members are destroyed.
    chat.reset();
    settle(5);
}

void ChatWorld::serveSessions(const QJsonArray &sessions)
{
    api().replyEnvelope("GET", QStringLiteral("/api/agent/sessions"), sessions);
}

void ChatWorld::serveMessages(qint64 sessionId, const QJsonArray &messages)
{
    api().replyEnvelope("GET", QStringLiteral("/api/agent/sessions/%1/messages").arg(sessionId), messages);
}

void ChatWorld::serveQuota(const QJsonObject &quota)
{
    api().replyEnvelope("GET", QStringLiteral("/api/quota"), quota);
    // A quota may have been read already, so it is dropped and fetched again. Waiting for it means
    // the new value is known when this returns.
    container->quotaProvider()->invalidate();
    bm::test::waitFor(container->quotaProvider()->future());
}

void ChatWorld::boot()
{
    bm::test::waitFor(chat->boot());
    settle();
}

QList<FakeRequest> ChatWorld::sends(qint64 sessionId) const
{
    QList<FakeRequest> posts;
    for (const FakeRequest &r : env.api.requestsTo(QStringLiteral("/api/agent/sessions/%1/messages").arg(sessionId))) {
        if (r.method == "POST")
            posts << r;
    }
    return posts;
}

void ChatWorld::settle(int rounds)
{
    // This takes real time, at least 1 ms a round, and lets answers that trigger further requests
    // be handled in later rounds.
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
}

QJsonObject ChatWorld::session(qint64 id, const QString &type)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
}

QJsonObject ChatWorld::message(qint64 id, const QString &role, const QString &content, std::optional<qint64> runId)
{
    QJsonObject m{{QStringLiteral("id"), id}, {QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
    // Without a run the key is left out, not sent as null.
    if (runId)
        m.insert(QStringLiteral("runId"), *runId);
    return m;
}

} // namespace bm::test
