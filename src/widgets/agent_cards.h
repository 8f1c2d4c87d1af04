#pragma once

// The state behind the assistant's result cards: what the host lets a card
// do (AgentCardActions), and the three cards that keep state of their own —
// the exam (choices, 2-s re-enable), the confirmation (busy, error, expiry
// on the clock) and the slide deck (download into a private folder, opened
// by the desktop's default handler).

#include "models/agent_card_records.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class Timer;

// What the chat gives its cards. The base does nothing (a card without a
// host); the chat's implementation sends, navigates and decides.
class AgentCardActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat")
public:
    using QObject::QObject;

    // Grades an exam and reloads the messages; never fails (failures are
    // the host's toasts).
    virtual QCoro::Task<void> submitExam(qint64 examId, QList<int> answers);
    // Starts a review run; never fails.
    virtual QCoro::Task<void> startReview();
    // Sends a study preset ("学习周报").
    Q_INVOKABLE virtual void sendPreset(const QString &text);
    // Opens the study-plan list on top of the chat.
    Q_INVOKABLE virtual void openPlans();
    // False while a decision on this action is in flight (the card offers
    // no decision then).
    virtual bool canDecide(qint64 actionId) const;
    // Confirms or rejects; fails with the request's error or a refusal.
    virtual QCoro::Task<void> decide(qint64 actionId, bool approve);
    // The slide deck's bytes; by default GET "/agent/ppt/<id>/download" on
    // a fresh endpoint over the shared client.
    virtual QCoro::Task<QByteArray> downloadPpt(qint64 pptId);

    Q_INVOKABLE void startReviewNow();

    // The options picked on exam cards, by the card's key ("exam-<id>"),
    // kept while the host lives: a card drawn again after the message list
    // was reloaded shows the picks it had.
    QHash<int, int> examChoices(const QString &key) const { return m_examChoices.value(key); }
    void keepExamChoices(const QString &key, const QHash<int, int> &choices) { m_examChoices.insert(key, choices); }

Q_SIGNALS:
    // Something canDecide depends on changed.
    void decisionsChanged();

private:
    QHash<QString, QHash<int, int>> m_examChoices;
};

// The exam card: the option chosen per question (by the question's index)
// and the submitting flag, which clears 2 s after a submission. The picks of
// a card with an exam id are kept by its host under the card's key, so they
// survive the card being drawn anew.
class ExamCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::AgentCard card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bm::AgentCardActions *actions READ actions WRITE setActions NOTIFY cardChanged)
    Q_PROPERTY(QVariantMap choices READ choices NOTIFY choicesChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY choicesChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY choicesChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY choicesChanged)

public:
    static constexpr qint64 kReenableMs = 2000;

    explicit ExamCardState(QObject *parent = nullptr);

    const AgentCard &card() const { return m_card; }
    void setCard(const AgentCard &card);
    AgentCardActions *actions() const { return m_actions; }
    void setActions(AgentCardActions *actions);

    // Keys are the question indexes as text (QML reads `choices[index]`).
    QVariantMap choices() const;
    bool submitting() const { return m_submitting; }
    bool allAnswered() const;
    bool canSubmit() const { return !m_submitting && !m_card.graded && allAnswered(); }
    QString buttonText() const;

    Q_INVOKABLE void choose(int questionIndex, int option);
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void cardChanged();
    void choicesChanged();

private:
    bool keyed() const { return m_card.examId.has_value(); }
    void restoreChoices();

    AgentCard m_card;
    QPointer<AgentCardActions> m_actions;
    QHash<int, int> m_choices;
    bool m_submitting = false;
    Timer *m_reenable = nullptr;
};

// The confirmation card: decision, error line and expiry.
class ConfirmationCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::AgentCard card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bm::AgentCardActions *actions READ actions WRITE setActions NOTIFY cardChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    Q_PROPERTY(bool buttonsEnabled READ buttonsEnabled NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString validityLine READ validityLine NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)

public:
    static constexpr qint64 kExpiryGraceMs = 50;

    explicit ConfirmationCardState(QObject *parent = nullptr);

    const AgentCard &card() const { return m_card; }
    void setCard(const AgentCard &card);
    AgentCardActions *actions() const { return m_actions; }
    void setActions(AgentCardActions *actions);

    bool busy() const { return m_busy; }
    bool expired() const;
    bool buttonsEnabled() const { return !m_busy && !expired(); }
    QString errorText() const { return m_error; }
    // "确认前不会写入数据 · <expiry> 前有效" while valid, "" otherwise.
    QString validityLine() const;
    QString confirmText() const;

    Q_INVOKABLE void decide(bool approve);
    QCoro::Task<void> decideTask(bool approve);

Q_SIGNALS:
    void cardChanged();
    void changed();

private:
    void scheduleExpiry();

    AgentCard m_card;
    bool m_hasCard = false;
    QPointer<AgentCardActions> m_actions;
    bool m_busy = false;
    QString m_error;
    Timer *m_expiry = nullptr;
};

// The slide-deck card's download.
class PptCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::AgentCard card READ card WRITE setCard NOTIFY cardChanged)
    Q_PROPERTY(bm::AgentCardActions *actions READ actions WRITE setActions NOTIFY cardChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)

public:
    explicit PptCardState(QObject *parent = nullptr);

    const AgentCard &card() const { return m_card; }
    void setCard(const AgentCard &card);
    AgentCardActions *actions() const { return m_actions; }
    void setActions(AgentCardActions *actions);
    bool downloading() const { return m_downloading; }

    Q_INVOKABLE void download();
    QCoro::Task<void> downloadTask();

    // The private folder decks are written into: a folder of this user's
    // own (mode 0700) under the temporary folder on Linux, the user's own
    // temporary folder on Windows. Empty when it cannot be made.
    static QString deckFolder();

Q_SIGNALS:
    void cardChanged();
    void downloadingChanged();

private:
    AgentCard m_card;
    QPointer<AgentCardActions> m_actions;
    bool m_downloading = false;
};

} // namespace bm
