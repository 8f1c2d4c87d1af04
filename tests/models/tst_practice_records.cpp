/*
 * Tests how wrong-answer, question-bank, practice-result and mastery records are read from JSON,
 * and how review labels and due flags follow the clock. A parse row names a record kind, its JSON
 * and the expected outcome; the test looks up the dump function for that kind, which parses the
 * JSON and turns the model back into plain JSON for comparison. The review tests take another
 * path: they put a date into a minimal wrong-answer record and ask the model for its label under a
 * fake clock. The review dates and that clock both count from kStart, so they have to change
 * together.
 */
#include "models/mastery_summary.h"
#include "models/question_bank_model.h"
#include "models/wrong_question_model.h"
#include "record_check.h"
#include "support/fake_clock.h"

#include <QDateTime>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Runs the text through fromJson and lists the result under JSON key names, so a row can state
// what it expects as JSON. Derived values such as masteryLabel sit next to the stored ones and are
// checked by the same rows. Optional fields go through jv, and the rows expect null where the key
// was absent.
QJsonObject wrongDump(const QJsonValue &json)
{
    const WrongQuestionModel w = WrongQuestionModel::fromJson(json);
    return {{"id", w.id},
            {"courseName", jv(w.courseName)},
            {"knowledgePoint", jv(w.knowledgePoint)},
            {"questionContent", w.questionContent},
            {"userAnswer", jv(w.userAnswer)},
            {"correctAnswer", jv(w.correctAnswer)},
            {"analysis", jv(w.analysis)},
            {"errorType", w.errorType},
            {"masteryLevel", w.masteryLevel},
            {"masteryLabel", w.masteryLabel()},
            {"reviewCount", w.reviewCount},
            {"nextReviewAt", jv(w.nextReviewAt)},
            {"source", jv(w.source)},
            {"imageUrls", jv(w.imageUrls)},
            {"createdAt", jv(w.createdAt)}};
}

// Takes a parsed question instead of JSON, because QuestionBankModel::fromJson has already read
// the questions by the time bankDump needs them. In the rows a missing answer or analysis comes
// out as an empty string, but a missing knowledgePoint as null.
QJsonObject questionDump(const BankQuestionModel &q)
{
    return {{"id", q.id},
            {"questionType", q.questionType},
            {"isMultiple", q.isMultiple()},
            {"stem", q.stem},
            {"options", jv(q.options)},
            {"answer", q.answer},
            {"analysis", q.analysis},
            {"knowledgePoint", jv(q.knowledgePoint)}};
}

QJsonObject bankDump(const QJsonValue &json)
{
    const QuestionBankModel b = QuestionBankModel::fromJson(json);
    // Starts as null so that a bank sent without questions stays distinct from one sent with an
    // empty list: the first dumps null, the second []. b.questions may be dereferenced only behind
    // the check below.
    QJsonValue questions = QJsonValue::Null;
    if (b.questions) {
        QJsonArray list;
        for (const BankQuestionModel &q : *b.questions)
            list.append(questionDump(q));
        questions = list;
    }
    return {{"id", b.id},
            {"source", b.source},
            {"name", b.name},
            {"status", b.status},
            {"progress", b.progress},
            {"questionCount", b.questionCount},
            {"masteredCount", b.masteredCount},
            {"practiceCount", b.practiceCount},
            {"errorMessage", jv(b.errorMessage)},
            {"questions", questions},
            {"isReady", b.isReady()},
            {"isGenerating", b.isGenerating()},
            {"isFailed", b.isFailed()},
            {"isWordImported", b.isWordImported()},
            {"masteryRatio", b.masteryRatio()}};
}

QJsonObject resultDump(const QJsonValue &json)
{
    const PracticeResultModel p = PracticeResultModel::fromJson(json);
    return {{"total", p.total}, {"correct", p.correct}};
}

QJsonObject masteryDump(const QJsonValue &json)
{
    const MasterySummary s = MasterySummary::fromJson(json);
    QJsonArray points;
    for (const MasteryPoint &p : s.points)
        points.append(QJsonObject{{"title", p.title},
                                  {"courseName", p.courseName},
                                  {"correct", p.correct},
                                  {"wrong", p.wrong},
                                  {"accuracy", p.accuracy},
                                  {"mastered", p.mastered},
                                  {"due", p.due}});
    return {{"total", s.total}, {"mastered", s.mastered}, {"dueReview", s.dueReview}, {"points", points}};
}

// Splices extra in before the closing brace, so it must be empty or start with a comma. A key
// repeated in extra comes after the base one and has to win: with masteryLevel 5 added, the text
// holds both 2 and 5, and the full row expects the label 5/5. A key can be overridden this way but
// not removed.
QByteArray wrong(const char *extra = "")
{
    return QByteArray(R"({"id":3,"questionContent":"1+1=?","errorType":"CONCEPT","masteryLevel":2,"reviewCount":0)")
        + extra + '}';
}

// The rows live outside the test class: moc cannot read raw strings with
// unbalanced brackets inside a class body.
void recordRows()
{
    // The columns must exist before the first row, which parse_data ensures by calling
    // addRecordColumns first. Values are streamed in column order: record kind, JSON, expectation.
    auto row = [](const char *name, const char *record, const QByteArray &json, const QByteArray &expect) {
        QTest::newRow(name) << QString::fromLatin1(record) << json << expect;
    };
    // A null byte array as the expectation marks JSON that must be refused.
    const QByteArray fail;

    // Wrong-answer book.
    row("wrong minimal", "wrong", wrong(),
        R"({"id":3,"questionContent":"1+1=?","errorType":"CONCEPT","masteryLevel":2,"masteryLabel":"熟练度 2/5",)"
        R"("reviewCount":0,"courseName":null,"knowledgePoint":null,"userAnswer":null,"correctAnswer":null,)"
        R"("analysis":null,"nextReviewAt":null,"source":null,"imageUrls":null,"createdAt":null})");
    // courseId and lastReviewAt are sent but have no place in wrongDump, so the expectation can't
    // mention them.
    row("wrong full", "wrong",
        wrong(
            R"(,"courseName":"高数","knowledgePoint":"极限","userAnswer":"3","correctAnswer":"2","analysis":"a",)"
            R"("nextReviewAt":"2026-01-02T08:00:00","source":"QUIZ","imageUrls":"/a.png,/b.png",)"
            R"("createdAt":"2025-12-30T10:00:00","courseId":5,"lastReviewAt":"2025-12-31T10:00:00","masteryLevel":5)"),
        R"({"courseName":"高数","knowledgePoint":"极限","userAnswer":"3","correctAnswer":"2","analysis":"a",)"
        R"("nextReviewAt":"2026-01-02T08:00:00","source":"QUIZ","imageUrls":"/a.png,/b.png",)"
        R"("createdAt":"2025-12-30T10:00:00","masteryLabel":"熟练度 5/5"})");
    // Although the dump shows neither courseId nor lastReviewAt, a wrong type in one of them must
    // still fail the whole record.
    row("wrong courseId as text", "wrong", wrong(R"(,"courseId":"5")"), fail);
    row("wrong lastReviewAt as number", "wrong", wrong(R"(,"lastReviewAt":1)"), fail);
    // Written out by hand because wrong() always includes errorType.
    row("wrong without errorType", "wrong", R"({"id":3,"questionContent":"q","masteryLevel":2,"reviewCount":0})", fail);
    row("wrong mastery null", "wrong", wrong(R"(,"masteryLevel":null)"), fail);
    // A fraction is refused, not cut: 2.5 must not turn into level 2.
    row("wrong mastery with fraction", "wrong", wrong(R"(,"masteryLevel":2.5)"), fail);
    row("wrong review count as text", "wrong", wrong(R"(,"reviewCount":"0")"), fail);
    row("wrong analysis as number", "wrong", wrong(R"(,"analysis":7)"), fail);
    row("wrong not an object", "wrong", R"("x")", fail);

    // Question banks.
    row("bank defaults", "bank", R"({"id":9})",
        R"({"id":9,"source":"COURSE","name":"","status":"GENERATING","progress":0,"questionCount":20,)"
        R"("masteredCount":0,"practiceCount":0,"errorMessage":null,"questions":null,"isReady":false,)"
        R"("isGenerating":true,"isFailed":false,"isWordImported":false,"masteryRatio":0})");
    // A null counts as a missing key, so questionCount falls back to 20, not 0, and status to
    // GENERATING. Of the bank's keys, id is the one without a default, as the last bank row shows.
    row("bank nulls take defaults", "bank", R"({"id":9,"status":null,"questionCount":null,"name":null})",
        R"({"status":"GENERATING","questionCount":20,"name":""})");
    row("bank empty name stays empty", "bank", R"({"id":9,"name":""})", R"({"name":""})");
    // 5 mastered out of 20 questions gives the ratio 0.25.
    row("bank imported and ready", "bank",
        R"({"id":9,"source":"WORD","name":"线代","status":"READY","progress":20,"questionCount":20,)"
        R"("masteredCount":5,"practiceCount":2,"courseId":null})",
        R"({"isReady":true,"isGenerating":false,"isWordImported":true,"masteryRatio":0.25,"practiceCount":2})");
    row("bank failed", "bank", R"({"id":9,"status":"FAILED","errorMessage":"解析失败"})",
        R"({"isFailed":true,"errorMessage":"解析失败"})");
    // Status is compared with case, and an unknown value is not replaced by the default: "ready"
    // is neither READY nor GENERATING, so both flags are false.
    row("bank status in lower case", "bank", R"({"id":9,"status":"ready"})",
        R"({"isReady":false,"isGenerating":false})");
    // 25 / 20 would be 1.25, so the ratio is capped at 1. The next two rows hold the other edges:
    // a count of 0, where dividing gives nothing usable, and -3 / 10, which is raised to 0.
    row("bank ratio clamped to 1", "bank", R"({"id":9,"questionCount":20,"masteredCount":25})",
        R"({"masteryRatio":1})");
    row("bank ratio of no questions", "bank", R"({"id":9,"questionCount":0,"masteredCount":3})",
        R"({"masteryRatio":0})");
    row("bank ratio never negative", "bank", R"({"id":9,"questionCount":10,"masteredCount":-3})",
        R"({"masteryRatio":0})");
    // Options are turned into text one by one, so 3 and 2.5 become "3" and "2.5". The second
    // question has only an id and shows the defaults, with SINGLE as its type. seq and difficulty
    // are accepted but not dumped.
    row("bank with questions", "bank",
        R"({"id":9,"questions":[{"id":1,"questionType":"MULTIPLE","stem":"s","options":["A",3,2.5],)"
        R"("answer":"AB","analysis":"x","knowledgePoint":"k","seq":1,"difficulty":2},{"id":2}]})",
        R"({"questions":[{"id":1,"questionType":"MULTIPLE","isMultiple":true,"stem":"s",)"
        R"("options":["A","3","2.5"],"answer":"AB","analysis":"x","knowledgePoint":"k"},)"
        R"({"id":2,"questionType":"SINGLE","isMultiple":false,"stem":"","options":[],"answer":"",)"
        R"("analysis":"","knowledgePoint":null}]})");
    row("bank with an empty question list", "bank", R"({"id":9,"questions":[]})", R"({"questions":[]})");
    // One bad question fails the whole bank; it is not skipped.
    row("bank question not an object", "bank", R"({"id":9,"questions":[1]})", fail);
    row("bank questions not a list", "bank", R"({"id":9,"questions":{}})", fail);
    row("bank question without id", "bank", R"({"id":9,"questions":[{"stem":"s"}]})", fail);
    row("bank question seq as text", "bank", R"({"id":9,"questions":[{"id":1,"seq":"1"}]})", fail);
    row("bank question options as text", "bank", R"({"id":9,"questions":[{"id":1,"options":"A,B"}]})", fail);
    row("bank courseId as text", "bank", R"({"id":9,"courseId":"3"})", fail);
    row("bank progress as text", "bank", R"({"id":9,"progress":"5"})", fail);
    row("bank without id", "bank", R"({"name":"n"})", fail);

    // Practice results.
    row("result", "result", R"({"total":10,"correct":7,"masteredCount":3})", R"({"total":10,"correct":7})");
    row("result defaults", "result", "{}", R"({"total":0,"correct":0})");
    // masteredCount is missing from resultDump, yet its type is still checked.
    row("result mastered as text", "result", R"({"masteredCount":"3"})", fail);

    // Mastery.
    row("mastery defaults", "mastery", "{}", R"({"total":0,"mastered":0,"dueReview":0,"points":[]})");
    // The flags are lenient: "true" as text and the number 1 both read as false without failing
    // the record. An empty point is kept and filled with defaults, so three points go in and three
    // come out.
    row("mastery full", "mastery",
        R"({"total":3,"mastered":1,"dueReview":1,"learning":1,"points":[)"
        R"({"title":"极限","courseName":"高数","correct":4,"wrong":1,"accuracy":80,"mastered":true,"due":false},)"
        R"({"mastered":"true","due":1},{}]})",
        R"({"total":3,"mastered":1,"dueReview":1,"points":[)"
        R"({"title":"极限","courseName":"高数","correct":4,"wrong":1,"accuracy":80,"mastered":true,"due":false},)"
        R"({"title":"","courseName":"","correct":0,"wrong":0,"accuracy":0,"mastered":false,"due":false},)"
        R"({"title":"","courseName":"","correct":0,"wrong":0,"accuracy":0,"mastered":false,"due":false}]})");
    // Numbers are strict where the flags above are not, even for learning, which the dump leaves
    // out.
    row("mastery learning as text", "mastery", R"({"learning":"1"})", fail);
    row("mastery point not an object", "mastery", R"({"points":["极限"]})", fail);
    row("mastery accuracy with fraction", "mastery", R"({"points":[{"accuracy":80.5}]})", fail);
}

constexpr qint64 kHour = 3600 * 1000;
constexpr qint64 kStart = 1767225600000; // 2026-01-01T00:00:00Z, the fake clock's start

// The clock's start as ISO text: in UTC ("Z"), at +08:00, or as local time
// without a zone designator.
QString isoAt(qint64 offsetMs, const QString &form)
{
    // The offset may be negative. For 11 hours the forms give 2026-01-01T11:00:00Z,
    // 2026-01-01T19:00:00+08:00, and the same instant on the machine's own clock. The last one
    // leads back to the right instant only if the reader takes a text without a zone as local
    // time.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(kStart + offsetMs, Qt::UTC);
    if (form == QLatin1String("utc"))
        return at.toString(Qt::ISODate);
    if (form == QLatin1String("+08"))
        return at.toOffsetFromUtc(8 * 3600).toString(Qt::ISODate);
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

void reviewRows()
{
    QTest::addColumn<QJsonValue>("nextReviewAt");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("due");
    const QString today = QStringLiteral("今天该复习");
    const QString tomorrow = QStringLiteral("明天复习");
    // ms is the distance from kStart. due is kept apart from label because the two can differ: a
    // date 11 hours ahead already reads as today's review but is not due yet.
    struct Ahead {
        const char *name;
        qint64 ms;
        const char *label;
        bool due;
    };
    // 12 hours is the edge between today and tomorrow; one second less still gives today. Tomorrow
    // then lasts through 47 hours, and from 48 hours on the label counts whole days, rounded down:
    // 73 / 24 gives 3. A date equal to now is not due, as it has to lie in the past.
    const Ahead rows[] = {
        {"+11 h", 11 * kHour, "今天该复习", false},
        {"+11:59:59", 12 * kHour - 1000, "今天该复习", false},
        {"+12 h", 12 * kHour, "明天复习", false},
        {"+13 h", 13 * kHour, "明天复习", false},
        {"+47 h", 47 * kHour, "明天复习", false},
        {"+48 h", 48 * kHour, "2 天后复习", false},
        {"+49 h", 49 * kHour, "2 天后复习", false},
        {"+73 h", 73 * kHour, "3 天后复习", false},
        {"now", 0, "今天该复习", false},
        {"-1 h", -kHour, "今天该复习", true},
        {"-3 days", -72 * kHour, "今天该复习", true},
    };
    // Each offset is tried in each form, since the label must depend on the instant and not on how
    // it is spelled. The form becomes part of the row name, as in "+11 h utc", to tell the repeats
    // apart.
    for (const char *form : {"utc", "+08", "local"}) {
        for (const Ahead &a : rows)
            QTest::addRow("%s %s", a.name, form)
                << QJsonValue(isoAt(a.ms, QString::fromLatin1(form))) << QString::fromUtf8(a.label) << a.due;
    }
    // A date that is missing or can't be read does not fail the record; it gets a label of its own
    // and counts as due, so the question is not lost from review.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("待复习") << true;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringLiteral("待复习") << true;
    QTest::newRow("unparsable") << QJsonValue(QStringLiteral("明天")) << QStringLiteral("待复习") << true;
    QTest::newRow("empty") << QJsonValue(QString()) << QStringLiteral("待复习") << true;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot's _data twin first to fill its table.
class TestPracticeRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        addRecordColumns();
        recordRows();
    }
    void parse()
    {
        // The keys must match the record names used in recordRows. Being static, the table is
        // built once and shared by the rows.
        static const QHash<QString, RecordDump> dumps = {{"wrong", wrongDump},
                                                         {"bank", bankDump},
                                                         {"result", resultDump},
                                                         {"mastery", masteryDump}};
        checkRecordRow(dumps);
    }

    // The labels are read against the app's clock, not the wall clock.
    void nextReview_data() { reviewRows(); }
    void nextReview()
    {
        QFETCH(QJsonValue, nextReviewAt);
        QFETCH(QString, label);
        QFETCH(bool, due);
        // Created anew for each row, so no row sees time that another one advanced.
        FakeClock clock(kStart);
        QJsonObject json = jsonValue(wrong()).toObject();
        // Undefined stands for a missing key, so the base record is then parsed without
        // nextReviewAt.
        if (!nextReviewAt.isUndefined())
            json.insert(QStringLiteral("nextReviewAt"), nextReviewAt);
        const WrongQuestionModel w = WrongQuestionModel::fromJson(json);
        QCOMPARE(w.nextReviewLabel(), label);
        QCOMPARE(w.reviewDue(), due);
    }

    // Parses one model and asks it again as time passes, so the label and the due flag must be
    // worked out on each call, not stored at parse time. The date starts 50 hours ahead; the steps
    // leave 47, 7 and then -1 hours, which gives tomorrow, today but not yet due, and finally due.
    void labelsFollowTheClock()
    {
        FakeClock clock(kStart);
        QJsonObject json = jsonValue(wrong()).toObject();
        json.insert(QStringLiteral("nextReviewAt"), isoAt(50 * kHour, QStringLiteral("utc")));
        const WrongQuestionModel w = WrongQuestionModel::fromJson(json);
        QCOMPARE(w.nextReviewLabel(), QStringLiteral("2 天后复习"));
        clock.advance(3 * kHour);
        QCOMPARE(w.nextReviewLabel(), QStringLiteral("明天复习"));
        clock.advance(40 * kHour);
        QCOMPARE(w.nextReviewLabel(), QStringLiteral("今天该复习"));
        QVERIFY(!w.reviewDue());
        clock.advance(8 * kHour);
        QVERIFY(w.reviewDue());
    }

    // empty() has to give the same values that the defaults row expects from an empty JSON object.
    void emptyMastery()
    {
        const MasterySummary s = MasterySummary::empty();
        QCOMPARE(s.total, 0);
        QCOMPARE(s.mastered, 0);
        QCOMPARE(s.dueReview, 0);
        QVERIFY(s.points.isEmpty());
    }
};

// Runs the tests without a GUI application. The moc output is included after it because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestPracticeRecords)
#include "tst_practice_records.moc"
