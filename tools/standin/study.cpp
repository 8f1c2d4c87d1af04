// The assistant's study actions: grading an exam card (every answer 0 is
// right; the card in the session is marked graded) and starting a review;
// and the day's study summary with the knowledge points due for review.

#include "agent_world.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// The caller's message whose exam card has this id, or none.
AgentMessage *examMessage(Call &call, qint64 examId)
{
    for (AgentSession *session : AgentWorld::of(call.store).sessionsOf(call.me())) {
        for (AgentMessage &m : session->messages) {
            if (m.card && m.card->value(QStringLiteral("type")).toString() == u"study_exam"
                && m.card->value(QStringLiteral("examId")).toInteger(-1) == examId)
                return &m;
        }
    }
    return nullptr;
}

// Grades the answers; the exam's card in the session becomes the graded
// card (status, score and one result per question), so a reload shows it.
// A card graded before answers its first grading again.
Reply submitExam(Call &call)
{
    const QJsonObject body = call.body();
    if (!body.value(QStringLiteral("examId")).isDouble() || !body.value(QStringLiteral("answers")).isArray())
        return Reply::refuse(400, QStringLiteral("答卷不完整"));
    AgentMessage *message = examMessage(call, body.value(QStringLiteral("examId")).toInteger());
    if (message && message->card->value(QStringLiteral("status")).toString() == u"graded") {
        const QJsonObject &graded = *message->card;
        return Reply::ok(QJsonObject{{QStringLiteral("score"), graded.value(QStringLiteral("score"))},
                                     {QStringLiteral("correct"), graded.value(QStringLiteral("correct"))},
                                     {QStringLiteral("total"), graded.value(QStringLiteral("total"))}});
    }
    const QJsonArray answers = body.value(QStringLiteral("answers")).toArray();
    int correct = 0;
    for (const QJsonValue &a : answers)
        correct += a.toInt(-1) == 0;
    const int total = int(answers.size());
    const int score = total > 0 ? correct * 100 / total : 0;
    if (message) {
        QJsonObject card = *message->card;
        const QJsonArray questions = card.value(QStringLiteral("questions")).toArray();
        QJsonArray results;
        for (qsizetype i = 0; i < questions.size(); ++i) {
            const int index = questions.at(i).toObject().value(QStringLiteral("index")).toInt();
            const int choice = answers.at(i).toInt(-1);
            results.append(QJsonObject{{QStringLiteral("index"), index},
                                       {QStringLiteral("answer"), 0},
                                       {QStringLiteral("choice"), choice},
                                       {QStringLiteral("correct"), choice == 0},
                                       {QStringLiteral("why"), examExplanation(index)}});
        }
        card.insert(QStringLiteral("status"), QStringLiteral("graded"));
        card.insert(QStringLiteral("score"), score);
        card.insert(QStringLiteral("correct"), correct);
        card.insert(QStringLiteral("total"), total);
        card.insert(QStringLiteral("results"), results);
        message->card = card;
    }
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
