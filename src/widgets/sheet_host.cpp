/*
 * Opens modal sheets and reports how each one ended, through a request object or to an awaiting
 * coroutine. open() makes the request, adds it to the properties of the sheet's content and pushes
 * it on the host's stack; present() does the same and suspends until the sheet closes. close(),
 * dismiss() and userDismiss() all end in finish(), which takes effect once. A drag runs through
 * beginExtentDrag(), dragExtent() and endExtentDrag(), which share offset and speed; the last only
 * answers whether to dismiss.
 */
#include "widgets/sheet_host.h"

#include "utils/clock.h"
#include "utils/qml_components.h"

#include <QJSEngine>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace bm {

SheetRequest::SheetRequest(const QString &component, const QVariantMap &properties, QObject *parent)
    : QObject(parent)
    , m_component(component)
    , m_properties(properties)
{
}

SheetRequest::~SheetRequest()
{
    if (m_open)
        SheetHost::instance()->remove(this);
}

QString SheetRequest::source() const
{
    return qmlComponentUrl(m_component);
}

void SheetRequest::close(const QVariant &value)
{
    finish(value);
}

void SheetRequest::dismiss()
{
    finish(std::nullopt);
}

void SheetRequest::userDismiss()
{
    if (m_dismissible)
        finish(std::nullopt);
}

void SheetRequest::setExtentRange(qreal min, qreal initial, qreal max)
{
    // Written as a negated whole so that NaN, which fails each comparison, is refused too.
    if (!(min > 0 && min <= initial && initial <= max && max <= 1))
        return;
    m_minExtent = min;
    m_maxExtent = max;
    m_extent = initial;
    m_dragStartExtent = initial;
    Q_EMIT extentChanged();
}

void SheetRequest::beginExtentDrag()
{
    m_dragStartExtent = m_extent;
    m_dragOffset = 0;
    m_lastDy = 0;
    m_speed = 0;
    m_lastDragMs = Clock::instance().monotonicMs();
}

qreal SheetRequest::dragExtent(qreal dy, qreal available)
{
    if (!std::isfinite(dy))
        return m_dragOffset;
    const qint64 now = Clock::instance().monotonicMs();
    // Two steps within one millisecond keep the earlier speed, avoiding a division by zero. Moving
    // from 40 to 58 pixels in 16 ms gives 1125 pixels a second, above kFlingSpeed.
    if (m_lastDragMs >= 0 && now > m_lastDragMs)
        m_speed = (dy - m_lastDy) * 1000.0 / qreal(now - m_lastDragMs);
    m_lastDy = dy;
    m_lastDragMs = now;
    if (!sizedByExtent() || !(available > 0)) {
        m_dragOffset = std::max<qreal>(0, dy);
        return m_dragOffset;
    }
    // With a start of 0.5, a minimum of 0.4 and 800 pixels available, a drag of 200 down wants
    // 0.25: the extent stops at 0.4 and the sheet moves down by 0.15 * 800 = 120 pixels.
    const qreal wanted = m_dragStartExtent - dy / available;
    const qreal next = std::clamp(wanted, m_minExtent, m_maxExtent);
    if (!qFuzzyCompare(next, m_extent)) {
        m_extent = next;
        Q_EMIT extentChanged();
    }
    m_dragOffset = wanted < m_minExtent ? (m_minExtent - wanted) * available : 0;
    return m_dragOffset;
}

bool SheetRequest::endExtentDrag(qreal height)
{
    // Decided before the drag state is cleared below. A sheet 400 pixels high has to be moved down
    // by more than 100, unless it is flung.
    const bool flung = m_speed > kFlingSpeed && (!sizedByExtent() || m_dragOffset > 0);
    const bool dismiss = m_dismissible && (m_dragOffset > height / 4 || flung);
    m_dragOffset = 0;
    m_speed = 0;
    m_lastDragMs = -1;
    return dismiss;
}

void SheetRequest::finish(std::optional<QVariant> result)
{
    if (!m_open)
        return;
    // Cleared before anything is told, so a listener that closes the sheet again changes nothing
    // and the destructor does not remove it a second time.
    m_open = false;
    m_result = std::move(result);
    SheetHost::instance()->remove(this);
    Q_EMIT closed();
    // Deleted later because listeners of closed() still read the result from this object.
    deleteLater();
}

SheetHost *SheetHost::instance()
{
    static SheetHost *host = [] {
        auto *h = new SheetHost;
        // Keeps the QML engine from garbage-collecting an object that C++ code holds.
        QJSEngine::setObjectOwnership(h, QJSEngine::CppOwnership);
        return h;
    }();
    return host;
}

SheetHost *SheetHost::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

void SheetHost::dismissRequest(QObject *request)
{
    // The cast needs each entry of this stack to be a SheetRequest, as open() pushes.
    static_cast<SheetRequest *>(request)->dismiss();
}

SheetRequest *SheetHost::open(const QString &component, QVariantMap properties, bool dismissible)
{
    // Made with empty properties first, because the final map has to contain the request's own
    // pointer.
    auto *request = new SheetRequest(component, {});
    request->m_dismissible = dismissible;
    QJSEngine::setObjectOwnership(request, QJSEngine::CppOwnership);
    properties.insert(QStringLiteral("sheet"), QVariant::fromValue(request));
    request->m_properties = properties;
    if (!push(request)) {
        // Nothing can show it.
        request->m_open = false;
        // closed() is not emitted on this path, so a caller has to look at isOpen().
        request->deleteLater();
    }
    return request;
}

QCoro::Task<std::optional<QVariant>> SheetHost::present(const QString &component, QVariantMap properties,
                                                        bool dismissible)
{
    QPointer<SheetRequest> request = instance()->open(component, std::move(properties), dismissible);
    // A request that is already closed emits no further closed(), so it is answered without
    // suspending.
    if (!request || !request->isOpen())
        co_return request ? request->result() : std::nullopt;
    ClosedAwaiter closing{request.data()};
    co_return co_await closing;
}

// The result is taken while `closed` is being emitted (the request is still
// alive then) and the coroutine resumes from a queued call on the host, which
// outlives every request: a request deleted right after it closed, before any
// queued call on it ran, cannot strand the awaiting coroutine.
bool SheetHost::ClosedAwaiter::await_ready() const noexcept
{
    return false;
}

void SheetHost::ClosedAwaiter::await_suspend(std::coroutine_handle<> awaiting)
{
    // Shared by both connections: closed() is normally followed by destroyed(), and a coroutine
    // must not be resumed twice for one wait. It lives outside the awaiter, which may be gone with
    // the coroutine's frame by the second signal.
    auto resumed = std::make_shared<bool>(false);
    auto resume = [this, awaiting, resumed](std::optional<QVariant> result) {
        if (*resumed)
            return;
        *resumed = true;
        m_result = std::move(result);
        QMetaObject::invokeMethod(
            SheetHost::instance(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
    };
    SheetRequest *request = m_request;
    QObject::connect(request, &SheetRequest::closed, SheetHost::instance(),
                     [request, resume] { resume(request->result()); });
    // Deleted without closing (never by the host itself): ends without a value.
    QObject::connect(request, &QObject::destroyed, SheetHost::instance(), [resume] { resume(std::nullopt); });
}

std::optional<QVariant> SheetHost::ClosedAwaiter::await_resume()
{
    return std::move(m_result);
}

} // namespace bm

#include "moc_sheet_host.cpp"
