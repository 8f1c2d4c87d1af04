/*
 * Checks the partner calls: buddies, requests, conversations, messages and settings, and the
 * address of the event stream. rows() lists each call with its request and the text of its parsed
 * answer, which the describe() overloads or the JSON itself provide. The fixture plays the rows
 * after requests_data() has declared the columns. The stream address is tested apart, as a plain
 * string without a server, because there the escaping of the token is what matters.
 */
#include "api/partner_api.h"
#include "endpoint_table.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace bm {
QString describe(const PartnerUnreadCount &c)
{
    return QStringLiteral("unread:%1").arg(c.count);
}
namespace {
// Writes "-" for a missing value, so that it differs from an empty text, which stays empty.
QString text(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("-");
}
} // namespace
// The seven values go into a single arg() call, so a "%2" inside a name would not be replaced by a
// later value. QString::number() writes the flag as 1 or 0.
QString describe(const PartnerListItem &p)
{
    return QStringLiteral("%1 display=%2 remark=%3 nickname=%4 avatar=%5 group=%6 pinned=%7")
        .arg(QString::number(p.partnerId), text(p.displayName), text(p.remark), text(p.nickname), text(p.avatarUrl),
             text(p.groupName), QString::number(p.isPinned));
}
QString describe(const PartnerAddResult &r)
{
    return QStringLiteral("autoAccepted=%1").arg(r.autoAccepted);
}
// nickname is plain text here and not optional, so a missing one shows the model's own default,
// "?", and not "-".
QString describe(const PartnerRecommendation &r)
{
    return QStringLiteral("uid=%1 nickname=%2 reasons=%3 partner=%4")
        .arg(text(r.uid), r.nickname, r.reasons.join(u'|'), QString::number(r.isPartner));
}
QString describe(const PartnerSearchResult &r)
{
    return QStringLiteral("uid=%1 nickname=%2 avatar=%3").arg(r.uid, text(r.nickname), text(r.avatarUrl));
}
QString describe(const PartnerRequest &r)
{
    return QStringLiteral("%1 nickname=%2 uid=%3 at=%4")
        .arg(QString::number(r.id), text(r.nickname), r.uid, r.createdAt);
}
// Prints shownName() and not the separate name fields, so the rows test which of them is chosen.
QString describe(const PartnerConversation &c)
{
    return QStringLiteral("%1 name=%2 unread=%3 pinned=%4 sender=%5")
        .arg(c.partnerId ? QString::number(*c.partnerId) : QStringLiteral("-"), c.shownName(),
             QString::number(c.unreadCount), QString::number(c.isPinned), QString::number(c.isSender));
}
QString describe(const PartnerProfile &p)
{
    return QStringLiteral("uid=%1 remark=%2 since=%3").arg(text(p.uid), text(p.remark), text(p.friendSince));
}
} // namespace bm

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

void rows()
{
    // The first buddy shows that an empty displayName is kept while a null remark counts as
    // missing. The second shows that 42.0 is read as the id 42 and that the text "true" does not
    // pin.
    endpointRow(
        "buddies", call([] { return PartnerApi().getPartners(); }), "GET", "/api/partners?page=1&size=20", {},
        R"({"items":[{"partnerId":4,"displayName":"","remark":null,"nickname":"小林","groupName":"考研","isPinned":true},)"
        R"({"partnerId":42.0,"isPinned":"true"}]})",
        "[4 display= remark=- nickname=小林 avatar=- group=考研 pinned=1,"
        "42 display=- remark=- nickname=- avatar=- group=- pinned=0]");
    // Only partnerId identifies a buddy; an id key does not stand in for it.
    endpointRow("a buddy without an id", call([] { return PartnerApi().getPartners(); }), "GET",
                "/api/partners?page=1&size=20", {}, R"({"items":[{"id":1}]})", "ParseError");
    endpointRow("buddies, 100", call([] { return PartnerApi().getPartners(100); }), "GET",
                "/api/partners?page=1&size=100", {}, R"({"items":[]})", "[]");
    // Here items is required, so an empty object is an error and not an empty list.
    endpointRow("buddies without items", call([] { return PartnerApi().getPartners(); }), "GET",
                "/api/partners?page=1&size=20", {}, "{}", "ParseError");
    endpointRow("request a buddy", call([] { return PartnerApi().addPartner(u"u-42"_s, u"一起学习"_s); }), "POST",
                "/api/partners", R"({"uid":"u-42","message":"一起学习"})", R"({"autoAccepted":true})",
                "autoAccepted=1");
    // Without a message the key is left out of the body. An answer that does not mention
    // autoAccepted counts as not accepted.
    endpointRow("request a buddy without a message", call([] { return PartnerApi().addPartner(u"u-42"_s); }), "POST",
                "/api/partners", R"({"uid":"u-42"})", R"({"id":3})", "autoAccepted=0");
    endpointRow("remove", call([] { return PartnerApi().removePartner(3); }), "DELETE", "/api/partners/3", {}, "",
                "none");
    // Recommendations are read leniently: the number 1234567 becomes a text uid, the reason 3
    // becomes "3", and even an empty object is kept as an entry.
    endpointRow("recommend", call([] { return PartnerApi().recommend(); }), "GET", "/api/partners/recommend?limit=10",
                {}, R"([{"uid":1234567,"reasons":["同校",3],"isPartner":true},{}])",
                "[uid=1234567 nickname=? reasons=同校|3 partner=1,uid=- nickname=? reasons= partner=0]");
    endpointRow("recommend as an object", call([] { return PartnerApi().recommend(); }), "GET",
                "/api/partners/recommend?limit=10", {}, "{}", "ParseError");
    // The uid is escaped for the query: "+" becomes %2B, so it is not read as a space, and "&"
    // becomes %26, so it does not start another parameter.
    endpointRow("search", call([] { return PartnerApi().searchByUid(u"u+1&x"_s); }), "GET",
                "/api/partners/search?uid=u%2B1%26x", {}, R"({"uid":"u+1&x"})", "uid=u+1&x nickname=- avatar=-");
    // A numeric uid is turned into text. The second request lacks uid and createdAt, which are
    // plain strings and so come out empty, not as "-"; only a missing id, in the next row, is an
    // error.
    endpointRow("requests", call([] { return PartnerApi().getPendingRequests(); }), "GET", "/api/partners/requests", {},
                R"([{"id":8,"uid":1234567,"createdAt":"2025-03-09 08:05:00"},{"id":9,"nickname":"小周"}])",
                "[8 nickname=- uid=1234567 at=2025-03-09 08:05:00,9 nickname=小周 uid= at=]");
    endpointRow("a request without an id", call([] { return PartnerApi().getPendingRequests(); }), "GET",
                "/api/partners/requests", {}, R"([{"nickname":"小周"}])", "ParseError");
    // Accept and decline share verb and path; only the flag in the body tells them apart.
    endpointRow("accept", call([] { return PartnerApi().handleRequest(8, true); }), "PUT", "/api/partners/requests/8",
                R"({"accept":true})", R"({"ok":1})", R"({"ok":1})");
    endpointRow("decline", call([] { return PartnerApi().handleRequest(8, false); }), "PUT", "/api/partners/requests/8",
                R"({"accept":false})", R"({"ok":1})", R"({"ok":1})");
    // Three conversions in one answer: the text "42" becomes an id while "x" gives none, the count
    // 3.7 is cut to 3, and the numeric remark 7 becomes the name "7". The last entry has both
    // names, and displayName wins over remark.
    endpointRow("conversations", call([] { return PartnerApi().getConversations(); }), "GET",
                "/api/partners/conversations", {},
                R"([{"partnerId":"42","nickname":"小林","unreadCount":3.7,"isPinned":true},)"
                R"({"partnerId":5,"remark":7,"isSender":true},{"partnerId":"x","displayName":"阿林","remark":"r"}])",
                "[42 name=小林 unread=3 pinned=1 sender=0,5 name=7 unread=0 pinned=0 sender=1,"
                "- name=阿林 unread=0 pinned=0 sender=0]");
    // The leniency ends at nickname: a number is accepted for remark above but refused here.
    endpointRow("a conversation with a mistyped nickname", call([] { return PartnerApi().getConversations(); }), "GET",
                "/api/partners/conversations", {}, R"([{"partnerId":1,"nickname":3}])", "ParseError");
    endpointRow("unread", call([] { return PartnerApi().getUnreadCount(); }), "GET", "/api/partners/unread-count", {},
                R"({"count":4})", "unread:4");
    // A missing count is 0, but the answer has to be an object; the bare 4 of the next row is
    // refused.
    endpointRow("unread without a count", call([] { return PartnerApi().getUnreadCount(); }), "GET",
                "/api/partners/unread-count", {}, "{}", "unread:0");
    endpointRow("unread as a number", call([] { return PartnerApi().getUnreadCount(); }), "GET",
                "/api/partners/unread-count", {}, "4", "ParseError");
    // The arguments are partner and page, and the size falls back to 30. The next row passes its
    // own size of 10.
    endpointRow("history", call([] { return PartnerApi().getMessages(3, 2); }), "GET",
                "/api/partners/3/messages?page=2&size=30", {}, R"({"items":[]})", R"({"items":[]})");
    endpointRow("poll", call([] { return PartnerApi().getMessages(3, 1, 10); }), "GET",
                "/api/partners/3/messages?page=1&size=10", {}, R"({"items":[]})", R"({"items":[]})");
    // The message type defaults to TEXT, and without a message to reply to there is no replyToId
    // key.
    endpointRow("send text", call([] { return PartnerApi().sendMessage(3, u"你好"_s); }), "POST",
                "/api/partners/3/messages", R"({"content":"你好","messageType":"TEXT"})", R"({"id":1})", R"({"id":1})");
    // The content is itself JSON but travels as text, so its quotes are escaped in the body and it
    // does not become a nested object.
    endpointRow("send a shared post as a reply",
                call([] { return PartnerApi().sendMessage(3, QString::fromUtf8(R"({"postId":1})"), u"SHARE"_s, 77); }),
                "POST", "/api/partners/3/messages",
                "{\"content\":\"{\\\"postId\\\":1}\",\"messageType\":\"SHARE\",\"replyToId\":77}", R"({"id":2})",
                R"({"id":2})");
    // Partner first, then message: both are plain numbers, so swapping them would still compile.
    endpointRow("recall", call([] { return PartnerApi().recallMessage(3, 2); }), "PUT",
                "/api/partners/3/messages/2/recall", {}, "{}", "{}");
    endpointRow("clear", call([] { return PartnerApi().clearMessages(3); }), "DELETE", "/api/partners/3/messages", {},
                R"({"deleted":5})", R"({"deleted":5})");
    endpointRow("mark read", call([] { return PartnerApi().markAsRead(3); }), "PUT", "/api/partners/3/read", {}, "",
                "none");
    // Only the fields named here are sent. C++ wants designated initializers in the order in which
    // the struct declares its members.
    endpointRow("settings sheet", call([] {
                    return PartnerApi().updatePartnerMeta(
                        3, {.remark = u"同桌"_s, .groupName = u"考研"_s, .isPinned = true});
                }),
                "PUT", "/api/partners/3/meta", R"({"remark":"同桌","groupName":"考研","isPinned":true})", "{}", "{}");
    // false has to be sent, not dropped: an unset flag and a flag set to false are different
    // requests.
    endpointRow("unpin only", call([] { return PartnerApi().updatePartnerMeta(3, {.isPinned = false}); }), "PUT",
                "/api/partners/3/meta", R"({"isPinned":false})", "{}", "{}");
    endpointRow("chat background only",
                call([] { return PartnerApi().updatePartnerMeta(3, {.chatBackground = u"/bg.png"_s}); }), "PUT",
                "/api/partners/3/meta", R"({"chatBackground":"/bg.png"})", "{}", "{}");
    // With no field set the request still goes out, with an empty object as its body.
    endpointRow("nothing to change", call([] { return PartnerApi().updatePartnerMeta(3, {}); }), "PUT",
                "/api/partners/3/meta", "{}", "{}", "{}");
    // The empty remark stays empty and is not reported as missing.
    endpointRow("profile", call([] { return PartnerApi().getProfile(3); }), "GET", "/api/partners/3/profile", {},
                R"({"uid":"1234567","remark":"","friendSince":"2024-02-05T10:00:00"})",
                "uid=1234567 remark= since=2024-02-05T10:00:00");
    endpointRow("presence", call([] { return PartnerApi().presence(3); }), "GET", "/api/partners/3/online", {},
                R"({"online":true})", R"({"online":true})");
    endpointRow("status", call([] { return PartnerApi().getPartnerStatus(3); }), "GET", "/api/partners/3/status", {},
                R"({"status":"ACTIVE"})", R"({"status":"ACTIVE"})");
}

} // namespace

class TestPartnerApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

    // Every character of the token reaches the server as it is: none of
    // them may end the value, add a parameter or start a fragment.
    void streamUrl_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("plain") << u"eyJhbGciOi.abc_DEF-123"_s;
        QTest::newRow("plus") << u"a+b"_s;
        // Left unescaped, this would add a second token parameter to the address.
        QTest::newRow("ampersand and equals") << u"a&token=evil"_s;
        // Looks escaped already but is meant literally, so each "%" must itself become %25;
        // otherwise the server would read "a+b".
        QTest::newRow("percent") << u"a%2Bb%"_s;
        QTest::newRow("hash") << u"a#b"_s;
        QTest::newRow("slash and space") << u"a/b c"_s;
    }
    void streamUrl()
    {
        QFETCH(QString, token);
        // Static and without a request: the path comes back relative, so the test puts the /api
        // base in front of it further down.
        const QString path = PartnerApi::streamUrl(token);
        QVERIFY(path.startsWith(u"/partners/stream?token="_s));
        // Servers read "+" in a query as a space, so the value holds nothing
        // but unreserved characters and escapes.
        const QString value = path.mid(path.indexOf(u'=') + 1);
        QVERIFY2(QRegularExpression(u"^[A-Za-z0-9._~%-]*$"_s).match(value).hasMatch(), qPrintable(value));
        // The conversion to Latin-1 loses nothing, since the check above allows only ASCII.
        QCOMPARE(QUrl::fromPercentEncoding(value.toLatin1()), token);
        const QUrl url(u"http://127.0.0.1/api"_s + path);
        QVERIFY(url.isValid());
        QCOMPARE(url.path(), u"/api/partners/stream"_s);
        QVERIFY(!url.hasFragment());
        const QUrlQuery query(url);
        // One item only: no part of the token has split off as a parameter of its own.
        QCOMPARE(query.queryItems().size(), 1);
        QCOMPARE(query.queryItemValue(u"token"_s, QUrl::FullyDecoded), token);
    }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestPartnerApi)
#include "tst_partner_api.moc"
