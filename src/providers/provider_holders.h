#pragma once

// The four kinds of shared state holder that the provider container is made
// of (app_providers.h):
//
// - InstanceHolder<T>: one object, made on the first read and kept.
// - NotifierHolder<N>: one notifier QObject, made on the first read; the
//   notifier replaces its state and tells its watchers through its own
//   change signal.
// - StateCell: one plain value with an initial value; anyone may set it,
//   watchers are told when it changes.
// - AsyncHolder<T>: a value loaded by an asynchronous routine. It loads on
//   the first read or watch, caches the outcome until invalidated, reloads
//   at once while watched (otherwise at the next read), keeps the previous
//   value readable while a reload runs, and drops the outcome of a load that
//   a newer invalidation overtook.
//
// QML binds to StateCell.value and to AsyncHolder's loading, value, hasValue,
// hasError and error; reading any of them counts as a read.

#include "utils/api_error.h"
#include "utils/completion.h"
#include "utils/guard.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <qcoro/qcorotask.h>
#include <qqmlintegration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace bm {

// ---------------------------------------------------------------------------
// Instance holder

template<class T>
class InstanceHolder
{
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    explicit InstanceHolder(Factory make)
        : m_make(std::move(make))
    {
    }

    // The one object, made on the first call.
    T &read() { return *shared(); }
    // The same object as a shared pointer: a coroutine that keeps using the
    // object across awaits holds this, so it outlives a container that goes
    // away meanwhile.
    std::shared_ptr<T> shared()
    {
        if (!m_instance)
            m_instance = m_make();
        return m_instance;
    }
    bool isCreated() const { return bool(m_instance); }

private:
    Factory m_make;
    std::shared_ptr<T> m_instance;
};

// ---------------------------------------------------------------------------
// Notifier holder

template<class N>
class NotifierHolder
{
public:
    // Makes the notifier; the factory gives it a parent that owns it.
    using Factory = std::function<N *()>;

    explicit NotifierHolder(Factory make)
        : m_make(std::move(make))
    {
    }

    // The notifier, made on the first call.
    N *read()
    {
        if (!m_notifier)
            m_notifier = m_make();
        return m_notifier;
    }
    // The notifier when it was made already, else null (nothing is made).
    N *peek() const { return m_notifier; }

private:
    Factory m_make;
    N *m_notifier = nullptr;
};

// ---------------------------------------------------------------------------
// State cell

class StateCell : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit StateCell(QVariant initial, QObject *parent = nullptr);

    QVariant value() const { return m_value; }
    // Notifies only when the value differs from the current one.
    void setValue(const QVariant &value);

    template<class T>
    T get() const
    {
        return m_value.value<T>();
    }

Q_SIGNALS:
    void valueChanged();

private:
    QVariant m_value;
};

// ---------------------------------------------------------------------------
// Asynchronous holder

class AsyncHolderBase;

// Keeps an asynchronous holder watched while it exists: an invalidation then
// reloads at once instead of at the next read. Move-only; the watch ends
// when the handle is destroyed or release()d.
class HolderWatch
{
public:
    HolderWatch() = default;
    HolderWatch(AsyncHolderBase *holder, QMetaObject::Connection connection);
    HolderWatch(HolderWatch &&other) noexcept;
    HolderWatch &operator=(HolderWatch &&other) noexcept;
    HolderWatch(const HolderWatch &) = delete;
    HolderWatch &operator=(const HolderWatch &) = delete;
    ~HolderWatch();

    void release();
    bool isActive() const;

private:
    QPointer<AsyncHolderBase> m_holder;
    QMetaObject::Connection m_connection;
};

// The type-independent part of AsyncHolder<T>: phase, error, load ids,
// watchers and what QML binds to.
class AsyncHolderBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // True until the current load has finished: before the first load, while
    // a load or a reload runs, and after an invalidation until the reload
    // finished.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The value as QML sees it (records as maps, lists as lists), or
    // undefined when there is none. Holds the previous value during a reload.
    Q_PROPERTY(QVariant value READ variantValue NOTIFY changed)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    // The failure's description (developer-facing; screens map error() to
    // their own Chinese text), empty when there is none.
    Q_PROPERTY(QString error READ errorText NOTIFY changed)

public:
    explicit AsyncHolderBase(QObject *parent = nullptr);
    ~AsyncHolderBase() override;

    bool loading() const;
    bool hasValue() const;
    bool hasError() const;
    QString errorText() const;
    std::exception_ptr error() const;
    QVariant variantValue() const;

    // Discards the cached outcome (the value stays readable as the previous
    // value) and drops a running load. Watched: the load runs again at once;
    // otherwise at the next read.
    Q_INVOKABLE void invalidate();
    // Like invalidate(), but the previous value goes too: nothing of the
    // earlier outcome remains readable.
    void reset();

    // Counts as a watcher until the handle goes; `onChange` runs in
    // `context` after every change. Starts the load when none has run.
    template<class F>
    HolderWatch watch(QObject *context, F onChange)
    {
        QMetaObject::Connection connection = connect(this, &AsyncHolderBase::changed, context, std::move(onChange));
        return beginWatch(connection);
    }
    HolderWatch watch() { return beginWatch({}); }
    int watcherCount() const { return m_watchers; }

    // Loads started so far (a test and debugging aid).
    int loadsStarted() const { return m_loadsStarted; }

Q_SIGNALS:
    void changed();

protected:
    enum class Phase { Idle, Loading, Done };

    // Starts the load routine for load `id`; its end calls finish(id, …).
    virtual void startLoad(quint64 id) = 0;
    virtual bool hasStoredValue() const = 0;
    virtual QVariant storedVariant() const = 0;
    virtual void dropValue() = 0;

    // Starts a load now unless one runs or an outcome is cached.
    void ensureStarted();
    // A read from a getter: starts the load from the event loop, so that no
    // change is signalled while a binding is being evaluated.
    void touch() const;
    bool isCurrentLoad(quint64 id) const { return m_phase == Phase::Loading && m_currentLoad == id; }
    // Ends load `id` (the caller stored the value or dropped it).
    void finish(quint64 id, std::exception_ptr error);
    bool isSettled() const { return m_phase == Phase::Done; }
    // Completed when the next load finishes.
    std::shared_ptr<Completion> nextSettlement() const { return m_settled; }
    // A future() waiting for a load counts as a watcher: an invalidation
    // meanwhile restarts the load at once.
    void beginWait() { ++m_waiting; }
    void endWait() { --m_waiting; }

private:
    friend class HolderWatch;
    HolderWatch beginWatch(QMetaObject::Connection connection);
    void endWatch();
    void discard(bool dropPrevious);

    Phase m_phase = Phase::Idle;
    std::exception_ptr m_error;
    quint64 m_lastLoad = 0;
    quint64 m_currentLoad = 0;
    int m_watchers = 0;
    int m_waiting = 0;
    int m_loadsStarted = 0;
    mutable bool m_startQueued = false;
    std::shared_ptr<Completion> m_settled = std::make_shared<Completion>();
};

// Values as QML sees them. A record is a gadget (Q_GADGET with
// QML_VALUE_TYPE) and reaches QML as itself; JSON values not yet read into a
// record become maps and lists.
template<class U>
requires requires
{
    U::staticMetaObject;
}
QVariant toQml(const U &value)
{
    return QVariant::fromValue(value);
}
QVariant toQml(const QJsonObject &value);
QVariant toQml(const QJsonArray &value);
QVariant toQml(const QString &value);
QVariant toQml(const QStringList &value);
QVariant toQml(qint64 value);
QVariant toQml(int value);
QVariant toQml(bool value);
QVariant toQml(double value);
template<class U>
QVariant toQml(const std::optional<U> &value)
{
    return value ? toQml(*value) : QVariant::fromValue(nullptr);
}
template<class U>
QVariant toQml(const QList<U> &values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const U &value : values)
        out.append(toQml(value));
    return out;
}

template<class T>
class AsyncHolder : public AsyncHolderBase
{
public:
    using Loader = std::function<QCoro::Task<T>()>;

    // `load` must not keep references into objects that can die while it
    // is suspended: hand it shared pointers or values.
    explicit AsyncHolder(Loader load, QObject *parent = nullptr)
        : AsyncHolderBase(parent)
        , m_load(std::move(load))
    {
    }

    // The value as it is now (the previous one while a reload runs), without
    // waiting. Starts the load when none has run.
    std::optional<T> current() const
    {
        touch();
        return m_value;
    }

    // The outcome of the current load: the cached value at once, else the
    // value of the load that runs (started here when none does). Raises the
    // load's error. When an invalidation overtakes the load, waits for the
    // newer one.
    QCoro::Task<T> future()
    {
        auto alive = guard(this);
        for (;;) {
            ensureStarted();
            if (isSettled())
                break;
            std::shared_ptr<Completion> settled = nextSettlement();
            beginWait();
            co_await *settled;
            if (!alive)
                throw ApiError(ApiError::Kind::Cancelled, QStringLiteral("the holder was disposed"));
            endWait();
        }
        if (std::exception_ptr failure = error())
            std::rethrow_exception(failure);
        T copy = *m_value;
        co_return copy;
    }

    // Invalidates and waits for the new outcome.
    QCoro::Task<T> reload()
    {
        invalidate();
        return future();
    }

protected:
    void startLoad(quint64 id) override { run(id); }
    bool hasStoredValue() const override { return m_value.has_value(); }
    QVariant storedVariant() const override { return m_value ? toQml(*m_value) : QVariant(); }
    void dropValue() override { m_value.reset(); }

private:
    QCoro::Task<void> run(quint64 id)
    {
        auto alive = guard(this);
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            QCoro::Task<T> task = m_load();
            value = co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive || !isCurrentLoad(id))
            co_return; // disposed, or overtaken by a newer load
        if (failure)
            m_value.reset();
        else
            m_value = std::move(value);
        finish(id, failure);
    }

    Loader m_load;
    std::optional<T> m_value;
};

} // namespace bm
