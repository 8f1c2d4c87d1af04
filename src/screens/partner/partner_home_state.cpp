/*
 * Drives the buddy home: it loads conversations, requests and recommendations, polls the first
 * two, and carries out the user's actions. The public actions check their input and hand the slow
 * work to coroutines, which report back through changed() and toasts. Since the page can go away
 * during an await, the coroutines take a guard beforehand and check it before touching members
 * again. Conversation loads are limited to one at a time by m_loadingConversations, while
 * m_handlingRequestId and m_refreshing block a second answer or refresh until the first has
 * finished.
 */
#include "screens/partner/partner_home_state.h"

#include "models/qml_value.h"
#include "platform/haptics.h"
#include "screens/partner/partner_sheets.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/storage_util.h"
#include "utils/value_watch.h"
#include "widgets/ios_helpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

constexpr qint64 kPollMs = 5000;

// Keeps the key in the map with an explicit null; an empty QVariant would read as undefined in
// QML.
QVariant orNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant::fromValue(nullptr);
}

} // namespace

PartnerHomeState::PartnerHomeState(QObject *parent)
    : QObject(parent)
{
    // The two lists have notify signals of their own, which no method here emits directly. They
    // hang on changed(), so code that replaces either list must emit changed() afterwards.
    announceChanges(this, &PartnerHomeState::changed, &PartnerHomeState::requests, &PartnerHomeState::requestsChanged);
    announceChanges(this, &PartnerHomeState::changed, &PartnerHomeState::recommendations,
                    &PartnerHomeState::recommendationsChanged);
}

PartnerHomeState::~PartnerHomeState() = default;

QString PartnerHomeState::headLine() const
{
    return partnerhome::headLine(m_conversations.rowCount(), m_conversations.unreadTotal());
}

QVariantList PartnerHomeState::requests() const
{
    // One reading of the clock serves all rows, so their time texts agree with each other.
    const QDateTime now = Clock::instance().now();
    QVariantList out;
    out.reserve(m_requests.size());
    for (const PartnerRequest &r : m_requests)
        out.append(QVariant::fromValue(PartnerRequestRow::of(r, now)));
    return out;
}

QVariantList PartnerHomeState::recommendations() const
{
    QVariantList out;
    out.reserve(m_recommendations.size());
    for (const PartnerRecommendation &r : m_recommendations)
        out.append(QVariant::fromValue(PartnerRecommendationRow::of(r)));
    return out;
}

QString PartnerHomeState::uidText() const
{
    return m_uid.isEmpty() ? u"—"_s : m_uid;
}

// Half of the excess goes to each side, which keeps the content centred at its maximum width.
// Narrow at 1000 px: 1000 - 32 - 680 = 288, so the padding is 16 + 144 = 160 and 680 px remain.
qreal PartnerHomeState::paddingFor(qreal width, bool wide)
{
    const qreal base = wide ? 24 : 16;
    const qreal maxContent = wide ? 1120 : 680;
    const qreal excess = width - 2 * base - maxContent;
    return excess > 0 ? base + excess / 2 : base;
}

bool PartnerHomeState::showsEmptyState(bool wide) const
{
    if (m_conversations.rowCount() > 0)
        return false;
    return wide || m_requests.isEmpty();
}

void PartnerHomeState::start()
{
    // A second run would add another timer and double the polling.
    if (m_started)
        return;
    m_started = true;
    m_uid = StorageUtil::uid().value_or(QString());
    // The loads are not awaited: each runs up to its first suspension and goes on by itself, so
    // none holds up the others.
    loadConversations();
    loadPendingRequests(false);
    loadRecommendations();
    m_pollTimer = Clock::instance().createTimer(this);
    connect(m_pollTimer, &Timer::timeout, this, &PartnerHomeState::poll);
    m_pollTimer->start(kPollMs);
}

void PartnerHomeState::poll()
{
    loadPendingRequests(true);
    loadConversations(true);
}

// A call made during a load returns at once without waiting for it. Errors end here and are not
// passed to the caller; the rows already shown stay.
QCoro::Task<> PartnerHomeState::loadConversations(bool silent)
{
    if (m_loadingConversations) {
        // One load at a time. A load asked for on purpose (not the poll)
        // runs once more after the one in flight, so what it was asked
        // for after (an accepted request, a closed chat) is not missed.
        if (!silent)
            m_conversationsAgain = true;
        co_return;
    }
    m_loadingConversations = true;
    auto alive = guard(this);
    try {
        auto call = m_api.getConversations();
        const ApiResponse<QList<PartnerConversation>> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // The first answer ends the loading state even when it carries no data.
        m_loading = false;
        if (answer.data)
            m_conversations.apply(*answer.data);
        Q_EMIT changed();
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        // A failed poll stays quiet, unless the first load is still open: then loading has to end,
        // or the page would wait on.
        if (!silent || m_loading) {
            m_loading = false;
            Q_EMIT changed();
        }
    }
    // Must be cleared before the rerun, which would otherwise see a load in flight and only queue
    // itself again. Several calls made meanwhile collapse into this one rerun.
    m_loadingConversations = false;
    if (m_conversationsAgain) {
        m_conversationsAgain = false;
        loadConversations(false);
    }
}

// Replaces the request list and records its ids as seen. A failure or an answer without data
// leaves list and ids as they were.
QCoro::Task<> PartnerHomeState::loadPendingRequests(bool announce)
{
    auto alive = guard(this);
    std::optional<QList<PartnerRequest>> answer;
    try {
        auto call = m_api.getPendingRequests();
        const ApiResponse<QList<PartnerRequest>> got = co_await std::move(call);
        answer = got.data;
    } catch (const std::exception &) {
        // No member is touched on this path, so it needs no check of alive.
        co_return;
    }
    if (!alive || !answer)
        co_return;
    // Until one load has succeeded there is nothing to compare with, so the first list is taken
    // silently even when a poll brings it.
    if (announce && m_requestsLoaded) {
        for (const PartnerRequest &r : std::as_const(*answer)) {
            if (m_seenRequestIds.contains(r.id))
                continue;
            // One toast per poll, naming the first new request.
            Haptics::instance().lightImpact();
            IOSToast::show(this, r.nicknameOrUnnamed() + u" 请求添加你为搭子"_s);
            break;
        }
    }
    // Marks all ids, including new ones the toast did not name: with 1 seen and 1, 2, 3 answered,
    // 2 is announced and 3 never is. Ids are not removed when a request goes away.
    for (const PartnerRequest &r : std::as_const(*answer))
        m_seenRequestIds.insert(r.id);
    m_requestsLoaded = true;
    m_requests = *answer;
    Q_EMIT changed();
}

QCoro::Task<> PartnerHomeState::loadRecommendations()
{
    auto alive = guard(this);
    try {
        auto call = whateverCode(m_api.recommend());
        const ApiResponse<QList<PartnerRecommendation>> answer = co_await std::move(call);
        // Without data the earlier recommendations stay, as they do after an error.
        if (!alive || !answer.data)
            co_return;
        m_recommendations = *answer.data;
        Q_EMIT changed();
    } catch (const std::exception &) {
    }
}

void PartnerHomeState::openConversation(int row)
{
    const PartnerConversation *c = m_conversations.at(row);
    if (!c || !c->partnerId)
        return;
    Haptics::instance().selectionClick();
    const QVariantMap extra{{u"nickname"_s, orNull(c->nickname)},
                            {u"avatarUrl"_s, orNull(c->avatarUrl)},
                            {u"uid"_s, orNull(c->uid)}};
    // Id and details are passed by value, because c points into the model and a poll may change
    // that list while the chat is open.
    runOpenConversation(*c->partnerId, extra);
}

QCoro::Task<> PartnerHomeState::runOpenConversation(qint64 partnerId, QVariantMap extra)
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        co_return;
    auto alive = guard(this);
    auto pushing = router->push(u"/partner-chat/"_s + QString::number(partnerId), QVariant(extra));
    (void)co_await std::move(pushing);
    // Not silent, so if a poll is loading right now, another load follows it and picks up what
    // changed in the chat.
    if (alive)
        loadConversations(false);
}

void PartnerHomeState::editConversation(int row)
{
    const PartnerConversation *c = m_conversations.at(row);
    if (!c || !c->partnerId)
        return;
    showPartnerMetaSheet(this, *c->partnerId, c->nicknameOrUnnamed());
}

void PartnerHomeState::handleRequest(int index, bool accept)
{
    // One request at a time: further taps are dropped until the current one is finished, reloads
    // included.
    if (m_handlingRequestId || index < 0 || index >= m_requests.size())
        return;
    runHandleRequest(m_requests.at(index), accept);
}

// Takes the request by value, since the reload below replaces m_requests while the coroutine still
// runs.
QCoro::Task<> PartnerHomeState::runHandleRequest(PartnerRequest request, bool accept)
{
    auto alive = guard(this);
    m_handlingRequestId = request.id;
    Q_EMIT changed();
    bool accepted = false;
    try {
        auto call = m_api.handleRequest(request.id, accept);
        (void)co_await std::move(call);
        if (!alive)
            co_return;
        // Means that the server took the answer, so it is true for a rejection as well; accept
        // tells the two apart in the toast.
        accepted = true;
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        IOSToast::show(this, e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"操作失败，请重试"_s);
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        IOSToast::show(this, u"操作失败，请重试"_s);
    }
    if (accepted) {
        Haptics::instance().lightImpact();
        IOSToast::show(this,
                       accept ? u"已通过，"_s + request.nicknameOrUnnamed() + u" 成为你的搭子"_s : u"已拒绝该申请"_s);
        // Both lists are reloaded before the id is cleared, so the row stays marked as being
        // handled until the new request list is in.
        auto requests = loadPendingRequests(false);
        co_await std::move(requests);
        if (!alive)
            co_return;
        auto conversations = loadConversations(false);
        co_await std::move(conversations);
        if (!alive)
            co_return;
    }
    // Reached after failures too; without it handleRequest() would turn down each later tap.
    m_handlingRequestId.reset();
    Q_EMIT changed();
}

void PartnerHomeState::addRecommended(int index)
{
    if (index < 0 || index >= m_recommendations.size())
        return;
    const PartnerRecommendation &r = m_recommendations.at(index);
    // A recommendation without a UID cannot be asked, so the tap does nothing.
    const QString uid = r.uid.value_or(QString());
    if (uid.isEmpty())
        return;
    if (r.isPartner) {
        IOSToast::show(this, u"已经是搭子了"_s);
        return;
    }
    runAddRecommended(uid);
}

QCoro::Task<> PartnerHomeState::runAddRecommended(QString uid)
{
    auto alive = guard(this);
    try {
        auto call = m_api.addPartner(uid, u"看到我们有相似的学习习惯，一起加油？"_s);
        (void)co_await std::move(call);
        if (!alive)
            co_return;
        Haptics::instance().lightImpact();
        IOSToast::show(this, u"已发送搭子申请"_s);
        // Not awaited, as nothing here depends on the new list.
        loadRecommendations();
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        IOSToast::show(this, e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"发送失败，请重试"_s);
    } catch (const std::exception &) {
        if (alive)
            IOSToast::show(this, u"发送失败，请重试"_s);
    }
}

void PartnerHomeState::copyUid()
{
    if (m_uid.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_uid);
    Haptics::instance().lightImpact();
    IOSToast::show(this, u"已复制 UID"_s);
}

void PartnerHomeState::refresh()
{
    if (m_refreshing)
        return;
    runRefresh();
}

// Runs the three loads one after another. They swallow their own errors, so the end is reached and
// refreshed() is sent even when a load failed.
QCoro::Task<> PartnerHomeState::runRefresh()
{
    auto alive = guard(this);
    m_refreshing = true;
    Q_EMIT changed();
    auto conversations = loadConversations(false);
    co_await std::move(conversations);
    if (!alive)
        co_return;
    auto requests = loadPendingRequests(false);
    co_await std::move(requests);
    if (!alive)
        co_return;
    auto recommendations = loadRecommendations();
    co_await std::move(recommendations);
    if (!alive)
        co_return;
    // Cleared before refreshed(), so a listener may start another refresh straight away.
    m_refreshing = false;
    Q_EMIT changed();
    Q_EMIT refreshed();
}

void PartnerHomeState::openAddPartner()
{
    Haptics::instance().selectionClick();
    showAddPartnerSheet(this);
}

} // namespace bm

#include "moc_partner_home_state.cpp"
