/*
 * Checks TaskApi from the task lists through creating and resetting a task to the study pack and
 * its quiz. Each row in rows() names the call, the request it should send including its body, the
 * reply data and the result as text. The describe overloads shorten typed results to the few
 * values the rows compare, and requests() runs the rows on one shared fixture.
 */
#include "api/task_api.h"
#include "endpoint_table.h"

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace bm {
QString describe(const TaskModel &t)
{
    return u"task:"_s + QString::number(t.id);
}
QString describe(const StudyPack &p)
{
    // Prints the number of quiz questions and the pass score, the two values that have defaults
    // when the reply leaves them out.
    return u"pack:%1:%2"_s.arg(p.quiz.size()).arg(p.passScore);
}
QString describe(const StudyQuizResult &r)
{
    return u"quiz:%1:%2"_s.arg(r.passed).arg(r.score);
}
} // namespace bm

namespace {

// Task JSON that the rows share, both as list elements and as the reply to a change. The "bad
// task" row below holds only an id and is refused, so the id alone isn't enough.
const QByteArray kTask = R"({"id":7,"title":"t","status":"TODO","taskType":"STUDY","priority":"LOW"})";
const QByteArray kTask8 = R"({"id":8,"title":"u","status":"DONE","taskType":"STUDY","priority":"LOW"})";

void rows()
{
    // Today's tasks come as a bare list; absent and null data both give no result, while an object
    // is an error.
    const auto today = call([] { return TaskApi().getTodayTasks(); });
    endpointRow("today", today, "GET", "/api/tasks/today", {}, "[" + kTask + "," + kTask8 + "]", "[task:7,task:8]");
    endpointRow("today without data", today, "GET", "/api/tasks/today", {}, "", "none");
    endpointRow("today with null data", today, "GET", "/api/tasks/today", {}, "null", "none");
    endpointRow("today as an object", today, "GET", "/api/tasks/today", {}, "{\"items\":[]}", "ParseError");
    endpointRow("today with a bad task", today, "GET", "/api/tasks/today", {}, R"([{"id":7}])", "ParseError");
    endpointRow("today with a text element", today, "GET", "/api/tasks/today", {}, R"(["t"])", "ParseError");

    const auto all = call([] { return TaskApi().getTasks(); });
    // The full list is the reverse of today's: it must be an object with items, and a bare list is
    // refused. The defaults ask for page 1 with 200 tasks.
    endpointRow("all, first page", all, "GET", "/api/tasks?page=1&size=200", {},
                R"({"items":[)" + kTask + R"(],"total":1})", "[task:7]");
    endpointRow("all without items", all, "GET", "/api/tasks?page=1&size=200", {}, R"({"total":0})", "ParseError");
    endpointRow("all as a bare list", all, "GET", "/api/tasks?page=1&size=200", {}, "[" + kTask + "]", "ParseError");

    endpointRow(
        "create", call([] {
            // The expected body has its keys in the order they are added here. A QJsonObject would
            // sort them and put estimatedMinutes first.
            return TaskApi().createTask(OrderedJsonWriter()
                                            .add(u"title"_s, u"复习极限"_s)
                                            .add(u"priority"_s, u"HIGH"_s)
                                            .add(u"plannedDate"_s, u"2026-03-01"_s)
                                            .add(u"estimatedMinutes"_s, 30)
                                            .add(u"taskType"_s, u"STUDY"_s));
        }),
        "POST", "/api/tasks",
        R"({"title":"复习极限","priority":"HIGH","plannedDate":"2026-03-01","estimatedMinutes":30,"taskType":"STUDY"})",
        kTask, "task:7");
    // An empty object is sent as it is, without added fields. The reply's id is the text "7",
    // which isn't accepted as a number.
    endpointRow("create answered with a bad task", call([] { return TaskApi().createTask(QJsonObject{}); }), "POST",
                "/api/tasks", "{}", R"({"id":"7"})", "ParseError");

    endpointRow("reset status", call([] { return TaskApi().updateTaskStatus(7); }), "PUT", "/api/tasks/7/status",
                R"({"status":"TODO"})", kTask, "task:7");

    // The reply has no passScore, so 60 is the default. Empty question objects are still counted,
    // which gives 3.
    endpointRow("study pack", call([] { return TaskApi().getStudyPack(7, false); }), "GET",
                "/api/tasks/7/study-pack?force=false", {}, R"({"taskId":7,"quiz":[{},{},{}]})", "pack:3:60");
    // Here the quiz is missing and counts as 0 questions, while the given score of 80 replaces the
    // default.
    endpointRow("fresh study pack", call([] { return TaskApi().getStudyPack(7, true); }), "GET",
                "/api/tasks/7/study-pack?force=true", {}, R"({"taskId":7,"passScore":80})", "pack:0:80");
    endpointRow("study pack without taskId", call([] { return TaskApi().getStudyPack(7, false); }), "GET",
                "/api/tasks/7/study-pack?force=false", {}, R"({"summary":"s"})", "ParseError");

    // An unanswered question goes out as null instead of being left out, so the answer 0 stays at
    // the third position and still belongs to the third question.
    endpointRow("quiz in the pack's order", call([] {
                    return TaskApi().submitStudyQuiz(7, {2, std::nullopt, 0});
                }),
                "POST", "/api/tasks/7/study-quiz", R"({"answers":[2,null,0]})", R"({"passed":true,"score":100})",
                "quiz:1:100");
    endpointRow("quiz result as a list", call([] { return TaskApi().submitStudyQuiz(7, {1}); }), "POST",
                "/api/tasks/7/study-quiz", R"({"answers":[1]})", "[]", "ParseError");
}

} // namespace

class TestTaskApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestTaskApi)
#include "tst_task_api.moc"
