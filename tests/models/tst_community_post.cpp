// The feed's post record: defaults of absent keys, the path lists, title
// and excerpt, the long-post rule, a page that fails as a whole, and the
// relative time and short count texts.

#include "models/community_post.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace bm;

namespace {

// Text that does not parse, or that holds a list, comes out as an empty object, so a typing error
// in a test looks like a record with no keys.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Passed in as the current time, so the expected labels do not depend on when the tests run.
const QDateTime kNow = QDateTime(QDate(2026, 1, 10), QTime(12, 0, 0), Qt::UTC);

} // namespace

class TestCommunityPost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFieldsWithDefaults()
    {
        const CommunityPost bare = CommunityPost::fromJson(json("{}"), kNow);
        // An absent id becomes the text "null", while an absent userId becomes an empty string.
        QCOMPARE(bare.id, QStringLiteral("null"));
        QCOMPARE(bare.userId, QString());
        QCOMPARE(bare.nickname, QStringLiteral("匿名用户"));
        QCOMPARE(bare.initial(), QStringLiteral("匿"));
        QCOMPARE(bare.tag, QStringLiteral("其他"));
        QCOMPARE(bare.timeLabel, QStringLiteral("刚刚"));
        QVERIFY(!bare.avatarValue().isValid());
        QVERIFY(bare.imageUrls.isEmpty());
        QCOMPARE(bare.videoUrl, QString());
        QCOMPARE(bare.likesCount, 0);
        QVERIFY(!bare.isLiked);

        // Exercises the path lists and the difference between an empty value and an absent one.
        // The image list is split at commas, trimmed and rid of blanks, so " a.png , ,b.png,"
        // leaves two entries. The video field keeps only the first entry that is not empty, v.mp4.
        const CommunityPost p = CommunityPost::fromJson(
            json(R"({"id":12,"userId":20001,"nickname":"","imageUrls":" a.png , ,b.png,","videoUrls":",v.mp4,w.mp4",)"
                 R"("videoCoverUrl":"","likesCount":3.9,"commentsCount":2,"isLiked":true,"isBookmarked":"true",)"
                 R"("tag":"考研","avatarUrl":"/a.png"})"),
            kNow);
        QCOMPARE(p.id, QStringLiteral("12"));
        QCOMPARE(p.userId, QStringLiteral("20001"));
        // The default name applies only to an absent key. An empty nickname stays empty, and
        // initial() then falls back to "?".
        QCOMPARE(p.nickname, QString());
        QCOMPARE(p.initial(), QStringLiteral("?"));
        QCOMPARE(p.imageUrls, (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
        QCOMPARE(p.videoUrl, QStringLiteral("v.mp4"));
        QCOMPARE(p.videoCoverUrl, QString());
        // A fractional count is cut, not rounded: 3.9 gives 3.
        QCOMPARE(p.likesCount, 3);
        QVERIFY(p.isLiked);
        QVERIFY(!p.isBookmarked); // only the literal true
        QCOMPARE(p.tag, QStringLiteral("考研"));
        QCOMPARE(p.avatarValue().toString(), QStringLiteral("/a.png"));
    }

    // The first line break divides title from excerpt, and both come out trimmed. In "two parts"
    // the blank line and the trailing space and break vanish, leaving a single character on each
    // side.
    void titleAndExcerpt_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("excerpt");
        QTest::newRow("two parts") << QStringLiteral("一\n\n二 \n") << QStringLiteral("一") << QStringLiteral("二");
        QTest::newRow("no break") << QStringLiteral("  全是标题  ") << QStringLiteral("全是标题") << QString();
        QTest::newRow("break last") << QStringLiteral("标题\n") << QStringLiteral("标题") << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void titleAndExcerpt()
    {
        QFETCH(QString, content);
        CommunityPost p;
        p.content = content;
        QTEST(p.title(), "title");
        QTEST(p.excerpt(), "excerpt");
    }

    // A post is long above 88 characters or from 4 lines on, and line breaks count as characters.
    // The first row has 43 + 1 + 42 + 1 + 1 = 88 and stays short; one more character in the next
    // row makes it long.
    void longPosts_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("isLong");
        QTest::newRow("88 characters on 3 lines")
            << QString(43, u'字') + u'\n' + QString(42, u'字') + QStringLiteral("\n字") << false;
        QTest::newRow("89 characters on 3 lines")
            << QString(44, u'字') + u'\n' + QString(42, u'字') + QStringLiteral("\n字") << true;
        QTest::newRow("89 characters") << QString(89, u'字') << true;
        QTest::newRow("4 lines") << QStringLiteral("a\nb\nc\nd") << true;
        // 92 characters as given, but the length is taken after trimming, which leaves 88.
        QTest::newRow("88 after trimming") << QStringLiteral("  ") + QString(88, u'字') + QStringLiteral("  ") << false;
    }
    void longPosts()
    {
        QFETCH(QString, content);
        CommunityPost p;
        p.content = content;
        QTEST(p.isLong(), "isLong");
    }

    // A count of -1 means that the whole page must be refused with a ParseError.
    void aBadElementFailsThePage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("count");
        QTest::newRow("good") << QByteArray(R"({"items":[{"id":1},{"id":2}]})") << 2;
        // The valid first element is not kept when a later one is bad.
        QTest::newRow("not an object") << QByteArray(R"({"items":[{"id":1},3]})") << -1;
        QTest::newRow("count as text") << QByteArray(R"({"items":[{"id":1,"likesCount":"3"}]})") << -1;
        QTest::newRow("comments as object") << QByteArray(R"({"items":[{"commentsCount":{}}]})") << -1;
        QTest::newRow("no items") << QByteArray(R"({"total":0})") << -1;
        QTest::newRow("bare list") << QByteArray(R"([{"id":1}])") << -1;
        // A null count is accepted like an absent one, while text or an object in its place fails
        // the page.
        QTest::newRow("null count") << QByteArray(R"({"items":[{"likesCount":null}]})") << 1;
    }
    void aBadElementFailsThePage()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, count);
        const QJsonDocument doc = QJsonDocument::fromJson(page);
        const QJsonValue data = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        // Stays -1 when pageFromJson throws, because the assignment is then never reached. An
        // empty page would give 0, so the two cases stay distinct.
        int got = -1;
        try {
            got = int(CommunityPost::pageFromJson(data).size());
        } catch (const ParseError &) {
        }
        QCOMPARE(got, count);
    }

    // Ages are measured against kNow, noon UTC on 10 January 2026, and whole units are rounded
    // down. Below 60 seconds the text is "刚刚", and from 30 days on it is the month and day.
    void relativeTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("59 s") << QStringLiteral("2026-01-10T11:59:01Z") << QStringLiteral("刚刚");
        QTest::newRow("60 s") << QStringLiteral("2026-01-10T11:59:00Z") << QStringLiteral("1分钟前");
        // A time ahead of the clock, here by almost a day, also gives "刚刚" and not a negative age.
        QTest::newRow("future") << QStringLiteral("2026-01-11T11:59:00Z") << QStringLiteral("刚刚");
        QTest::newRow("23 h 59 min") << QStringLiteral("2026-01-09T12:01:00Z") << QStringLiteral("23小时前");
        QTest::newRow("29 days") << QStringLiteral("2025-12-12T12:00:00Z") << QStringLiteral("29天前");
        QTest::newRow("30 days") << QStringLiteral("2025-12-11T12:00:00Z") << QStringLiteral("12月11日");
        // 01:00 on 7 March at +08:00 is 17:00 on 6 March in UTC, and the UTC day is the one shown.
        QTest::newRow("offset, UTC day") << QStringLiteral("2025-03-07T01:00:00+08:00") << QStringLiteral("3月6日");
        // The age is 59 minutes 59.5 seconds; dropping the fraction of a second from the input
        // would give a full hour.
        QTest::newRow("with ms") << QStringLiteral("2026-01-10T11:00:00.500Z") << QStringLiteral("59分钟前");
        QTest::newRow("unparsable") << QStringLiteral("昨天") << QStringLiteral("刚刚");
        QTest::newRow("empty") << QString() << QStringLiteral("刚刚");
    }
    void relativeTime()
    {
        QFETCH(QString, text);
        QTEST(CommunityPost::formatTime(text, kNow), "shown");
    }

    // Text without a zone is read as local time, so the clock passed in is built from the same
    // local moment. 40 days later gives the date, which is the local day here, and 7200 seconds
    // later gives 2 hours.
    void localTimeWithoutAZone()
    {
        const QDateTime local(QDate(2025, 3, 7), QTime(0, 30), Qt::LocalTime);
        QCOMPARE(CommunityPost::formatTime(QStringLiteral("2025-03-07T00:30:00"), local.addDays(40)),
                 QStringLiteral("3月7日"));
        QCOMPARE(CommunityPost::formatTime(QStringLiteral("2025-03-07T00:30:00"), local.addSecs(7200)),
                 QStringLiteral("2小时前"));
    }

    // One decimal is kept and a half goes up: 1250 is 1.25k and shows 1.3k. The unit is chosen
    // before rounding, so 9999 shows "10.0k" and the change to 万 comes only at 10000.
    void shortCounts_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("shown");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999");
        QTest::newRow("1000") << qint64(1000) << QStringLiteral("1.0k");
        QTest::newRow("1260") << qint64(1260) << QStringLiteral("1.3k");
        QTest::newRow("1250") << qint64(1250) << QStringLiteral("1.3k");
        QTest::newRow("9999") << qint64(9999) << QStringLiteral("10.0k");
        QTest::newRow("10000") << qint64(10000) << QStringLiteral("1.0万");
        QTest::newRow("123456") << qint64(123456) << QStringLiteral("12.3万");
        QTest::newRow("negative") << qint64(-5) << QStringLiteral("-5");
    }
    void shortCounts()
    {
        QFETCH(qint64, n);
        QTEST(CommunityPost::formatCount(n), "shown");
    }
};

QTEST_GUILESS_MAIN(TestCommunityPost)
#include "tst_community_post.moc"
