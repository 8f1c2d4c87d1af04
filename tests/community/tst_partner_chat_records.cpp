// The buddy chat's readers and rules without a window: which messages are
// listed, the FILE and SHARE contents, quote previews, stream events, the
// time labels and the message list's id set, merge and read-mark rules.

#include "models/partner_message.h"
#include "screens/partner/partner_chat_state.h"
#include "screens/partner/partner_chat_texts.h"
#include "screens/partner/partner_message_model.h"
#include "services/sse_client_io.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>

using namespace bm;

namespace {

// Builds one message in the server's JSON shape. The content is "m" plus the id, so a test can
// tell whether a row kept its own text after a merge. Sender 42 stands for the buddy and 1 for the
// user, matching the buddy id that streamEvents passes in. There is no isRead or isRecalled key,
// so a test that needs one inserts it. By default all messages share one time, which leaves no gap
// between rows.
QJsonObject msg(qint64 id, bool mine = false, const QString &createdAt = QStringLiteral("2025-03-12T08:00:00"))
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("senderId"), mine ? 1 : 42},
                       {QStringLiteral("content"), QStringLiteral("m%1").arg(id)},
                       {QStringLiteral("messageType"), QStringLiteral("TEXT")},
                       {QStringLiteral("createdAt"), createdAt},
                       {QStringLiteral("isMine"), mine}};
}

// Dereferences the optional without a check, so the object must carry an integer id; the cases
// where fromJson yields nothing are tested apart, in onlyIntegerIdsAreListed.
PartnerMessage make(const QJsonObject &o)
{
    return *PartnerMessage::fromJson(o);
}

// Both ends are included: range(31, 60) gives 30 messages, and a start above the end gives an
// empty list.
QList<PartnerMessage> range(qint64 from, qint64 to, bool mine = false)
{
    QList<PartnerMessage> out;
    for (qint64 id = from; id <= to; ++id)
        out.append(make(msg(id, mine)));
    return out;
}

// Ids in row order, so a test can check both positions and duplicates against the same list.
QList<qint64> ids(const PartnerMessageModel &m)
{
    QList<qint64> out;
    for (const PartnerMessage &x : m.messages())
        out.append(x.id());
    return out;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills the table for X, which then
// runs once per row, so such a pair must be renamed together, and each QFETCH must repeat a
// column's name and type exactly.
class TestPartnerChatRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. Several tests build QDateTime values in local time, so the
    // zone is pinned to keep results the same on every machine; tzset makes the C library read the
    // changed variable.
    void initTestCase()
    {
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    // Rows hold raw JSON text so that the different spellings of a number go through the real
    // parser. 7.0 equals a whole number and passes. 1e300 has no fraction either but lies far
    // outside the qint64 range, so a check for a fraction alone would let it in.
    void onlyIntegerIdsAreListed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("listed");
        QTest::newRow("integer") << QByteArray("{\"id\":7}") << true;
        QTest::newRow("integral double") << QByteArray("{\"id\":7.0}") << true;
        QTest::newRow("fraction") << QByteArray("{\"id\":7.5}") << false;
        QTest::newRow("text") << QByteArray("{\"id\":\"7\"}") << false;
        QTest::newRow("missing") << QByteArray("{\"content\":\"x\"}") << false;
        QTest::newRow("huge") << QByteArray("{\"id\":1e300}") << false;
    }
    void onlyIntegerIdsAreListed()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, listed);
        QCOMPARE(PartnerMessage::fromJson(QJsonDocument::fromJson(json).object()).has_value(), listed);
    }

    void keysAreReadWithDefaults()
    {
        // Each known key besides the id has the wrong type here. None of them is converted: the
        // text "true" and the number 1 do not count as true, the number 5 does not become content,
        // and a null type falls back to TEXT.
        const auto m = PartnerMessage::fromJson(
            QJsonDocument::fromJson(
                "{\"id\":1,\"messageType\":null,\"content\":5,\"isRecalled\":\"true\",\"isMine\":1,\"extra\":\"kept\"}")
                .object());
        QVERIFY(m);
        QCOMPARE(m->messageType(), QStringLiteral("TEXT"));
        QCOMPARE(m->content(), QString());
        QVERIFY(!m->isRecalled());
        QVERIFY(!m->isMine());
        // Keys the reader does not know stay in the stored object.
        QCOMPARE(m->json().value(QStringLiteral("extra")).toString(), QStringLiteral("kept"));
        const auto odd = PartnerMessage::fromJson(
            QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("messageType"), QStringLiteral("VOICE")}});
        // An unknown type is treated as TEXT by kind(), while messageType() still reports the word
        // as it was received. Code that chooses how to show a message and code that needs the raw
        // value must not swap the two.
        QCOMPARE(odd->kind(), QStringLiteral("TEXT"));
        QCOMPARE(odd->messageType(), QStringLiteral("VOICE"));
    }

    void fileContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name"); // "-": none
        QTest::newRow("object") << "{\"url\":\"/u/a.pdf\",\"name\":\"提纲.pdf\"}"
                                << "/u/a.pdf"
                                << "提纲.pdf";
        QTest::newRow("bare url") << "https://x.example/a.zip"
                                  << "https://x.example/a.zip"
                                  << "-";
        // A name of the wrong type is dropped alone; the address beside it is still used.
        QTest::newRow("name not text") << "{\"url\":\"/u/a\",\"name\":3}"
                                       << "/u/a"
                                       << "-";
        // Valid JSON that is not an object is handled like a bare address: the whole text becomes
        // the url.
        QTest::newRow("array") << "[1]"
                               << "[1]"
                               << "-";
    }
    void fileContent()
    {
        QFETCH(QString, content);
        QFETCH(QString, url);
        QFETCH(QString, name);
        const PartnerFileContent f = PartnerFileContent::parse(content);
        QCOMPARE(f.url, url);
        // The "-" stands in for a missing name, so a name that is present but empty would fail the
        // row instead of passing as none.
        QCOMPARE(f.name.value_or(QStringLiteral("-")), name);
    }

    void fileContentIsWrittenUrlFirst()
    {
        // The text is compared character by character. A QJsonObject keeps its keys sorted and
        // would put name before url, so it cannot give this order by itself. The quotes inside the
        // address check the escaping.
        const QString text = PartnerFileContent::write(QStringLiteral("/u/\"a\".pdf"), QStringLiteral("复习.pdf"));
        QCOMPARE(text, QStringLiteral("{\"url\":\"/u/\\\"a\\\".pdf\",\"name\":\"复习.pdf\"}"));
        QCOMPARE(PartnerFileContent::parse(text).name.value_or(QString()), QStringLiteral("复习.pdf"));

        // A name or address that opens with a byte-order mark keeps it.
        const QString mark = QString(QChar(0xFEFF)) + QStringLiteral("a.pdf");
        const PartnerFileContent back = PartnerFileContent::parse(PartnerFileContent::write(mark, mark));
        QCOMPARE(back.url, mark);
        QCOMPARE(back.name.value_or(QString()), mark);
    }

    void shareCard_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<qint64>("postId"); // 0: none, the card is inert
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("text");
        QTest::newRow("post 42") << "{\"postId\":42,\"author\":\"小林\",\"content\":\"路线\",\"imageUrl\":\"/p.png\"}"
                                 << qint64(42) << "小林"
                                 << "路线";
        // A post id may arrive as a number or as digits in text.
        QTest::newRow("digits as text") << "{\"postId\":\"42\"}" << qint64(42) << ""
                                        << "";
        QTest::newRow("negative") << "{\"postId\":-3}" << qint64(0) << ""
                                  << "";
        QTest::newRow("fraction") << "{\"postId\":4.5}" << qint64(0) << ""
                                  << "";
        // The whole text has to be digits. Reading only the leading 42 would turn a path into a
        // working post id.
        QTest::newRow("path in text") << "{\"postId\":\"42/../../admin\"}" << qint64(0) << ""
                                      << "";
        // Plain text gives an empty card; it is not taken over as the card's content.
        QTest::newRow("not json") << "看看这个" << qint64(0) << ""
                                  << "";
        // A numeric author is turned into text, unlike a file's name, where a number counts as no
        // name.
        QTest::newRow("author a number") << "{\"postId\":1,\"author\":7}" << qint64(1) << "7"
                                         << "";
    }
    void shareCard()
    {
        QFETCH(QString, content);
        QFETCH(qint64, postId);
        QFETCH(QString, author);
        QFETCH(QString, text);
        const PartnerShareCard card = PartnerShareCard::parse(content);
        // Zero is the table's mark for no post, so this comparison does not tell a missing id from
        // an id of 0.
        QCOMPARE(card.postId.value_or(0), postId);
        QCOMPARE(card.author, author);
        QCOMPARE(card.content, text);
    }

    void quotePreview_data()
    {
        QTest::addColumn<QJsonObject>("quoted");
        QTest::addColumn<QString>("preview");
        QTest::newRow("text") << QJsonObject{{QStringLiteral("content"), QStringLiteral("你好")}} << "你好";
        // The recall flag wins over content that is still present.
        QTest::newRow("recalled") << QJsonObject{{QStringLiteral("content"), QStringLiteral("x")},
                                                 {QStringLiteral("recalled"), true}}
                                  << "[消息已撤回]";
        // A quoted message may carry the flag as recalled or, in the form of a listed message, as
        // isRecalled. Both are honoured, and both come before the type, so no picture label
        // appears here.
        QTest::newRow("listed recalled image") << QJsonObject{{QStringLiteral("messageType"), QStringLiteral("IMAGE")},
                                                              {QStringLiteral("isRecalled"), true}}
                                               << "[消息已撤回]";
        QTest::newRow("image") << QJsonObject{{QStringLiteral("messageType"), QStringLiteral("IMAGE")}} << "[图片]";
        QTest::newRow("file") << QJsonObject{{QStringLiteral("messageType"), QStringLiteral("FILE")}} << "[文件]";
        QTest::newRow("share") << QJsonObject{{QStringLiteral("messageType"), QStringLiteral("SHARE")}} << "[社区帖子]";
        // Without a type the quote counts as text, and text with no content gets the same label as
        // a recalled message.
        QTest::newRow("empty text") << QJsonObject{} << "[消息已撤回]";
    }
    void quotePreview()
    {
        QFETCH(QJsonObject, quoted);
        QFETCH(QString, preview);
        QCOMPARE(partnerQuotePreview(quoted), preview);
    }

    void streamEvents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("data");
        // The kind travels as an int, so the enum itself needs no meta-type registration to be a
        // table column.
        QTest::addColumn<int>("kind");
        // This event is recognised by its name alone; its data is empty and would not parse as
        // JSON.
        QTest::newRow("connected") << "connected"
                                   << "" << int(PartnerStreamEvent::Kind::Connected);
        QTest::newRow("ping") << "ping"
                              << "{}" << int(PartnerStreamEvent::Kind::Ignored);
        QTest::newRow("recall") << "recall"
                                << "{\"id\":5}" << int(PartnerStreamEvent::Kind::Recall);
        // A recall that names no message has nothing to act on and is ignored.
        QTest::newRow("recall without id") << "recall"
                                           << "{\"x\":5}" << int(PartnerStreamEvent::Kind::Ignored);
        QTest::newRow("buddy's message") << "message"
                                         << "{\"id\":9,\"senderId\":42}" << int(PartnerStreamEvent::Kind::Message);
        QTest::newRow("own message") << "message"
                                     << "{\"id\":9,\"senderId\":1}" << int(PartnerStreamEvent::Kind::Ignored);
        // The sender must be a JSON number. Digits in text do not match the buddy, although a
        // share card's post id accepts them.
        QTest::newRow("sender as text") << "message"
                                        << "{\"id\":9,\"senderId\":\"42\"}" << int(PartnerStreamEvent::Kind::Ignored);
        QTest::newRow("broken json") << "message"
                                     << "{\"id\":9," << int(PartnerStreamEvent::Kind::Ignored);
        QTest::newRow("unknown event") << "typing"
                                       << "{\"id\":9,\"senderId\":42}" << int(PartnerStreamEvent::Kind::Ignored);
    }
    void streamEvents()
    {
        QFETCH(QString, name);
        QFETCH(QString, data);
        QFETCH(int, kind);
        // The last argument is the buddy's id. A message event passes only when its senderId
        // equals 42, which is why the user's own message, sender 1, is ignored.
        const PartnerStreamEvent e = PartnerStreamEvent::read(name, data, 42);
        QCOMPARE(int(e.kind), kind);
        // The message is dereferenced only for this kind, and the recall id is read only for a
        // recall.
        if (e.kind == PartnerStreamEvent::Kind::Message)
            QCOMPARE(e.message->id(), 9);
        if (e.kind == PartnerStreamEvent::Kind::Recall)
            QCOMPARE(e.recallId, 5);
    }

    void timeLabels_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("label");
        // Seen on 2025-03-12 at 10:00.
        QTest::newRow("today") << "2025-03-12T08:05:00"
                               << "08:05";
        QTest::newRow("yesterday late") << "2025-03-11T22:00:00"
                                        << "昨天 22:00";
        // This is 25 hours before the fixed time and the row above is 12 hours before it, yet both
        // read as yesterday: calendar days are counted, not hours.
        QTest::newRow("yesterday morning") << "2025-03-11T09:00:00"
                                           << "昨天 09:00";
        // The previous calendar day, even less than 24 hours back.
        QTest::newRow("yesterday within a day") << "2025-03-11T23:59:00"
                                                << "昨天 23:59";
        // Only 35 hours back, which is one full day by the clock but two by the calendar.
        QTest::newRow("two days") << "2025-03-10T23:00:00"
                                  << "2天前";
        QTest::newRow("three days") << "2025-03-09T09:00:00"
                                    << "3天前";
        QTest::newRow("six days") << "2025-03-06T09:00:00"
                                  << "6天前";
        // Relative labels end at six days. From the seventh on, the label is month and day without
        // leading zeros, plus the time.
        QTest::newRow("seven days") << "2025-03-05T09:00:00"
                                    << "3/5 09:00";
        // A date after today has a negative day count and must not fall into a relative label; it
        // gets the plain date form.
        QTest::newRow("a later day") << "2025-03-14T09:00:00"
                                     << "3/14 09:00";
        // The Z is not converted. In the pinned zone a conversion would show 16:05 instead of
        // 08:05.
        QTest::newRow("zoned: as written") << "2025-03-12T08:05:00Z"
                                           << "08:05";
        QTest::newRow("space form") << "2025-03-12 07:30"
                                    << "07:30";
        QTest::newRow("unreadable") << "昨天"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void timeLabels()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, label);
        // The current time is passed in, so the labels do not depend on the day the test runs.
        const QDateTime now(QDate(2025, 3, 12), QTime(10, 0));
        QCOMPARE(partnerchat::formatMsgTime(createdAt, now), label);
    }

    void timeLabelGaps_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("shown");
        // The limit is six minutes and includes the limit itself: 359 seconds show no label, 360
        // do.
        QTest::newRow("5:59") << "2025-03-12T08:00:00"
                              << "2025-03-12T08:05:59" << false;
        QTest::newRow("6:00") << "2025-03-12T08:00:00"
                              << "2025-03-12T08:06:00" << true;
        // The gap is signed. The messages are an hour apart, but the later row carries the earlier
        // time, so no label is shown.
        QTest::newRow("earlier") << "2025-03-12T09:00:00"
                                 << "2025-03-12T08:00:00" << false;
        QTest::newRow("unreadable") << "x"
                                    << "2025-03-12T08:00:00" << false;
    }
    void timeLabelGaps()
    {
        QFETCH(QString, previous);
        QFETCH(QString, current);
        QFETCH(bool, shown);
        QCOMPARE(partnerchat::shouldShowTime(previous, current), shown);
    }

    void recallWindow_data()
    {
        QTest::addColumn<bool>("mine");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("offered");
        // The test adds 500 ms to each age, so the rows really check 119.5 and 120.5 seconds, one
        // on each side of the two-minute limit.
        QTest::newRow("own, 119 s") << true << 119 << true;
        QTest::newRow("own, 120 s") << true << 120 << false;
        QTest::newRow("buddy's, 10 s") << false << 10 << false;
    }
    void recallWindow()
    {
        QFETCH(bool, mine);
        QFETCH(int, ageSeconds);
        QFETCH(bool, offered);
        const QDateTime sent(QDate(2025, 3, 12), QTime(8, 0));
        // The written time has no zone, so canRecall has to read it as local time for its age to
        // line up with the epoch value passed below.
        const PartnerMessage m = make(msg(1, mine, sent.toString(Qt::ISODate)));
        QCOMPARE(PartnerChatState::canRecall(m, sent.toMSecsSinceEpoch() + ageSeconds * 1000LL + 500), offered);
    }

    void emojiPanelHoldsFifty()
    {
        // Entries are strings rather than single characters, since one emoji can take several
        // QChars. Positions are checked at the start, inside and at the end, so a lost or moved
        // entry shows up even if the size still fits.
        const QStringList &list = partnerchat::emojiList();
        QCOMPARE(list.size(), 50);
        QCOMPARE(list.first(), QStringLiteral("😀"));
        QCOMPARE(list.at(26), QString::fromUtf8("✌️"));
        QCOMPARE(list.last(), QStringLiteral("💡"));
    }

    // Older pages that repeat listed messages add only the new ones, before
    // the first; the poll adds at the end and changes only read and recall.
    void listKeepsEachIdOnce()
    {
        PartnerMessageModel model;
        // Watches the model's signals and reports inconsistent row changes as test failures. It
        // has to exist before the first change, and being declared after the model it is destroyed
        // before it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.resetTo(range(31, 60));
        // Of 25 to 35, the ids 31 to 35 are already listed, so six are added. They take rows 0 to
        // 5 and push 31 to row 6.
        QCOMPARE(model.prependOlder(range(25, 35)), 6);
        QCOMPARE(ids(model).first(), 25);
        QCOMPARE(ids(model).at(6), 31);
        // Ids 59 and 60 repeat, so only 61 and 62 are added. That makes 30 + 6 + 2 = 38 rows.
        QCOMPARE(model.appendNew(range(59, 62)), 2);
        QCOMPARE(model.count(), 38);
        const QList<qint64> listed = ids(model);
        QCOMPARE(QSet<qint64>(listed.cbegin(), listed.cend()).size(), 38);
    }

    void pollTakesOverReadAndRecallOnly()
    {
        PartnerMessageModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.resetTo(range(1, 3, true));
        QJsonObject read = msg(3, true);
        read.insert(QStringLiteral("isRead"), true);
        read.insert(QStringLiteral("content"), QStringLiteral("changed"));
        QJsonObject recalled = msg(2, true);
        recalled.insert(QStringLiteral("isRecalled"), true);
        // Ids 1 to 3 sit in rows 0 to 2. The poll recalls 2, marks 3 as read and brings 4 as new,
        // which gives two changed rows and one added. The recalled list names ids, not rows.
        const auto result = model.mergePoll({make(recalled), make(read), make(msg(4))});
        QCOMPARE(result.added, 1);
        QCOMPARE(result.changed, 2);
        QCOMPARE(result.recalled, QList<qint64>{2});
        QVERIFY(model.at(2).isRead());
        // The poll's text "changed" is not taken over, only its read flag. The recalled row below
        // does lose its content, as part of the recall.
        QCOMPARE(model.at(2).content(), QStringLiteral("m3"));
        QVERIFY(model.at(1).isRecalled());
        QCOMPARE(model.at(1).content(), QString());
        // Nothing new: nothing changes.
        const auto again = model.mergePoll({make(recalled), make(read)});
        QCOMPARE(again.changed, 0);
        QCOMPARE(again.added, 0);
    }

    void readMarkFollowsTheLastOwnLiveMessage()
    {
        PartnerMessageModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.resetTo({make(msg(1, true)), make(msg(2, true)), make(msg(3, false))});
        // Row 2 is the buddy's, so the last own message that is not recalled is in row 1.
        QCOMPARE(model.lastOwnLiveRow(), 1);
        // The role holds although no message here carries isRead: it tells which row bears the
        // mark, not whether that message was read.
        QVERIFY(model.data(model.index(1), PartnerMessageModel::ReadMarkRole).toBool());
        QVERIFY(model.markRecalled(2));
        // The result is true only when a message changes. A second recall of the same id gives
        // false, and so does the unlisted id 99 below.
        QVERIFY(!model.markRecalled(2));
        QCOMPARE(model.lastOwnLiveRow(), 0);
        // With id 2 recalled, the mark falls back to id 1 in row 0 and has to leave row 1; two
        // rows must not show it at once.
        QVERIFY(model.data(model.index(0), PartnerMessageModel::ReadMarkRole).toBool());
        QVERIFY(!model.data(model.index(1), PartnerMessageModel::ReadMarkRole).toBool());
        QVERIFY(!model.markRecalled(99));
        // A row added in front moves id 1 from row 0 to row 1, so the mark's row has to follow
        // every insertion before it.
        model.prependOlder({make(msg(0, false))});
        QCOMPARE(model.lastOwnLiveRow(), 1);
    }

    void rowsCarryWhatIsDrawn()
    {
        PartnerMessageModel model;
        // Replaces the model's clock, so the time labels come out the same on any day.
        model.setNowSource([] { return QDateTime(QDate(2025, 3, 12), QTime(10, 0)); });
        // The message is a picture and also answers a picture, so one row covers both the quote
        // line and the picture address.
        QJsonObject quoted = msg(2);
        quoted.insert(QStringLiteral("messageType"), QStringLiteral("IMAGE"));
        quoted.insert(QStringLiteral("replyTo"),
                      QJsonObject{{QStringLiteral("nickname"), QStringLiteral("小林")},
                                  {QStringLiteral("messageType"), QStringLiteral("IMAGE")}});
        // Sent 5 minutes 59 seconds after the row before it, one second short of the gap that
        // shows a time label.
        QJsonObject file = msg(3, false, QStringLiteral("2025-03-12T08:05:59"));
        file.insert(QStringLiteral("messageType"), QStringLiteral("FILE"));
        file.insert(QStringLiteral("content"), QStringLiteral("https://x.example/a.zip"));
        model.resetTo({make(msg(1)), make(quoted), make(file)});
        // Captures the model by reference, so it reads the current rows and still works after the
        // second resetTo below.
        const auto at = [&](int row, int role) { return model.data(model.index(row), role); };
        // The first row has no message before it to measure a gap from, and its time is shown.
        QVERIFY(at(0, PartnerMessageModel::ShowTimeRole).toBool());
        QCOMPARE(at(0, PartnerMessageModel::TimeLabelRole).toString(), QStringLiteral("08:00"));
        QVERIFY(!at(2, PartnerMessageModel::ShowTimeRole).toBool());
        // The quote line is the nickname, a full-width colon and the same preview that
        // partnerQuotePreview gives for a picture.
        QCOMPARE(at(1, PartnerMessageModel::QuoteTextRole).toString(), QStringLiteral("小林：[图片]"));
        // A bare address carries no name, so the row offers a general word for a file instead of
        // an empty label.
        QCOMPARE(at(2, PartnerMessageModel::FileNameRole).toString(), QStringLiteral("文件"));
        QCOMPARE(at(2, PartnerMessageModel::FileUrlRole).toString(), QStringLiteral("https://x.example/a.zip"));
        // Only a live picture message has a picture address.
        QCOMPARE(at(0, PartnerMessageModel::PictureUrlRole).toString(), QString());
        QCOMPARE(at(1, PartnerMessageModel::PictureUrlRole).toString(),
                 at(1, PartnerMessageModel::ContentRole).toString());
        // The comparison above would also hold if both roles were empty, so this makes sure there
        // is an address at all.
        QVERIFY(!at(1, PartnerMessageModel::PictureUrlRole).toString().isEmpty());
        QCOMPARE(at(2, PartnerMessageModel::PictureUrlRole).toString(), QString());
        // The JSON still has content beside the recall flag, yet the row must give no picture
        // address.
        QJsonObject recalled = msg(4, false, QStringLiteral("2025-03-12T08:06:00"));
        recalled.insert(QStringLiteral("messageType"), QStringLiteral("IMAGE"));
        recalled.insert(QStringLiteral("isRecalled"), true);
        model.resetTo({make(recalled)});
        QCOMPARE(at(0, PartnerMessageModel::PictureUrlRole).toString(), QString());
    }
};

// Supplies main and runs the class above. The moc include after it is needed because a class with
// Q_OBJECT is declared in this source file rather than in a header.
QTEST_MAIN(TestPartnerChatRecords)
#include "tst_partner_chat_records.moc"
