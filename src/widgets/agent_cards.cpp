/*
 * Holds the state behind the exam, confirmation and deck cards, and the default actions used where
 * a host overrides nothing. Each state object takes a card and an actions object, and signals its
 * view when either changes. User steps run as coroutines that nobody awaits, so the confirmation
 * card turns failures into its error text and the deck card into a toast. Both check after a wait
 * that they still exist before touching their members.
 */
#include "widgets/agent_cards.h"

#include "api/agent_api.h"
#include "platform/desktop_services.h"
#include "platform/haptics.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace bm {

namespace {

// Runs a step to its end; every step reports its own failures.
void detach(QCoro::Task<void> task)
{
    // The task is a parameter, not a capture, because parameters are kept in the coroutine's frame
    // while the lambda object is gone after this statement. With nobody awaiting the result, an
    // exception has no one to reach and ends here.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
        }
    }(std::move(task));
}

} // namespace

// ---- AgentCardActions ------------------------------------------------------

QCoro::Task<void> AgentCardActions::submitExam(qint64, QList<int>)
{
    co_return;
}

QCoro::Task<void> AgentCardActions::startReview()
{
    co_return;
}

void AgentCardActions::sendPreset(const QString &) { }

void AgentCardActions::openPlans() { }

bool AgentCardActions::canDecide(qint64) const
{
    return false;
}

QCoro::Task<void> AgentCardActions::decide(qint64, bool)
{
    // Throwing keeps a caller from taking a missing decision for a successful one. The co_return
    // below makes this a coroutine, so the exception is delivered where the task is awaited.
    throw std::runtime_error("no decision here");
    co_return;
}

QCoro::Task<QByteArray> AgentCardActions::downloadPpt(qint64 pptId)
{
    AgentApi api;
    QByteArray bytes = co_await api.downloadPpt(pptId);
    co_return bytes;
}

void AgentCardActions::startReviewNow()
{
    detach(startReview());
}

// ---- ExamCardState ----------------------------------------------------------

ExamCardState::ExamCardState(QObject *parent)
    : QObject(parent)
{
}

void ExamCardState::setCard(const AgentCard &card)
{
    // Must be read before the card is replaced. An update under the same key keeps the choices
    // already made.
    const bool another = card.key != m_card.key;
    m_card = card;
    if (another) {
        // Another exam: its choices are what its host kept, or none.
        m_choices.clear();
        restoreChoices();
    }
    Q_EMIT cardChanged();
    Q_EMIT choicesChanged();
}

void ExamCardState::setActions(AgentCardActions *actions)
{
    if (m_actions == actions)
        return;
    m_actions = actions;
    // The card may have arrived before its host, when there was nowhere to restore from. Choices
    // already present win over the kept ones.
    if (m_choices.isEmpty())
        restoreChoices();
    Q_EMIT cardChanged();
    Q_EMIT choicesChanged();
}

void ExamCardState::restoreChoices()
{
    if (m_actions && keyed())
        m_choices = m_actions->examChoices(m_card.key);
}

QVariantMap ExamCardState::choices() const
{
    QVariantMap out;
    // QVariantMap keys are texts, so the view looks up question 3 under "3".
    for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

bool ExamCardState::allAnswered() const
{
    // The loop alone would pass an empty question list as fully answered.
    if (m_card.questionCount == 0)
        return false;
    for (const AgentExamQuestion &q : m_card.questions) {
        if (!m_choices.contains(q.index))
            return false;
    }
    return true;
}

QString ExamCardState::buttonText() const
{
    return m_submitting ? QStringLiteral("判分中…") : QStringLiteral("提交判分");
}

void ExamCardState::choose(int questionIndex, int option)
{
    if (m_card.graded)
        return;
    Haptics::instance().lightImpact();
    // Choosing again replaces the earlier option. The host receives the whole map, which
    // restoreChoices can later ask back.
    m_choices.insert(questionIndex, option);
    if (m_actions && keyed())
        m_actions->keepExamChoices(m_card.key, m_choices);
    Q_EMIT choicesChanged();
}

void ExamCardState::submit()
{
    if (m_submitting || !allAnswered() || !m_card.examId)
        return;
    Haptics::instance().lightImpact();
    m_submitting = true;
    Q_EMIT choicesChanged();
    QList<int> answers;
    // Answers follow the card's question order, not the map's: questions with indexes 2 and 1 and
    // choices {1: 0, 2: 3} send [3, 0]. allAnswered() has ensured that no value is a default.
    for (const AgentExamQuestion &q : m_card.questions)
        answers.append(m_choices.value(q.index));
    if (m_actions)
        detach(m_actions->submitExam(*m_card.examId, answers));
    // The submission is not awaited, so the button is released by time, whatever the outcome. The
    // timer is created once and reused.
    if (!m_reenable) {
        m_reenable = Clock::instance().createTimer(this);
        m_reenable->setSingleShot(true);
        connect(m_reenable, &Timer::timeout, this, [this] {
            m_submitting = false;
            Q_EMIT choicesChanged();
        });
    }
    m_reenable->start(kReenableMs);
}

// ---- ConfirmationCardState ----------------------------------------------------

ConfirmationCardState::ConfirmationCardState(QObject *parent)
    : QObject(parent)
{
}

void ConfirmationCardState::setCard(const AgentCard &card)
{
    // Only status and expiry decide. While both stay the same, a refresh leaves a running decision
    // and its error text alone; a change of either clears them and schedules the expiry anew. The
    // first card counts as a change.
    const bool same = m_hasCard && card.status == m_card.status && card.expiresAtMs == m_card.expiresAtMs;
    m_card = card;
    m_hasCard = true;
    Q_EMIT cardChanged();
    if (same) {
        Q_EMIT changed();
        return;
    }
    m_busy = false;
    m_error.clear();
    scheduleExpiry();
    Q_EMIT changed();
}

void ConfirmationCardState::setActions(AgentCardActions *actions)
{
    if (m_actions == actions)
        return;
    // Without this the previous host would go on triggering refreshes of this card.
    if (m_actions)
        disconnect(m_actions, nullptr, this, nullptr);
    m_actions = actions;
    if (m_actions)
        connect(m_actions, &AgentCardActions::decisionsChanged, this, &ConfirmationCardState::changed);
    Q_EMIT cardChanged();
    Q_EMIT changed();
}

bool ConfirmationCardState::expired() const
{
    // The limit is inclusive: at expiresAtMs itself the card has expired. A card without an expiry
    // does not expire.
    return m_card.expiresAtMs && *m_card.expiresAtMs <= Clock::instance().nowMs();
}

QString ConfirmationCardState::validityLine() const
{
    if (!m_card.expiresAtMs || expired())
        return {};
    return QStringLiteral("确认前不会写入数据 · ") + agent_card_text::expiryText(*m_card.expiresAtMs)
        + QStringLiteral(" 前有效");
}

QString ConfirmationCardState::confirmText() const
{
    return m_busy ? QStringLiteral("处理中…") : QStringLiteral("确认执行");
}

void ConfirmationCardState::scheduleExpiry()
{
    // Stopped before the early returns, so a timer set for the previous card cannot outlive a
    // change to one that is settled or has no expiry.
    if (m_expiry)
        m_expiry->stop();
    if (!m_card.pending() || !m_card.expiresAtMs)
        return;
    const qint64 d = *m_card.expiresAtMs - Clock::instance().nowMs();
    if (d < 0) {
        Q_EMIT changed();
        return;
    }
    if (!m_expiry) {
        m_expiry = Clock::instance().createTimer(this);
        m_expiry->setSingleShot(true);
        connect(m_expiry, &Timer::timeout, this, &ConfirmationCardState::changed);
    }
    // expired() is worked out from the clock on request, so the timer's only task is to make views
    // ask again. With 5,000 ms left it fires after 5,000 ms plus the grace.
    m_expiry->start(d + kExpiryGraceMs);
}

void ConfirmationCardState::decide(bool approve)
{
    detach(decideTask(approve));
}

QCoro::Task<void> ConfirmationCardState::decideTask(bool approve)
{
    if (m_busy || !m_card.pending() || expired() || !m_card.actionId || !m_actions
        || !m_actions->canDecide(*m_card.actionId))
        co_return;
    auto alive = guard(this);
    QPointer<AgentCardActions> actions = m_actions;
    Haptics::instance().lightImpact();
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    // Copied before the wait, since setCard may replace m_card meanwhile.
    const qint64 actionId = *m_card.actionId;
    try {
        co_await actions->decide(actionId, approve);
    } catch (const std::exception &e) {
        if (alive) {
            const QString fallback =
                approve ? QStringLiteral("确认失败，请重试") : QStringLiteral("未能取消操作，请重试");
            // A refusal is not an HTTP error: the card keeps its own text.
            const auto *apiError = dynamic_cast<const ApiError *>(&e);
            m_error = apiError && apiError->isRefused() ? fallback : AgentApi::errorMessage(e, fallback);
        }
    }
    if (!alive)
        co_return;
    m_busy = false;
    Q_EMIT changed();
}

// ---- PptCardState ---------------------------------------------------------------

PptCardState::PptCardState(QObject *parent)
    : QObject(parent)
{
}

void PptCardState::setCard(const AgentCard &card)
{
    m_card = card;
    Q_EMIT cardChanged();
}

void PptCardState::setActions(AgentCardActions *actions)
{
    if (m_actions == actions)
        return;
    m_actions = actions;
    Q_EMIT cardChanged();
}

QString PptCardState::deckFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    static QString folder;
    // A remembered folder that has vanished from the disk is replaced by a new one.
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    // A random name, readable by this user only; it stays for the run so
    // that an opened deck stays too.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("brenmoor-decks-XXXXXX")));
    if (!dir.isValid())
        return {};
    // Otherwise the destructor of `dir` would delete the folder on return.
    dir.setAutoRemove(false);
    folder = dir.path();
    return folder;
#endif
}

void PptCardState::download()
{
    detach(downloadTask());
}

QCoro::Task<void> PptCardState::downloadTask()
{
    if (m_downloading || !m_card.pptId)
        co_return;
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    m_downloading = true;
    Q_EMIT downloadingChanged();
    QPointer<AgentCardActions> actions = m_actions;
    const qint64 pptId = *m_card.pptId;
    const QString fileName = agent_card_text::deckFileName(m_card.fileTitle);
    QString failure;
    try {
        QByteArray bytes;
        if (actions) {
            bytes = co_await actions->downloadPpt(pptId);
        } else {
            // Lives in this coroutine's frame, so it lasts as long as the download it serves.
            AgentCardActions plain;
            bytes = co_await plain.downloadPpt(pptId);
        }
        const QString folder = deckFolder();
        if (folder.isEmpty())
            throw FileWriteError("no folder for the deck");
        const QString path = QDir(folder).filePath(fileName);
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves no partial deck under the final name.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw FileWriteError("the deck could not be written");
        // A card destroyed during the download still gets its file written; only the toast and the
        // opening are skipped.
        if (!alive)
            co_return;
        IOSToast::show(parent(), QStringLiteral("下载完成，正在打开…"));
        if (!DesktopServices::instance().openLocalPath(path))
            throw std::runtime_error("the deck could not be opened");
    } catch (const std::exception &e) {
        if (alive)
            failure = AgentApi::errorMessage(e, QStringLiteral("下载失败，请重试"));
    }
    if (!alive)
        co_return;
    if (!failure.isEmpty())
        IOSToast::show(parent(), failure, true);
    // Reached after success and failure alike, so a failed download can be tried again.
    m_downloading = false;
    Q_EMIT downloadingChanged();
}

} // namespace bm

#include "moc_agent_cards.cpp"
