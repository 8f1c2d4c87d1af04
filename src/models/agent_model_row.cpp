/*
 * Reads the model catalogue into rows and makes the texts shown for them. fromJson is the single
 * reader: listFromJson applies it to each row, and automaticRoute applies it to a base row from
 * which it takes only the state. agentModelLabel then works on finished rows and depends on their
 * order and default flag.
 */
#include "models/agent_model_row.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace bm {

namespace {

std::optional<QString> textOf(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

QString AgentModelRow::subtitle() const
{
    QStringList parts;
    // Empty parts are left out so that no separator stands alone: provider "P" with capabilities
    // "a", "" and "b" gives "P · a · b".
    if (!provider.isEmpty())
        parts << provider;
    for (const QString &capability : capabilities) {
        if (!capability.isEmpty())
            parts << capability;
    }
    return parts.join(QStringLiteral(" · "));
}

QString AgentModelRow::costSigns() const
{
    // Infinity and NaN must be turned away before the conversion to int below, and a tier under 1
    // has no whole unit to draw.
    if (!costTier || !std::isfinite(*costTier) || *costTier < 1)
        return {};
    // A tier is a small price class; anything larger is drawn as its cap.
    const int count = int(std::min(std::floor(*costTier), 5.0));
    // 0xA5 is the yen sign. A tier of 2.7 gives two signs, 0.5 gives none and 9 gives five.
    return QString(count, QChar(0xA5));
}

AgentModelRow AgentModelRow::fromJson(const QJsonObject &json)
{
    AgentModelRow row;
    row.key = textOf(json.value(QStringLiteral("key"))).value_or(QString());
    row.name = textOf(json.value(QStringLiteral("name")));
    row.provider = textOf(json.value(QStringLiteral("provider"))).value_or(QString());
    const QJsonValue capabilities = json.value(QStringLiteral("capabilities"));
    if (capabilities.isArray()) {
        const QJsonArray list = capabilities.toArray();
        for (const QJsonValue &c : list) {
            // Numbers and booleans are turned into text; null, objects and arrays are skipped, so
            // the list can be shorter than the server's.
            if (c.isString())
                row.capabilities << c.toString();
            else if (c.isDouble())
                row.capabilities << QString::number(c.toDouble());
            else if (c.isBool())
                row.capabilities << (c.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        }
    }
    const QJsonValue available = json.value(QStringLiteral("available"));
    // Only a JSON false clears the flag. A missing key, null or the text "false" leaves it true,
    // and the next flag works the same way.
    row.available = !(available.isBool() && !available.toBool());
    const QJsonValue upstream = json.value(QStringLiteral("upstreamConfigured"));
    row.upstreamConfigured = !(upstream.isBool() && !upstream.toBool());
    row.reason = textOf(json.value(QStringLiteral("reason")));
    const QJsonValue cost = json.value(QStringLiteral("costTier"));
    if (cost.isDouble())
        row.costTier = cost.toDouble();
    const QJsonValue isDefault = json.value(QStringLiteral("default"));
    // Here the default is the other way round: anything but a JSON true means not default.
    row.isDefault = isDefault.isBool() && isDefault.toBool();
    return row;
}

QList<AgentModelRow> AgentModelRow::listFromJson(const QList<QJsonObject> &rows)
{
    QList<AgentModelRow> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows)
        out << fromJson(row);
    return out;
}

AgentModelRow AgentModelRow::automaticRoute(const QList<QJsonObject> &catalogue)
{
    // Used as it stands only when the catalogue is empty.
    QJsonObject base{{QStringLiteral("key"), QStringLiteral("auto")},
                     {QStringLiteral("available"), true},
                     {QStringLiteral("upstreamConfigured"), false}};
    if (!catalogue.isEmpty()) {
        // The first row is the fallback; the loop replaces it with the first row keyed "auto", if
        // there is one.
        base = catalogue.first();
        for (const QJsonObject &row : catalogue) {
            if (row.value(QStringLiteral("key")) == QJsonValue(QStringLiteral("auto"))) {
                base = row;
                break;
            }
        }
    }
    // Only availability, upstream state and reason are taken from the base row. The key, name,
    // provider and capabilities are fixed, and costTier stays unset, so costSigns gives "".
    const AgentModelRow read = fromJson(base);
    AgentModelRow row;
    row.key = QStringLiteral("auto");
    row.name = QStringLiteral("阿澄多模态模型 1.5");
    row.provider = QStringLiteral("阿澄统一调度");
    row.capabilities = {QStringLiteral("多模态"), QStringLiteral("通用对话")};
    row.available = read.available;
    row.upstreamConfigured = read.upstreamConfigured;
    row.reason = read.reason;
    row.isDefault = true;
    return row;
}

QString agentModelLabel(const QList<AgentModelRow> &rows)
{
    for (const AgentModelRow &row : rows) {
        if (!row.isDefault)
            continue;
        if (!row.key.isEmpty() && row.key != u"auto")
            return row.title();
        // Only the first default row decides. If its key is "auto" or empty, a later default row
        // is not considered and the label is the automatic one.
        break;
    }
    return QStringLiteral("自动");
}

} // namespace bm

#include "moc_agent_model_row.cpp"
