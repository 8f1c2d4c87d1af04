/*
 * Reads chat messages, confirmations and runs from the server's JSON. Each fromJson wraps the
 * value in a JsonReader, which enforces the types of the strict fields, while the two local
 * helpers go to the raw object for fields that may be malformed without failing the record. A run
 * reads its pending confirmation through AgentConfirmation::fromJson, so the strictness of that
 * record carries over to the run. The status tests compare the stored text and keep no state of
 * their own.
 */
#include "models/agent_models.h"

#include "models/record_json.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace bm {

namespace {
const QString kId = QStringLiteral("id");
const QString kRunId = QStringLiteral("runId");
const QString kStatus = QStringLiteral("status");
const QString kErrorCode = QStringLiteral("errorCode");

// A date-time that never fails the parse: anything that is not ISO-8601
// text gives none.
std::optional<QDateTime> lenientDateTime(const JsonReader &r, const QString &key)
{
    const QJsonValue v = r.object().value(key);
    if (!v.isString())
        return std::nullopt;
    // A text that does not parse gives an invalid date-time, which is turned into none below so
    // that callers never hold an invalid one.
    const QDateTime at = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

std::optional<QJsonObject> objectOrNone(const JsonReader &r, const QString &key)
{
    const QJsonValue v = r.object().value(key);
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}
} // namespace

bool ChatMessage::isUser() const
{
    // Just these two spellings count; "User" would be taken for the assistant.
    return role == QLatin1String("USER") || role == QLatin1String("user");
}

ChatMessage ChatMessage::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "ChatMessage");
    ChatMessage m;
    m.id = optTruncatedInt(r, kId);
    m.role = r.reqString(QStringLiteral("role"));
    m.content = r.stringOr(QStringLiteral("content"), QString());
    m.runId = optTruncatedInt(r, kRunId);
    // A card that is not an object is dropped and the message still reads.
    m.card = objectOrNone(r, QStringLiteral("card"));
    // Read for their type only.
    r.optString(QStringLiteral("createdAt"));
    r.optString(QStringLiteral("intent"));
    return m;
}

AgentConfirmation AgentConfirmation::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AgentConfirmation");
    AgentConfirmation c;
    c.id = reqTruncatedInt(r, kId);
    c.runId = reqTruncatedInt(r, kRunId);
    c.tool = r.stringOr(QStringLiteral("tool"), QString());
    // A confirmation sent without a status counts as still waiting for the user.
    c.status = r.stringOr(kStatus, QStringLiteral("PENDING"));
    // A missing or mistyped preview becomes an empty object, so confirmationCard can insert it
    // without a check.
    c.preview = objectOrNone(r, QStringLiteral("preview")).value_or(QJsonObject());
    c.expiresAt = lenientDateTime(r, QStringLiteral("expiresAt"));
    c.expiresAtEpochMillis = optTruncatedInt(r, QStringLiteral("expiresAtEpochMillis"));
    // Read for their type only; decidedAt and result never fail.
    r.optString(kErrorCode);
    return c;
}

bool AgentRun::isRunning() const
{
    // The three status tests do not overlap, and a status none of them lists is neither running,
    // paused nor terminal. Code that branches on them has to allow for that case.
    return status == QLatin1String("QUEUED") || status == QLatin1String("RUNNING");
}

bool AgentRun::isPaused() const
{
    return status == QLatin1String("PAUSED");
}

bool AgentRun::isTerminal() const
{
    return status == QLatin1String("COMPLETED") || status == QLatin1String("FAILED")
        || status == QLatin1String("CANCELLED");
}

AgentRun AgentRun::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AgentRun");
    AgentRun run;
    run.id = reqTruncatedInt(r, kId);
    // Without a status the run counts as FAILED, so isTerminal is true and it does not look as if
    // it were still working.
    run.status = r.stringOr(kStatus, QStringLiteral("FAILED"));
    run.agentMessageId = optTruncatedInt(r, QStringLiteral("agentMessageId"));
    // A value that is not an object means no confirmation, but an object that AgentConfirmation
    // cannot read raises its error out of this method too.
    if (const auto confirmation = objectOrNone(r, QStringLiteral("pendingConfirmation")))
        run.pendingConfirmation = AgentConfirmation::fromJson(*confirmation);
    const QJsonValue steps = r.object().value(QStringLiteral("steps"));
    if (steps.isArray()) {
        for (const QJsonValue &step : steps.toArray()) {
            // Other elements are skipped and the order is kept: an object, the number 5 and
            // another object give two steps.
            if (step.isObject())
                run.steps.append(step.toObject());
        }
    }
    run.errorCode = r.optString(kErrorCode);
    run.resultPreview = r.optString(QStringLiteral("resultPreview"));
    r.optString(QStringLiteral("mode")); // read for its type only
    return run;
}

} // namespace bm
