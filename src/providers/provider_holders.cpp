/*
 * Runs the load cycle behind the asynchronous holders, plus the watch handles, the plain state
 * cell and the conversions to QVariant. A holder moves from Idle to Loading to Done, and
 * discarding its outcome returns it to Idle. Watches start a load directly, while getters queue
 * one through the event loop. Each load carries an id, so finish() can ignore one that was
 * overtaken.
 */
#include "providers/provider_holders.h"

#include "api/request_owner.h"

#include <QMetaObject>

namespace bm {

// ---------------------------------------------------------------------------
// StateCell

StateCell::StateCell(QVariant initial, QObject *parent)
    : QObject(parent)
    , m_value(std::move(initial))
{
}

void StateCell::setValue(const QVariant &value)
{
    // A one-shot flag must go back to false between requests: setting true over true signals
    // nothing.
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

// ---------------------------------------------------------------------------
// HolderWatch

HolderWatch::HolderWatch(AsyncHolderBase *holder, QMetaObject::Connection connection)
    : m_holder(holder)
    , m_connection(std::move(connection))
{
}

// Emptying the source keeps its destructor from ending the same watch a second time.
HolderWatch::HolderWatch(HolderWatch &&other) noexcept
    : m_holder(std::exchange(other.m_holder, nullptr))
    , m_connection(std::exchange(other.m_connection, {}))
{
}

HolderWatch &HolderWatch::operator=(HolderWatch &&other) noexcept
{
    if (this != &other) {
        // The handle's own watch ends first, otherwise the old holder's watcher count would stay
        // raised.
        release();
        m_holder = std::exchange(other.m_holder, nullptr);
        m_connection = std::exchange(other.m_connection, {});
    }
    return *this;
}

HolderWatch::~HolderWatch()
{
    release();
}

void HolderWatch::release()
{
    QObject::disconnect(m_connection);
    m_connection = {};
    // Null when the holder has died or release() already ran, so repeated calls count down once.
    if (AsyncHolderBase *holder = m_holder.data())
        holder->endWatch();
    m_holder = nullptr;
}

bool HolderWatch::isActive() const
{
    return !m_holder.isNull();
}

// ---------------------------------------------------------------------------
// AsyncHolderBase

AsyncHolderBase::AsyncHolderBase(QObject *parent)
    : QObject(parent)
{
}

AsyncHolderBase::~AsyncHolderBase()
{
    // Wakes every future() still waiting; each finds the holder gone.
    m_settled->complete();
}

bool AsyncHolderBase::loading() const
{
    touch();
    return m_phase != Phase::Done;
}

bool AsyncHolderBase::hasValue() const
{
    touch();
    return hasStoredValue();
}

bool AsyncHolderBase::hasError() const
{
    touch();
    return m_phase == Phase::Done && m_error;
}

// Unlike the other getters this does not touch(), so reading it never starts a load.
std::exception_ptr AsyncHolderBase::error() const
{
    return m_phase == Phase::Done ? m_error : nullptr;
}

QString AsyncHolderBase::errorText() const
{
    if (!hasError())
        return {};
    try {
        std::rethrow_exception(m_error);
    } catch (const ApiError &failure) {
        return failure.detail();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

QVariant AsyncHolderBase::variantValue() const
{
    touch();
    return storedVariant();
}

void AsyncHolderBase::invalidate()
{
    discard(false);
}

void AsyncHolderBase::reset()
{
    discard(true);
}

void AsyncHolderBase::discard(bool dropPrevious)
{
    m_phase = Phase::Idle;
    // Example: load 1 runs, is discarded, and load 2 starts; when load 1 ends, its id no longer
    // matches and its outcome is dropped.
    m_currentLoad = 0; // a running load is now stale
    m_error = nullptr;
    if (dropPrevious)
        dropValue();
    // m_settled stays uncompleted here, so a waiting future() sleeps on until the restarted load
    // finishes.
    if (m_watchers > 0 || m_waiting > 0)
        ensureStarted();
    Q_EMIT changed();
}

void AsyncHolderBase::ensureStarted()
{
    if (m_phase != Phase::Idle)
        return;
    m_phase = Phase::Loading;
    m_error = nullptr;
    m_currentLoad = ++m_lastLoad;
    ++m_loadsStarted;
    // The requests that the load starts end with the holder.
    const RequestOwnerScope scope(this);
    startLoad(m_currentLoad);
}

void AsyncHolderBase::touch() const
{
    // Several getters read in one binding queue a single start.
    if (m_phase != Phase::Idle || m_startQueued)
        return;
    m_startQueued = true;
    auto *self = const_cast<AsyncHolderBase *>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            // Cleared first so a later read can queue again; ensureStarted() does nothing if a
            // watch has started the load meanwhile.
            self->m_startQueued = false;
            self->ensureStarted();
        },
        Qt::QueuedConnection);
}

void AsyncHolderBase::finish(quint64 id, std::exception_ptr error)
{
    if (!isCurrentLoad(id))
        return;
    m_phase = Phase::Done;
    m_currentLoad = 0;
    m_error = std::move(error);
    // The fresh completion is in place before the old one wakes its waiters, so one that must wait
    // again gets a pending one.
    std::exchange(m_settled, std::make_shared<Completion>())->complete();
    Q_EMIT changed();
}

HolderWatch AsyncHolderBase::beginWatch(QMetaObject::Connection connection)
{
    ++m_watchers;
    // watch() has already connected its callback, so even a load that finishes immediately is
    // reported.
    ensureStarted();
    return HolderWatch(this, std::move(connection));
}

void AsyncHolderBase::endWatch()
{
    if (m_watchers > 0)
        --m_watchers;
}

// ---------------------------------------------------------------------------
// Values as QML sees them

QVariant toQml(const QJsonObject &value)
{
    return value.toVariantMap();
}

QVariant toQml(const QJsonArray &value)
{
    return value.toVariantList();
}

QVariant toQml(const QString &value)
{
    return value;
}

QVariant toQml(const QStringList &value)
{
    // Chosen over the QList template, so the list is stored whole instead of element by element.
    return value;
}

QVariant toQml(qint64 value)
{
    return value;
}

QVariant toQml(int value)
{
    return value;
}

QVariant toQml(bool value)
{
    return value;
}

QVariant toQml(double value)
{
    return value;
}

} // namespace bm

#include "moc_provider_holders.cpp"
