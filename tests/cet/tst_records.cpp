// The course's records read leniently: chapters with their progress texts,
// lessons with and without ids, and a lesson page that shows what parses.

#include "models/cet_records.h"
#include "models/home_records.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QTest>

using namespace bm;

namespace {

// Checks how JSON from the server becomes record fields and display texts. A test sends raw text
// through parse, hands the value to a fromJson or listFromJson, and compares what comes out; the
// chapter and lesson page tests take their rows from the slot of the same name ending in _data.
// parse wraps the text in brackets so that a bare value could be read as well, then takes the
// first element. Malformed text would give an empty array and so an undefined value, not an error,
// which means a typo in a row shows up as wrong fields.
QJsonValue parse(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

} // namespace

class TestCetRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chapter_data()
    {
        // The values streamed into a row must follow the order and types of these columns, which
        // is why zero progress is written 0.0 and not 0.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("action");
        // 3 / 12 = 0.25. Without a unitLabel the text counts in 讲.
        QTest::newRow("part done") << QByteArray(R"({"key":"GRAMMAR","itemCount":12,"doneCount":3})") << 0.25 << false
                                   << "3 / 12 讲"
                                   << "继续";
        // Zero items must not divide 0 by 0: progress stays 0.0, and the chapter is not complete
        // although both counts are equal.
        QTest::newRow("no items") << QByteArray(R"({"key":"TENSE","itemCount":0,"doneCount":0,"unitLabel":"课"})")
                                  << 0.0 << false << "0 / 0 课"
                                  << "开始";
        QTest::newRow("all done") << QByteArray(R"({"key":"TENSE","itemCount":4,"doneCount":4})") << 1.0 << true
                                  << "已全部完成"
                                  << "继续";
        // 5 / 2 would be 2.5, so progress is capped at 1.0, and the surplus still counts as
        // complete.
        QTest::newRow("more done than items")
            << QByteArray(R"({"itemCount":2,"doneCount":5})") << 1.0 << true << "已全部完成"
            << "继续";
        // The text "4" is not converted to a number and null is no count, so both read as 0.
        QTest::newRow("counts of the wrong kind")
            << QByteArray(R"({"itemCount":"4","doneCount":null})") << 0.0 << false << "0 / 0 讲"
            << "开始";
        // Both counts are cut to whole numbers before the division: 10.9 becomes 10, 1.5 becomes
        // 1, and 1 / 10 = 0.1. Dividing the raw values would give about 0.14.
        QTest::newRow("real counts truncated")
            << QByteArray(R"({"itemCount":10.9,"doneCount":1.5,"unitLabel":"词"})") << 0.1 << false << "1 / 10 词"
            << "继续";
    }
    void chapter()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, progress);
        QFETCH(bool, complete);
        QFETCH(QString, text);
        QFETCH(QString, action);
        const CetMainChapter c = CetMainChapter::fromJson(parse(json));
        // QCOMPARE allows doubles a small relative difference, so 0.1 need not match bit for bit.
        QCOMPARE(c.progress(), progress);
        QCOMPARE(c.complete(), complete);
        QCOMPARE(c.progressText(), text);
        QCOMPARE(c.actionText(), action);
    }

    void chapterListsSkipWhatIsNotAnObject()
    {
        // The 1 and the "x" are dropped without an error, and the two objects keep their order.
        const QList<CetMainChapter> list =
            CetMainChapter::listFromJson(parse(R"([{"key":"WORDS","name":"词汇"},1,"x",{"key":"GRAMMAR"}])"));
        QCOMPARE(list.size(), 2);
        QVERIFY(list[0].isWords());
        QCOMPARE(list[0].name, QStringLiteral("词汇"));
        QCOMPARE(list[1].key, QStringLiteral("GRAMMAR"));
        // A single object is not taken as a list of one.
        QVERIFY(CetMainChapter::listFromJson(parse(R"({"key":"WORDS"})")).isEmpty());
    }

    void lessons()
    {
        // Titles are read more loosely than ids: the number 5 becomes "5", while the text id "8"
        // does not count as an id. The empty object still makes a lesson, with default fields.
        const QList<CetSubChapter> list = CetSubChapter::listFromJson(
            parse(R"([{"id":7,"sortOrder":2,"title":"定语从句","done":true},{"id":"8","title":5},{}])"));
        QCOMPARE(list.size(), 3);
        QVERIFY(list[0].openable());
        // Asked only after openable() has held; the lessons without a usable id are not asked for
        // one.
        QCOMPARE(list[0].lessonId(), 7);
        QCOMPARE(list[0].sortOrder, 2);
        QVERIFY(list[0].done);
        QVERIFY(!list[1].openable()); // a text id cannot be opened
        QCOMPARE(list[1].title, QStringLiteral("5"));
        QVERIFY(!list[1].done);
        QCOMPARE(list[2].sortOrder, 0);
        QCOMPARE(list[2].title, QString());
    }

    void lessonPage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("tense");
        QTest::addColumn<bool>("hasIntro");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<int>("examples");
        QTest::addColumn<bool>("hasTip");
        QTest::addColumn<bool>("done");
        // The number 2 among the points becomes "2", and the example without "cn" still counts, so
        // there are two.
        QTest::newRow("whole") << QByteArray(
            R"({"title":"现在完成时","category":"TENSE","done":true,"content":{"intro":"i","points":["a",2],"examples":[{"en":"e","cn":"c"},{"en":"f"}],"tip":"t"}})")
                               << "现在完成时" << true << true << QStringList{"a", "2"} << 2 << true << true;
        QTest::newRow("no content") << QByteArray(R"({"title":"倒装句"})") << "倒装句" << false << false
                                    << QStringList{} << 0 << false << false;
        // Presence decides, not length: an empty text still gives the page an intro and a tip,
        // while the null in the next row counts as absent.
        QTest::newRow("empty intro and tip still show") << QByteArray(R"({"content":{"intro":"","tip":""}})") << ""
                                                        << false << true << QStringList{} << 0 << true << false;
        QTest::newRow("null intro") << QByteArray(R"({"content":{"intro":null,"points":[]}})") << "" << false << false
                                    << QStringList{} << 0 << false << false;
        QTest::newRow("content not an object") << QByteArray(R"({"title":3,"category":"X","content":[1]})") << "3"
                                               << false << false << QStringList{} << 0 << false << false;
        // The text "true" is not a boolean, so done stays false. Of the three examples only the
        // object counts, even with its "en" missing.
        QTest::newRow("parts of the wrong kind")
            << QByteArray(R"({"done":"true","content":{"points":"a","examples":[1,"x",{"cn":"只有中文"}]}})") << ""
            << false << false << QStringList{} << 1 << false << false;
    }
    void lessonPage()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(bool, tense);
        QFETCH(bool, hasIntro);
        QFETCH(QStringList, points);
        QFETCH(int, examples);
        QFETCH(bool, hasTip);
        QFETCH(bool, done);
        const CetLesson l = CetLesson::fromJson(parse(json));
        QCOMPARE(l.title, title);
        QCOMPARE(l.isTense(), tense);
        QCOMPARE(l.hasIntro(), hasIntro);
        QCOMPARE(l.points, points);
        // QCOMPARE needs the same type on both sides, and the column holds an int.
        QCOMPARE(int(l.examples.size()), examples);
        QCOMPARE(l.hasTip(), hasTip);
        QCOMPARE(l.done, done);
    }

    void lessonMustBeAnObject()
    {
        // Lists skip bad entries, but these two records throw ParseError when the outer value has
        // the wrong shape.
        QVERIFY_THROWS_EXCEPTION(ParseError, CetLesson::fromJson(parse("[]")));
        QVERIFY_THROWS_EXCEPTION(ParseError, CetWordList::fromJson(parse("{}")));
    }

    void todaysWordsKeepTheirMaps()
    {
        const WordTodayTask t = WordTodayTask::fromJson(
            parse(R"({"newCount":2,"reviewCount":1,"newWords":[{"id":1,"word":"a"},3],"reviewWords":"x"})"));
        QCOMPARE(t.newCount, 2);
        // newCount is taken as sent and not derived from the list: it stays 2 although the stray 3
        // is dropped and one word remains.
        QCOMPARE(t.newWords.size(), 1);
        QCOMPARE(t.newWords[0].toMap().value(QStringLiteral("word")).toString(), QStringLiteral("a"));
        QVERIFY(t.reviewWords.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCetRecords)
#include "tst_records.moc"
