/*
 * Declares the object that QML binds to on the question bank page. Most of its properties are
 * computed from one optional bank and share bankChanged, so storing a bank refreshes them
 * together. The page sets courseId, calls start(), and from then on follows the signals.
 */
#pragma once

#include "models/question_bank_model.h"
#include "widgets/question_practice.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class PollLoop;
class QuestionBankApi;

// The state of "/courses/:id/bank": the course's AI bank, polled every
// 3 seconds on bm::Clock while the server writes it (no limit; the answer
// that arrives last wins), generating it again, and practice opened over
// the page, after which a graded pass reloads the bank.
class QuestionBankScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double courseId READ courseIdValue WRITE setCourseIdValue NOTIFY courseIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasBank READ hasBank NOTIFY bankChanged)
    // "generating", "failed" or "ready" (every other status too).
    Q_PROPERTY(QString view READ view NOTIFY bankChanged)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY bankChanged)
    // -1: an indeterminate bar.
    Q_PROPERTY(double generatingRatio READ generatingRatio NOTIFY bankChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY bankChanged)
    Q_PROPERTY(QString masteryLine READ masteryLine NOTIFY bankChanged)
    Q_PROPERTY(double masteryRatio READ masteryRatio NOTIFY bankChanged)
    Q_PROPERTY(QString practiceLine READ practiceLine NOTIFY bankChanged)
    Q_PROPERTY(QString practiceLabel READ practiceLabel NOTIFY bankChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)
    Q_PROPERTY(bm::QuestionPracticeState *practice READ practice NOTIFY practiceChanged)

public:
    static constexpr qint64 pollIntervalMs = 3000;

    explicit QuestionBankScreenState(QObject *parent = nullptr);
    ~QuestionBankScreenState() override;

    // Passed as a double, the number type of QML; whole ids stay exact up to 2^53.
    double courseIdValue() const { return double(m_courseId); }
    void setCourseIdValue(double id);
    bool loading() const { return m_loading; }
    bool hasBank() const { return m_bank.has_value(); }
    // Refers to the member itself, so a later answer changes what the caller sees; copy what is
    // needed across an await.
    const std::optional<QuestionBankModel> &bank() const { return m_bank; }
    QString view() const;
    QString progressLine() const;
    double generatingRatio() const;
    QString errorMessage() const;
    QString masteryLine() const;
    double masteryRatio() const;
    QString practiceLine() const;
    QString practiceLabel() const;
    bool polling() const;
    QuestionPracticeState *practice() const { return m_practice; }

    // Only the first call has an effect. The load is queued, so a courseId set before control
    // returns to the event loop still counts.
    Q_INVOKABLE void start();
    Q_INVOKABLE void regenerate();
    Q_INVOKABLE void startPractice();
    Q_INVOKABLE void goBack();

    // The invokables drop the returned task; a QCoro task starts at once and runs on without its
    // handle.
    QCoro::Task<void> loadBank();
    QCoro::Task<void> regenerateBank();
    QCoro::Task<void> openPractice();

Q_SIGNALS:
    void courseIdChanged();
    void loadingChanged();
    void bankChanged();
    void pollingChanged();
    void practiceChanged();
    void toastShown(const QString &message, bool isError);

private:
    QuestionBankApi *api() const;
    void setBank(const QuestionBankModel &bank);
    void startPoll();
    void clearLoading();
    void toast(const QString &message, bool isError = false);

    qint64 m_courseId = 0;
    std::optional<QuestionBankModel> m_bank;
    // Created in the constructor as a child of this object, so it is never null afterwards.
    PollLoop *m_poll = nullptr;
    // Turns null by itself if the practice object is destroyed, so a stale pointer is not handed
    // to QML.
    QPointer<QuestionPracticeState> m_practice;
    // True from construction, so the page shows loading before start() is called.
    bool m_loading = true;
    bool m_started = false;
};

} // namespace bm
