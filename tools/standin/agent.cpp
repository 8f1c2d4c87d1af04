// The assistant's sessions, messages, runs and confirmations and the
// companion greeting. Every send starts a live ("ACTIVE") run whose
// steps come from a script picked by words of the request
// (agent_scripts.cpp); its events go out on the stream (agent_stream.cpp).

#include "agent_world.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin {

// --- Records -------------------------------------------------------------------

namespace {
// An unset optional becomes an explicit JSON null, so the key stays in the object. The numeric
// runId does the same test inline.
QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
QJsonValue orNull(const std::optional<QJsonObject> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
QString iso(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}
} // namespace

QJsonObject AgentMessage::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("role"), role},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("runId"), runId ? QJsonValue(*runId) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("card"), orNull(card)},
                       {QStringLiteral("createdAt"), iso(createdAt)}};
}

// Count, last text and update time are derived from the messages on each call. With no messages,
// lastMessage is an empty string and updatedAt falls back to createdAt.
QJsonObject AgentSession::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), type},
        {QStringLiteral("channel"), channel},
        {QStringLiteral("title"), title},
        {QStringLiteral("messageCount"), int(messages.size())},
        {QStringLiteral("lastMessage"), messages.isEmpty() ? QString() : messages.last().content.left(40)},
        {QStringLiteral("createdAt"), iso(createdAt)},
        {QStringLiteral("updatedAt"), iso(messages.isEmpty() ? createdAt : messages.last().createdAt)}};
}

AgentMessage *AgentSession::message(qint64 messageId)
{
    for (AgentMessage &m : messages) {
        if (m.id == messageId)
            return &m;
    }
    return nullptr;
}

// PAUSED is not among these, so a run waiting for a decision still counts as live: send refuses a
// new message in its session, and cancelRun can still end it.
bool AgentRunRecord::isFinal() const
{
    return status == u"COMPLETED" || status == u"FAILED" || status == u"CANCELLED";
}

QJsonObject AgentRunRecord::toJson() const
{
    QJsonArray stepList;
    for (const QJsonObject &s : steps)
        stepList.append(s);
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("sessionId"), sessionId},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("mode"), QStringLiteral("ACTIVE")},
                       {QStringLiteral("agentMessageId"), agentMessageId},
                       {QStringLiteral("pendingConfirmation"), orNull(pendingConfirmation)},
                       {QStringLiteral("steps"), stepList},
                       {QStringLiteral("errorCode"), orNull(errorCode)},
                       {QStringLiteral("resultPreview"), orNull(resultPreview)}};
}

// --- The world -------------------------------------------------------------------

AgentWorld::AgentWorld(Store &s)
    : store(s)
{
    m_ticker.setInterval(stepMs);
    QObject::connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
    m_pinger.setInterval(kPingMs);
    QObject::connect(&m_pinger, &QTimer::timeout, this, [this] { ping(); });
    m_pinger.start();
}

// One world per store, made on first use and kept by the store. The cast holds only as long as
// nothing but an AgentWorld is put into agentState.
AgentWorld &AgentWorld::of(Store &store)
{
    if (!store.agentState)
        store.agentState = std::make_shared<AgentWorld>(store);
    return *static_cast<AgentWorld *>(store.agentState.get());
}

// Gives an account its starting sessions once: the companion and two chats. The id stays in
// m_seeded when removeSession erases a chat, so a deleted one does not come back.
void AgentWorld::seed(Account &account)
{
    if (m_seeded.contains(account.id))
        return;
    m_seeded.insert(account.id);
    const QDateTime start = store.now().addDays(-2);
    AgentSession &companion =
        addSession(account, QStringLiteral("COMPANION"), QStringLiteral("APP"), QStringLiteral("阿澄陪伴"));
    // Must be set before the loop adds more sessions: an append to m_sessions can move its
    // elements and leave this reference dangling.
    companion.createdAt = start;
    for (int which = 0; which < 2; ++which) {
        const auto history = seededHistory(which);
        AgentSession &s = addSession(account, QStringLiteral("CHAT"), QStringLiteral("APP"), history.first().first);
        // Replaces the current time set by addSession. The chats start one and two hours after the
        // companion: for which = 1 that is start + 7200 s, and its first message, i = 1, comes 60
        // s later.
        s.createdAt = start.addSecs(3600 * (which + 1));
        // Entry 0 holds the title, used above, so the messages begin at index 1.
        for (qsizetype i = 1; i < history.size(); ++i) {
            AgentMessage m;
            m.id = nextId();
            m.role = history[i].first;
            m.content = history[i].second;
            m.createdAt = s.createdAt.addSecs(60 * i);
            s.messages.append(m);
        }
    }
}

// Seeds on the first call, so some callers use it for that effect alone. The pointers refer into
// m_sessions and hold only until a session is added or removed.
QList<AgentSession *> AgentWorld::sessionsOf(Account &account)
{
    seed(account);
    QList<AgentSession *> out;
    for (AgentSession &s : m_sessions) {
        if (s.accountId == account.id)
            out.append(&s);
    }
    return out;
}

// Id and owner must both match, so another account's session looks the same to the caller as one
// that does not exist.
AgentSession *AgentWorld::session(qint64 id, const Account &account)
{
    for (AgentSession &s : m_sessions) {
        if (s.id == id && s.accountId == account.id)
            return &s;
    }
    return nullptr;
}

AgentSession &AgentWorld::addSession(Account &account, const QString &type, const QString &channel,
                                     const QString &title)
{
    AgentSession s;
    s.id = nextId();
    s.accountId = account.id;
    s.type = type;
    s.channel = channel;
    s.title = title;
    s.createdAt = store.now();
    m_sessions.append(s);
    return m_sessions.last();
}

bool AgentWorld::removeSession(qint64 id, const Account &account)
{
    return m_sessions.removeIf([&](const AgentSession &s) { return s.id == id && s.accountId == account.id; }) > 0;
}

AgentRunRecord *AgentWorld::run(qint64 id, const Account &account)
{
    for (AgentRunRecord &r : m_runs) {
        if (r.id == id && r.accountId == account.id)
            return &r;
    }
    return nullptr;
}

AgentRunRecord *AgentWorld::liveRunOf(qint64 sessionId)
{
    for (AgentRunRecord &r : m_runs) {
        if (r.sessionId == sessionId && !r.isFinal())
            return &r;
    }
    return nullptr;
}

// Finds the run by the id of its open confirmation. decide and cancel both reset
// pendingConfirmation, so an id that has been settled is no longer found.
AgentRunRecord *AgentWorld::runWaitingOn(qint64 confirmationId, const Account &account)
{
    for (AgentRunRecord &r : m_runs) {
        if (r.accountId == account.id && r.pendingConfirmation
            && r.pendingConfirmation->value(QStringLiteral("id")).toInteger() == confirmationId)
            return &r;
    }
    return nullptr;
}

// toJson names the run "id", while the events use "runId"; merging runFields gives the event both
// keys. The other two keys carry the same values in both objects, so overwriting them changes
// nothing.
QJsonObject AgentWorld::runEvent(const AgentRunRecord &run) const
{
    QJsonObject data = run.toJson();
    const QJsonObject fields = runFields(run);
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        data.insert(it.key(), it.value());
    return data;
}

AgentSession *AgentWorld::sessionById(qint64 id)
{
    for (AgentSession &s : m_sessions) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// Null once the session has been removed, which is why the script steps test the result before
// writing to it.
AgentMessage *AgentWorld::replyOf(const AgentRunRecord &run)
{
    AgentSession *s = sessionById(run.sessionId);
    return s ? s->message(run.agentMessageId) : nullptr;
}

QJsonObject AgentWorld::runFields(const AgentRunRecord &run) const
{
    return QJsonObject{{QStringLiteral("sessionId"), run.sessionId},
                       {QStringLiteral("runId"), run.id},
                       {QStringLiteral("agentMessageId"), run.agentMessageId}};
}

// Adds an empty ASSISTANT message now, under an id the run also keeps, so the steps have a reply
// to fill and the client learns its id before the first token. The returned reference is valid
// until another run is appended.
AgentRunRecord &AgentWorld::startRun(AgentSession &session, const QString &text)
{
    AgentRunRecord run;
    run.id = nextId();
    run.sessionId = session.id;
    run.accountId = session.accountId;
    run.agentMessageId = nextId();
    run.script = scriptFor(text);
    AgentMessage reply;
    reply.id = run.agentMessageId;
    reply.role = QStringLiteral("ASSISTANT");
    reply.runId = run.id;
    reply.createdAt = store.now();
    session.messages.append(reply);
    m_runs.append(run);
    // tick stops the timer when idle, so a new run has to wake it. An active timer is left alone,
    // as a restart would delay the other runs' next step.
    if (!m_ticker.isActive())
        m_ticker.start(stepMs);
    return m_runs.last();
}

// The timer may have stopped while the run waited, since tick does not count waiting runs as work.
// The script carries on from the step after the one that paused it.
void AgentWorld::resume(AgentRunRecord &run)
{
    run.waiting = false;
    run.status = QStringLiteral("RUNNING");
    if (!m_ticker.isActive())
        m_ticker.start(stepMs);
}

// The confirmation is dropped before runEvent reads the run, so the published record shows it as
// null. Text already streamed stays in the reply.
void AgentWorld::cancel(AgentRunRecord &run)
{
    run.script.clear();
    run.waiting = false;
    run.status = QStringLiteral("CANCELLED");
    if (run.pendingConfirmation)
        run.pendingConfirmation->insert(QStringLiteral("status"), QStringLiteral("CANCELLED"));
    run.pendingConfirmation.reset();
    publish(run.accountId, "agent.run_cancelled", runEvent(run));
}

void AgentWorld::tick()
{
    bool any = false;
    // Steps may add runs; walk by index.
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].isFinal() || m_runs[i].waiting || m_runs[i].script.isEmpty())
            continue;
        any = true;
        // The step is taken out of the script before the call, so it can replace or clear the
        // script without destroying itself. Each run advances one step per tick, which paces the
        // stream.
        const ScriptStep step = m_runs[i].script.takeFirst();
        if (!step(*this, m_runs[i]))
            m_runs[i].waiting = true;
    }
    if (!any)
        m_ticker.stop();
}

// --- Routes ------------------------------------------------------------------------

namespace {

AgentWorld &world(Call &call)
{
    return AgentWorld::of(call.store);
}

Reply sessions(Call &call)
{
    const bool desktop = call.query(QStringLiteral("channel")) == QStringLiteral("DESKTOP");
    QJsonArray out;
    for (const AgentSession *s : world(call).sessionsOf(call.me())) {
        if ((s->channel == u"DESKTOP") == desktop)
            out.append(s->toJson());
    }
    return Reply::ok(out);
}

Reply createSession(Call &call)
{
    const QJsonObject body = call.body();
    const QString channel = optText(body, QStringLiteral("channel")).value_or(QStringLiteral("APP"));
    if (channel != u"APP" && channel != u"DESKTOP")
        throw Refusal{Reply::error(400, QStringLiteral("参数 channel 无效"))};
    // Called for its seeding alone, so the starting sessions stand before the new one in the list.
    world(call).sessionsOf(call.me());
    AgentSession &s = world(call).addSession(call.me(), QStringLiteral("CHAT"), channel, QStringLiteral("新对话"));
    return Reply::ok(s.toJson());
}

// Seeds first because a client may address a session before listing any. Throws the 404 refusal
// instead of returning null, so handlers can use the reference unchecked.
AgentSession &ownSession(Call &call)
{
    world(call).sessionsOf(call.me());
    AgentSession *s = world(call).session(call.idParam(QStringLiteral("id")), call.me());
    if (!s)
        throw Refusal{Reply::error(404, QStringLiteral("会话不存在"))};
    return *s;
}

Reply deleteSession(Call &call)
{
    AgentSession &s = ownSession(call);
    if (s.type == u"COMPANION")
        return Reply::refuse(403, QStringLiteral("陪伴会话不能删除"));
    // Cancelling comes before the removal: a live run left behind would go on publishing tokens
    // for a session that is gone. After the removal s must not be used.
    if (AgentRunRecord *live = world(call).liveRunOf(s.id))
        world(call).cancel(*live);
    world(call).removeSession(s.id, call.me());
    return Reply::ok();
}

Reply messages(Call &call)
{
    QJsonArray out;
    for (const AgentMessage &m : ownSession(call).messages)
        out.append(m.toJson());
    return Reply::ok(out);
}

Reply send(Call &call)
{
    AgentSession &s = ownSession(call);
    const QJsonObject body = call.body();
    const QString text = reqText(body, QStringLiteral("text"));
    reqText(body, QStringLiteral("clientMsgId"));
    if (text.trimmed().isEmpty())
        throw Refusal{Reply::error(400, QStringLiteral("消息不能为空"))};
    // A paused run also counts as live. The check comes before the quota is raised, so a message
    // refused here costs nothing.
    if (world(call).liveRunOf(s.id))
        return Reply::refuse(409, QStringLiteral("上一条还在处理中"));
    Account &me = call.me();
    if (!me.isAdmin())
        ++me.quota.used;
    AgentMessage mine;
    mine.id = world(call).nextId();
    mine.role = QStringLiteral("USER");
    mine.content = text;
    mine.createdAt = call.store.now();
    const QJsonValue attachment = body.value(QStringLiteral("attachment"));
    if (attachment.isObject())
        mine.card = QJsonObject{{QStringLiteral("type"), QStringLiteral("attachment")},
                                {QStringLiteral("attachment"), attachment}};
    // Goes in before startRun appends the reply, which keeps the question ahead of its answer in
    // the list.
    s.messages.append(mine);
    // The default title doubles as the mark for "not named yet", so it must match the text in
    // createSession. The first message then names the session with its first 16 characters.
    if (s.title == u"新对话")
        s.title = text.left(16);
    AgentRunRecord &run = world(call).startRun(s, text);
    const QJsonValue localTools = body.value(QStringLiteral("localTools"));
    const QJsonValue mode = body.value(QStringLiteral("knowledgeMode"));
    // A workspace script, if there is one for this request, replaces the one startRun chose. No
    // step has run yet, because the timer fires only after this handler returns to the event loop.
    // localTools counts only as a JSON true.
    if (auto steps = workspaceScriptFor(text, localTools.isBool() && localTools.toBool(),
                                        mode.isString() ? mode.toString() : QString()))
        run.script = *steps;
    return Reply::ok(QJsonObject{{QStringLiteral("runId"), run.id},
                                 {QStringLiteral("agentMessageId"), run.agentMessageId},
                                 {QStringLiteral("userMessageId"), mine.id},
                                 {QStringLiteral("mode"), QStringLiteral("ACTIVE")}});
}

AgentRunRecord &ownRun(Call &call)
{
    AgentRunRecord *r = world(call).run(call.idParam(QStringLiteral("id")), call.me());
    if (!r)
        throw Refusal{Reply::error(404, QStringLiteral("运行不存在"))};
    return *r;
}

Reply run(Call &call)
{
    return Reply::ok(ownRun(call).toJson());
}

Reply cancelRun(Call &call)
{
    AgentRunRecord &r = ownRun(call);
    if (r.isFinal())
        return Reply::refuse(409, QStringLiteral("这次处理已经结束"));
    world(call).cancel(r);
    return Reply::ok(QJsonObject{{QStringLiteral("runId"), r.id}, {QStringLiteral("status"), r.status}});
}

// A confirmed "task.create" adds the previewed task to the account's list,
// so the home's and the task page's lists show what the reply says it made.
void createConfirmedTask(Call &call, const QJsonObject &preview)
{
    Task t;
    t.id = call.store.nextId();
    t.title = preview.value(QStringLiteral("title")).toString();
    t.plannedDate = QDate::fromString(preview.value(QStringLiteral("plannedDate")).toString(), Qt::ISODate);
    // HIGH and 40 minutes match the first entry of the tasks card that the script shows after the
    // confirmation.
    t.priority = QStringLiteral("HIGH");
    t.estimatedMinutes = 40;
    call.me().tasks.append(t);
}

// Settles a confirmation for both routes, and the order matters: the task is made while the
// preview still exists, the pending record is dropped, the decision and the resumption are
// published, and resume comes last. A client thus sees the decision before any further token.
Reply decide(Call &call, bool approve)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    AgentRunRecord *r = world(call).runWaitingOn(id, call.me());
    if (!r)
        throw Refusal{Reply::error(404, QStringLiteral("确认不存在"))};
    if (r->pendingConfirmation->value(QStringLiteral("status")).toString() != u"PENDING")
        return Reply::refuse(409, QStringLiteral("这个操作已经处理过了"));
    const QString status = approve ? QStringLiteral("CONFIRMED") : QStringLiteral("REJECTED");
    if (approve && r->pendingConfirmation->value(QStringLiteral("tool")).toString() == u"task.create")
        createConfirmedTask(call, r->pendingConfirmation->value(QStringLiteral("preview")).toObject());
    r->pendingConfirmation.reset();
    QJsonObject fields = world(call).runFields(*r);
    fields.insert(QStringLiteral("confirmationId"), id);
    world(call).publish(r->accountId, approve ? "agent.action_confirmed" : "agent.action_rejected", fields);
    if (!approve) {
        // Drops the steps queued behind the confirmation, which would announce a created task, and
        // puts a short closing reply in their place.
        r->script = scriptFor(QStringLiteral("__rejected__"));
    }
    world(call).publish(r->accountId, "agent.run_resumed", world(call).runFields(*r));
    world(call).resume(*r);
    return Reply::ok(QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("runId"), r->id}});
}

Reply confirm(Call &call)
{
    return decide(call, true);
}

Reply reject(Call &call)
{
    return decide(call, false);
}

Reply greeting(Call &call)
{
    for (const AgentSession *s : world(call).sessionsOf(call.me())) {
        if (s->type == u"COMPANION")
            return Reply::ok(QJsonObject{
                {QStringLiteral("message"), QStringLiteral("%1，今天也一起加油吧！").arg(call.me().nickname)},
                {QStringLiteral("sessionId"), s->id}});
    }
    return Reply::ok(QJsonObject{{QStringLiteral("message"), QJsonValue::Null}});
}

// The handlers rely on call.me(), so each route asks for Access::SignedIn. The {id} in a path is a
// session, run or confirmation id, depending on the route.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/agent/sessions"), Access::SignedIn, sessions);
    router.add("POST", QStringLiteral("/agent/sessions"), Access::SignedIn, createSession);
    router.add("DELETE", QStringLiteral("/agent/sessions/{id}"), Access::SignedIn, deleteSession);
    router.add("GET", QStringLiteral("/agent/sessions/{id}/messages"), Access::SignedIn, messages);
    router.add("POST", QStringLiteral("/agent/sessions/{id}/messages"), Access::SignedIn, send);
    router.add("GET", QStringLiteral("/agent/runs/{id}"), Access::SignedIn, run);
    router.add("POST", QStringLiteral("/agent/runs/{id}/cancel"), Access::SignedIn, cancelRun);
    router.add("POST", QStringLiteral("/agent/confirmations/{id}/confirm"), Access::SignedIn, confirm);
    router.add("POST", QStringLiteral("/agent/confirmations/{id}/reject"), Access::SignedIn, reject);
    router.add("GET", QStringLiteral("/agent/companion/greeting"), Access::SignedIn, greeting);
}

const Area area("agent", setup);

} // namespace

} // namespace bm::standin
