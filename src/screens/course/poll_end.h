#pragma once

// Awaiting the end of a PollLoop inside a coroutine:
//
//   m_poll->start(5000, 60, step, PollLoop::Pace::OneAtATime);
//   const PollEnd end = co_await pollEnd(m_poll);
//   if (!alive) co_return;
//
// The coroutine resumes once, when a step says Stop (Finished), when the
// limit is reached (LimitReached) or when the loop is destroyed with its
// owner (Gone), so a flow whose screen closed still ends and frees itself.

#include "utils/poll_loop.h"

#include <QList>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace bm {

enum class PollEnd { Finished, LimitReached, Gone };

class PollEndAwaiter
{
public:
    explicit PollEndAwaiter(PollLoop *loop)
        : m_loop(loop)
    {
    }

    bool await_ready() const noexcept { return !m_loop || !m_loop->isRunning(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto wait = m_wait;
        wait->handle = handle;
        auto finish = [wait](PollEnd end) {
            if (wait->done)
                return;
            wait->done = true;
            for (const QMetaObject::Connection &c : std::as_const(wait->connections))
                QObject::disconnect(c);
            wait->end = end;
            wait->handle.resume();
        };
        PollLoop *loop = m_loop.data();
        wait->connections << QObject::connect(loop, &PollLoop::finished, [finish] { finish(PollEnd::Finished); })
                          << QObject::connect(loop, &PollLoop::limitReached,
                                              [finish] { finish(PollEnd::LimitReached); })
                          << QObject::connect(loop, &QObject::destroyed, [finish] { finish(PollEnd::Gone); });
    }

    PollEnd await_resume() const noexcept { return m_wait->end; }

private:
    struct Wait {
        std::coroutine_handle<> handle;
        QList<QMetaObject::Connection> connections;
        PollEnd end = PollEnd::Gone;
        bool done = false;
    };
    QPointer<PollLoop> m_loop;
    std::shared_ptr<Wait> m_wait = std::make_shared<Wait>();
};

inline PollEndAwaiter pollEnd(PollLoop *loop)
{
    return PollEndAwaiter(loop);
}

} // namespace bm
