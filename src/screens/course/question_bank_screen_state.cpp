/*
 * Loads a course's question bank, keeps the latest answer in m_bank and derives the page's texts
 * and ratios from it. start() queues loadBank(), which hands over to the poll while the bank is
 * still being generated; regenerateBank() stores the new bank and starts the poll after any
 * successful answer. openPractice() fetches the questions and creates a practice state, and
 * closing that with a valid result runs loadBank() again. The coroutines can resume after the page
 * is gone, so they check that the object is alive after an await and before touching members.
 */
#include "screens/course/question_bank_screen_state.h"

#include "api/question_bank_api.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/poll_loop.h"
#include "widgets/ios_helpers.h"
#include "widgets/question_practice.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace bm {

QuestionBankScreenState::QuestionBankScreenState(QObject *parent)
    : QObject(parent)
    , m_poll(new PollLoop(this))
{
    connect(m_poll, &PollLoop::runningChanged, this, &QuestionBankScreenState::pollingChanged);
}

QuestionBankScreenState::~QuestionBankScreenState() = default;

QuestionBankApi *QuestionBankScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::questionBankApiProvider);
}

void QuestionBankScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void QuestionBankScreenState::setCourseIdValue(double id)
{
    // Compared after the cut to qint64, so setting 7.5 over 7 changes nothing and emits nothing. A
    // new id loads nothing by itself; the requests read m_courseId when they are made.
    if (qint64(id) == m_courseId)
        return;
    m_courseId = qint64(id);
    Q_EMIT courseIdChanged();
}

QString QuestionBankScreenState::view() const
{
    // Without a bank the name is empty. Generating and failed are singled out, and any other
    // status falls through to "ready".
    if (!m_bank)
        return {};
    if (m_bank->isGenerating())
        return u"generating"_s;
    if (m_bank->isFailed())
        return u"failed"_s;
    return u"ready"_s;
}

QString QuestionBankScreenState::progressLine() const
{
    return m_bank ? u"AI 正在出题 %1/%2"_s.arg(m_bank->progress).arg(m_bank->questionCount) : QString();
}

double QuestionBankScreenState::generatingRatio() const
{
    // Also keeps a question count of 0 out of the division below. With 3 of 12 questions written
    // the ratio is 0.25; a progress above the count is clamped to 1.
    if (!m_bank || m_bank->questionCount < 1)
        return -1;
    return std::clamp(double(m_bank->progress) / double(m_bank->questionCount), 0.0, 1.0);
}

QString QuestionBankScreenState::errorMessage() const
{
    // Empty both without a bank and for a bank that carries no message.
    return m_bank ? m_bank->errorMessage.value_or(QString()) : QString();
}

QString QuestionBankScreenState::masteryLine() const
{
    return m_bank ? u"%1 / %2 题"_s.arg(m_bank->masteredCount).arg(m_bank->questionCount) : QString();
}

double QuestionBankScreenState::masteryRatio() const
{
    return m_bank ? m_bank->masteryRatio() : 0.0;
}

QString QuestionBankScreenState::practiceLine() const
{
    return m_bank ? u"已练习 %1 次"_s.arg(m_bank->practiceCount) : QString();
}

QString QuestionBankScreenState::practiceLabel() const
{
    return m_bank && m_bank->practiceCount >= 1 ? u"再练一次"_s : u"开始练习"_s;
}

bool QuestionBankScreenState::polling() const
{
    return m_poll->isRunning();
}

void QuestionBankScreenState::setBank(const QuestionBankModel &bank)
{
    // The bank is stored before the signal, because handlers of bankChanged read the getters,
    // which all look at m_bank.
    m_bank = bank;
    Q_EMIT bankChanged();
}

void QuestionBankScreenState::clearLoading()
{
    // The flag goes from true to false once and is not raised again, so a later reload leaves the
    // bank on show.
    if (!m_loading)
        return;
    m_loading = false;
    Q_EMIT loadingChanged();
}

// One timer at a time; every tick asks without waiting for the previous
// one, and the answer that arrives last sets the bank. Failed ticks change
// nothing.
void QuestionBankScreenState::startPoll()
{
    // A tick waiting for its answer can resume after this object is destroyed, so it holds a
    // QPointer, which then reads as null, instead of a bare this.
    QPointer<QuestionBankScreenState> self(this);
    m_poll->start(pollIntervalMs, 0, [self]() -> QCoro::Task<PollLoop::Verdict> {
        QuestionBankApi *banks = self ? self->api() : nullptr;
        if (!banks)
            co_return PollLoop::Verdict::Continue;
        // Read anew on every tick, so a changed course id counts from the next request on.
        const qint64 courseId = self->m_courseId;
        std::optional<QuestionBankModel> loaded;
        try {
            auto call = banks->getBankForCourse(courseId);
            const ApiResponse<QuestionBankModel> answer = co_await std::move(call);
            loaded = answer.data;
        } catch (const std::exception &) {
        }
        if (!self || !loaded)
            co_return PollLoop::Verdict::Continue;
        self->setBank(*loaded);
        // Any status other than generating ends the loop, a failed bank included.
        co_return loaded->isGenerating() ? PollLoop::Verdict::Continue : PollLoop::Verdict::Stop;
    });
}

void QuestionBankScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Queued, so the load begins from the event loop once the caller of start() has returned. With
    // this as the context object, the call is dropped if the state is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { loadBank(); }, Qt::QueuedConnection);
}

QCoro::Task<void> QuestionBankScreenState::loadBank()
{
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    auto alive = guard(this);
    // Result and error text are carried out of the try block, so the interface is touched in one
    // place, after the check that this object still lives.
    std::optional<QuestionBankModel> loaded;
    QString failure;
    try {
        auto call = banks->getBankForCourse(m_courseId);
        const ApiResponse<QuestionBankModel> answer = co_await std::move(call);
        loaded = answer.data;
        if (!loaded)
            failure = answer.message;
    } catch (const ApiError &e) {
        // A refusal shows the server's own message as it stands; other API errors get a prefix and
        // a friendly text.
        failure = e.kind() == ApiError::Kind::Refused
            ? e.serverMessage()
            : u"加载题库失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        failure = u"加载题库失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what()));
    }
    if (!alive)
        co_return;
    // Cleared before the outcome is looked at, so a failed load ends the loading state too. A bank
    // from an earlier load stays in place on failure.
    clearLoading();
    if (!loaded) {
        toast(failure, true);
        co_return;
    }
    setBank(*loaded);
    if (loaded->isGenerating())
        startPoll();
}

void QuestionBankScreenState::regenerate()
{
    regenerateBank();
}

QCoro::Task<void> QuestionBankScreenState::regenerateBank()
{
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    auto alive = guard(this);
    toast(u"正在重新生成题库..."_s);
    std::optional<QuestionBankModel> loaded;
    QString failure;
    try {
        auto call = banks->regenerate(m_courseId);
        const ApiResponse<QuestionBankModel> answer = co_await std::move(call);
        loaded = answer.data;
        if (!loaded)
            failure = answer.message;
    } catch (const ApiError &e) {
        failure = e.kind() == ApiError::Kind::Refused
            ? e.serverMessage()
            : u"重新生成失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        failure = u"重新生成失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what()));
    }
    if (!alive)
        co_return;
    if (!loaded) {
        toast(failure, true);
        co_return;
    }
    // Unlike loadBank(), the poll is started whatever status the answer has; the first tick that
    // finds the bank no longer generating stops it.
    setBank(*loaded);
    clearLoading();
    startPoll();
}

void QuestionBankScreenState::startPractice()
{
    openPractice();
}

QCoro::Task<void> QuestionBankScreenState::openPractice()
{
    // Asks isReady() and not view(), which says "ready" for every status besides generating and
    // failed.
    if (!m_bank || !m_bank->isReady() || m_practice)
        co_return;
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    auto alive = guard(this);
    // Copied before the await, since a poll or reload can replace m_bank meanwhile; the practice
    // must carry the id its questions were fetched with.
    const qint64 bankId = m_bank->id;
    toast(u"正在加载题目..."_s);
    std::optional<QList<BankQuestionModel>> questions;
    QString failure;
    try {
        auto call = banks->getQuestions(bankId);
        const ApiResponse<QuestionBankModel> answer = co_await std::move(call);
        // An answer whose bank has no question list counts as a failure. An empty list passes here
        // and gets its own message below.
        if (answer.data && answer.data->questions)
            questions = answer.data->questions;
        else
            failure = answer.message;
    } catch (const ApiError &e) {
        failure = e.kind() == ApiError::Kind::Refused
            ? e.serverMessage()
            : u"加载题目失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        failure = u"加载题目失败: "_s + friendlyErrorMessage(e, QString::fromUtf8(e.what()));
    }
    if (!alive)
        co_return;
    if (!questions) {
        toast(failure, true);
        co_return;
    }
    if (questions->isEmpty()) {
        toast(u"题库为空，请重新生成"_s, true);
        co_return;
    }
    // Checked again because two calls can both pass the first check while their requests are under
    // way; the one that resumes second ends here.
    if (m_practice)
        co_return;
    auto *practice = new QuestionPracticeState(bankId, *questions, this);
    // The practice emits this signal itself, so it is released with deleteLater() and not deleted
    // on the spot. An invalid result means there is nothing new to fetch.
    connect(practice, &QuestionPracticeState::closed, this, [this, practice](const QVariant &result) {
        if (m_practice == practice) {
            m_practice = nullptr;
            Q_EMIT practiceChanged();
        }
        practice->deleteLater();
        if (result.isValid())
            loadBank();
    });
    m_practice = practice;
    Q_EMIT practiceChanged();
}

void QuestionBankScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // With no page beneath, for instance when the route was opened directly, it goes to the course
    // page: "/courses/12" for course 12.
    if (router->canPop())
        router->pop();
    else
        router->go(u"/courses/%1"_s.arg(m_courseId));
}

} // namespace bm

#include "moc_question_bank_screen_state.cpp"
