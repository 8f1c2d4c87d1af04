// The stand-in's assistant over plain HTTP: sessions and their seeded
// history, scripted runs and their events on the stream (401 for a bad
// token, "connected" first, numbered ids, replay after Last-Event-ID),
// confirmations, errors and cancelling.

#include "agent_world.h"
#include "services/local_exec/code_extract.h"
#include "services/sse_event.h"
#include "standin.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <algorithm>

using namespace bm;

namespace {

struct Area {
    Area()
        : service(options())
    {
        // Every request needs the port, so a failed start ends the whole program instead of
        // failing one check.
        if (!service.listen())
            qFatal("the stand-in did not start");
        // Shortens the pace of scripted runs before any run starts, so that the tests do not wait
        // long for a reply.
        standin::AgentWorld::of(service.store()).stepMs = 2;
        standin::Account *student = service.store().accountByPhone(QString::fromLatin1(standin::demo::kStudentPhone));
        // The session is opened directly in the store, which gives a valid token without a sign-in
        // request. The demo student must be among the store's accounts, since the pointer is used
        // without a check.
        token = service.store().openSession(*student).token;
    }

    // Static because it is called from the initializer of `service`, before any member of Area
    // exists.
    static standin::Options options()
    {
        standin::Options o;
        o.logRequests = false;
        return o;
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/api%2").arg(service.port()).arg(path);
    }

    // The envelope of one request.
    QJsonObject call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkRequest request{QUrl(url(path))};
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Every method other than GET sends a JSON body, which is "{}" when the caller gives none,
        // as for DELETE and for the confirm and cancel posts.
        QNetworkReply *reply = network.sendCustomRequest(
            request, method, method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
        // Makes the asynchronous request look synchronous. Open streams keep receiving while this
        // loop runs, so a Stream may hold more events after a call() than before it.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The HTTP status is not looked at: tests read the `code` field of the envelope, also for
        // refusals such as 409. A body that is not a JSON object gives an empty object, whose
        // `code` reads as 0 and so matches none of the expected values.
        const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return out;
    }

    standin::StandIn service;
    QString token;
    QNetworkAccessManager network;
};

// One open stream, its events parsed as they come.
struct Stream {
    // The decoder's callback keeps `this`, so a Stream has to stay where it was built and must not
    // be copied or moved. `events` is constructed after the decoder, which is fine because the
    // callback appends only once data is fed in.
    Stream(Area &area, const QString &token, const QByteArray &lastEventId = {})
        : decoder([this](SseEvent &&e) { events.append(std::move(e)); })
    {
        // The stream takes its token in the query, unlike call(), which sends an Authorization
        // header.
        QNetworkRequest request{QUrl(area.url(QStringLiteral("/agent/stream?token=") + token))};
        // Without an id the header is left out altogether, which makes this a fresh stream and not
        // a resumed one.
        if (!lastEventId.isEmpty())
            request.setRawHeader("Last-Event-ID", lastEventId);
        reply = area.network.get(request);
        // A chunk from the network may end in the middle of an event; the decoder is kept across
        // chunks so that the pieces can be joined.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { decoder.feed(reply->readAll()); });
    }
    // An accepted stream stays open, so it has to be aborted. That happens before the members go
    // away, because the readyRead handler uses the decoder.
    ~Stream()
    {
        reply->abort();
        reply->deleteLater();
    }
    // Gives 0 until the response headers have arrived, since the attribute is not set before that.
    int status() const { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    // Names are in order of arrival and repeats are kept. Tests rely on both: they expect
    // "connected" at index 0 and count how often "agent.run_completed" came.
    QStringList names() const
    {
        QStringList out;
        for (const SseEvent &e : events)
            out << e.event;
        return out;
    }
    // The JSON data of the newest event called `name`. When none has come yet the object is empty,
    // so a polled comparison on one of its fields simply stays false until the event arrives.
    QJsonObject last(const QString &name) const
    {
        // Searches from the end because one stream may carry several runs, or several tool
        // requests of one run, and the tests want the latest.
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->event == name)
                return QJsonDocument::fromJson(it->data.toUtf8()).object();
        }
        return {};
    }

    QNetworkReply *reply = nullptr;
    SseStreamDecoder decoder;
    QList<SseEvent> events;
};

// Asks the service on each call and returns the first session of type CHAT in listing order,
// passing over the companion session. Returns 0 when there is none, and a path built from that
// names no chat session.
qint64 firstChatSession(Area &area)
{
    for (const QJsonValue &s :
         area.call("GET", QStringLiteral("/agent/sessions")).value(QStringLiteral("data")).toArray()) {
        if (s.toObject().value(QStringLiteral("type")).toString() == u"CHAT")
            return s.toObject().value(QStringLiteral("id")).toInteger();
    }
    return 0;
}

// Sends `text` in the first chat session with the desktop's tools on; the
// run's id.
qint64 startLocalRun(Area &area, const QString &text, const QString &clientMsgId)
{
    // `localTools` in the body below is what lets the run ask the desktop for files through
    // "agent.tool.request". A refused send has no `runId`, so the result is then 0.
    const QString send = QStringLiteral("/agent/sessions/%1/messages").arg(firstChatSession(area));
    return area
        .call("POST", send,
              {{QStringLiteral("text"), text},
               {QStringLiteral("clientMsgId"), clientMsgId},
               {QStringLiteral("localTools"), true}})
        .value(QStringLiteral("data"))
        .toObject()
        .value(QStringLiteral("runId"))
        .toInteger();
}

} // namespace

// Each test builds its own Area and with it a new service and store. Sessions, event ids and
// message ids therefore do not carry over, and two tests can both use a `clientMsgId` of "r1".
class TestAgentArea : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Checks the seeded sessions first and only then creates a desktop one, since the empty
    // desktop list is the starting point for the later count of 1.
    void sessionsAreSeededAndSplitByChannel()
    {
        Area area;
        const QJsonArray app =
            area.call("GET", QStringLiteral("/agent/sessions")).value(QStringLiteral("data")).toArray();
        QCOMPARE(app.size(), 3);
        int companions = 0;
        // The comparison is a bool and adds 1 for each companion session.
        for (const QJsonValue &s : app)
            companions += s.toObject().value(QStringLiteral("type")).toString() == u"COMPANION";
        QCOMPARE(companions, 1);
        const QJsonObject history =
            area.call("GET", QStringLiteral("/agent/sessions/%1/messages").arg(firstChatSession(area)));
        QVERIFY(history.value(QStringLiteral("data")).toArray().size() >= 2);
        // Searches the text of the whole envelope, so it is enough that one of the seeded messages
        // holds a Markdown heading.
        QVERIFY(QJsonDocument(history).toJson().contains("##"));

        QVERIFY(area.call("GET", QStringLiteral("/agent/sessions?channel=DESKTOP"))
                    .value(QStringLiteral("data"))
                    .toArray()
                    .isEmpty());
        const QJsonObject created = area.call("POST", QStringLiteral("/agent/sessions"),
                                              {{QStringLiteral("channel"), QStringLiteral("DESKTOP")}});
        const qint64 id = created.value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toInteger();
        // A missing id reads as 0, so this also catches a create request that was refused.
        QVERIFY(id > 0);
        const QJsonArray desktop =
            area.call("GET", QStringLiteral("/agent/sessions?channel=DESKTOP")).value(QStringLiteral("data")).toArray();
        QCOMPARE(desktop.size(), 1);
        QCOMPARE(
            area.call("DELETE", QStringLiteral("/agent/sessions/%1").arg(id)).value(QStringLiteral("code")).toInt(),
            200);
    }

    void streamRefusesABadToken()
    {
        Area area;
        Stream stream(area, QStringLiteral("nope"));
        // An accepted stream stays open, so a reply that finishes by itself means that the request
        // was turned away. The status is read after that, when it is sure to be set.
        QTRY_VERIFY(stream.reply->isFinished());
        QCOMPARE(stream.status(), 401);
    }

    void aRunStreamsItsReplyAndReplays()
    {
        Area area;
        Stream stream(area, area.token);
        // Waits until the stream is open before anything is sent, so that it sees the run from its
        // first event. value(0) gives an empty string while the list is still empty, which keeps
        // the polling valid.
        QTRY_COMPARE(stream.names().value(0), QStringLiteral("connected"));
        const qint64 session = firstChatSession(area);
        const QJsonObject sent = area.call("POST", QStringLiteral("/agent/sessions/%1/messages").arg(session),
                                           {{QStringLiteral("text"), QStringLiteral("帮我列一个复习计划")},
                                            {QStringLiteral("clientMsgId"), QStringLiteral("c1")}});
        const QJsonObject data = sent.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("mode")).toString(), QStringLiteral("ACTIVE"));
        const qint64 runId = data.value(QStringLiteral("runId")).toInteger();
        // The end of the run is the signal that its events are in the list; the checks below read
        // them without further waiting.
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.run_completed")), 10000);
        QString streamed;
        qint64 lastId = 0;
        for (const SseEvent &e : std::as_const(stream.events)) {
            if (e.event == u"connected")
                continue;
            // Ids must be present and strictly rising, which a client needs to resume from the
            // last one it saw. "connected" is skipped above and does not take part in the order.
            QVERIFY(e.id && e.id->toLongLong() > lastId);
            lastId = e.id->toLongLong();
            if (e.event == u"agent.token")
                streamed += QJsonDocument::fromJson(e.data.toUtf8()).object().value(QStringLiteral("delta")).toString();
        }
        // The pieces sent as "agent.token" must join to exactly the text that "agent.done"
        // carries, so a client may show either.
        QCOMPARE(stream.last(QStringLiteral("agent.done")).value(QStringLiteral("content")).toString(), streamed);
        QVERIFY(streamed.contains(QStringLiteral("| 19:00 |")));
        // The run's stored status has to agree with what the stream announced.
        const QJsonObject run = area.call("GET", QStringLiteral("/agent/runs/%1").arg(runId));
        QCOMPARE(run.value(QStringLiteral("data")).toObject().value(QStringLiteral("status")).toString(),
                 QStringLiteral("COMPLETED"));

        // A stream that comes back after the third event gets the rest again.
        const SseEvent third = stream.events.at(3);
        // Index 0 is "connected", so index 3 is the third numbered event, and its id is what a
        // returning client would send.
        Stream again(area, area.token, third.id->toUtf8());
        QTRY_VERIFY(again.names().contains(QStringLiteral("agent.run_completed")));
        // Index 0 of the new stream is again "connected"; the replay starts right after the given
        // id, without repeating that event.
        QCOMPARE(again.events.at(1).id, std::optional<QString>(QString::number(third.id->toLongLong() + 1)));
        // With 10 events on the first stream, "connected" and 9 numbered ones, the second gets
        // "connected" and the 6 after the third: 7, which is 10 - 3.
        QCOMPARE(again.events.size(), stream.events.size() - 3);
    }

    // The review lead that "复盘" answers counts the due points that the
    // home's reminder shows (GET /study/today).
    void reviewLeadCountsTheHomesDuePoints()
    {
        Area area;
        Stream stream(area, area.token);
        QTRY_COMPARE(stream.names().value(0), QStringLiteral("connected"));
        area.call(
            "POST", QStringLiteral("/agent/sessions/%1/messages").arg(firstChatSession(area)),
            {{QStringLiteral("text"), QStringLiteral("复盘")}, {QStringLiteral("clientMsgId"), QStringLiteral("r1")}});
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.run_completed")), 10000);
        // The event wraps the card in a `card` field, so the fields to compare are one level down.
        const QJsonObject card = stream.last(QStringLiteral("agent.card")).value(QStringLiteral("card")).toObject();
        QCOMPARE(card.value(QStringLiteral("type")).toString(), QStringLiteral("study_review_lead"));
        const int due = area.call("GET", QStringLiteral("/study/today"))
                            .value(QStringLiteral("data"))
                            .toObject()
                            .value(QStringLiteral("dueCount"))
                            .toInt(-1);
        // Has to come before the comparison: a card without `dueCount` reads as 0, and a count of
        // 0 on the home would then match it by accident. The -1 above keeps a missing field apart
        // from a real zero.
        QVERIFY(due > 0);
        QCOMPARE(card.value(QStringLiteral("dueCount")).toInt(), due);
    }

    // Goes through four messages on one stream. Since names() keeps the events of earlier runs,
    // each wait looks for an event that no earlier run on this stream has sent. The order matters
    // too: a message is refused while a run is live, so the next one is sent only after the run
    // before it has ended.
    void confirmationsErrorsAndCancelling()
    {
        Area area;
        Stream stream(area, area.token);
        QTRY_COMPARE(stream.names().value(0), QStringLiteral("connected"));
        const qint64 session = firstChatSession(area);
        const QString send = QStringLiteral("/agent/sessions/%1/messages").arg(session);
        area.call("POST", send,
                  {{QStringLiteral("text"), QStringLiteral("帮我建一个任务")},
                   {QStringLiteral("clientMsgId"), QStringLiteral("c1")}});
        // The run now stands still until it is decided, which makes the refusal of the second
        // message below certain and not a matter of timing.
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.confirmation_required")), 10000);
        const qint64 action = stream.last(QStringLiteral("agent.confirmation_required"))
                                  .value(QStringLiteral("card"))
                                  .toObject()
                                  .value(QStringLiteral("actionId"))
                                  .toInteger();
        // A second message waits for the live run.
        QCOMPARE(area.call("POST", send,
                           {{QStringLiteral("text"), QStringLiteral("再问")},
                            {QStringLiteral("clientMsgId"), QStringLiteral("c2")}})
                     .value(QStringLiteral("code"))
                     .toInt(),
                 409);
        // What the home and the task page list: the confirmed task appears in both.
        const auto countNamed = [&](const QString &path, const QString &key) {
            // The two lists differ in shape: with an empty `key` the `data` field is the array
            // itself, otherwise the array sits inside it under `key`, such as "items".
            const QJsonValue data = area.call("GET", path).value(QStringLiteral("data"));
            const QJsonArray list = key.isEmpty() ? data.toArray() : data.toObject().value(key).toArray();
            return std::count_if(list.begin(), list.end(), [](const QJsonValue &t) {
                return t.toObject().value(QStringLiteral("title")).toString() == u"复习高数第三章";
            });
        };
        // Both counts are taken before the confirmation and compared as "one more" afterwards, so
        // tasks with the same title that were there already do no harm.
        const auto todayBefore = countNamed(QStringLiteral("/tasks/today"), QString());
        const auto allBefore = countNamed(QStringLiteral("/tasks?page=1&size=200"), QStringLiteral("items"));
        const QJsonObject decided = area.call("POST", QStringLiteral("/agent/confirmations/%1/confirm").arg(action));
        QCOMPARE(decided.value(QStringLiteral("data")).toObject().value(QStringLiteral("status")).toString(),
                 QStringLiteral("CONFIRMED"));
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.run_completed")), 10000);
        // Not polled: by the time the run has completed, the event for the confirmed action must
        // already have come.
        QVERIFY(stream.names().contains(QStringLiteral("agent.action_confirmed")));
        QCOMPARE(countNamed(QStringLiteral("/tasks/today"), QString()), todayBefore + 1);
        QCOMPARE(countNamed(QStringLiteral("/tasks?page=1&size=200"), QStringLiteral("items")), allBefore + 1);

        area.call("POST", send,
                  {{QStringLiteral("text"), QStringLiteral("演示一个错误")},
                   {QStringLiteral("clientMsgId"), QStringLiteral("c3")}});
        // A failed run sends "agent.run_failed", and the "agent.error" checked next must have
        // arrived by then. The send after it shows that a failure does not block the session.
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.run_failed")), 10000);
        QVERIFY(stream.names().contains(QStringLiteral("agent.error")));

        // At the 2 ms set by Area the run could finish before the cancel request arrives. The pace
        // is changed before the send so that it holds from the start of the run.
        standin::AgentWorld::of(area.service.store()).stepMs = 200; // slow enough to stop
        const QJsonObject sent = area.call("POST", send,
                                           {{QStringLiteral("text"), QStringLiteral("普通问题")},
                                            {QStringLiteral("clientMsgId"), QStringLiteral("c4")}});
        const qint64 runId = sent.value(QStringLiteral("data")).toObject().value(QStringLiteral("runId")).toInteger();
        const QJsonObject cancelled = area.call("POST", QStringLiteral("/agent/runs/%1/cancel").arg(runId));
        QCOMPARE(cancelled.value(QStringLiteral("code")).toInt(), 200);
        QTRY_VERIFY(stream.names().contains(QStringLiteral("agent.run_cancelled")));
        QCOMPARE(area.call("GET", QStringLiteral("/agent/runs/%1").arg(runId))
                     .value(QStringLiteral("data"))
                     .toObject()
                     .value(QStringLiteral("status"))
                     .toString(),
                 QStringLiteral("CANCELLED"));
        // An ordinary request at the end shows that the service still answers after the cancelled
        // run.
        QCOMPARE(area.call("GET", QStringLiteral("/tasks/today")).value(QStringLiteral("code")).toInt(), 200);
    }

    // A reading request's answer: the listing and what the first file holds,
    // with no code for the desktop to write back.
    void aReadingRunAnswersWithWhatItRead()
    {
        Area area;
        Stream stream(area, area.token);
        QTRY_COMPARE(stream.names().value(0), QStringLiteral("connected"));
        const qint64 runId = startLocalRun(area, QStringLiteral("看看目录里有什么"), QStringLiteral("r1"));
        const QString results = QStringLiteral("/agent/runs/%1/tool-results").arg(runId);
        // Answers the newest tool request by its `toolCallId`, so it may be called only after that
        // request has been seen on the stream.
        const auto answer = [&](const QJsonObject &data) {
            const QJsonObject asked = stream.last(QStringLiteral("agent.tool.request"));
            area.call("POST", results,
                      {{QStringLiteral("toolCallId"), asked.value(QStringLiteral("toolCallId"))},
                       {QStringLiteral("ok"), true},
                       {QStringLiteral("data"), data}});
        };
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.tool.request")), 10000);
        // Stands in for the desktop's directory listing: one folder and one file, so that the file
        // is what the run asks to read next.
        answer(QJsonObject{{QStringLiteral("path"), QStringLiteral(".")},
                           {QStringLiteral("entries"),
                            QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("assets")},
                                                   {QStringLiteral("type"), QStringLiteral("dir")}},
                                       QJsonObject{{QStringLiteral("name"), QStringLiteral("index.html")},
                                                   {QStringLiteral("type"), QStringLiteral("file")},
                                                   {QStringLiteral("size"), 2300}}}},
                           {QStringLiteral("total"), 2},
                           {QStringLiteral("truncated"), false}});
        // Waits for the tool's name and not for the event's, because "agent.tool.request" is
        // already in the list from the listing step.
        QTRY_VERIFY_WITH_TIMEOUT(stream.last(QStringLiteral("agent.tool.request")).value(QStringLiteral("tool"))
                                     == QStringLiteral("fs.read"),
                                 10000);
        answer(QJsonObject{
            {QStringLiteral("path"), QStringLiteral("index.html")},
            {QStringLiteral("content"),
             QStringLiteral("<!DOCTYPE html>\n<html>\n<head><title>每日打卡</title></head>\n<body></body>\n</html>\n")},
            {QStringLiteral("size"), 2300},
            {QStringLiteral("truncated"), false}});
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.run_completed")), 10000);
        const QString reply = stream.last(QStringLiteral("agent.done")).value(QStringLiteral("content")).toString();
        // The expected parts follow from the two answers: 2300 / 1024 is about 2.25 and shows as
        // 2.2 KB, the content has five lines with the final newline not counted as a sixth, and
        // the quoted name is the page's title.
        for (const QString &part :
             {QStringLiteral("工作区概览"), QStringLiteral("`assets/`"), QStringLiteral("`index.html`（2.2 KB）"),
              QStringLiteral("网页"), QStringLiteral("共 5 行"), QStringLiteral("「每日打卡」")})
            QVERIFY2(reply.contains(part), qPrintable(part + QStringLiteral(" in ") + reply));
        // Uses the client's own extractor, so the reply is judged by the rule that decides what
        // counts as a code block.
        QVERIFY2(extractCodeBlocksFromContent(reply).isEmpty(), qPrintable(reply));
    }

    void desktopToolsAndCodeReplies()
    {
        Area area;
        Stream stream(area, area.token);
        QTRY_COMPARE(stream.names().value(0), QStringLiteral("connected"));
        const qint64 runId = startLocalRun(area, QStringLiteral("看看项目结构"), QStringLiteral("t1"));
        const QString results = QStringLiteral("/agent/runs/%1/tool-results").arg(runId);
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.tool.request")), 10000);
        // A copy of the first request; it is read again further down, once the run has asked for
        // the file.
        QJsonObject asked = stream.last(QStringLiteral("agent.tool.request"));
        QCOMPARE(asked.value(QStringLiteral("tool")).toString(), QStringLiteral("fs.list"));
        // Only the call the run waits for is taken.
        QCOMPARE(area.call("POST", results,
                           {{QStringLiteral("toolCallId"), QStringLiteral("other")}, {QStringLiteral("ok"), true}})
                     .value(QStringLiteral("code"))
                     .toInt(),
                 409);
        // Leaves out the sizes and totals that the reading test sends; the run must accept the
        // listing without them.
        const QJsonObject listing{{QStringLiteral("path"), QStringLiteral(".")},
                                  {QStringLiteral("entries"),
                                   QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("src")},
                                                          {QStringLiteral("type"), QStringLiteral("dir")}},
                                              QJsonObject{{QStringLiteral("name"), QStringLiteral("index.html")},
                                                          {QStringLiteral("type"), QStringLiteral("file")}}}}};
        // The refused answer above must not have used up the request: the right id is still taken
        // afterwards.
        QCOMPARE(area.call("POST", results,
                           {{QStringLiteral("toolCallId"), asked.value(QStringLiteral("toolCallId"))},
                            {QStringLiteral("ok"), true},
                            {QStringLiteral("data"), listing}})
                     .value(QStringLiteral("code"))
                     .toInt(),
                 200);
        QTRY_VERIFY_WITH_TIMEOUT(stream.last(QStringLiteral("agent.tool.request")).value(QStringLiteral("tool"))
                                     == QStringLiteral("fs.read"),
                                 10000);
        asked = stream.last(QStringLiteral("agent.tool.request"));
        // The run passes over the `src` folder, although it is listed first, and asks for the
        // file.
        QCOMPARE(asked.value(QStringLiteral("arguments")).toObject().value(QStringLiteral("path")).toString(),
                 QStringLiteral("index.html"));
        // A refusal by the user is also a valid answer. The run goes on to its end, and the reply
        // must name the file and the error code.
        area.call("POST", results,
                  {{QStringLiteral("toolCallId"), asked.value(QStringLiteral("toolCallId"))},
                   {QStringLiteral("ok"), false},
                   {QStringLiteral("errorCode"), QStringLiteral("user_rejected")},
                   {QStringLiteral("errorMessage"), QStringLiteral("用户拒绝读取")}});
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().contains(QStringLiteral("agent.run_completed")), 10000);
        const QString reply = stream.last(QStringLiteral("agent.done")).value(QStringLiteral("content")).toString();
        QVERIFY2(reply.contains(QStringLiteral("index.html")) && reply.contains(QStringLiteral("user_rejected")),
                 qPrintable(reply));

        area.call("POST", QStringLiteral("/agent/sessions/%1/messages").arg(firstChatSession(area)),
                  {{QStringLiteral("text"), QStringLiteral("帮我做一个打卡页面")},
                   {QStringLiteral("clientMsgId"), QStringLiteral("t2")},
                   {QStringLiteral("knowledgeMode"), QStringLiteral("CODE")}});
        // The first run has already left one "agent.run_completed" in the list, so only a count of
        // 2 proves that this one is over. Before that, last() could still return the first run's
        // reply.
        QTRY_VERIFY_WITH_TIMEOUT(stream.names().count(QStringLiteral("agent.run_completed")) == 2, 10000);
        const QString code = stream.last(QStringLiteral("agent.done")).value(QStringLiteral("content")).toString();
        // The fence line carries the language and then the file name, which ties each block to a
        // file.
        QVERIFY(code.contains(QStringLiteral("```html index.html\n")));
        QVERIFY(code.contains(QStringLiteral("```css style.css\n")));
    }
};

// Needs no GUI application, only an event loop for the network and the timers.
QTEST_GUILESS_MAIN(TestAgentArea)
#include "tst_agent_area.moc"
