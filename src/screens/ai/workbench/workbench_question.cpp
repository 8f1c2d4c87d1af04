#include "screens/ai/workbench/workbench_question.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace bm {

WbQuestionSlot::Wait WbQuestionSlot::ask(WbQuestion question)
{
    answer(QString());
    question.open = true;
    m_current = std::move(question);
    m_pending = std::make_shared<Pending>();
    return Wait{m_pending};
}

bool WbQuestionSlot::answer(const QString &answer)
{
    m_current = WbQuestion{};
    std::shared_ptr<Pending> pending = std::exchange(m_pending, nullptr);
    if (!pending)
        return false;
    pending->answer = answer;
    if (pending->waiter) {
        // Resumed from the event loop: the caller (a button's handler, or
        // the owner's destructor) is done before the flow goes on.
        QObject *loop = QCoreApplication::instance();
        if (loop) {
            QMetaObject::invokeMethod(
                loop,
                [pending] {
                    if (auto waiter = std::exchange(pending->waiter, {}))
                        waiter.resume();
                },
                Qt::QueuedConnection);
        } else {
            std::exchange(pending->waiter, {}).resume();
        }
    }
    return true;
}

} // namespace bm

#include "moc_workbench_question.cpp"
