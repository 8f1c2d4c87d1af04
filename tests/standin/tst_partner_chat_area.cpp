// The stand-in's buddy chat as the client reads it: the seeded history of
// every kind in pages, sending with a quote, recalling (a late one
// refused), clearing, presence and status, and the event stream (401
// without a live token, "connected" at once, the buddy's answer pushed
// about two seconds after a text).

#include "api/partner_api.h"
#include "models/partner_message.h"
#include "services/sse_client_io.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Waits for the call to finish and returns its payload by value. A reply without data ends the
// whole test program through qFatal, since QVERIFY expands to a plain return and cannot be used in
// a function that returns T.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

template<class T>
QString refusal(QCoro::Task<ApiResponse<T>> call)
{
    try {
        (void)bm::test::waitFor(std::move(call));
    } catch (const ApiError &e) {
        return e.serverMessage();
    }
    return {};
}

// Fetches one page of 100, so this is the whole chat only while it holds at most 100 messages. The
// order is oldest first, which is why the tests take last() as the newest message.
QList<PartnerMessage> allMessages(qint64 partner)
{
    return partnerMessagesOldestFirst(data(PartnerApi().getMessages(partner, 1, 100)));
}

} // namespace

class TestPartnerChatArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seededHistoryHasEveryKind()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QJsonObject first = data(PartnerApi().getMessages(501, 1, 30));
        QCOMPARE(partnerPageLength(first), 30);
        const QList<PartnerMessage> all = allMessages(501);
        // The bounds stay well under the 100 that allMessages asks for, so the size is that of the
        // whole seeded chat and not of a cut-off page.
        QVERIFY(all.size() >= 55 && all.size() <= 65);
        QSet<QString> kinds;
        // Each flag is raised by a single matching message and stays up for the rest of the loop.
        bool recalled = false, quoted = false, mine = false, theirs = false;
        for (const PartnerMessage &m : all) {
            kinds.insert(m.kind());
            // A recalled message counts only when its text is gone as well.
            recalled |= m.isRecalled() && m.content().isEmpty();
            quoted |= m.replyTo().has_value();
            mine |= m.isMine();
            theirs |= !m.isMine() && m.senderId() == 501;
        }
        // The sets must be equal, so a missing kind fails and so does an unexpected fifth one.
        QCOMPARE(kinds, (QSet<QString>{"TEXT", "IMAGE", "FILE", "SHARE"}));
        QVERIFY(recalled && quoted && mine && theirs);
        // Pages go back in time without gaps or repeats.
        const QList<PartnerMessage> page2 = partnerMessagesOldestFirst(data(PartnerApi().getMessages(501, 2, 30)));
        // Page 1 holds the newest messages. If its oldest has id 131, page 2 must end with id 130;
        // this relies on the ids within the chat being consecutive.
        QCOMPARE(page2.last().id() + 1, partnerMessagesOldestFirst(first).first().id());
        // The shared post opens an integer post.
        for (const PartnerMessage &m : all) {
            if (m.kind() == u"SHARE")
                QVERIFY(PartnerShareCard::parse(m.content()).postId.has_value());
        }
        // Another buddy's chat ends with the message its conversation lists.
        const QList<PartnerMessage> xu = allMessages(504);
        QCOMPARE(xu.size(), 1);
        QCOMPARE(xu.last().content(), QStringLiteral("今天的单词打卡完成啦"));
        QVERIFY(!xu.last().isMine());
    }

    void sendQuoteRecallAndClear()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<PartnerMessage> before = allMessages(501);
        // The newest seeded message has to come from the buddy: the quote check expects that
        // nickname, and the recall check below expects the refusal for somebody else's message.
        const qint64 quoted = before.last().id();
        const PartnerMessage sent = *PartnerMessage::fromJson(
            data(PartnerApi().sendMessage(501, QStringLiteral("好"), QStringLiteral("TEXT"), quoted)));
        QVERIFY(sent.isMine());
        QCOMPARE(sent.replyTo()->value(QStringLiteral("nickname")).toString(), QStringLiteral("周雨晴"));
        // 501 characters, one more than the refusal text allows.
        QCOMPARE(refusal(PartnerApi().sendMessage(501, QString(501, QLatin1Char('x')))),
                 QStringLiteral("消息不能超过 500 字"));
        QCOMPARE(refusal(PartnerApi().sendMessage(501, QStringLiteral("x"), QStringLiteral("TEXT"), 1)),
                 QStringLiteral("引用的消息不存在"));

        // A buddy's message and an old one of the user cannot be recalled.
        QCOMPARE(refusal(PartnerApi().recallMessage(501, quoted)), QStringLiteral("只能撤回自己的消息"));
        qint64 oldOwn = 0;
        // Keeps the last match, so oldOwn ends as the user's newest message that is not yet
        // recalled. The list was read before the send above, so the fresh message cannot be
        // picked, and even this newest one must be past the two minutes.
        for (const PartnerMessage &m : before) {
            if (m.isMine() && !m.isRecalled())
                oldOwn = m.id();
        }
        QCOMPARE(refusal(PartnerApi().recallMessage(501, oldOwn)), QStringLiteral("消息发送超过 2 分钟，无法撤回"));
        (void)data(PartnerApi().recallMessage(501, sent.id()));
        // Recalling does not remove the entry: it is still the last one in the chat, now marked
        // and without text.
        const QList<PartnerMessage> after = allMessages(501);
        QVERIFY(after.last().isRecalled());
        QCOMPARE(after.last().content(), QString());

        (void)data(PartnerApi().clearMessages(501));
        QCOMPARE(allMessages(501).size(), 0);
    }

    void presenceAndStatus()
    {
        StandInEnv env;
        bm::test::signInStudent();
        QVERIFY(partnerOnline(data(PartnerApi().presence(501))));
        QVERIFY(!partnerOnline(data(PartnerApi().presence(502))));
        const PartnerStudyStatus status = PartnerStudyStatus::fromJson(data(PartnerApi().getPartnerStatus(501)));
        // The week includes today, so its minutes can equal today's but not fall below them.
        QVERIFY(status.todayMinutes > 0 && status.weekMinutes >= status.todayMinutes && status.streakDays > 0);
    }

    void streamNeedsALiveToken()
    {
        StandInEnv env;
        bm::test::signInStudent();
        SseClient client;
        client.connect(ApiClient::apiBaseUrl() + PartnerApi::streamUrl(QStringLiteral("not-a-token")));
        // The failure arrives through the event loop, so the check is repeated until it matches or
        // times out.
        QTRY_COMPARE(client.lastFailure(), QStringLiteral("SSE HTTP 401"));
        client.close();
    }

    void streamCarriesTheBuddysAnswer()
    {
        StandInEnv env;
        const AuthResponse auth = bm::test::signInStudent();
        SseClient client;
        QList<SseEvent> events;
        // Attached before the stream is opened, so that the first event cannot be missed.
        QObject::connect(&client, &SseClient::event, &client, [&](const SseEvent &e) { events.append(e); });
        client.connect(ApiClient::apiBaseUrl() + PartnerApi::streamUrl(auth.token));
        QTRY_VERIFY(!events.isEmpty());
        QCOMPARE(events.first().event, QStringLiteral("connected"));
        (void)data(PartnerApi().sendMessage(502, QStringLiteral("在吗")));
        // Past the keep-alive pings a slow machine may see first.
        auto answerEvent = [&events]() -> const SseEvent * {
            // Starts at 1 because entry 0 is "connected". The pointer leads into the list, which
            // may move its entries when another event is appended, so callers look the answer up
            // again instead of keeping it.
            for (qsizetype i = 1; i < events.size(); ++i) {
                if (events.at(i).event != QStringLiteral("ping"))
                    return &events.at(i);
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answerEvent() != nullptr, 15000);
        // No events are processed between the two lookups, so name and data belong to the same
        // entry.
        const PartnerStreamEvent answer = PartnerStreamEvent::read(answerEvent()->event, answerEvent()->data, 502);
        QCOMPARE(int(answer.kind), int(PartnerStreamEvent::Kind::Message));
        QVERIFY(!answer.message->content().isEmpty());
        // A little later the buddy has read the user's message (after the
        // one the chat was seeded with).
        QTRY_VERIFY_WITH_TIMEOUT(allMessages(502).size() == 3 && allMessages(502).at(1).isRead(), 15000);
        // The three messages are the seeded one, the user's and the buddy's answer, which puts the
        // user's at index 1.
        QCOMPARE(allMessages(502).at(1).content(), QStringLiteral("在吗"));
        client.close();
    }
};

QTEST_GUILESS_MAIN(TestPartnerChatArea)
#include "tst_partner_chat_area.moc"
