/*
 * Table tests for reading one notification record from JSON. Each row holds the input text and the
 * expected fields; checkRecordRow parses the input through notificationDump and compares only the
 * fields that the row names. A row with an empty expectation passes only if the parse throws
 * ParseError.
 */
#include "models/notification_model.h"
#include "record_check.h"

#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The keys here are the names a row may expect; naming another one is reported as "not dumped". A
// ParseError from fromJson must pass through, since checkRecordRow catches it.
QJsonObject notificationDump(const QJsonValue &json)
{
    const NotificationModel n = NotificationModel::fromJson(json);
    return {{"id", n.id},
            {"title", n.title},
            {"content", jv(n.content)},
            {"notificationType", n.notificationType},
            {"isRead", n.isRead},
            {"createdAt", jv(n.createdAt)}};
}

// The rows live outside the test class: moc cannot read raw strings with
// unbalanced brackets inside a class body.
void recordRows()
{
    // The record name must equal the key given to checkRecordRow in parse().
    auto row = [](const char *name, const QByteArray &json, const QByteArray &expect) {
        QTest::newRow(name) << QStringLiteral("notification") << json << expect;
    };
    const QByteArray fail;
    row("minimal", R"({"id":1,"title":"新评论","notificationType":"COMMENT","isRead":false})",
        R"({"id":1,"title":"新评论","notificationType":"COMMENT","isRead":false,"content":null,"createdAt":null})");
    // The reference fields and the unknown key are accepted but not dumped, so the row cannot
    // check their values.
    row("full",
        R"({"id":2,"title":"t","content":"c","notificationType":"LIKE","isRead":true,)"
        R"("createdAt":"2026-01-01T08:00:00","referenceType":"POST","referenceId":12,"extra":{}})",
        R"({"id":2,"content":"c","isRead":true,"createdAt":"2026-01-01T08:00:00"})");
    row("reference keys null",
        R"({"id":2,"title":"t","notificationType":"LIKE","isRead":true,)"
        R"("referenceType":null,"referenceId":null})",
        R"({"id":2})");
    row("isRead missing", R"({"id":1,"title":"t","notificationType":"LIKE"})", fail);
    row("isRead as text", R"({"id":1,"title":"t","notificationType":"LIKE","isRead":"true"})", fail);
    row("isRead null", R"({"id":1,"title":"t","notificationType":"LIKE","isRead":null})", fail);
    row("title missing", R"({"id":1,"notificationType":"LIKE","isRead":true})", fail);
    row("type missing", R"({"id":1,"title":"t","isRead":true})", fail);
    row("content as number", R"({"id":1,"title":"t","notificationType":"LIKE","isRead":true,"content":1})", fail);
    // The reference fields may be absent or null, but a value of the wrong type still refuses the
    // record.
    row("referenceId as text", R"({"id":1,"title":"t","notificationType":"LIKE","isRead":true,"referenceId":"12"})",
        fail);
    row("referenceType as number", R"({"id":1,"title":"t","notificationType":"LIKE","isRead":true,"referenceType":3})",
        fail);
    row("not an object", "[]", fail);
}

} // namespace

class TestCommunityRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        // The columns must exist before rows are added, and their order is the one in which row()
        // streams its cells.
        addRecordColumns();
        recordRows();
    }
    void parse() { checkRecordRow({{"notification", notificationDump}}); }
};

QTEST_GUILESS_MAIN(TestCommunityRecords)
#include "tst_community_records.moc"
