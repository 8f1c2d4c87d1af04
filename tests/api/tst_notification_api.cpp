/*
 * Checks the notification list, the unread count and the two ways to mark as read. Each row gives
 * a call, its request and the result of one possible answer; rows() adds them after the columns,
 * and the fixture runs them. The bad answers show that wrong types are refused and not converted.
 */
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
    // The same call serves the five list rows, which differ only in their answer. Page 1 and size
    // 20 are its defaults.
    const auto list = call([] { return NotificationApi().getNotifications(); });
    const QByteArray target = "/api/notifications?page=1&size=20";
    endpointRow("notifications", list, "GET", target,
                R"({"items":[{"id":1,"title":"t","notificationType":"LIKE","isRead":false},)"
                R"({"id":2,"title":"t","notificationType":"COMMENT","isRead":true,"referenceId":5}]})",
                "[notification:1:unread,notification:2:read]");
    // isRead has no default: the first item is fine, but the second lacks the key, so no list
    // comes back at all.
    endpointRow("one without isRead fails all", list, "GET", target,
                R"({"items":[{"id":1,"title":"t","notificationType":"LIKE","isRead":false},)"
                R"({"id":2,"title":"t","notificationType":"COMMENT"}]})",
                "ParseError");
    // The text "false" is not taken as a boolean.
    endpointRow("isRead as text fails all", list, "GET", target,
                R"({"items":[{"id":1,"title":"t","notificationType":"LIKE","isRead":"false"}]})", "ParseError");
    endpointRow("an item that is not an object", list, "GET", target, R"({"items":[1]})", "ParseError");
    // A page without items is an error, not an empty list.
    endpointRow("no items", list, "GET", target, R"({"total":0})", "ParseError");

    // Without an argument the scope is still sent, as "all". The answer is a bare number, not an
    // object.
    endpointRow("unread", call([] { return NotificationApi().getUnreadCount(); }), "GET",
                "/api/notifications/unread-count?scope=all", "3", "3");
    endpointRow("unread of the community", call([] { return NotificationApi().getUnreadCount(u"community"_s); }), "GET",
                "/api/notifications/unread-count?scope=community", "0", "0");
    // A number in quotes is refused.
    endpointRow("unread as text", call([] { return NotificationApi().getUnreadCount(); }), "GET",
                "/api/notifications/unread-count?scope=all", R"("3")", "ParseError");
    // A fraction is refused, not cut to 2.
    endpointRow("unread with a fraction", call([] { return NotificationApi().getUnreadCount(); }), "GET",
                "/api/notifications/unread-count?scope=all", "2.5", "ParseError");
    // No data gives "none", which the caller can tell apart from a count of 0.
    endpointRow("unread without data", call([] { return NotificationApi().getUnreadCount(); }), "GET",
                "/api/notifications/unread-count?scope=all", "", "none");
    endpointRow("mark read", call([] { return NotificationApi().markAsRead(6); }), "PUT", "/api/notifications/6/read",
                "", "none");
    // The bare number in the answer is passed on as the result; marking a single notification,
    // above, returns nothing.
    endpointRow("mark all read", call([] { return NotificationApi().markAllAsRead(); }), "PUT",
                "/api/notifications/read-all", "12", "12");
    endpointRow("mark all read answered with an object", call([] { return NotificationApi().markAllAsRead(); }), "PUT",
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
