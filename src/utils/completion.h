#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <vector>

namespace bm {

// A one-shot event that any number of coroutines can await. Waiters resume
// through the event loop after complete(), never inside it, so completing
// is safe from anywhere. Awaiting an already completed event does not
// suspend.
//
//   auto done = std::make_shared<Completion>();
//   ... co_await *done;          // elsewhere: done->complete();
class Completion
{
public:
    bool isComplete() const { return m_complete; }

    void complete()
    {
        if (m_complete)
            return;
        m_complete = true;
        for (std::coroutine_handle<> handle : std::exchange(m_waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        Completion *event;
        bool await_ready() const noexcept { return event->m_complete; }
        void await_suspend(std::coroutine_handle<> handle) { event->m_waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };
    // Keep the Completion alive (e.g. a shared_ptr held by the awaiting
    // coroutine) until the waiter has resumed.
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    bool m_complete = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// Steps that must run one after another, in the order they were appended,
// each starting when the previous one has finished (failed or not).
class TaskChain
{
public:
    TaskChain() { m_last->complete(); }

    // The completion of the newest step appended so far.
    std::shared_ptr<Completion> tail() const { return m_last; }
    // Marks a new step as the chain's tail and returns (previous tail,
    // this step's completion). The caller awaits the previous one first and
    // completes its own when done.
    std::pair<std::shared_ptr<Completion>, std::shared_ptr<Completion>> enqueue()
    {
        auto previous = m_last;
        m_last = std::make_shared<Completion>();
        return {previous, m_last};
    }

private:
    std::shared_ptr<Completion> m_last = std::make_shared<Completion>();
};

} // namespace bm
