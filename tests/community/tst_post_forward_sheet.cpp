// Forwarding a post: the payload's text (order, omitted keys, the cut at
// 120 code units that never splits a character), the buddy rows' names,
// and the sheet driven by the mouse: the buddies listed, a tap that sends
// one "SHARE" message, the toast in the window, failures.

#include "community_screen.h"
#include "screens/community/post_forward_sheet.h"
#include "widgets/sheet_host.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// The list address is shared by the scripted replies and the request checks, so a changed route in
// the sheet leaves these tests without their rows.
const QString kPartners = QStringLiteral("/api/partners");
// Expected bytes of the message's content string. The key order counts, and there is no videoUrl
// key because the sheet is opened with std::nullopt for the video.
const QByteArray kSentPayload = QByteArray("{\"postId\":42,\"author\":\"") + QStringLiteral("小林").toUtf8()
    + "\",\"content\":\"" + QStringLiteral("今天的笔记").toUtf8() + "\",\"tag\":\""
    + QStringLiteral("学习打卡").toUtf8() + "\",\"imageUrl\":\"/files/n.png\"}";

// QJsonValue::Undefined leaves a key out of the item, while QJsonValue::Null writes an explicit
// null. The two are different server replies, and the rows of rowNames_data() use both.
QJsonObject buddy(qint64 id, const QJsonValue &display, const QJsonValue &remark, const QJsonValue &nickname)
{
    QJsonObject o{{QStringLiteral("partnerId"), id}};
    if (!display.isUndefined())
        o.insert(QStringLiteral("displayName"), display);
    if (!remark.isUndefined())
        o.insert(QStringLiteral("remark"), remark);
    if (!nickname.isUndefined())
        o.insert(QStringLiteral("nickname"), nickname);
    return o;
}

// The total equals the number of items given, so the reply describes a list that is complete in
// one page.
QJsonObject page(const QJsonArray &items)
{
    return QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("total"), items.size()}};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table for its
// namesake, which then runs once per row. Tests that need a server build their own CommunityWorld
// first and the window after it, so the window is destroyed before the world it talks to.
class TestPostForwardSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void payload_data()
    {
        QTest::addColumn<QString>("content");
        // A QVariant column can tell "no value" from "empty string": QVariant() is invalid,
        // QVariant(QString()) is valid and holds an empty text.
        QTest::addColumn<QVariant>("imageUrl");
        QTest::addColumn<QVariant>("videoUrl");
        QTest::addColumn<QByteArray>("json");
        const QString a120(120, QLatin1Char('a'));
        QTest::newRow("text only") << "你好" << QVariant() << QVariant()
                                   << QByteArray(R"({"postId":7,"author":"小林","content":"你好","tag":"考研"})");
        QTest::newRow("no text: no content key")
            << "" << QVariant() << QVariant() << QByteArray(R"({"postId":7,"author":"小林","tag":"考研"})");
        QTest::newRow("120 units whole") << a120 << QVariant() << QVariant()
                                         << (R"({"postId":7,"author":"小林","content":")" + a120.toUtf8()
                                             + R"(","tag":"考研"})");
        // Together with the row above this pins the limit from both sides: 120 letters stay whole,
        // and of 121 the final "b" is dropped with no ellipsis added.
        QTest::newRow("121 cut to 120") << a120 + "b" << QVariant() << QVariant()
                                        << (R"({"postId":7,"author":"小林","content":")" + a120.toUtf8()
                                            + R"(","tag":"考研"})");
        // The video is set here but empty, and its key must still be missing from the JSON, just
        // as when it was never set.
        QTest::newRow("a relative image path as it is, empty video left out")
            << "x" << QVariant(QStringLiteral("/files/a.png")) << QVariant(QString())
            << QByteArray(R"({"postId":7,"author":"小林","content":"x","tag":"考研","imageUrl":"/files/a.png"})");
        QTest::newRow("image and video")
            << "x" << QVariant(QStringLiteral("/i.png")) << QVariant(QStringLiteral("/v.mp4"))
            << QByteArray(
                   R"({"postId":7,"author":"小林","content":"x","tag":"考研","imageUrl":"/i.png","videoUrl":"/v.mp4"})");
    }
    void payload()
    {
        QFETCH(QString, content);
        QFETCH(QVariant, imageUrl);
        QFETCH(QVariant, videoUrl);
        QFETCH(QByteArray, json);
        SharedPostPayload p;
        p.postId = 7;
        p.author = QStringLiteral("小林");
        p.content = content;
        p.tag = QStringLiteral("考研");
        // Only a valid variant is assigned, so the other rows keep the field's default state and
        // an empty string remains a separate case.
        if (imageUrl.isValid())
            p.imageUrl = imageUrl.toString();
        if (videoUrl.isValid())
            p.videoUrl = videoUrl.toString();
        // Compared as bytes, so key order and the lack of spaces are part of the contract.
        // QJsonObject sorts its keys and would put author before postId, so it can't produce this
        // text by itself.
        QCOMPARE(p.toJson(), json);
        QVERIFY(QJsonDocument::fromJson(p.toJson()).isObject());
    }

    void cutCountsSurrogatePairsAsTwo()
    {
        // U+1F600 lies outside the basic plane, so QString stores it as a high and a low
        // surrogate, two code units for one character.
        const QString smile = QString::fromUcs4(U"\U0001F600");
        QCOMPARE(smile.size(), 2);
        // 59 pairs and two letters: exactly 120 units.
        const QString text = smile.repeated(59) + QStringLiteral("ab") + smile + QStringLiteral("tail");
        // 59 pairs make 118 units and "ab" fills up to 120, so the limit falls between two
        // characters and nothing more is given up.
        QCOMPARE(SharedPostPayload::cutContent(text).size(), 120);
        // One letter shifts the pairs by one: 121 units, with the 60th pair at indexes 119 and
        // 120. A plain cut at 120 would keep only its first half, so the whole pair goes and 119
        // units remain.
        const QString straddling = QStringLiteral("a") + smile.repeated(60);
        const QString cut = SharedPostPayload::cutContent(straddling);
        QCOMPARE(cut.size(), 119);
        QVERIFY(!cut.back().isHighSurrogate());
        // 60 pairs are exactly 120 units, so the last pair must survive; a cut that always backs
        // off at the end would return 118.
        QCOMPARE(SharedPostPayload::cutContent(smile.repeated(60)).size(), 120);
    }

    void rowNames_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("toastName");
        QTest::newRow("remark") << buddy(1, QStringLiteral("数学搭子"), QStringLiteral("数学搭子"),
                                         QStringLiteral("林小满"))
                                << "数学搭子"
                                << "昵称：林小满"
                                << "数"
                                << "数学搭子";
        // Without a display name the row shows the nickname, yet the toast takes the remark, so
        // name and toastName follow different fallbacks.
        QTest::newRow("no display name") << buddy(1, QJsonValue::Undefined, QStringLiteral("阿林"),
                                                  QStringLiteral("林小满"))
                                         << "林小满"
                                         << "昵称：林小满"
                                         << "林"
                                         << "阿林";
        // A remark of spaces yields no second line, but toastName still passes it on untrimmed.
        QTest::newRow("blank remark") << buddy(1, QJsonValue::Null, QStringLiteral("  "), QStringLiteral("林小满"))
                                      << "林小满"
                                      << ""
                                      << "林"
                                      << "  ";
        // An empty display name is a value, unlike null or a missing key: the nickname does not
        // replace it, and the letter becomes "?".
        QTest::newRow("empty display name")
            << buddy(1, QString(), QJsonValue::Undefined, QStringLiteral("林小满")) << ""
            << ""
            << "?"
            << "";
        QTest::newRow("nothing") << buddy(1, QJsonValue::Undefined, QJsonValue::Undefined, QJsonValue::Undefined)
                                 << "好友"
                                 << ""
                                 << "好"
                                 << "好友";
        // The avatar letter is a whole visible character. This emoji joins two code points with
        // U+200D, five code units in all, so taking one unit or one code point would break it.
        QTest::newRow("emoji") << buddy(1, QString::fromUcs4(U"\U0001F468\u200D\U0001F393学霸"), QJsonValue::Undefined,
                                        QJsonValue::Undefined)
                               << QString::fromUcs4(U"\U0001F468\u200D\U0001F393学霸") << ""
                               << QString::fromUcs4(U"\U0001F468\u200D\U0001F393")
                               << QString::fromUcs4(U"\U0001F468\u200D\U0001F393学霸");
    }
    void rowNames()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, name);
        QFETCH(QString, secondLine);
        QFETCH(QString, letter);
        QFETCH(QString, toastName);
        // The item passes through PartnerListItem::fromJson first, so the parser's handling of
        // null and missing keys is covered along with the row's fallbacks.
        const ForwardBuddyRow row = ForwardBuddyRow::of(PartnerListItem::fromJson(item));
        QCOMPARE(row.name, name);
        QCOMPARE(row.secondLine, secondLine);
        QCOMPARE(row.hasSecondLine, !secondLine.isEmpty());
        QCOMPARE(row.letter, letter);
        QCOMPARE(row.toastName, toastName);
    }

    void aTapSendsOneShareMessage()
    {
        CommunityWorld world;
        world.api().replyEnvelope(
            "GET", kPartners,
            page({buddy(501, QStringLiteral("周雨晴"), QJsonValue::Null, QStringLiteral("周雨晴")),
                  buddy(503, QStringLiteral("数学搭子"), QStringLiteral("数学搭子"), QStringLiteral("林小满"))}));
        // Only buddy 503 gets a scripted answer, and it is the second row, so the id in the path
        // has to come from the tapped row rather than the first one.
        world.api().replyEnvelope("POST", QStringLiteral("/api/partners/503/messages"),
                                  QJsonObject{{QStringLiteral("id"), 1}});
        CommunityWindow w(QStringLiteral("Item { anchors.fill: parent }"));
        showPostForwardSheet(QStringLiteral("小林"), QStringLiteral("今天的笔记"), QStringLiteral("/files/n.png"), 42,
                             QStringLiteral("学习打卡"), std::nullopt);
        // Checked without waiting: the one light haptic has to fire during the call that opens the
        // sheet, before the list has been waited for.
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("light")});
        // The list arrives through the event loop, so these texts are polled for. Once 503's
        // second line is visible the rows are built, and 501's name can be checked at once.
        QTRY_VERIFY(w.withText(QStringLiteral("转发给搭子")));
        QTRY_VERIFY(w.withText(QStringLiteral("昵称：林小满")));
        QVERIFY(w.withText(QStringLiteral("周雨晴")));
        QCOMPARE(world.api().requestsTo(kPartners).at(0).query.toString(), QStringLiteral("page=1&size=20"));

        QVERIFY(w.click(QStringLiteral("forwardRow_503")));
        // A successful send closes the sheet, and the toast then has to appear in the window
        // without it.
        QTRY_COMPARE(SheetHost::instance()->count(), 0);
        QTRY_VERIFY(w.withText(QStringLiteral("已转发给 数学搭子")));
        const QList<FakeRequest> sent = world.api().requestsTo(QStringLiteral("/api/partners/503/messages"));
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(sent.at(0).body).object();
        QCOMPARE(body.keys().size(), 2);
        QCOMPARE(body.value(QStringLiteral("messageType")).toString(), QStringLiteral("SHARE"));
        // The content is a string that itself holds JSON, not a nested object, for which
        // toString() would return an empty string.
        QCOMPARE(body.value(QStringLiteral("content")).toString().toUtf8(), kSentPayload);
    }

    void failures_data()
    {
        QTest::addColumn<int>("listStatus");
        QTest::addColumn<int>("listCode");
        QTest::addColumn<QString>("sheetText");
        // HTTP 200 with code 500 in the envelope is a refusal, and it shows the same text as a
        // list that is really empty.
        QTest::newRow("refused list: the empty text") << 200 << 500 << "还没有搭子，先去「搭子」页添加一个吧";
        QTest::newRow("no buddies") << 200 << 200 << "还没有搭子，先去「搭子」页添加一个吧";
        // Status 0 is this table's own mark for a dropped request; failures() turns it into
        // dropOn() and never sends it.
        QTest::newRow("no answer: the network message") << 0 << 0 << "网络连接失败，请检查网络设置";
    }
    void failures()
    {
        QFETCH(int, listStatus);
        QFETCH(int, listCode);
        QFETCH(QString, sheetText);
        CommunityWorld world;
        if (listStatus == 0)
            world.api().dropOn("GET", kPartners);
        else
            world.api().on("GET", kPartners, [=](const FakeRequest &, FakeResponder r) {
                // The items are empty in both answered rows, so only the envelope's code differs
                // between them.
                r.sendEnvelope(page({}), listCode, QStringLiteral("不行"), listStatus);
            });
        CommunityWindow w(QStringLiteral("Item { anchors.fill: parent }"));
        showPostForwardSheet(QStringLiteral("小林"), QString(), std::nullopt, 1, QStringLiteral("其他"), std::nullopt);
        QTRY_VERIFY(w.withText(sheetText));
        // No tap closes the sheet here, so it is dismissed by hand to keep it from staying in the
        // host for the next row.
        SheetHost::instance()->dismissAll();
    }

    void aRefusedOrUnansweredSendToasts_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("toast");
        // The part after the prefix is the message from the server's envelope; with no answer, the
        // network text takes its place.
        QTest::newRow("refused") << false << "转发失败：对方不是你的搭子";
        QTest::newRow("no answer") << true << "转发失败：网络连接失败，请检查网络设置";
    }
    void aRefusedOrUnansweredSendToasts()
    {
        QFETCH(bool, drop);
        QFETCH(QString, toast);
        CommunityWorld world;
        world.api().replyEnvelope(
            "GET", kPartners, page({buddy(501, QStringLiteral("周雨晴"), QJsonValue::Null, QStringLiteral("周雨晴"))}));
        const QString send = QStringLiteral("/api/partners/501/messages");
        if (drop)
            world.api().dropOn("POST", send);
        else
            world.api().replyEnvelope("POST", send, QJsonValue(), 403, QStringLiteral("对方不是你的搭子"));
        CommunityWindow w(QStringLiteral("Item { anchors.fill: parent }"));
        showPostForwardSheet(QStringLiteral("小林"), QStringLiteral("x"), std::nullopt, 1, QStringLiteral("其他"),
                             std::nullopt);
        QVERIFY(w.click(QStringLiteral("forwardRow_501")));
        QTRY_VERIFY(w.withText(toast));
    }
};

// Supplies main(), which creates the application object and runs the slots. The class is declared
// in a .cpp, so the generated .moc has to be included after it.
QTEST_MAIN(TestPostForwardSheet)
#include "tst_post_forward_sheet.moc"
