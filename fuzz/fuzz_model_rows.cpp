// libFuzzer target: the model catalogue's rows and the credit order list.
// Any text read as JSON becomes model rows, the automatic route and the
// status bar's label, and a list of orders searched for one id: every key
// takes its default when it cannot be used, and nothing crashes.

#include "models/agent_model_row.h"
#include "models/billing_models.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace bm;

// Wraps the bytes in brackets so that a bare value parses too, then turns the first element into
// one list that feeds both halves. The first half keeps the objects, checks each row against the
// JSON it came from, and builds the automatic route and the label from those same objects. The
// second half reads the list's elements as orders, drops those refused with a ParseError and looks
// up each remaining one by its own id. Input that isn't JSON returns early; a broken rule ends the
// run through qFatal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (!doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);
    // A lone value counts as a list of one: {"a":1} gives one row, while [{},3] gives two elements
    // of which only the first is a row.
    const QJsonArray list = value.isArray() ? value.toArray() : QJsonArray{value};

    QList<QJsonObject> rows;
    for (const QJsonValue &v : list) {
        if (v.isObject())
            rows << v.toObject();
    }
    for (const QJsonObject &json : std::as_const(rows)) {
        const AgentModelRow row = AgentModelRow::fromJson(json);
        // A missing key reads as undefined, which differs from false, so a missing key, null, 0 or
        // "false" must all leave the row available.
        if (!row.available && json.value(QStringLiteral("available")) != QJsonValue(false))
            qFatal("only exactly false makes a row unavailable");
        if (!row.upstreamConfigured && json.value(QStringLiteral("upstreamConfigured")) != QJsonValue(false))
            qFatal("only exactly false marks the upstream as missing");
        if (row.reason && !json.value(QStringLiteral("reason")).isString())
            qFatal("a reason that is not text was kept");
        if (row.costSigns().size() > 5)
            qFatal("too many price signs");
        (void)row.title();
        (void)row.subtitle();
        (void)row.reasonText();
    }
    const AgentModelRow route = AgentModelRow::automaticRoute(rows);
    if (route.key != u"auto" || !route.isDefault || route.capabilities.size() != 2)
        qFatal("the automatic route lost its fixed values");
    if (rows.isEmpty() && route.upstreamConfigured)
        qFatal("an empty catalogue must say that no upstream is connected");
    (void)agentModelLabel(AgentModelRow::listFromJson(rows));

    QList<PaymentOrderModel> orders;
    for (const QJsonValue &v : list) {
        try {
            orders << PaymentOrderModel::fromJson(v);
        } catch (const ParseError &) {
        }
    }
    for (const PaymentOrderModel &order : std::as_const(orders)) {
        // Only ids are compared: orders may repeat an id, and then any of them is a valid hit.
        const std::optional<PaymentOrderModel> found = PaymentOrderModel::find(orders, order.orderId);
        if (!found || found->orderId != order.orderId)
            qFatal("an order in the list was not found");
    }
    // The input may itself hold an order with id -1, so a hit is wrong only when the list is
    // empty.
    if (PaymentOrderModel::find(orders, -1) && orders.isEmpty())
        qFatal("an order was found in an empty list");
    return 0;
}
