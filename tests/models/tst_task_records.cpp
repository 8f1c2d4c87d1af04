/*
 * Tests how tasks, study packs, quiz results, exams, statistics, study records and focus sessions
 * are read from JSON, and how an exam is written back. A parse row names a record kind, and the
 * test hands its JSON to the dump function listed for that kind, which calls fromJson and turns
 * the model into JSON for comparison. Keys that a dump leaves out still matter, since several rows
 * expect a wrong type in one of them to fail the record. The exam-writing test uses no dump and
 * compares the produced text byte for byte.
 */
#include "models/exam_model.h"
#include "models/statistics_model.h"
#include "models/study_record_model.h"
#include "models/task_model.h"
#include "record_check.h"

#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Keeps a task without a course apart from a course without a colour: the first gives a plain
// null, the second an object whose color is null.
QJsonValue courseDump(const std::optional<CourseBrief> &c)
{
    if (!c)
        return QJsonValue::Null;
    return QJsonObject{{"id", c->id}, {"name", c->name}, {"color", jv(c->color)}};
}

// taskType, priority, dueDate and subtasks are not written out, so the rows can test them only by
// whether the parse succeeds.
QJsonObject taskDump(const QJsonValue &json)
{
    const TaskModel t = TaskModel::fromJson(json);
    return {{"id", t.id},
            {"title", t.title},
            {"description", jv(t.description)},
            {"status", t.status},
            {"isDone", t.isDone()},
            {"plannedDate", jv(t.plannedDate)},
            {"estimatedMinutes", jv(t.estimatedMinutes)},
            {"curriculumAtomId", jv(t.curriculumAtomId)},
            {"course", courseDump(t.course)}};
}

QJsonObject packDump(const QJsonValue &json)
{
    const StudyPack p = StudyPack::fromJson(json);
    // Points become bare arrays, so position alone ties a value to its field: title, detail,
    // example, pitfall, memory. A change of order here breaks the lists expected by the full pack
    // row.
    QJsonArray points;
    for (const StudyPoint &s : p.points)
        points.append(QJsonArray{s.title, s.detail, s.example, s.pitfall, s.memory});
    QJsonArray quiz;
    for (const StudyQuizItem &q : p.quiz)
        quiz.append(QJsonObject{{"index", q.index},
                                {"stem", q.stem},
                                {"options", jv(q.options)},
                                {"level", q.level},
                                {"isHard", q.isHard()}});
    // Stays null when the pack has no worked part; p.worked may be read only behind this check.
    QJsonValue worked = QJsonValue::Null;
    if (p.worked)
        worked = QJsonObject{{"stem", p.worked->stem}, {"steps", jv(p.worked->steps)}, {"answer", p.worked->answer}};
    return {{"summary", p.summary}, {"primer", p.primer},     {"points", points},       {"worked", worked},
            {"quiz", quiz},         {"review", jv(p.review)}, {"nextStep", p.nextStep}, {"passScore", p.passScore}};
}

// choice is optional and dumps as null when missing, while a missing answer is expected as -1.
// Either way the absence can be told from 0, which is a valid value in the full row.
QJsonObject quizResultDump(const QJsonValue &json)
{
    const StudyQuizResult r = StudyQuizResult::fromJson(json);
    QJsonArray lines;
    for (const StudyQuizLine &l : r.results)
        lines.append(QJsonObject{{"index", l.index},
                                 {"stem", l.stem},
                                 {"options", jv(l.options)},
                                 {"choice", jv(l.choice)},
                                 {"answer", l.answer},
                                 {"correct", l.correct},
                                 {"why", l.why}});
    return {
        {"passed", r.passed},           {"score", r.score},         {"correct", r.correct},       {"total", r.total},
        {"hardCorrect", r.hardCorrect}, {"hardTotal", r.hardTotal}, {"wrongAdded", r.wrongAdded}, {"results", lines}};
}

// examType and status are written directly because they have defaults; the fields passed through
// jv come out as null when the exam lacks them.
QJsonObject examDump(const QJsonValue &json)
{
    const ExamModel e = ExamModel::fromJson(json);
    return {{"id", e.id},
            {"courseId", jv(e.courseId)},
            {"courseName", jv(e.courseName)},
            {"name", e.name},
            {"examDate", e.examDate},
            {"examTime", jv(e.examTime)},
            {"endTime", jv(e.endTime)},
            {"location", jv(e.location)},
            {"examType", e.examType},
            {"examCategory", jv(e.examCategory)},
            {"targetScore", jv(e.targetScore)},
            {"status", e.status},
            {"daysRemaining", jv(e.daysRemaining)},
            {"notes", jv(e.notes)}};
}

// totalStudyHours is the one optional value here; the others are written as plain numbers.
QJsonObject statisticsDump(const QJsonValue &json)
{
    const StatisticsModel s = StatisticsModel::fromJson(json);
    return {{"todayStudyMinutes", s.todayStudyMinutes},       {"weeklyStudyMinutes", s.weeklyStudyMinutes},
            {"todayCompletedTasks", s.todayCompletedTasks},   {"todayTotalTasks", s.todayTotalTasks},
            {"weeklyCompletionRate", s.weeklyCompletionRate}, {"streakDays", s.streakDays},
            {"totalStudyHours", jv(s.totalStudyHours)}};
}

// startTime is a plain field because a study record without it is refused. focusDump passes its
// startTime through jv, since a focus session may come without one.
QJsonObject recordDump(const QJsonValue &json)
{
    const StudyRecordModel r = StudyRecordModel::fromJson(json);
    return {{"id", r.id},
            {"courseName", jv(r.courseName)},
            {"startTime", r.startTime},
            {"durationMinutes", jv(r.durationMinutes)},
            {"focusMode", jv(r.focusMode)}};
}

QJsonObject focusDump(const QJsonValue &json)
{
    const FocusSessionModel f = FocusSessionModel::fromJson(json);
    return {{"sessionId", f.sessionId},
            {"courseName", jv(f.courseName)},
            {"startTime", jv(f.startTime)},
            {"durationMinutes", jv(f.durationMinutes)},
            {"focusMode", jv(f.focusMode)}};
}

// The smallest task the server may send; rows add or spoil keys.
QByteArray task(const char *extra = "")
{
    // extra goes in before the closing brace, so it must be empty or start with a comma. A key
    // given again in extra follows the base one and is expected to replace it, which is how rows
    // change status or id.
    return QByteArray(R"({"id":7,"title":"复习极限","status":"TODO","taskType":"STUDY","priority":"HIGH")") + extra
        + '}';
}

// A fragment without braces: the rows put the opening brace in front and close the object
// themselves. weeklyCompletionRate is left out, so each row that uses the fragment adds its own.
const QByteArray kStats = R"("todayStudyMinutes":30,"weeklyStudyMinutes":200,"todayCompletedTasks":2,)"
                          R"("todayTotalTasks":5,"streakDays":4,"monthlyStudyMinutes":900)";

// The rows live outside the test class: moc cannot read raw strings with
// unbalanced brackets inside a class body.
void recordRows()
{
    // Must run before the first row is added, as Qt Test needs the columns to exist by then.
    addRecordColumns();
    auto row = [](const char *name, const char *record, const QByteArray &json, const QByteArray &expect) {
        QTest::newRow(name) << QString::fromLatin1(record) << json << expect;
    };
    // Used as the expectation for JSON that must be refused.
    const QByteArray fail;

    // Tasks.
    row("task minimal", "task", task(),
        R"({"id":7,"title":"复习极限","status":"TODO","isDone":false,"description":null,"plannedDate":null,)"
        R"("estimatedMinutes":null,"curriculumAtomId":null,"course":null})");
    // dueDate, actualMinutes, sortOrder, completedAt and createdAt are accepted without showing up
    // in the result, and an unknown key is ignored even when it holds a list.
    row("task full", "task",
        task(R"(,"description":"d","plannedDate":"2026-03-01","estimatedMinutes":45,"curriculumAtomId":12,)"
             R"("course":{"id":3,"name":"高数","color":"#4F46E5"},"dueDate":"2026-03-02","actualMinutes":5,)"
             R"("sortOrder":1,"completedAt":null,"createdAt":"2026-02-01T08:00:00","unknownKey":[1])"),
        R"({"description":"d","plannedDate":"2026-03-01","estimatedMinutes":45,"curriculumAtomId":12,)"
        R"("course":{"id":3,"name":"高数","color":"#4F46E5"}})");
    row("task course without colour", "task", task(R"(,"course":{"id":3,"name":"高数","color":null})"),
        R"({"course":{"id":3,"name":"高数","color":null}})");
    row("task done", "task", task(R"(,"status":"DONE")"), R"({"isDone":true})");
    // The status is compared with case, so only DONE makes a task done. The unknown value itself
    // does not fail the record.
    row("task done in lower case is not done", "task", task(R"(,"status":"done")"), R"({"isDone":false})");
    // 5.0 has no fraction and counts as the integer 5, while 7.5 in a later row is refused, not
    // cut to 7.
    row("task id 5.0 reads as 5", "task", task(R"(,"id":5.0)"), R"({"id":5})");
    // Uses a complete task as the subtask. The joined QByteArray converts to the const char
    // pointer that task() takes, and the temporary lives until the call has copied its text.
    row("task good subtasks", "task", task(R"(,"subtasks":[)" + task() + "]"), R"({"id":7})");
    // priority and taskType are required even though the dump doesn't show them, and a null is
    // refused just like a missing key.
    row("task priority null", "task", task(R"(,"priority":null)"), fail);
    row("task taskType missing", "task", R"({"id":7,"title":"t","status":"TODO","priority":"HIGH"})", fail);
    // A subtask has to meet the rules of a full task: one without a title fails its parent.
    row("task subtask without title", "task",
        task(R"(,"subtasks":[{"id":8,"status":"TODO","taskType":"STUDY","priority":"LOW"}])"), fail);
    row("task subtasks not a list", "task", task(R"(,"subtasks":{})"), fail);
    row("task id as text", "task", task(R"(,"id":"7")"), fail);
    row("task id with fraction", "task", task(R"(,"id":7.5)"), fail);
    row("task minutes as text", "task", task(R"(,"estimatedMinutes":"45")"), fail);
    row("task dueDate as number", "task", task(R"(,"dueDate":20260302)"), fail);
    // A course may be absent, but if it is sent it must be an object with a name; text in its
    // place is not quietly dropped.
    row("task course not a map", "task", task(R"(,"course":"高数")"), fail);
    row("task course without name", "task", task(R"(,"course":{"id":3})"), fail);
    row("task not an object", "task", "[1]", fail);

    // Study packs.
    row("pack defaults", "pack", R"({"taskId":1})",
        R"({"summary":"","primer":"","points":[],"worked":null,"quiz":[],"review":[],"nextStep":"",)"
        R"("passScore":60})");
    // Steps and review entries are turned into text, so 2 becomes "2" and true becomes "true". The
    // empty point and the empty quiz item are kept and filled with defaults; the item's level is
    // then basic, which makes isHard false.
    row("pack full", "pack",
        R"({"taskId":1,"taskStatus":"TODO","summary":"s","primer":"p","nextStep":"n","passScore":80,)"
        R"("points":[{"title":"t","detail":"d","example":"e","pitfall":"x","memory":"m"},{}],)"
        R"("worked":{"stem":"求导","steps":["a",2],"answer":"3"},)"
        R"("quiz":[{"index":1,"stem":"q","options":["A","B"],"level":"hard"},{}],"review":["r1",1,true]})",
        R"({"summary":"s","primer":"p","nextStep":"n","passScore":80,)"
        R"("points":[["t","d","e","x","m"],["","","","",""]],)"
        R"("worked":{"stem":"求导","steps":["a","2"],"answer":"3"},)"
        R"("quiz":[{"index":1,"stem":"q","options":["A","B"],"level":"hard","isHard":true},)"
        R"({"index":0,"stem":"","options":[],"level":"basic","isHard":false}],"review":["r1","1","true"]})");
    // Text in place of the worked object is dropped and the pack survives. An object whose stem
    // has the wrong type, in a later row, fails the pack instead.
    row("pack worked as text is dropped", "pack", R"({"taskId":1,"worked":"见课本"})", R"({"worked":null})");
    // A null acts like a missing key, so passScore comes back as 60 and not 0.
    row("pack nulls take defaults", "pack",
        R"({"taskId":1,"summary":null,"points":null,"review":null,"passScore":null})",
        R"({"summary":"","points":[],"review":[],"passScore":60})");
    // taskId has no default and no place in the dump; its absence shows only as a refused pack.
    row("pack without taskId", "pack", R"({"summary":"s"})", fail);
    row("pack review not a list", "pack", R"({"taskId":1,"review":"r"})", fail);
    row("pack point not an object", "pack", R"({"taskId":1,"points":["t"]})", fail);
    row("pack worked with bad stem", "pack", R"({"taskId":1,"worked":{"stem":5}})", fail);
    row("pack quiz level as number", "pack", R"({"taskId":1,"quiz":[{"level":2}]})", fail);
    row("pack taskStatus as number", "pack", R"({"taskId":1,"taskStatus":1})", fail);

    // Quiz results.
    row("quiz result defaults", "quiz", "{}",
        R"({"passed":false,"score":0,"correct":0,"total":0,"hardCorrect":0,"hardTotal":0,"wrongAdded":0,)"
        R"("results":[]})");
    // correct is taken as sent, not worked out: the first line has choice 1 and answer 0, yet
    // correct must stay true. The empty second line is kept with its defaults.
    row("quiz result full", "quiz",
        R"({"passed":true,"score":90,"correct":9,"total":10,"hardCorrect":2,"hardTotal":3,"wrongAdded":1,)"
        R"("taskStatus":"DONE","passScore":60,"results":[)"
        R"({"index":2,"stem":"s","options":["a",1],"choice":1,"answer":0,"correct":true,"why":"w"},{}]})",
        R"({"passed":true,"score":90,"correct":9,"total":10,"hardCorrect":2,"hardTotal":3,"wrongAdded":1,)"
        R"("results":[{"index":2,"stem":"s","options":["a","1"],"choice":1,"answer":0,"correct":true,"why":"w"},)"
        R"({"index":0,"stem":"","options":[],"choice":null,"answer":-1,"correct":false,"why":""}]})");
    // Only a JSON true counts as passed. Text or the number 1 reads as false without failing the
    // record, so a value of the wrong type can never turn into a pass.
    row("quiz passed as text is not passed", "quiz", R"({"passed":"true"})", R"({"passed":false})");
    row("quiz passed as 1 is not passed", "quiz", R"({"passed":1})", R"({"passed":false})");
    row("quiz line correct as text", "quiz", R"({"results":[{"correct":"true"}]})",
        R"({"results":[{"index":0,"stem":"","options":[],"choice":null,"answer":-1,"correct":false,"why":""}]})");
    // The numbers are strict where the flags are lenient, and that includes passScore, which the
    // dump leaves out.
    row("quiz score as text", "quiz", R"({"score":"90"})", fail);
    row("quiz passScore as text", "quiz", R"({"passScore":"60"})", fail);
    row("quiz line choice as text", "quiz", R"({"results":[{"choice":"1"}]})", fail);
    row("quiz line not an object", "quiz", R"({"results":[1]})", fail);

    // Exams.
    row("exam minimal", "exam", R"({"id":1,"name":"期末","examDate":"2026-06-20"})",
        R"({"id":1,"name":"期末","examDate":"2026-06-20","examType":"OTHER","status":"UPCOMING",)"
        R"("courseId":null,"courseName":null,"examTime":null,"endTime":null,"location":null,)"
        R"("examCategory":null,"targetScore":null,"daysRemaining":null,"notes":null})");
    // targetScore is text, so "90" is kept while the bare number 90 in a later row is refused.
    // daysRemaining 0 has to come out as 0, not as the null of an exam that lacks the key.
    row("exam full", "exam",
        R"({"id":2,"courseId":3,"courseName":"高数","name":"期中","examDate":"2026-04-01","examTime":"09:00",)"
        R"("endTime":"11:00","location":"A101","examType":"MIDTERM","examCategory":"校内","targetScore":"90",)"
        R"("status":"COMPLETED","daysRemaining":0,"notes":"带计算器","courseColor":"#fff",)"
        R"("preparationStatus":"READY"})",
        R"({"courseId":3,"courseName":"高数","examTime":"09:00","endTime":"11:00","location":"A101",)"
        R"("examType":"MIDTERM","examCategory":"校内","targetScore":"90","status":"COMPLETED",)"
        R"("daysRemaining":0,"notes":"带计算器"})");
    // A null type or status takes the default. The date "d" is accepted because examDate only has
    // to be text; it is not parsed as a date.
    row("exam type and status null", "exam", R"({"id":1,"name":"n","examDate":"d","examType":null,"status":null})",
        R"({"examType":"OTHER","status":"UPCOMING"})");
    // name and examDate have no default, so a missing name or a null date fails the exam.
    row("exam without name", "exam", R"({"id":1,"examDate":"2026-06-20"})", fail);
    row("exam date null", "exam", R"({"id":1,"name":"n","examDate":null})", fail);
    row("exam target score as number", "exam", R"({"id":1,"name":"n","examDate":"d","targetScore":90})", fail);
    row("exam course colour as number", "exam", R"({"id":1,"name":"n","examDate":"d","courseColor":1})", fail);

    // Statistics.
    row("statistics", "stats", "{" + kStats + R"(,"weeklyCompletionRate":0.75,"totalStudyHours":12})",
        R"({"todayStudyMinutes":30,"weeklyStudyMinutes":200,"todayCompletedTasks":2,"todayTotalTasks":5,)"
        R"("weeklyCompletionRate":0.75,"streakDays":4,"totalStudyHours":12})");
    // The rate may arrive as a whole number, so 1 has to be accepted and read as 1.0.
    // totalStudyHours was not sent and is expected as null.
    row("statistics rate 1 is 1.0", "stats", "{" + kStats + R"(,"weeklyCompletionRate":1})",
        R"({"weeklyCompletionRate":1.0,"totalStudyHours":null})");
    // Spelled out in full because kStats always brings monthlyStudyMinutes along. That key is
    // required although the dump doesn't show it.
    row("statistics without monthly minutes", "stats",
        R"({"todayStudyMinutes":30,"weeklyStudyMinutes":200,"todayCompletedTasks":2,"todayTotalTasks":5,)"
        R"("streakDays":4,"weeklyCompletionRate":1})",
        fail);
    row("statistics rate as text", "stats", "{" + kStats + R"(,"weeklyCompletionRate":"75%"})", fail);
    // todayLearnedWords may be left out, as the rows above do, but it must be a number when it is
    // sent.
    row("statistics words as text", "stats", "{" + kStats + R"(,"weeklyCompletionRate":1,"todayLearnedWords":"3"})",
        fail);

    // Study records and focus sessions.
    row("record minimal", "record", R"({"id":4,"startTime":"2026-03-01T09:00:00"})",
        R"({"id":4,"startTime":"2026-03-01T09:00:00","courseName":null,"durationMinutes":null,"focusMode":null})");
    // The keys from courseId to createdAt are accepted but not dumped. "s" passes as startTime, so
    // the time is kept as plain text.
    row("record full", "record",
        R"({"id":4,"startTime":"s","courseName":"高数","durationMinutes":25,"focusMode":true,"courseId":3,)"
        R"("courseColor":"#fff","taskId":1,"taskTitle":"t","endTime":"e","pomodoroCount":1,)"
        R"("contentSummary":"专注学习","effectiveness":"HIGH","createdAt":"c"})",
        R"({"courseName":"高数","durationMinutes":25,"focusMode":true})");
    row("record without start", "record", R"({"id":4})", fail);
    // focusMode is strict, unlike passed in a quiz result: text here fails the record and is not
    // read as false.
    row("record focus mode as text", "record", R"({"id":4,"startTime":"s","focusMode":"true"})", fail);
    row("record pomodoros as text", "record", R"({"id":4,"startTime":"s","pomodoroCount":"1"})", fail);
    row("focus answer", "focus",
        R"({"sessionId":"f-1","courseName":"高数","startTime":"s","durationMinutes":25,"focusMode":true,)"
        R"("courseId":3,"endTime":null})",
        R"({"sessionId":"f-1","courseName":"高数","startTime":"s","durationMinutes":25,"focusMode":true})");
    // sessionId alone is enough, and it has to be text: the number 12 is refused in the next row.
    row("focus answer minimal", "focus", R"({"sessionId":"f-1"})",
        R"({"courseName":null,"startTime":null,"durationMinutes":null,"focusMode":null})");
    row("focus session id as number", "focus", R"({"sessionId":12})", fail);
    row("focus effectiveness as number", "focus", R"({"sessionId":"f","effectiveness":3})", fail);
}

void examWriteRows()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("written");
    // id, courseName, status and daysRemaining are read from the input but must not appear in the
    // written text.
    QTest::newRow("every field")
        << QByteArray(R"({"id":2,"courseId":3,"courseName":"高数","name":"期中","examDate":"2026-04-01",)"
                      R"("examTime":"09:00","endTime":"11:00","location":"A101","examType":"MIDTERM",)"
                      R"("examCategory":"校内","targetScore":"90","status":"COMPLETED","daysRemaining":3,)"
                      R"("notes":"n"})")
        << QByteArray(R"({"courseId":3,"name":"期中","examDate":"2026-04-01","examTime":"09:00",)"
                      R"("endTime":"11:00","location":"A101","examType":"MIDTERM","examCategory":"校内",)"
                      R"("targetScore":"90","notes":"n"})");
    // Absent fields are left out, not written as null. examType still appears as OTHER, because
    // the default was filled in while reading and the model can't tell it from a sent value.
    QTest::newRow("only required") << QByteArray(R"({"id":1,"name":"期末","examDate":"2026-06-20","status":"ONGOING"})")
                                   << QByteArray(R"({"name":"期末","examDate":"2026-06-20","examType":"OTHER"})");
}

} // namespace

class TestTaskRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data() { recordRows(); }
    void parse()
    {
        // The keys must match the record names used in recordRows, or a row finds no dump
        // function.
        static const QHash<QString, RecordDump> dumps = {
            {"task", taskDump},        {"pack", packDump},     {"quiz", quizResultDump}, {"exam", examDump},
            {"stats", statisticsDump}, {"record", recordDump}, {"focus", focusDump}};
        checkRecordRow(dumps);
    }

    void examToJsonKeepsOrder_data() { examWriteRows(); }
    void examToJsonKeepsOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        // The outer toJson yields bytes, so key order and spacing count too. A QJsonObject would
        // sort its keys and put courseId before endTime; the expected text has courseId, name,
        // examDate, so ExamModel::toJson must return something that keeps the order in which keys
        // were added.
        QCOMPARE(ExamModel::fromJson(jsonValue(json)).toJson().toJson(), written);
    }
};

QTEST_GUILESS_MAIN(TestTaskRecords)
#include "tst_task_records.moc"
