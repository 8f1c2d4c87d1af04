// The AI content of a plan as the preview and the detail dialog read it:
// the fence rules, the shapes that give a structured plan and the ones
// that fall back to the raw text, and the text form of loose values.

#include "models/plan_content.h"
#include "screens/plan/plan_preview_controller.h"

#include <QTest>

using namespace bm;
using namespace Qt::StringLiterals;

namespace {

// A plan as a short text: "summary|date:title/course/minutes/priority,…;…",
// "RAW" when it did not decode, "-" for absent values.
QString describe(const std::optional<PlanContent> &content)
{
    if (!content)
        return QStringLiteral("RAW");
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("-")); };
    QStringList days;
    for (const PlanDay &day : content->days) {
        QStringList tasks;
        for (const PlanTaskLine &task : day.tasks)
            tasks << task.title + u'/' + t(task.courseName) + u'/' + t(task.estimatedMinutes) + u'/' + t(task.priority);
        days << t(day.date) + u':' + tasks.join(u',');
    }
    // A day without date and tasks comes out as "-:", and a content with neither summary nor days
    // as "|". That differs from "RAW": the first decoded, the second did not.
    return content->summary + u'|' + days.join(u';');
}

} // namespace

class TestPlanContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString plan = QStringLiteral(
            R"({"summary":"两周复习","dailyTasks":[{"date":"2024-05-01","tasks":[{"title":"极限","courseName":"高数","estimatedMinutes":40,"priority":"HIGH"},{"title":"错题"}]},{"tasks":[]}]})");
        // The second task has nothing but a title, so it ends in three dashes. The second day has
        // no date and an empty task list and prints as "-:".
        const QString parsed = QStringLiteral("两周复习|2024-05-01:极限/高数/40/HIGH,错题/-/-/-;-:");
        QTest::newRow("bare object") << plan << parsed;
        QTest::newRow("fence labelled json") << u"```json\n"_s + plan + u"\n```"_s << parsed;
        QTest::newRow("bare fence, blank around") << u"  \n```\n"_s + plan + u"\n```\n "_s << parsed;
        QTest::newRow("fence labelled JSON (case-sensitive)") << u"```JSON\n"_s + plan + u"\n```"_s << "RAW";
        QTest::newRow("fence of another language") << u"```python\n"_s + plan + u"\n```"_s << "RAW";
        QTest::newRow("prose before the fence") << u"计划如下：\n```json\n"_s + plan + u"\n```"_s << "RAW";
        QTest::newRow("a list") << u"[1,2]"_s << "RAW";
        QTest::newRow("a number") << u"42"_s << "RAW";
        QTest::newRow("prose") << u"每天背单词"_s << "RAW";
        // Missing fields do not spoil a plan: an object without a summary decodes with an empty
        // one, and a null dailyTasks below counts as no days. A dailyTasks, day or task of the
        // wrong JSON type sends the whole text to raw.
        QTest::newRow("empty object") << u"{}"_s << "|";
        QTest::newRow("summary and an empty day list, fenced")
            << u"```json\n{\"summary\":\"只看概览\",\"dailyTasks\":[]}\n```"_s << "只看概览|";
        QTest::newRow("dailyTasks null") << u"{\"summary\":\"s\",\"dailyTasks\":null}"_s << "s|";
        QTest::newRow("dailyTasks not a list") << u"{\"dailyTasks\":{}}"_s << "RAW";
        QTest::newRow("a day not an object") << u"{\"dailyTasks\":[1]}"_s << "RAW";
        QTest::newRow("tasks not a list") << u"{\"dailyTasks\":[{\"tasks\":\"x\"}]}"_s << "RAW";
        QTest::newRow("a task not an object") << u"{\"dailyTasks\":[{\"tasks\":[\"x\"]}]}"_s << "RAW";
        // describe prints the course before the minutes, so [1] comes ahead of 1.5 though the JSON
        // has it last. Null counts as absent and gives "-".
        QTest::newRow("loose values in their text form")
            << u"{\"summary\":12,\"dailyTasks\":[{\"date\":3,\"tasks\":[{\"title\":true,\"estimatedMinutes\":1.5,\"priority\":null,\"courseName\":[1]}]}]}"_s
            << "12|3:true/[1]/1.5/-";
        QTest::newRow("trailing text after the object") << u"{} and more"_s << "RAW";
        QTest::newRow("fence markers inside the text are removed too")
            << u"```json\n{\"summary\":\"a```b\"}\n```"_s << "ab|";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(PlanContentParser::parse(text)), expected);
    }

    void unfenceOnlyWhenTheTextStartsWithAFence()
    {
        // After trimming, this text starts with a brace, so the marker inside the string stays.
        // The next one starts with a fence: the marker and the blanks after it go, but the break
        // before the closing fence is kept.
        QCOMPARE(PlanContentParser::unfence(u"  {\"a\":\"```json x\"} "), QStringLiteral("{\"a\":\"```json x\"}"));
        QCOMPARE(PlanContentParser::unfence(u"```json\t\n{}\n```"), QStringLiteral("{}\n"));
    }

    // Raw content in pieces for the lists that show it: short text whole,
    // long text cut at line breaks within the limit, a long line at the
    // limit but never inside a surrogate pair.
    void rawPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("short, untrimmed") << u"  两行\n字 "_s << QStringList{u"  两行\n字 "_s};
        QTest::newRow("exactly the limit") << u"abcdefgh"_s << QStringList{u"abcdefgh"_s};
        // The first eight characters are "ab\ncd\nef", whose last break is at position 5. The
        // piece ends there, the break itself is dropped, and the remaining "efg\nh" fits whole.
        QTest::newRow("at the last break in reach") << u"ab\ncd\nefg\nh"_s << QStringList{u"ab\ncd"_s, u"efg\nh"_s};
        // A break may lie just past the eight characters, at position 8: it is dropped, so it does
        // not lengthen the piece.
        QTest::newRow("a break at the limit") << u"abcdefgh\nij"_s << QStringList{u"abcdefgh"_s, u"ij"_s};
        QTest::newRow("a line over the limit") << u"abcdefghijk\nl"_s << QStringList{u"abcdefgh"_s, u"ijk\nl"_s};
        QTest::newRow("empty lines") << u"abcdefg\n\n\nxy"_s << QStringList{u"abcdefg\n"_s, u"\nxy"_s};
        // Nothing is left after the second cut, yet the empty last piece is kept: without it,
        // joining the pieces with breaks would lose the closing one.
        QTest::newRow("cut at the closing break")
            << u"abcdefg\nabcdefgh\n"_s << QStringList{u"abcdefg"_s, u"abcdefgh"_s, u""_s};
        // The pair takes positions 7 and 8, so a cut at 8 would split it. It moves whole to the
        // second piece, and the first ends up with seven characters.
        QTest::newRow("surrogate pair at the cut")
            << u"abcdefg\U0001F600ij"_s << QStringList{u"abcdefg"_s, u"\U0001F600ij"_s};
    }
    void rawPieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(PlanContentParser::rawPieces(text, 8), pieces);
    }

    void rawPiecesOfAMegabyte()
    {
        QString text;
        for (int i = 0; text.size() < 1'000'000; ++i)
            text += u"第 %1 行：每天先复习，再做两套练习题。Review, practice.\n"_s.arg(i);
        // Without a break, this line has to be cut at the limit. The final comparison joins the
        // last three pieces with nothing between them, so the line must fill exactly three: a
        // limit below 3000, or of 4500 and more, would change that number.
        text += QString(9000, u'长'); // one long last line
        const QStringList pieces = PlanContentParser::rawPieces(text);
        QVERIFY(pieces.size() > 250);
        for (const QString &piece : pieces)
            QVERIFY(piece.size() <= PlanContentParser::kRawPieceChars);
        // Cut only at breaks but in the last line: joined, they give back
        // the text.
        QCOMPARE(pieces.mid(0, pieces.size() - 3).join(u'\n') + u'\n' + pieces.mid(pieces.size() - 3).join(QString()),
                 text);
    }

    void dayLabels_data()
    {
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("date") << QVariant(u"2024-05-01"_s) << 0 << "2024-05-01";
        // The index counts from 0 and the label from 1, so index 2 gives "第 3 天". An absent date
        // and an empty one both fall back to the position.
        QTest::newRow("absent at the third position") << QVariant() << 2 << "第 3 天";
        QTest::newRow("empty") << QVariant(QString()) << 0 << "第 1 天";
    }
    void dayLabels()
    {
        QFETCH(QVariant, date);
        QFETCH(int, index);
        QFETCH(QString, label);
        QCOMPARE(PlanPreviewController::dayLabel(date, index), label);
    }
};

QTEST_GUILESS_MAIN(TestPlanContent)
#include "tst_plan_content.moc"
