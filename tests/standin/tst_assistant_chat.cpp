// The assistant chat's state, headless, against the stand-in service: boot,
// a streamed Markdown reply, an error that does not block the next send,
// and a stream whose token expires and comes back after a refresh.

#include "agent_world.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "standin_env.h"
#include "support/wait_for.h"

#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

class Toasts : public ChatPrompter
{
public:
    QStringList shown;
    void toast(const QString &message, bool) override { shown << message; }
    QCoro::Task<std::optional<bool>> ask(QString, QString, QString, QString, bool) override { co_return true; }
};

struct ChatOnStandIn {
    explicit ChatOnStandIn(qint64 ttlMs = standin::Store::kDefaultAccessTtlMs)
        : env(ttlMs)
    {
        signInStudent();
        bm::test::waitFor(settings.init());
        container = std::make_unique<ProviderContainer>(&settings);
        standin::AgentWorld::of(env.store()).stepMs = 5;
        chat.core().setContainer(container.get());
        chat.setPrompter(&toasts);
    }
    ~ChatOnStandIn() { chat.dispose(); }

    int posts(qint64 session)
    {
        int n = 0;
        for (const FakeRequest &r :
             env.service.server().requestsTo(QStringLiteral("/api/agent/sessions/%1/messages").arg(session)))
            n += r.method == "POST";
        return n;
    }
    // Boots the chat and waits until the companion greeting, which comes
    // after the boot, has opened its session (a send while the session is
    // switching is not taken).
    void bootToGreeting()
    {
        bm::test::waitFor(chat.boot());
        QTRY_VERIFY(onCompanion() && !chat.switchingSession());
    }
    bool onCompanion() const
    {
        for (const QVariant &v : chat.sessions()) {
            const AgentSession s = v.value<AgentSession>();
            if (s.isCompanion() && s.id && chat.sessionId() == QVariant(*s.id))
                return true;
        }
        return false;
    }
    QString lastReply() const
    {
        const auto &list = chat.messages()->messages();
        return list.isEmpty() ? QString() : list.last().content;
    }

    StandInEnv env;
    SettingsNotifier settings;
    std::unique_ptr<ProviderContainer> container;
    Toasts toasts;
    AIChatScreenState chat;
};

} // namespace

class TestAssistantChat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void streamsAReplyAndSurvivesAnError()
    {
        ChatOnStandIn t;
        bm::test::waitFor(t.chat.boot());
        QVERIFY(t.chat.messages()->count() > 0); // the seeded Markdown history
        QTRY_VERIFY(t.onCompanion() && !t.chat.switchingSession());
        const qint64 session = t.chat.sessionId().toLongLong();
        QTRY_COMPARE(standin::AgentWorld::of(t.env.store()).openStreamCount(), 1);

        t.chat.setComposerText(QStringLiteral("帮我列一个复习计划"));
        bm::test::waitFor(t.chat.runsPart().sendMessage());
        QCOMPARE(t.posts(session), 1);
        QTRY_COMPARE_WITH_TIMEOUT(t.chat.runStatus(), QStringLiteral("COMPLETED"), 20000);
        QTRY_VERIFY(t.lastReply().contains(QStringLiteral("## 复习计划")));
        QVERIFY(t.lastReply().contains(QStringLiteral("| 19:00 |")));
        QVERIFY(!t.chat.waitingReply());

        t.chat.setComposerText(QStringLiteral("演示一个错误"));
        bm::test::waitFor(t.chat.runsPart().sendMessage());
        QTRY_VERIFY_WITH_TIMEOUT(t.toasts.shown.contains(QStringLiteral("演示：阿澄这次没能完成")), 20000);
        QTRY_VERIFY(!t.chat.runLive());
        QVERIFY(t.chat.hasFailedRun());

        t.chat.setComposerText(QStringLiteral("再来一次"));
        bm::test::waitFor(t.chat.runsPart().sendMessage());
        QCOMPARE(t.posts(session), 3);
        QTRY_COMPARE_WITH_TIMEOUT(t.chat.runStatus(), QStringLiteral("COMPLETED"), 20000);
    }

    void confirmationRoundTrip()
    {
        ChatOnStandIn t;
        t.bootToGreeting();
        QTRY_COMPARE(standin::AgentWorld::of(t.env.store()).openStreamCount(), 1);
        t.chat.setComposerText(QStringLiteral("帮我建一个任务"));
        bm::test::waitFor(t.chat.runsPart().sendMessage());
        QTRY_COMPARE_WITH_TIMEOUT(t.chat.runStatus(), QStringLiteral("PAUSED"), 20000);
        const ChatMessage reply = t.chat.messages()->messages().last();
        QVERIFY(reply.card);
        const qint64 action = reply.card->value(QStringLiteral("actionId")).toInteger();
        bm::test::waitFor(t.chat.runsPart().decideConfirmation(action, true));
        QTRY_COMPARE_WITH_TIMEOUT(t.chat.runStatus(), QStringLiteral("COMPLETED"), 20000);
        QTRY_VERIFY(t.lastReply().contains(QStringLiteral("已创建任务")));
    }

    // The stand-in ends a stream when its token expires; the client comes
    // back, is refused, refreshes the token and gets the events it missed.
    void liveEventsKeepComingAfterARefresh()
    {
        ChatOnStandIn t(4000);
        standin::AgentWorld::of(t.env.store()).setPingMs(200);
        t.bootToGreeting();
        QTRY_COMPARE(standin::AgentWorld::of(t.env.store()).openStreamCount(), 1);
        const int refreshes = t.env.countTo(QStringLiteral("/api/auth/refresh-token"));
        // The stream closes at expiry and is refused once before the refresh.
        QTRY_VERIFY_WITH_TIMEOUT(t.env.countTo(QStringLiteral("/api/auth/refresh-token")) > refreshes, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(standin::AgentWorld::of(t.env.store()).openStreamCount(), 1, 10000);
        t.chat.setComposerText(QStringLiteral("帮我列一个复习计划"));
        bm::test::waitFor(t.chat.runsPart().sendMessage());
        QTRY_COMPARE_WITH_TIMEOUT(t.chat.runStatus(), QStringLiteral("COMPLETED"), 30000);
        QVERIFY(t.lastReply().contains(QStringLiteral("## 复习计划")));
    }
};

QTEST_GUILESS_MAIN(TestAssistantChat)
#include "tst_assistant_chat.moc"
