#pragma once

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>

namespace bm {

class Timer;

// A poll on bm::Clock: every `intervalMs` it runs the caller's step, a task
// that asks once and says what the answer means. The interval, the limit
// and which answers count towards it are the caller's:
//
//   m_poll = new PollLoop(this);
//   m_poll->start(5000, 0, [this]() -> QCoro::Task<PollLoop::Verdict> {
//       auto answer = co_await api.status(id);      // the loop checks its
//       return answer.running ? Verdict::Continue   // own life after this
//                             : Verdict::Stop;
//   });
//
// Ticks come at a fixed rate whether or not the previous step has answered
// (`Overlap`), or each after the previous step has ended (`OneAtATime`).
// A step that throws counts as `Count` (a failed request counts); the loop
// keeps going. Stopping or restarting drops the verdicts of steps still in
// flight; the loop dies with its parent, and a step that ends after that
// touches nothing of it.
class PollLoop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    enum class Verdict {
        Continue, // keep polling, does not count towards the limit
        Count,    // keep polling, counts towards the limit
        Stop,     // the poll is over
    };
    enum class Pace { Overlap, OneAtATime };
    using Step = std::function<QCoro::Task<Verdict>()>;

    explicit PollLoop(QObject *parent = nullptr);
    ~PollLoop() override;

    // (Re)starts the poll: the first step runs after one interval. `limit`
    // 0 means no limit; otherwise the poll ends with limitReached() once
    // `limit` steps have counted.
    void start(qint64 intervalMs, int limit, Step step, Pace pace = Pace::Overlap);
    void stop();

    bool isRunning() const { return m_running; }
    int counted() const { return m_counted; }
    int ticks() const { return m_ticks; }

Q_SIGNALS:
    void runningChanged();
    // The limit was reached (the poll has stopped).
    void limitReached();
    // A step said Stop (the poll has stopped).
    void finished();

private:
    void tick();
    QCoro::Task<void> runStep(quint64 generation);
    void setRunning(bool running);

    Timer *m_timer = nullptr;
    Step m_step;
    Pace m_pace = Pace::Overlap;
    qint64 m_intervalMs = 0;
    int m_limit = 0;
    int m_counted = 0;
    int m_ticks = 0;
    bool m_running = false;
    quint64 m_generation = 0;
};

} // namespace bm
