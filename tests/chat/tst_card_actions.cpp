// The chat's card actions: grading an exam then reloading the session,
// starting a review, and reading the assistant's speech aloud unless a
// voice call runs.

#include "chat_world.h"
#include "platform/audio_backend.h"
#include "providers/run_timeline_provider.h"
#include "services/sse_event.h"
#include "services/word_audio_service.h"
#include "support/refusal.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kSubmit = QStringLiteral("/api/study/exam/submit");
const QString kReview = QStringLiteral("/api/study/review/start");

// Both answers are set before the boot, which reads the session list and then the messages. Tests
// start with session 4 open and no messages in it.
void bootInto4(ChatWorld &w)
{
    w.serveSessions({ChatWorld::session(4)});
    w.serveMessages(4, {});
    w.boot();
}

// The method has to match as well as the path, because messages are posted to the same path their
// list is read from. Each match adds 1.
int countOf(ChatWorld &w, const QByteArray &method, const QString &path)
{
    int n = 0;
    for (const FakeRequest &r : w.api().requests())
        n += r.method == method && r.path == path;
    return n;
}

} // namespace

class TestChatCardActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. The run timelines are shared by the whole process and not owned by a
    // chat world, so runs of one test would otherwise show up in the next.
    void init() { runTimelineProvider().reset(); }

    void gradingToastsAndReloads()
    {
        ChatWorld w;
        bootInto4(w);
        w.api().replyEnvelope("POST", kSubmit, QJsonObject{{"score", 80}, {"correct", 4}, {"total", 5}});
        // Replaces the empty list used for the boot. Message 60 can now reach the chat by a reload
        // alone, which is what the last check relies on.
        w.serveMessages(4, {ChatWorld::message(60, QStringLiteral("agent"), QStringLiteral("判完了"))});
        // The boot has already read the list, so the test compares with this count and not with
        // zero.
        const int listsBefore = countOf(w, "GET", QStringLiteral("/api/agent/sessions/4/messages"));
        bm::test::waitFor(w.chat->submitExam(31, {1, 0, 2}));
        QList<FakeRequest> posts;
        for (const FakeRequest &r : w.api().requests()) {
            if (r.path == kSubmit)
                posts.append(r);
        }
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject().value("examId").toInt(), 31);
        // The chosen options go out as numbers in the order of the questions.
        QCOMPARE(posts.first().json().toObject().value("answers").toArray(), (QJsonArray{1, 0, 2}));
        // The toast is put together from the three numbers of the answer: score 80, 4 correct of
        // 5.
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("判分完成：80 分，对 4/5")});
        QVERIFY(!w.prompter.toasts.first().isError);
        QCOMPARE(countOf(w, "GET", QStringLiteral("/api/agent/sessions/4/messages")), listsBefore + 1);
        QVERIFY(w.chat->messages()->find(60));
    }

    void gradingFailures_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 0 << "考试已结束";
        QTest::newRow("transport") << 1 << "判分失败，请重试";
    }

    void gradingFailures()
    {
        QFETCH(int, how);
        QFETCH(QString, toast);
        ChatWorld w;
        bootInto4(w);
        // The first case is a refusal with a message from the server, the second an HTTP 500 whose
        // body is no envelope.
        if (how == 0)
            w.api().replyEnvelope("POST", kSubmit, QJsonValue(), 400, QStringLiteral("考试已结束"));
        else
            w.api().replyStatus("POST", kSubmit, 500, "oops");
        bm::test::waitFor(w.chat->submitExam(31, {0}));
        QCOMPARE(w.prompter.toasts.size(), 1);
        QVERIFY(w.prompter.toasts.first().isError);
        // A refusal shows the server's own words. For the HTTP 500 it is enough that the toast has
        // some text.
        if (how == 0)
            QCOMPARE(w.prompter.messages().first(), toast);
        else
            QVERIFY(!w.prompter.messages().first().isEmpty());
    }

    void reviewArmsTheWatchdog()
    {
        ChatWorld w;
        bootInto4(w);
        // The answer to the start request is empty, so the review itself has to arrive later as a
        // reply. That is why the chat is still waiting after the task has finished.
        w.api().replyEnvelope("POST", kReview, QJsonObject{});
        bm::test::waitFor(w.chat->startReview());
        QList<FakeRequest> posts;
        for (const FakeRequest &r : w.api().requests()) {
            if (r.path == kReview)
                posts.append(r);
        }
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject(), (QJsonObject{{"sessionId", 4}, {"scope", "REVIEW"}}));
        QVERIFY(w.chat->waitingReply());
        // The watchdog has to run while the chat waits, or a reply that never comes would leave it
        // waiting for good.
        QVERIFY(w.core().watchdog->isActive());
    }

    void refusedReviewClearsTheWait()
    {
        ChatWorld w;
        bootInto4(w);
        w.api().replyEnvelope("POST", kReview, QJsonValue(), 400, QStringLiteral("暂无到期知识点"));
        bm::test::waitFor(w.chat->startReview());
        // No reply follows a refusal, so the waiting state must end with it, and the server's
        // reason is shown.
        QVERIFY(!w.chat->waitingReply());
        QCOMPARE(w.prompter.messages(), QStringList{QStringLiteral("暂无到期知识点")});
    }

    void reviewWithoutSessionDoesNothing()
    {
        ChatWorld w;
        bootInto4(w);
        // The session is taken away after the boot, so there is no id to send. The start must then
        // stop before any request.
        w.core().sessionId.reset();
        bm::test::waitFor(w.chat->startReview());
        QCOMPARE(countOf(w, "POST", kReview), 0);
    }

    void speechPlaysOnlyWithoutACall()
    {
        ChatWorld w;
        bootInto4(w);
        // The fake is declared after the chat world and so is destroyed before it. The chat is
        // disposed of and the instance cleared at the end of the test, while the fake still
        // exists.
        FakeAudioBackend audio;
        AudioBackend::setInstance(&audio);
        // The audio service is one object for the whole process, so it is reset once the fake is
        // in place and again before the fake is removed.
        WordAudioService::instance().resetForTests();
        w.api().on("GET", QStringLiteral("/api/ai/speech"), [](const FakeRequest &, FakeResponder r) {
            // The body is raw bytes without a file header, so the sample rate travels in a
            // response header.
            r.send(200, QByteArray(3200, '\0'), "application/octet-stream", {{"x-audio-sample-rate", "16000"}});
        });
        SseEvent e;
        e.event = QStringLiteral("agent.speech");
        // The spaces around the text are there on purpose: the request below must carry it
        // trimmed.
        e.data = QStringLiteral(R"({"sessionId":4,"text":" 你好 "})");
        w.chat->eventsPart().onSseEvent(e);
        QTRY_COMPARE(audio.streams.size(), 1);
        QCOMPARE(w.api().requests().last().query.queryItemValue("text"), QStringLiteral("你好"));

        // A failed speech becomes a toast.
        w.api().replyStatus("GET", QStringLiteral("/api/ai/speech"), 500);
        bm::test::waitFor(w.chat->playAgentSpeech(QStringLiteral("再说一遍")));
        QCOMPARE(w.prompter.messages().last(), QStringLiteral("语音播放失败，请查看文字回复"));

        // During a call nothing is spoken (here the call failed to start and
        // shows its error, which is not idle).
        MicPermission::setRefusedForTests(true);
        bm::test::waitFor(w.chat->voice()->start());
        MicPermission::setRefusedForTests(false);
        QCOMPARE(w.chat->voice()->state(), VoiceCallState::error);
        // All requests are counted, not just those for speech, so the silent case must not reach
        // the server in any way.
        const int before = int(w.api().requests().size());
        bm::test::waitFor(w.chat->playAgentSpeech(QStringLiteral("静音")));
        QCOMPARE(int(w.api().requests().size()), before);
        w.chat->dispose();
        WordAudioService::instance().resetForTests();
        AudioBackend::setInstance(nullptr);
    }

    void aFailedCallShowsItsReason_data()
    {
        QTest::addColumn<bool>("micRefused");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<QString>("finalState");
        // Without audio the set-up fails and the teardown ends in idle at
        // once: the reason reaches the user as a toast.
        QTest::newRow("set-up failed") << false << QStringList{QStringLiteral("语音启动失败：此版本没有音频功能")}
                                       << QStringLiteral("idle");
        // A refusal before the set-up stays on the banner; no toast.
        QTest::newRow("refused") << true << QStringList{} << QStringLiteral("error");
    }

    void aFailedCallShowsItsReason()
    {
        QFETCH(bool, micRefused);
        QFETCH(QStringList, toasts);
        QFETCH(QString, finalState);
        // Declared outside the inner block so that it outlives the chat world, whose destructor
        // still runs queued work. The instance is cleared after that block, before this object
        // goes.
        NoAudioBackend none;
        AudioBackend::setInstance(&none);
        {
            ChatWorld w;
            bootInto4(w);
            MicPermission::setRefusedForTests(micRefused);
            w.chat->toggleVoice();
            // The call starts in the background, so the test waits for the state the row expects
            // before it compares the toasts.
            QTRY_COMPARE(w.chat->voice()->stateName(), finalState);
            MicPermission::setRefusedForTests(false);
            QCOMPARE(w.prompter.messages(), toasts);
            for (const auto &t : std::as_const(w.prompter.toasts))
                QVERIFY(t.isError);
            if (micRefused) {
                // Dismissing the refusal shows nothing more.
                w.chat->toggleVoice();
                QTRY_COMPARE(w.chat->voice()->state(), VoiceCallState::idle);
                QCOMPARE(w.prompter.messages(), toasts);
            }
            w.chat->dispose();
        }
        AudioBackend::setInstance(nullptr);
    }

    void cardRoleReadsTheCard()
    {
        ChatWorld w;
        bootInto4(w);
        MessageListModel *list = w.chat->messages();
        // Returns the row for message 70, which does not exist before this call. The card is then
        // attached to that row.
        const int row = list->ensureAgentMessage(70);
        list->setCard(row, QJsonObject{{"type", "study_review_lead"}, {"dueCount", 2}});
        // The card is stored as JSON and read back through the role as a finished view. Its title
        // is made from the type and the due count of 2.
        const AgentCard card = list->index(row).data(MessageListModel::CardViewRole).value<AgentCard>();
        QCOMPARE(card.title, QStringLiteral("2 个知识点到期该复习了"));
        QVERIFY(w.chat->cardActions()->canDecide(5));
        // An action whose decision is under way is listed here by its id. While it is, it cannot
        // be decided a second time.
        w.core().decidingActionIds.insert(5);
        QVERIFY(!w.chat->cardActions()->canDecide(5));
    }
};

QTEST_MAIN(TestChatCardActions)
#include "tst_card_actions.moc"
