/*
 * Table tests for reading chat messages, agent runs and confirmations from JSON, and for the
 * status checks on a run. Qt Test calls the slot whose name ends in _data first, then runs the
 * slot of the same name once per row. Each parse goes through tryParse, which turns a ParseError
 * into an empty optional, so the "ok" column is compared with whether a record came back. Optional
 * numbers are compared as QVariant cells, where an invalid variant means that the record has no
 * value.
 */
#include "models/agent_models.h"
#include "record_parse_case.h"

#include <QTest>

using namespace bm;
using bm::test::cell;
using bm::test::tryParse;

namespace {
// Equal to what cell() returns for an empty optional, so it marks "no value" in the expected
// columns.
const QVariant none;
// The parameter type gives small literals such as 5 and large ones such as 1714557600000 the same
// stored type, qint64.
QVariant num(qint64 v)
{
    return QVariant(v);
}
} // namespace

class TestAgentRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Cells are matched to columns by position, so a new column needs a cell at the same place in
    // each row and in the bad() helper. Plain literals such as "agent" go into a QString column
    // because QTest stores const char * cells as QString.
    void chatMessage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QVariant>("runId");
        QTest::addColumn<bool>("hasCard");
        QTest::addColumn<bool>("isUser");

        QTest::newRow("full") << QByteArray(R"({"id":5,"role":"USER","content":"你好","runId":7,
            "card":{"type":"quiz"},"createdAt":"2024-05-01T10:00:00","intent":"chat"})")
                              << true << num(5) << "你好" << num(7) << true << true;
        QTest::newRow("only role") << QByteArray(R"({"role":"agent"})") << true << none << "" << none << false << false;
        // Fractions are cut toward zero, not rounded or floored: 5.9 gives 5 and -7.5 gives -7.
        QTest::newRow("reals truncate") << QByteArray(R"({"id":5.9,"role":"user","runId":-7.5})") << true << num(5)
                                        << "" << num(-7) << false << true;
        // An explicit null must read the same as an absent key. Only role lacks a default, as the
        // bad rows below show.
        QTest::newRow("nulls take defaults")
            << QByteArray(R"({"id":null,"role":"USER","content":null,"runId":null,"card":null,
                "createdAt":null,"intent":null})")
            << true << none << "" << none << false << true;
        // A card that is not an object is dropped and the message is kept, unlike a wrongly typed
        // id or content, which refuses the whole message.
        QTest::newRow("card as list") << QByteArray(R"({"role":"agent","card":[1]})") << true << none << "" << none
                                      << false << false;
        QTest::newRow("card as text") << QByteArray(R"({"role":"agent","card":"x"})") << true << none << "" << none
                                      << false << false;
        // "USER" and "user" both count as the user in the rows above, but "User" does not, so the
        // match is not a general case-insensitive one.
        QTest::newRow("mixed-case role is the assistant")
            << QByteArray(R"({"role":"User"})") << true << none << "" << none << false << false;

        // Rows whose parse must fail. The cells after false only fill the columns, since
        // chatMessage() returns before it reads them.
        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << none << "" << none << false << false;
        };
        bad("role missing", R"({"id":1})");
        bad("role null", R"({"role":null})");
        bad("role as number", R"({"role":1})");
        bad("id as text", R"({"role":"USER","id":"5"})");
        bad("runId as bool", R"({"role":"USER","runId":true})");
        bad("content as number", R"({"role":"USER","content":3})");
        bad("createdAt as number", R"({"role":"USER","createdAt":3})");
        bad("intent as map", R"({"role":"USER","intent":{}})");
        // A message inside a list is not unwrapped.
        bad("not an object", R"([{"role":"USER"}])");
    }
    void chatMessage()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto m = tryParse<ChatMessage>(json);
        // QCOMPARE leaves the slot on a mismatch, so once the early return is passed, m is known
        // to hold a message and can be dereferenced.
        QCOMPARE(m.has_value(), ok);
        if (!ok)
            return;
        QTEST(cell(m->id), "id");
        QTEST(m->content, "content");
        QTEST(cell(m->runId), "runId");
        QTEST(m->card.has_value(), "hasCard");
        QTEST(m->isUser(), "isUser");
        // No row supplies these two, so parsing must leave them unset.
        QVERIFY(!m->streaming);
        QVERIFY(!m->localImagePath);
    }

    void agentRun_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("agentMessageId");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QVariant>("confirmationId");

        // The nested confirmation's id, 3, is what the last column checks, and both steps are
        // counted although the second has no seq.
        QTest::newRow("full") << QByteArray(R"({"id":9,"status":"PAUSED","agentMessageId":12,
            "pendingConfirmation":{"id":3,"runId":9},"steps":[{"tool":"fs.read","seq":1},{"tool":"fs.list"}],
            "errorCode":null,"resultPreview":"好了","mode":"ACTIVE"})")
                              << true << qint64(9) << "PAUSED" << num(12) << 2 << num(3);
        // Together with statusTests, this means that a run without a status reads as terminal, not
        // as running.
        QTest::newRow("status missing is FAILED")
            << QByteArray(R"({"id":1})") << true << qint64(1) << "FAILED" << none << 0 << none;
        QTest::newRow("status null is FAILED")
            << QByteArray(R"({"id":1,"status":null})") << true << qint64(1) << "FAILED" << none << 0 << none;
        QTest::newRow("ids as reals") << QByteArray(R"({"id":5.0,"agentMessageId":6.7})") << true << qint64(5)
                                      << "FAILED" << num(6) << 0 << none;
        // Of the four elements only the object survives, so the count is 1 and the stray values do
        // not fail the run.
        QTest::newRow("steps keep maps only") << QByteArray(R"({"id":1,"steps":[3,{"tool":"t"},"x",null]})") << true
                                              << qint64(1) << "FAILED" << none << 1 << none;
        QTest::newRow("steps not a list")
            << QByteArray(R"({"id":1,"steps":{"tool":"t"}})") << true << qint64(1) << "FAILED" << none << 0 << none;
        // Anything but an object counts as no confirmation. An object is parsed strictly, as the
        // last bad row shows.
        QTest::newRow("confirmation not a map") << QByteArray(R"({"id":1,"pendingConfirmation":[1]})") << true
                                                << qint64(1) << "FAILED" << none << 0 << none;

        const auto bad = [](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << qint64(0) << "" << none << 0 << none;
        };
        bad("id missing", R"({"status":"RUNNING"})");
        bad("id as text", R"({"id":"1"})");
        bad("status as number", R"({"id":1,"status":1})");
        bad("agentMessageId as text", R"({"id":1,"agentMessageId":"2"})");
        bad("errorCode as number", R"({"id":1,"errorCode":5})");
        bad("resultPreview as bool", R"({"id":1,"resultPreview":false})");
        bad("mode as number", R"({"id":1,"mode":2})");
        // The failure inside the nested confirmation refuses the whole run instead of leaving the
        // confirmation out.
        bad("confirmation without id", R"({"id":1,"pendingConfirmation":{"runId":1}})");
    }
    void agentRun()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto run = tryParse<AgentRun>(json);
        QCOMPARE(run.has_value(), ok);
        if (!ok)
            return;
        QTEST(run->id, "id");
        QTEST(run->status, "status");
        QTEST(cell(run->agentMessageId), "agentMessageId");
        // QTEST needs the value to have exactly the column's type, hence the cast of the container
        // size to int.
        QTEST(int(run->steps.size()), "steps");
        QTEST(run->pendingConfirmation ? num(run->pendingConfirmation->id) : none, "confirmationId");
    }

    // Covers what the agentRun table accepts but does not compare: the error code, the preview
    // text and the contents of a step. A step keeps its keys as they came, so latencyMs is looked
    // up by name.
    void agentRunFields()
    {
        const auto run = tryParse<AgentRun>(R"({"id":1,"status":"FAILED","errorCode":"TIMEOUT",
            "resultPreview":"部分结果","steps":[{"tool":"fs.read","seq":2,"latencyMs":40}]})");
        QVERIFY(run);
        QCOMPARE(run->errorCode, QStringLiteral("TIMEOUT"));
        QCOMPARE(run->resultPreview, QStringLiteral("部分结果"));
        QCOMPARE(run->steps.at(0).value(QStringLiteral("latencyMs")).toInt(), 40);
    }

    // At most one of the three checks holds for a status. For lower-case or unknown text none
    // does, so a run that is neither running nor paused is not necessarily terminal.
    void statusTests_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("terminal");
        QTest::newRow("QUEUED") << "QUEUED" << true << false << false;
        QTest::newRow("RUNNING") << "RUNNING" << true << false << false;
        QTest::newRow("PAUSED") << "PAUSED" << false << true << false;
        QTest::newRow("COMPLETED") << "COMPLETED" << false << false << true;
        QTest::newRow("FAILED") << "FAILED" << false << false << true;
        QTest::newRow("CANCELLED") << "CANCELLED" << false << false << true;
        QTest::newRow("lower case") << "running" << false << false << false;
        QTest::newRow("unknown") << "WAITING" << false << false << false;
    }
    void statusTests()
    {
        QFETCH(QString, status);
        // The status is set directly, without a parse, so the checks are tested on the text alone.
        AgentRun run;
        run.status = status;
        QTEST(run.isRunning(), "running");
        QTEST(run.isPaused(), "paused");
        QTEST(run.isTerminal(), "terminal");
    }

    void confirmation_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("previewKeys");
        QTest::addColumn<QDateTime>("expiresAt");
        QTest::addColumn<QVariant>("expiresAtEpochMillis");

        // An invalid time stands for "no expiresAt"; confirmation() compares its validity with
        // whether the optional is set.
        const QDateTime noTime;
        QTest::newRow("minimal") << QByteArray(R"({"id":3,"runId":9})") << true << ""
                                 << "PENDING" << 0 << noTime << none;
        // Both expiry fields name the same instant here: 1714557600000 ms is 2024-05-01 10:00 UTC.
        // They are still read separately, as the next row has expiresAt and no epoch value. The
        // runId 9.0 must read as 9.
        QTest::newRow("full") << QByteArray(R"({"id":3,"runId":9.0,"tool":"fs.write","status":"CONFIRMED",
            "preview":{"path":"a.py","lines":3},"expiresAt":"2024-05-01T10:00:00Z",
            "expiresAtEpochMillis":1714557600000,"decidedAt":"2024-05-01T09:59:00Z","errorCode":null,
            "result":{"ok":true}})")
                              << true << "fs.write"
                              << "CONFIRMED" << 2 << QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC)
                              << num(1714557600000);
        // 18:00:00.250 at +08:00 is 10:00:00.250 UTC, so both the offset and the milliseconds must
        // be kept.
        QTest::newRow("with offset") << QByteArray(R"({"id":3,"runId":9,"expiresAt":"2024-05-01T18:00:00.250+08:00"})")
                                     << true << ""
                                     << "PENDING" << 0 << QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250), Qt::UTC)
                                     << none;
        QTest::newRow("nulls take defaults") << QByteArray(R"({"id":3,"runId":9,"tool":null,"status":null,
            "preview":null,"expiresAt":null,"expiresAtEpochMillis":null})")
                                             << true << ""
                                             << "PENDING" << 0 << noTime << none;
        // Unreadable times and a result or preview of the wrong kind do not refuse the record.
        // decidedAt and result are not compared afterwards; for them the row only shows that the
        // parse succeeds.
        QTest::newRow("unreadable times give none")
            << QByteArray(R"({"id":3,"runId":9,"expiresAt":"next tuesday","decidedAt":42,"result":[1],
                "preview":[1,2]})")
            << true << ""
            << "PENDING" << 0 << noTime << none;
        // A number is not taken as epoch milliseconds here, even though the same number is valid
        // in expiresAtEpochMillis.
        QTest::newRow("expiresAt as number")
            << QByteArray(R"({"id":3,"runId":9,"expiresAt":1714557600000})") << true << ""
            << "PENDING" << 0 << noTime << none;

        const auto bad = [&](const char *name, const char *json) {
            QTest::newRow(name) << QByteArray(json) << false << ""
                                << "" << 0 << noTime << none;
        };
        bad("runId missing", R"({"id":3})");
        bad("id as text", R"({"id":"3","runId":9})");
        bad("tool as number", R"({"id":3,"runId":9,"tool":1})");
        bad("status as bool", R"({"id":3,"runId":9,"status":true})");
        // The epoch field is strict about its type, while expiresAt falls back to none.
        bad("epoch millis as text", R"({"id":3,"runId":9,"expiresAtEpochMillis":"1"})");
        bad("errorCode as number", R"({"id":3,"runId":9,"errorCode":1})");
    }
    void confirmation()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QDateTime, expiresAt);
        const auto c = tryParse<AgentConfirmation>(json);
        QCOMPARE(c.has_value(), ok);
        if (!ok)
            return;
        // Each accepted row uses id 3 and runId 9, so these are fixed here instead of having
        // columns. A new accepted row must keep them.
        QCOMPARE(c->id, qint64(3));
        QCOMPARE(c->runId, qint64(9));
        QTEST(c->tool, "tool");
        QTEST(c->status, "status");
        QTEST(int(c->preview.size()), "previewKeys");
        QCOMPARE(c->expiresAt.has_value(), expiresAt.isValid());
        // Comparing instants in milliseconds makes the result independent of the zone or offset in
        // which the parsed time is stored.
        if (c->expiresAt)
            QCOMPARE(c->expiresAt->toMSecsSinceEpoch(), expiresAt.toMSecsSinceEpoch());
        QTEST(cell(c->expiresAtEpochMillis), "expiresAtEpochMillis");
    }
};

// Runs without a GUI application. The .moc include below is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestAgentRecords)
#include "tst_agent_records.moc"
