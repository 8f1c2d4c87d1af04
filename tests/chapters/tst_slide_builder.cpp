// The slide deck and reading rows built from lecture chapters, and the
// readers of the chapter answers: paging by lines and UTF-16 length, titles
// with their page numbers, values of any kind.

#include "models/course_chapters.h"
#include "screens/course/slide_builder.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace bm;

namespace {

// Builds a chapter directly, without the JSON reader, so the builder tests do not depend on
// parsing.
MaterialChapter chapter(const QString &title, const QString &content, const QStringList &points = {})
{
    return MaterialChapter{title, content, points};
}

// With the default length of 4, seven lines hold 28 characters, far below the length limit of a
// page. The number of lines alone then decides where pages break.
QString lines(int count, qsizetype length = 4)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString(length, QChar(u'字'));
    return out.join(QLatin1Char('\n'));
}

// Anything but a JSON object, such as an array or broken text, would turn into an empty object
// here. Test inputs must therefore be objects at the top level.
QJsonValue parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class TestSlideBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paging_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QList<int>>("pageSizes");
        // Makes lines of the given lengths, so a row shows the numbers that matter and not the
        // text.
        const auto of = [](std::initializer_list<qsizetype> lengths) {
            QStringList out;
            for (qsizetype n : lengths)
                out << QString(n, QLatin1Char('x'));
            return out;
        };
        // A page closes when it holds three lines or when its length reaches 500, whichever comes
        // first. Seven lines of 3 reach the line limit twice and leave one line over.
        QTest::newRow("seven short lines") << of({3, 3, 3, 3, 3, 3, 3}) << QList<int>{3, 3, 1};
        // The page closes exactly at the end of the input, and no empty page may follow it.
        QTest::newRow("exactly three") << of({5, 5, 5}) << QList<int>{3};
        // 300 is below 500, so the page takes the next line and closes at 550. The line of 5
        // starts a new page.
        QTest::newRow("300 and 250 reach 500") << of({300, 250, 5}) << QList<int>{2, 1};
        QTest::newRow("600 alone") << of({600, 5}) << QList<int>{1, 1};
        // The length is checked after a line is added. The page with 5 takes the 600 as well and
        // closes at 605; the long line is neither moved to a page of its own nor split.
        QTest::newRow("600 after a short line") << of({5, 600, 5}) << QList<int>{2, 1};
        // 499 leaves the page open and 500 closes it, so the limit itself counts as full.
        QTest::newRow("499 then 1") << of({499, 1, 7}) << QList<int>{2, 1};
        // No lines give no page at all, not one empty page.
        QTest::newRow("none") << QStringList() << QList<int>{};
    }
    void paging()
    {
        QFETCH(QStringList, input);
        QFETCH(QList<int>, pageSizes);
        const QList<QStringList> pages = SlideBuilder::pages(input);
        QList<int> sizes;
        for (const QStringList &p : pages)
            sizes << int(p.size());
        QCOMPARE(sizes, pageSizes);
        // The sizes alone would not notice a lost, repeated or reordered line. Joining the pages
        // again must give back the input.
        QStringList joined;
        for (const QStringList &p : pages)
            joined += p;
        QCOMPARE(joined, input);
    }

    void utf16UnitsCount()
    {
        // A character outside the basic plane is two UTF-16 units: 250 of
        // them are 500 units and close the page alone.
        const QString wide = QStringLiteral("😀").repeated(250);
        // Makes sure the test text has the length the case relies on, since Qt strings count
        // UTF-16 units and not visible characters.
        QCOMPARE(wide.size(), 500);
        const QList<QStringList> pages = SlideBuilder::pages({wide, QStringLiteral("a")});
        QCOMPARE(pages.size(), 2);
    }

    void sevenLinesGiveThreeNumberedSlides()
    {
        // The empty point between the two others is dropped. The deck is then the cover, one
        // points slide and pages of 3, 3 and 1 lines, five slides in all.
        const QList<Slide> slides = SlideBuilder::build({chapter("极限", lines(7), {"定义", "", "性质"})}, "高数");
        QCOMPARE(slides.size(), 5);
        QCOMPARE(slides.at(0), (Slide{"cover", "高数", {}}));
        QCOMPARE(slides.at(1), (Slide{"points", "极限", {"定义", "性质"}}));
        // The page number is added because the chapter needs more than one content slide. It
        // counts content slides within the chapter, so the cover and the points slide do not shift
        // it.
        QCOMPARE(slides.at(2).title, QStringLiteral("极限（1/3）"));
        QCOMPARE(slides.at(3).title, QStringLiteral("极限（2/3）"));
        QCOMPARE(slides.at(4).title, QStringLiteral("极限（3/3）"));
        QCOMPARE(slides.at(2).lines.size(), 3);
        QCOMPARE(slides.at(3).lines.size(), 3);
        QCOMPARE(slides.at(4).lines.size(), 1);
        QCOMPARE(slides.at(4).type, QStringLiteral("content"));
    }

    void onePageKeepsThePlainTitle()
    {
        // Three lines fit on one page, so the title gets no page number. The points slide is there
        // although the chapter has no points, which makes three slides with the cover.
        const QList<Slide> slides = SlideBuilder::build({chapter("导数", lines(3))}, "高数");
        QCOMPARE(slides.size(), 3);
        QCOMPARE(slides.at(2).title, QStringLiteral("导数"));
    }

    void blankLinesAndEmptyChapters()
    {
        // Spaces, tabs and a carriage return count as blank, so this text has no lines at all.
        const MaterialChapter blanks = chapter("空白", QStringLiteral("  \n\t\n \r\n"));
        QVERIFY(blanks.lines().isEmpty());
        // Neither chapter has a content slide, but each keeps its points slide, even the one with
        // an empty title. With the cover that makes three.
        const QList<Slide> slides = SlideBuilder::build({blanks, chapter("", "")}, QString());
        QCOMPARE(slides.size(), 3);
        QVERIFY(slides.at(0).isCover());
        QCOMPARE(slides.at(0).title, QString());
        QCOMPARE(slides.at(1), (Slide{"points", "空白", {}}));
        QCOMPARE(slides.at(2), (Slide{"points", "", {}}));

        // Reading rows use trimmed lines too: the spaces around the first character go, and the
        // empty and blank lines give no row. A heading and two text rows remain.
        const QList<ReadingRow> rows =
            SlideBuilder::readingRows({chapter("第一章", QStringLiteral("  甲 \n\n乙\n   "))});
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.at(0).heading);
        QCOMPARE(rows.at(1).text, QStringLiteral("甲"));
        QCOMPARE(rows.at(2).text, QStringLiteral("乙"));
    }

    void coverComesFirstWithoutChapters()
    {
        // The cover comes from the course name and needs no chapter.
        const QList<Slide> slides = SlideBuilder::build({}, QStringLiteral("线代"));
        QCOMPARE(slides.size(), 1);
        QVERIFY(slides.at(0).isCover());
    }

    // ---- readers -------------------------------------------------------------

    void materialValuesOfAnyKind()
    {
        // Scalars become text in place of being rejected: 3 gives "3" and true gives "true". A
        // null point becomes an empty string and keeps its position; dropping empty points is left
        // to the slide builder.
        const QList<MaterialChapter> list = MaterialChapter::listFromContent(
            parse(R"({"chapters":[{"title":3,"content":"a\nb","points":[1,"x",true,null,2.5]},{}]})"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).title, QStringLiteral("3"));
        QCOMPARE(list.at(0).points, (QStringList{"1", "x", "true", "", "2.5"}));
        QCOMPARE(list.at(1).title, QString());
        QVERIFY(list.at(1).points.isEmpty());
        // A missing content or a list of the wrong type reads as no chapters. A wrong element
        // inside a real list throws instead, so callers have to handle both outcomes.
        QVERIFY(MaterialChapter::listFromContent(QJsonValue()).isEmpty());
        QVERIFY(MaterialChapter::listFromContent(parse(R"({"chapters":"none"})")).isEmpty());
        QVERIFY_THROWS_EXCEPTION(ParseError, MaterialChapter::listFromContent(parse(R"({"chapters":[{},1]})")));
    }

    void practiceOverview()
    {
        // The three chapters cover a missing status, a finished set of questions, and a running
        // generation with an unreadable question count.
        const ChapterPracticeOverview o = ChapterPracticeOverview::fromJson(
            parse(R"({"percent":37.9,"materialStatus":"READY","chapters":[{"chapterIndex":1,"title":"一"},)"
                  R"({"chapterIndex":2,"status":"READY","done":true,"correctCount":9,"totalQuestions":12},)"
                  R"({"chapterIndex":3,"status":"GENERATING","questionCount":"many"}]})"));
        // The fraction is cut off, not rounded: 37.9 would otherwise become 38.
        QCOMPARE(o.percent, 37);
        QVERIFY(o.materialReady);
        QCOMPARE(o.chapters.size(), 3);
        // A chapter without a status reads as "NONE", so later checks never meet an empty status.
        QCOMPARE(o.chapters.at(0).status, QStringLiteral("NONE"));
        QCOMPARE(o.chapters.at(1).correctCount, std::optional<qint64>(9));
        // The text "many" is no number, so the count falls back to 12.
        QCOMPARE(o.chapters.at(2).questionCount, 12);
        QVERIFY(o.anyGenerating());
        QVERIFY(o.anyToGenerate());
        const ChapterPracticeOverview empty = ChapterPracticeOverview::fromJson(QJsonValue());
        QCOMPARE(empty.percent, 0);
        QVERIFY(!empty.materialReady);
        // 1e300 does not fit an int, and a plain cast of such a double is undefined in C++. The
        // reader has to bring it into range, and the test asks just that the result stays
        // positive.
        QVERIFY(ChapterPracticeOverview::fromJson(parse(R"({"percent":1e300})")).percent > 0);
        QVERIFY_THROWS_EXCEPTION(ParseError, ChapterPracticeOverview::fromJson(parse(R"({"chapters":["x"]})")));
    }

    void grading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<qint64>("total");
        QTest::newRow("9 of 12") << QByteArray(R"({"correctCount":9,"totalCount":12})") << 75 << qint64(12);
        // 10 of 12 is 83.33 and 7 of 12 is 58.33, so both round down.
        QTest::newRow("10 of 12") << QByteArray(R"({"correctCount":10,"totalCount":12})") << 83 << qint64(12);
        QTest::newRow("7 of 12") << QByteArray(R"({"correctCount":7,"totalCount":12})") << 58 << qint64(12);
        // The half is the case that tells the rounding apart: 12.5 goes up to 13.
        QTest::newRow("1 of 8 is 12.5") << QByteArray(R"({"correctCount":1,"totalCount":8})") << 13 << qint64(8);
        // A missing total is taken as 12, so 6 correct answers give 50 percent.
        QTest::newRow("no total counts 12") << QByteArray(R"({"correctCount":6})") << 50 << qint64(12);
        // A total of 0 that was really sent is kept and not replaced by 12. The percentage is then
        // 0, without a division by zero.
        QTest::newRow("total 0") << QByteArray(R"({"correctCount":3,"totalCount":0})") << 0 << qint64(0);
    }
    void grading()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, percentage);
        QFETCH(qint64, total);
        const ChapterGrading g = ChapterGrading::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(g.percentage(), percentage);
        QCOMPARE(g.totalCount, total);
    }

    void gradingWrongAnswers()
    {
        // The 7 in the list of wrong answers is skipped and its neighbours are kept. This reader
        // is more lenient than the chapter and question readers, which throw on such an element.
        const ChapterGrading g = ChapterGrading::fromJson(parse(
            R"({"wrong":[{"stem":"s","yourAnswer":"A","correctAnswer":"B","analysis":""},7,{"stem":"t"}],"coursePercent":45.5})"));
        QCOMPARE(g.wrong.size(), 2);
        QCOMPARE(g.wrong.at(0).yourAnswer, std::optional<QString>(QStringLiteral("A")));
        // An answer that was not sent stays unset, so it can be told from an answer that is empty.
        QVERIFY(!g.wrong.at(1).correctAnswer);
        QCOMPARE(g.coursePercent, std::optional<double>(45.5));
        QVERIFY(!ChapterGrading::fromJson(parse(R"({"coursePercent":"x"})")).coursePercent);
    }

    void questions()
    {
        // The numeric option becomes the text "2", and a question without options is still a
        // question. A null element in the list throws.
        const QList<ChapterQuestion> qs =
            ChapterQuestion::listFromJson(parse(R"({"questions":[{"stem":"q","options":["A. 一",2]},{}]})"));
        QCOMPARE(qs.size(), 2);
        QCOMPARE(qs.at(0).options, (QStringList{"A. 一", "2"}));
        QVERIFY(qs.at(1).options.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ParseError, ChapterQuestion::listFromJson(parse(R"({"questions":[null]})")));
    }
};

QTEST_MAIN(TestSlideBuilder)
#include "tst_slide_builder.moc"
