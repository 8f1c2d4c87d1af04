// The assistant's model routing and the AI-credit orders: the model
// catalogue, the model in force and the user's preference; orders that an
// administrator would confirm, here turning paid a few seconds after they
// were made and adding their credits to the paid balance.

#include "billing.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// Keeps the accounts' model preferences and credit orders in memory and answers the model and
// order requests from them. The state hangs on the Store and is reached through world, which
// creates it on first use. An order starts unpaid in createOrder; settleCreditOrders turns it paid
// once it is old enough and credits the buyer, and myOrders calls that before it lists. While the
// store's noUpstream is set, the model requests get empty answers and orders stay as they are.
struct Order {
    qint64 id = 0;
    qint64 accountId = 0;
    QString plan;
    QString planLabel;
    qint64 amountCents = 0;
    qint64 quota = 0;
    qint64 createdMs = 0;
    // Set once and not cleared; it keeps a settled order from adding its credits again.
    bool paid = false;
};

struct BillingWorld {
    QHash<qint64, QString> preference; // model key by account
    QList<Order> orders;               // oldest first
    qint64 nextOrderId = 20250001;
};

BillingWorld &world(Store &store)
{
    if (!store.billingState)
        store.billingState = std::make_shared<BillingWorld>();
    // The cast is unchecked, so billingState must not hold another type. The reference outlives
    // this call because the store keeps its own shared pointer.
    return *std::static_pointer_cast<BillingWorld>(store.billingState);
}

// The catalogue lists the automatic route and one more model. The workbench's
// model dialog offers the automatic route alone (its availability and
// upstream state come from the "auto" row); the other model shows in the
// status bar's label once it is the saved preference, and as the model in
// force behind "auto".
QJsonArray catalogue()
{
    return QJsonArray{
        QJsonObject{{QStringLiteral("key"), QStringLiteral("auto")},
                    {QStringLiteral("name"), QStringLiteral("自动")},
                    {QStringLiteral("provider"), QStringLiteral("阿澄统一调度")},
                    {QStringLiteral("available"), true},
                    {QStringLiteral("upstreamConfigured"), true},
                    {QStringLiteral("default"), true}},
        QJsonObject{{QStringLiteral("key"), QStringLiteral("qwen-plus")},
                    {QStringLiteral("name"), QStringLiteral("通义千问 Plus")},
                    {QStringLiteral("provider"), QStringLiteral("阿里云")},
                    {QStringLiteral("capabilities"), QJsonArray{QStringLiteral("通用对话"), QStringLiteral("代码")}},
                    {QStringLiteral("available"), false},
                    {QStringLiteral("reason"), QStringLiteral("暂未开放")},
                    {QStringLiteral("costTier"), 2}},
    };
}

Reply models(Call &call)
{
    if (call.store.noUpstream)
        return Reply::ok(QJsonArray{});
    QJsonArray rows = catalogue();
    const QString preferred = world(call.store).preference.value(call.me().id, QStringLiteral("auto"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        // Replaces the catalogue's fixed flag: with qwen-plus saved, auto becomes false and
        // qwen-plus true.
        row[QStringLiteral("default")] = row.value(QStringLiteral("key")).toString() == preferred;
        // The array hands out copies, so the changed row has to be written back.
        rows[i] = row;
    }
    return Reply::ok(rows);
}

Reply model(Call &call)
{
    if (call.store.noUpstream)
        return Reply::ok(QJsonObject{});
    const QString preferred = world(call.store).preference.value(call.me().id, QStringLiteral("auto"));
    // auto is a route and not a model, so the model behind it is named here; another preference is
    // returned as saved.
    return Reply::ok(
        QJsonObject{{QStringLiteral("model"), preferred == u"auto" ? QStringLiteral("qwen-plus") : preferred}});
}

Reply savePreference(Call &call)
{
    const QString key = reqText(call.body(), QStringLiteral("key"));
    bool known = false;
    const QJsonArray rows = catalogue();
    // Only the key has to be in the catalogue; a row marked unavailable can be saved too.
    for (const QJsonValue &row : rows)
        known = known || row.toObject().value(QStringLiteral("key")).toString() == key;
    if (!known)
        return Reply::refuse(400, QStringLiteral("没有这个模型"));
    world(call.store).preference.insert(call.me().id, key);
    return Reply::ok(QJsonObject{{QStringLiteral("key"), key}});
}

} // namespace

void settleCreditOrders(Store &store)
{
    if (store.noUpstream)
        return;
    const qint64 now = store.nowMs();
    for (Order &order : world(store).orders) {
        // An order made at 10000 with a wait of 3000 is left alone at 12999 and paid at 13000.
        // Orders already paid are skipped, so repeated calls do not credit twice.
        if (order.paid || now - order.createdMs < store.orderPaidAfterMs)
            continue;
        // If the account is not found, the order still counts as paid and its credits are not
        // added later.
        order.paid = true;
        if (Account *buyer = store.account(order.accountId))
            buyer->quota.paidBalance += order.quota;
    }
}

namespace {

QJsonObject orderJson(const Order &order)
{
    return QJsonObject{{QStringLiteral("orderId"), order.id},
                       {QStringLiteral("plan"), order.plan},
                       {QStringLiteral("planLabel"), order.planLabel},
                       {QStringLiteral("amountCents"), order.amountCents},
                       {QStringLiteral("quota"), order.quota},
                       {QStringLiteral("status"), order.paid ? QStringLiteral("PAID") : QStringLiteral("PENDING")},
                       {QStringLiteral("provider"), QStringLiteral("ALIPAY")}};
}

Reply createOrder(Call &call)
{
    const QString plan = reqText(call.body(), QStringLiteral("plan"));
    Order order;
    // The caller names just the plan; amount and credits are set here, so a request cannot choose
    // them.
    if (plan == u"PRO") {
        order.planLabel = QStringLiteral("专业版");
        order.amountCents = 8000;
        order.quota = 4000;
    } else if (plan == u"FLAGSHIP") {
        order.planLabel = QStringLiteral("旗舰版");
        order.amountCents = 15000;
        order.quota = 10000;
    } else {
        return Reply::refuse(400, QStringLiteral("套餐不存在"));
    }
    BillingWorld &w = world(call.store);
    // Taken after the plan is known to exist, so a refused request uses up no number. The first
    // order gets 20250001.
    order.id = w.nextOrderId++;
    order.accountId = call.me().id;
    order.plan = plan;
    order.createdMs = call.store.nowMs();
    w.orders.append(order);
    return Reply::ok(orderJson(order));
}

Reply myOrders(Call &call)
{
    // Settling comes first, so that an order whose wait is over can already be listed as PAID.
    settleCreditOrders(call.store);
    QJsonArray out;
    const QList<Order> &orders = world(call.store).orders;
    // Orders are stored oldest first, so walking backwards puts the newest at the top.
    for (auto it = orders.crbegin(); it != orders.crend(); ++it) {
        if (it->accountId == call.me().id)
            out.append(orderJson(*it));
    }
    return Reply::ok(out);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/agent/models"), Access::SignedIn, models);
    router.add("GET", QStringLiteral("/agent/model"), Access::SignedIn, model);
    router.add("PUT", QStringLiteral("/agent/model-preference"), Access::SignedIn, savePreference);
    router.add("POST", QStringLiteral("/billing/orders"), Access::SignedIn, createOrder);
    router.add("GET", QStringLiteral("/billing/orders"), Access::SignedIn, myOrders);
}

const Area area("billing", setup);

} // namespace

} // namespace bm::standin
