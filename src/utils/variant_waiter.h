#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QVariant>

#include <coroutine>
#include <memory>

namespace bm {

// A value that one coroutine waits for and other code supplies later, once.
// Both sides hold it in a shared_ptr. The waiting coroutine resumes from the
// event loop, never inside the code that supplies the value (a signal
// handler, a navigation, a destructor).
struct VariantWaiter {
    bool done = false;
    QVariant result;
    std::coroutine_handle<> handle;

    // Supplies the value; later calls do nothing.
    void finish(const QVariant &value)
    {
        if (done)
            return;
        done = true;
        result = value;
        if (const auto waiting = handle)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
};

// `co_await` on a waiter. Keep it in a named local: GCC 12 mishandles
// temporaries inside a co_await expression.
struct VariantWaiterAwaitable {
    std::shared_ptr<VariantWaiter> waiter;
    bool await_ready() const noexcept { return waiter->done; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { waiter->handle = waiting; }
    QVariant await_resume() const { return waiter->result; }
};

} // namespace bm
