#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <coroutine>
#include <memory>
#include <optional>

namespace bm {

// A question the workbench asks in a modal box: title, text, buttons with
// their answers (left to right), and for the apply question the two texts
// of its diff. Closed while `open` is false.
struct WbQuestion {
    Q_GADGET
    QML_VALUE_TYPE(wbQuestion)
    Q_PROPERTY(bool open MEMBER open)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString mono MEMBER mono)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QStringList labels MEMBER labels)
    Q_PROPERTY(QStringList answers MEMBER answers)
    Q_PROPERTY(int filled MEMBER filled)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(QString diffBefore MEMBER diffBefore)
    Q_PROPERTY(QString diffAfter MEMBER diffAfter)
public:
    bool open = false;
    QString kind; // "close", "revert", "run", "apply", "detail"
    QString title;
    QString text; // the content line (secondary colour for "detail")
    QString mono; // a monospaced line above the text ("detail")
    QString note; // a small line below the text ("detail")
    QStringList labels;
    QStringList answers;
    int filled = -1; // index of the filled button
    double width = 380;
    QString diffBefore;
    QString diffAfter;
};

// The one open question and the flow that waits for its answer. The answer
// reaches the waiting flow on the next turn of the event loop, so the
// dialog's own handler has returned by then. A new question, or the end of
// the owner, closes an open one with the empty answer (dismissed).
class WbQuestionSlot
{
    struct Pending {
        std::optional<QString> answer;
        std::coroutine_handle<> waiter;
    };

public:
    struct Wait {
        std::shared_ptr<Pending> pending;
        bool await_ready() const noexcept { return pending->answer.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
        QString await_resume() const { return pending->answer.value_or(QString()); }
    };

    WbQuestionSlot() = default;
    WbQuestionSlot(const WbQuestionSlot &) = delete;
    WbQuestionSlot &operator=(const WbQuestionSlot &) = delete;
    ~WbQuestionSlot() { answer(QString()); }

    const WbQuestion &current() const { return m_current; }
    // Opens `question`; awaiting the result gives the chosen answer, or ""
    // when the question was dismissed.
    Wait ask(WbQuestion question);
    // Closes the open question with `answer`; false when none was open.
    bool answer(const QString &answer);

private:
    WbQuestion m_current;
    std::shared_ptr<Pending> m_pending;
};

} // namespace bm
