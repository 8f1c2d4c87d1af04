// Reading the assistant's card maps: the dispatch by type, the defaults, the
// texts each card shows, and the file name of a slide deck.

#include "models/agent_card_records.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace bm;

namespace {

// Text that does not parse ends up as an empty object, which gives the same blank card as a
// missing type, so a typo in a test's JSON shows up as an empty view and not as a parse error.
AgentCard read(const char *json)
{
    return AgentCard::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

QStringList rowTexts(const AgentCard &card)
{
    QStringList out;
    for (const AgentCardRow &r : card.rows)
        out.append(r.category + QLatin1Char('|') + r.title + QLatin1Char('|') + r.body);
    return out;
}

} // namespace

class TestAgentCardRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An empty view is the sign that a card draws nothing; the team and attachment types land
    // there just like an unknown or missing type.
    void dispatchAndTitle_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("title");
        QTest::newRow("unknown") << QByteArray(R"({"type":"nope"})") << ""
                                 << "";
        QTest::newRow("no type") << QByteArray(R"({"atoms":[]})") << ""
                                 << "";
        QTest::newRow("team") << QByteArray(R"({"type":"agent_team"})") << ""
                              << "";
        QTest::newRow("attachment") << QByteArray(R"({"type":"attachment"})") << ""
                                    << "";
        // The title counts array elements of whatever kind, 3 here, while the rows skip those that
        // are no objects, so the two can differ.
        QTest::newRow("atoms count all") << QByteArray(R"({"type":"study_atoms","atoms":[{"title":"a"},3,"x"]})")
                                         << "atoms"
                                         << "收录 3 个知识点";
        QTest::newRow("sources count all")
            << QByteArray(R"({"type":"knowledge_sources","sources":[1,{"title":"b"}]})") << "sources"
            << "引用 2 条资料";
        // Titles are trimmed before the check for empty, so three blanks get the default text and
        // " 周报 " loses its blanks.
        QTest::newRow("weekly blank") << QByteArray(R"({"type":"study_weekly","title":"   "})") << "weekly"
                                      << "上周学习周报已送达";
        QTest::newRow("weekly titled") << QByteArray(R"({"type":"study_weekly","title":" 周报 "})") << "weekly"
                                       << "周报";
        QTest::newRow("review lead") << QByteArray(R"({"type":"study_review_lead","dueCount":4})") << "reviewLead"
                                     << "4 个知识点到期该复习了";
        QTest::newRow("review lead default") << QByteArray(R"({"type":"study_review_lead"})") << "reviewLead"
                                             << "0 个知识点到期该复习了";
        QTest::newRow("exam scope") << QByteArray(R"({"type":"study_exam","scope":"WEEK","questions":[{},{}]})")
                                    << "exam"
                                    << "小阶段复习 · 2 题";
        QTest::newRow("exam other scope") << QByteArray(R"({"type":"study_exam"})") << "exam"
                                          << "今晚考察 · 0 题";
        QTest::newRow("exam graded") << QByteArray(
            R"({"type":"study_exam","status":"graded","score":80,"correct":4,"total":5})")
                                     << "exam"
                                     << "得分 80 · 对 4/5";
        // 25 + 20.5 = 45.5 minutes, cut to 45. The "x" adds nothing to the minutes but counts as
        // the third task.
        QTest::newRow("tasks") << QByteArray(
            R"({"type":"today_tasks","tasks":[{"title":"a","minutes":25},{"title":"b","minutes":20.5},"x"]})")
                               << "todayTasks"
                               << "今日任务已排好 · 3 项 / 约 45 分钟";
        // Without a weeks field the number of phases stands in for it. The next row shows that a
        // given weeks value is truncated, 4.7 to 4, not rounded to 5.
        QTest::newRow("plan weeks from phases")
            << QByteArray(R"({"type":"study_plan","phases":[{"week":1},{"week":2},{"week":3}]})") << "studyPlan"
            << "学习计划 · 3 周";
        QTest::newRow("plan weeks truncated")
            << QByteArray(R"({"type":"study_plan","title":"冲刺","weeks":4.7})") << "studyPlan"
            << "冲刺 · 4 周";
        QTest::newRow("ppt default") << QByteArray(R"({"type":"ppt"})") << "ppt"
                                     << "PPT";
        // A missing status means pending. CONFIRMED and REJECTED have texts of their own, and
        // another value such as EXPIRED is shown unchanged.
        QTest::newRow("confirmation pending") << QByteArray(R"({"type":"agent_confirmation"})") << "confirmation"
                                              << "操作待确认";
        QTest::newRow("confirmation confirmed")
            << QByteArray(R"({"type":"agent_confirmation","status":"CONFIRMED"})") << "confirmation"
            << "已确认";
        QTest::newRow("confirmation rejected")
            << QByteArray(R"({"type":"agent_confirmation","status":"REJECTED"})") << "confirmation"
            << "已取消";
        QTest::newRow("confirmation other")
            << QByteArray(R"({"type":"agent_confirmation","status":"EXPIRED"})") << "confirmation"
            << "EXPIRED";
    }

    void dispatchAndTitle()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, view);
        QFETCH(QString, title);
        const AgentCard card = read(json.constData());
        QCOMPARE(card.view, view);
        QCOMPARE(card.title, title);
    }

    // Covers the two ways in, JSON and QVariant: a value that isn't an object gives an empty card
    // instead of failing, and a QVariantMap is read like a JSON object.
    void notAnObjectDrawsNothing()
    {
        QCOMPARE(AgentCard::fromJson(QJsonValue(QStringLiteral("text"))).view, QString());
        QCOMPARE(AgentCard::fromVariant(QVariant()).view, QString());
        QVariantMap map{{QStringLiteral("type"), QStringLiteral("ppt")}};
        QCOMPARE(AgentCard::fromVariant(map).view, QStringLiteral("ppt"));
    }

    void rows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("rows");
        // Both halves of the category are missing and the separator stays, unlike the subtitle
        // line of a slide deck, where an empty part takes its separator along. The 7 is no object
        // and gets no row.
        QTest::newRow("atom without subject and chapter")
            << QByteArray(R"({"type":"study_atoms","atoms":[{"title":"极限","plain":"定义"},7]})")
            << QStringList{" · |极限|定义"};
        // Scalars are turned into text, 2 into "2" and true into "true", so a field of another
        // type is still shown.
        QTest::newRow("atom with scalars")
            << QByteArray(R"({"type":"study_atoms","atoms":[{"subject":"数学","chapter":2,"title":true}]})")
            << QStringList{"数学 · 2|true|"};
        // A row shows 20.5 as given though the card's title cuts the sum to whole minutes. An
        // unknown or missing priority falls back to "常规", and the empty object still gets a row
        // with the defaults.
        QTest::newRow("tasks keep minutes as given")
            << QByteArray(R"({"type":"today_tasks","tasks":[{"title":"a","minutes":25,"priority":"HIGH"},)"
                          R"({"title":"b","minutes":20.5,"priority":"LOW"},{"title":"c","priority":"X"},{}]})")
            << QStringList{"优先|a|25 分钟", "轻松|b|20.5 分钟", "常规|c|0 分钟", "常规||0 分钟"};
        QTest::newRow("plan phases") << QByteArray(R"({"type":"study_plan","phases":[{"week":1,"focus":"基础"},"x"]})")
                                     << QStringList{"第1周|基础|"};
        QTest::newRow("preview not an object")
            << QByteArray(R"({"type":"agent_confirmation","preview":[1]})") << QStringList{};
        // QJsonObject does not keep the order of the input, so the reading code sets the order of
        // these rows. The summary is trimmed, the blank subject gets no row, and a new date
        // without a current one starts from "未安排". A task takes minutes or estimatedMinutes, and
        // without a title just its length remains.
        QTest::newRow("preview rows in order")
            << QByteArray(R"({"type":"agent_confirmation","preview":{"summary":" 新建任务 ","date":"2026-01-02",)"
                          R"("newPlannedDate":"2026-01-05","subject":"  ","estimatedMinutes":30,"description":"说明",)"
                          R"("tasks":[{"title":"背单词","minutes":20},{"estimatedMinutes":15},"x"]}})")
            << QStringList{"操作|新建任务|", "日期|2026-01-02|", "改期|未安排 → 2026-01-05|",
                           "时长|30 分钟|",  "说明|说明|",       "任务|背单词 · 20 分钟|",
                           "任务|· 15 分钟|"};
        QTest::newRow("planned date wins")
            << QByteArray(R"({"type":"agent_confirmation","preview":{"plannedDate":"A","date":"B",)"
                          R"("currentPlannedDate":"C","newPlannedDate":"D"}})")
            << QStringList{"日期|A|", "改期|C → D|"};
    }

    void rows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, rows);
        QCOMPARE(rowTexts(read(json.constData())), rows);
    }

    void lines()
    {
        QCOMPARE(read(R"({"type":"ppt","subtitle":"第一章","slideCount":12})").line,
                 QStringLiteral("第一章 · 共 12 页"));
        QCOMPARE(read(R"({"type":"ppt","subtitle":""})").line, QStringLiteral("共 0 页"));
        QCOMPARE(read(R"({"type":"study_plan","dailyMinutes":60,"startDate":"1月1日","endDate":"2月1日"})").line,
                 QStringLiteral("60 分钟/天 · 1月1日 ~ 2月1日"));
        QCOMPARE(read(R"({"type":"study_weekly","weekStart":"2026-01-05"})").line,
                 QStringLiteral("2026-01-05 起的一周"));
        QCOMPARE(read(R"({"type":"today_tasks"})").footer, QStringLiteral("去首页「今日任务」就能完成打卡"));
    }

    void examQuestionsAndResults()
    {
        // The results stand in another order than the questions, so pairing them by position
        // instead of by index would swap the two result lines checked below. The id 7.9 is
        // truncated to 7, also in the key.
        const AgentCard card = read(R"({"type":"study_exam","examId":7.9,"status":"graded",
            "questions":[{"index":0,"stem":"一","options":["甲","乙","丙"]},{"index":1,"stem":"二","options":["x"]},
                         {"stem":"三"}],
            "results":[{"index":1,"answer":0,"choice":0,"correct":true,"why":"对"},
                       {"index":0,"answer":2,"choice":1,"correct":false,"why":"因为"}]})");
        QCOMPARE(card.examId, std::optional<qint64>(7));
        QCOMPARE(card.key, QStringLiteral("exam-7"));
        QVERIFY(card.graded);
        QCOMPARE(card.questions.size(), 3);
        const AgentExamQuestion &q0 = card.questions.at(0);
        // The number shown is the index plus 1. The answer and choice below are option positions
        // from 0: answer 2 is "C. 丙" and choice 1 is "B. 乙".
        QCOMPARE(q0.stem, QStringLiteral("1. 一"));
        QCOMPARE(q0.options, (QStringList{"A. 甲", "B. 乙", "C. 丙"}));
        QVERIFY(q0.hasResult);
        QCOMPARE(q0.answer, 2);
        QCOMPARE(q0.choice, 1);
        QCOMPARE(q0.resultLine, QStringLiteral("答错了 · 因为"));
        QCOMPARE(card.questions.at(1).resultLine, QStringLiteral("答对了 · 对"));
        // Missing index counts as 0; no result entry of its own is looked up
        // by that index.
        QCOMPARE(card.questions.at(2).stem, QStringLiteral("1. 三"));
        // A missing examId stays without a value, so it can't be mistaken for an exam with id 0.
        QVERIFY(!read(R"({"type":"study_exam","questions":[{}]})").examId);
    }

    void confirmationExpiry()
    {
        // The value is far below 2^53, so passing it through JSON as double(ms) loses nothing. Its
        // last three digits, 123, are the milliseconds that the checks below rely on.
        const qint64 ms = 1767225600123;
        // Five seconds later than ms, so the test can tell which of the two fields was read.
        // ISODateWithMs is needed: plain ISODate would drop the 123 and the comparison with ms +
        // 5000 would fail.
        const QString iso = QDateTime::fromMSecsSinceEpoch(ms + 5000).toString(Qt::ISODateWithMs);
        // The milliseconds win over the text.
        AgentCard both = AgentCard::fromJson(QJsonObject{{"type", "agent_confirmation"},
                                                         {"expiresAtEpochMillis", double(ms)},
                                                         {"expiresAt", iso},
                                                         {"actionId", 9}});
        QCOMPARE(both.expiresAtMs, std::optional<qint64>(ms));
        QCOMPARE(both.key, QStringLiteral("confirmation-9"));
        AgentCard text = AgentCard::fromJson(QJsonObject{{"type", "agent_confirmation"}, {"expiresAt", iso}});
        QCOMPARE(text.expiresAtMs, std::optional<qint64>(ms + 5000));
        AgentCard bad = AgentCard::fromJson(QJsonObject{{"type", "agent_confirmation"}, {"expiresAt", "soon"}});
        // Unreadable text gives no expiry at all, not an expired one, and the card stays pending.
        QVERIFY(!bad.expiresAtMs);
        QVERIFY(bad.pending());
        QCOMPARE(agent_card_text::expiryText(ms),
                 QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.")) + "123");
    }

    void deckFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "高数"
                               << "高数.pptx";
        QTest::newRow("colon and slash") << "第1章: 极限/连续"
                                         << "第1章_ 极限_连续.pptx";
        // Each of the nine reserved characters becomes one underscore, so neighbouring letters
        // stay apart and the length does not change.
        QTest::newRow("every reserved") << "a\\b/c:d*e?f\"g<h>i|j"
                                        << "a_b_c_d_e_f_g_h_i_j.pptx";
        // The slash is replaced and the dots are not, so "../x" becomes a single file name without
        // a directory part.
        QTest::newRow("dots stay") << "../x"
                                   << ".._x.pptx";
    }

    void deckFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(agent_card_text::deckFileName(title), name);
        // A deck without a title has two defaults: "PPT" as the card's title and this longer one
        // in fileTitle.
        QCOMPARE(read(R"({"type":"ppt"})").fileTitle, QStringLiteral("演示文稿"));
    }

    void gradingToast()
    {
        QCOMPARE(ExamGrading::fromJson(QJsonObject{{"score", 90}, {"correct", 9}, {"total", 10}}).toastText(),
                 QStringLiteral("判分完成：90 分，对 9/10"));
        // A null value reads as zeros, so a text comes out even without a result.
        QCOMPARE(ExamGrading::fromJson(QJsonValue()).toastText(), QStringLiteral("判分完成：0 分，对 0/0"));
    }
};

QTEST_GUILESS_MAIN(TestAgentCardRecords)
#include "tst_agent_card_records.moc"
