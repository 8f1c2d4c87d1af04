// The assistant's study actions: grading an exam card (every answer 0 is
// right) and starting a review; and the day's study summary with the
// knowledge points due for review.

#include "agent_world.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

Reply submitExam(Call &call)
{
    const QJsonObject body = call.body();
    if (!body.value(QStringLiteral("examId")).isDouble() || !body.value(QStringLiteral("answers")).isArray())
        return Reply::refuse(400, QStringLiteral("答卷不完整"));
    const QJsonArray answers = body.value(QStringLiteral("answers")).toArray();
    int correct = 0;
    for (const QJsonValue &a : answers)
        correct += a.toInt(-1) == 0;
    const int total = int(answers.size());
    const int score = total > 0 ? correct * 100 / total : 0;
    return Reply::ok(QJsonObject{{QStringLiteral("score"), score},
                                 {QStringLiteral("correct"), correct},
                                 {QStringLiteral("total"), total}});
}

// A review is a run in the caller's session, streamed like any other.
Reply startReview(Call &call)
{
    const QJsonObject body = call.body();
    if (!body.value(QStringLiteral("sessionId")).isDouble())
        return Reply::refuse(400, QStringLiteral("没有可复盘的内容"));
    AgentWorld &world = AgentWorld::of(call.store);
    AgentSession *session = world.session(body.value(QStringLiteral("sessionId")).toInteger(), call.me());
    if (!session)
        return Reply::refuse(404, QStringLiteral("会话不存在"));
    if (world.liveRunOf(session->id))
        return Reply::refuse(409, QStringLiteral("上一条还在处理中"));
    AgentRunRecord &run = world.startRun(*session, QString());
    run.script = reviewScript();
    return Reply::ok(QJsonObject{{QStringLiteral("scope"), QStringLiteral("REVIEW")},
                                 {QStringLiteral("runId"), run.id},
                                 {QStringLiteral("agentMessageId"), run.agentMessageId}});
}

Reply today(Call &call)
{
    const Account &a = call.me();
    return Reply::ok(QJsonObject{{QStringLiteral("date"), call.store.today().toString(Qt::ISODate)},
                                 {QStringLiteral("dueCount"), a.reviewDue}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/study/today"), Access::SignedIn, today);
    router.add("POST", QStringLiteral("/study/exam/submit"), Access::SignedIn, submitExam);
    router.add("POST", QStringLiteral("/study/review/start"), Access::SignedIn, startReview);
}

const Area area("study", setup);

} // namespace

} // namespace bm::standin
