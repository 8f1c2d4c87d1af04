#include "api/notification_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
QString describe(const NotificationModel &n)
{
    return u"notification:%1:%2"_s.arg(n.id).arg(n.isRead ? u"read"_s : u"unread"_s);
}
} // namespace bm

namespace {

void rows()
{
    auto row = [](const char *name, EndpointCall c, const char *method, const QByteArray &target,
                  const QByteArray &reply, const char *parsed) {
        QTest::newRow(name) << c << QByteArray(method) << target << QByteArray() << reply
                            << QString::fromUtf8(parsed);
    };
    const auto list = call([] { return NotificationApi().getNotifications(); });
    const QByteArray target = "/api/notifications?page=1&size=20";
    row("notifications", list, "GET", target,
        R"({"items":[{"id":1,"title":"t","notificationType":"LIKE","isRead":false},)"
        R"({"id":2,"title":"t","notificationType":"COMMENT","isRead":true,"referenceId":5}]})",
        "[notification:1:unread,notification:2:read]");
    row("one without isRead fails all", list, "GET", target,
        R"({"items":[{"id":1,"title":"t","notificationType":"LIKE","isRead":false},)"
        R"({"id":2,"title":"t","notificationType":"COMMENT"}]})",
        "ParseError");
    row("isRead as text fails all", list, "GET", target,
        R"({"items":[{"id":1,"title":"t","notificationType":"LIKE","isRead":"false"}]})", "ParseError");
    row("an item that is not an object", list, "GET", target, R"({"items":[1]})", "ParseError");
    row("no items", list, "GET", target, R"({"total":0})", "ParseError");

    row("unread", call([] { return NotificationApi().getUnreadCount(); }), "GET",
        "/api/notifications/unread-count?scope=all", "3", "3");
    row("unread of the community", call([] { return NotificationApi().getUnreadCount(u"community"_s); }), "GET",
        "/api/notifications/unread-count?scope=community", "0", "0");
    row("unread as text", call([] { return NotificationApi().getUnreadCount(); }), "GET",
        "/api/notifications/unread-count?scope=all", R"("3")", "ParseError");
    row("unread with a fraction", call([] { return NotificationApi().getUnreadCount(); }), "GET",
        "/api/notifications/unread-count?scope=all", "2.5", "ParseError");
    row("unread without data", call([] { return NotificationApi().getUnreadCount(); }), "GET",
        "/api/notifications/unread-count?scope=all", "", "none");
    row("mark read", call([] { return NotificationApi().markAsRead(6); }), "PUT", "/api/notifications/6/read", "",
        "none");
    row("mark all read", call([] { return NotificationApi().markAllAsRead(); }), "PUT",
        "/api/notifications/read-all", "12", "12");
    row("mark all read answered with an object", call([] { return NotificationApi().markAllAsRead(); }), "PUT",
        "/api/notifications/read-all", R"({"count":12})", "ParseError");
}

} // namespace

class TestNotificationApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestNotificationApi)
#include "tst_notification_api.moc"
