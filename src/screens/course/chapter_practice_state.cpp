/*
 * Shows a course's chapters with their practice progress, opens a chapter's quiz and runs the
 * generation of question banks. load and the bank polls put their answers into one overview, from
 * which the rows, the percentage and the reaction to a tap are read. runGenerate asks for banks
 * and polls until none is generating; runGenerateAll first has the notes made. Both flows share
 * one poll loop and its m_pollFailed flag, so m_generating admits one of them at a time. A
 * submitted quiz triggers load again.
 */
#include "screens/course/chapter_practice_state.h"

#include "api/course_api.h"
#include "api/request_owner.h"
#include "models/qml_value.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/course/chapter_question_state.h"
#include "screens/course/poll_end.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace bm {

namespace {

// A refused request shows the server's reason; anything else the flow's
// own text.
QString failureText(const std::exception &e, const QString &fallback)
{
    // A refusal with a blank message gets the fallback too. requestGeneration reads an empty text
    // as success, so the text returned here must not be empty.
    if (const auto *api = dynamic_cast<const ApiError *>(&e)) {
        if (api->isRefused() && !api->serverMessage().trimmed().isEmpty())
            return api->serverMessage();
    }
    return fallback;
}

} // namespace

// position is the row in the list, which tapChapter takes back; the badge of an unfinished chapter
// shows chapterIndex instead. A done chapter with 9 of 12 correct gets the badge "9/12" and, if
// ready, the line "已完成 · 正确 9/12".
ChapterRow ChapterRow::of(const PracticeChapter &c, int position)
{
    ChapterRow row;
    row.position = position;
    row.done = c.done;
    row.title = c.title;
    row.ready = c.isReady();
    row.generating = c.isGenerating();
    const bool counted = c.correctCount && c.totalQuestions;
    const QString counts = counted ? QStringLiteral("%1/%2").arg(*c.correctCount).arg(*c.totalQuestions) : QString();
    // A done chapter whose counts did not come shows a tick.
    row.badge = c.done ? (counted ? counts : QStringLiteral("✓")) : QString::number(c.chapterIndex);
    // The line follows the state of the bank first: a done chapter whose bank is generating and
    // not ready keeps its tick or counts in the badge, yet reads "题库生成中…".
    if (c.isReady() && c.done)
        row.statusLine = counted ? QStringLiteral("已完成 · 正确 ") + counts : QStringLiteral("已完成");
    else if (c.isReady())
        row.statusLine = QString::number(c.questionCount) + QStringLiteral(" 道题 · 未开始");
    else if (c.isGenerating())
        row.statusLine = QStringLiteral("题库生成中…");
    else if (c.isFailed())
        row.statusLine = QStringLiteral("生成失败，请重新生成");
    else
        row.statusLine = QStringLiteral("未生成");
    return row;
}

ChapterPracticeScreenState::ChapterPracticeScreenState(QObject *parent)
    : QObject(parent)
    , m_poll(new PollLoop(this))
{
}

ChapterPracticeScreenState::~ChapterPracticeScreenState() = default;

CourseApi *ChapterPracticeScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::courseApiProvider);
}

void ChapterPracticeScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

// Only stores the id. Requests read m_courseId when they are made, so it has to be set before the
// queued load of start runs.
void ChapterPracticeScreenState::setCourseIdValue(double id)
{
    if (qint64(id) == m_courseId)
        return;
    m_courseId = qint64(id);
    Q_EMIT courseIdChanged();
}

QString ChapterPracticeScreenState::percentText() const
{
    return QString::number(m_overview.percent) + QStringLiteral("%");
}

double ChapterPracticeScreenState::progressRatio() const
{
    // A percent of 45 gives 0.45. Figures outside 0 to 100 are held to the ends, so 120 gives 1.0,
    // while percentText shows the figure as received.
    return std::clamp(m_overview.percent / 100.0, 0.0, 1.0);
}

QVariantList ChapterPracticeScreenState::chaptersValue() const
{
    QList<ChapterRow> rows;
    rows.reserve(m_overview.chapters.size());
    for (qsizetype i = 0; i < m_overview.chapters.size(); ++i)
        rows.append(ChapterRow::of(m_overview.chapters.at(i), int(i)));
    return qmlList(rows);
}

void ChapterPracticeScreenState::setGenerating(bool generating)
{
    if (m_generating == generating)
        return;
    m_generating = generating;
    Q_EMIT generatingChanged();
}

void ChapterPracticeScreenState::setOverview(const ChapterPracticeOverview &overview)
{
    m_overview = overview;
    Q_EMIT chaptersChanged();
}

void ChapterPracticeScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

QCoro::Task<void> ChapterPracticeScreenState::load()
{
    CourseApi *courses = api();
    auto alive = guard(this);
    // Stays empty when the request fails; the chapters on show are then kept rather than replaced
    // by an empty list.
    std::optional<ChapterPracticeOverview> loaded;
    if (courses) {
        try {
            // The lambda ends the scope before the await, so it covers just the making of the
            // request and not other code that runs during the suspension.
            auto call = [&] {
                RequestOwnerScope scope(this);
                return courses->getChapterPractice(m_courseId);
            }();
            const ApiResponse<QJsonObject> answer = co_await std::move(call);
            if (!alive)
                co_return;
            // An answer without data reads as an empty object.
            loaded = ChapterPracticeOverview::fromJson(answer.data.value_or(QJsonObject()));
        } catch (const std::exception &) {
        }
    }
    if (!alive)
        co_return;
    // Reached after a failure too, so the loading state ends either way; a reload after a
    // submitted quiz raises no second signal.
    if (m_loading) {
        m_loading = false;
        Q_EMIT loadingChanged();
    }
    if (loaded)
        setOverview(*loaded);
}

void ChapterPracticeScreenState::tapChapter(int position)
{
    if (position < 0 || position >= m_overview.chapters.size())
        return;
    const PracticeChapter chapter = m_overview.chapters.at(position);
    if (chapter.isReady()) {
        Haptics::instance().lightImpact();
        openPractice(chapter);
    } else if (chapter.isGenerating()) {
        toast(QStringLiteral("该章节题库正在生成，请稍候"), false);
    } else if (chapter.isFailed()) {
        toast(QStringLiteral("生成失败，点右上角「生成题库」重试"), false);
    } else {
        toast(QStringLiteral("先点右上角「生成题库」"), false);
    }
}

void ChapterPracticeScreenState::openPractice(const PracticeChapter &chapter)
{
    if (m_quiz)
        return;
    m_quiz = new ChapterQuestionScreenState(m_courseId, chapter.chapterIndex, chapter.title, this);
    // Connected before start, so signals sent during it are not missed. submitted reloads the
    // chapters without closing the quiz.
    connect(m_quiz, &ChapterQuestionScreenState::submitted, this, [this] { load(); });
    connect(m_quiz, &ChapterQuestionScreenState::closed, this, &ChapterPracticeScreenState::closePractice);
    m_quiz->start();
    Q_EMIT quizChanged();
}

void ChapterPracticeScreenState::closePractice()
{
    if (!m_quiz)
        return;
    // This runs inside the quiz's own closed signal, so the quiz must not be deleted on the spot.
    // The member is cleared and announced first, which lets bindings drop the quiz before
    // deleteLater takes effect.
    ChapterQuestionScreenState *quiz = m_quiz;
    m_quiz = nullptr;
    Q_EMIT quizChanged();
    quiz->deleteLater();
}

void ChapterPracticeScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/courses/%1").arg(m_courseId));
}

void ChapterPracticeScreenState::generateBanks()
{
    runGenerate();
}

void ChapterPracticeScreenState::generateAll()
{
    runGenerateAll();
}

QCoro::Task<PollLoop::Verdict> ChapterPracticeScreenState::pollBanks(bool withNotes)
{
    CourseApi *courses = api();
    if (!courses)
        co_return PollLoop::Verdict::Count;
    auto alive = guard(this);
    auto call = [&] {
        RequestOwnerScope scope(this);
        return unlessRefused(courses->getChapterPractice(m_courseId));
    }();
    const std::optional<ApiResponse<QJsonObject>> answer = co_await std::move(call);
    if (!alive)
        co_return PollLoop::Verdict::Stop;
    // A refusal or an answer without data counts as a poll and changes
    // nothing.
    if (!answer || !answer->data)
        co_return PollLoop::Verdict::Count;
    ChapterPracticeOverview overview = ChapterPracticeOverview::fromJson(*answer->data);
    // runGenerate makes no notes, so it keeps the materialReady already held; runGenerateAll takes
    // the one in the answer.
    if (!withNotes)
        overview.materialReady = m_overview.materialReady;
    setOverview(overview);
    co_return overview.anyGenerating() ? PollLoop::Verdict::Count : PollLoop::Verdict::Stop;
}

// Waits for the server to accept a generation, not for its result. When the request fails it
// toasts and clears m_generating itself, so callers just return on false. True also means the
// object outlived the await, so they go on without a check of their own. fallback comes by value
// because it has to survive the suspension.
QCoro::Task<bool>
ChapterPracticeScreenState::requestGeneration(QCoro::Task<ApiResponse<QJsonObject>> (CourseApi::*request)(qint64),
                                              QString fallback)
{
    CourseApi *courses = api();
    if (!courses)
        co_return false;
    auto alive = guard(this);
    QString failure;
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return (courses->*request)(m_courseId);
        }();
        co_await std::move(call);
    } catch (const std::exception &e) {
        failure = failureText(e, fallback);
    }
    if (!alive)
        co_return false;
    if (!failure.isEmpty()) {
        toast(failure, true);
        setGenerating(false);
        co_return false;
    }
    co_return true;
}

QCoro::Task<PollEnd> ChapterPracticeScreenState::pollUntilBanksReady(bool withNotes)
{
    QPointer<ChapterPracticeScreenState> self(this);
    // A lost request and finished banks both end the loop with Stop. This flag tells them apart,
    // so it is reset before the loop starts, and callers test it before the PollEnd.
    m_pollFailed = false;
    m_poll->start(
        pollIntervalMs, pollLimit,
        [self, withNotes]() -> QCoro::Task<PollLoop::Verdict> {
            if (!self)
                co_return PollLoop::Verdict::Stop;
            try {
                auto step = self->pollBanks(withNotes);
                const PollLoop::Verdict verdict = co_await std::move(step);
                co_return verdict;
            } catch (const ApiError &) {
                // No answer: the flow ends and says so. (An answer that
                // cannot be read counts as a poll.)
                if (self)
                    self->m_pollFailed = true;
            }
            co_return PollLoop::Verdict::Stop;
        },
        PollLoop::Pace::OneAtATime);
    const PollEnd end = co_await pollEnd(m_poll);
    co_return end;
}

QCoro::Task<void> ChapterPracticeScreenState::runGenerate()
{
    // m_generating is set before the first await, so a second tap on either generate action ends
    // here and cannot restart the shared loop.
    if (m_generating || !api())
        co_return;
    Haptics::instance().lightImpact();
    setGenerating(true);
    auto alive = guard(this);
    auto asking = requestGeneration(&CourseApi::generateChapterPractice, QStringLiteral("触发生成失败，请重试"));
    const bool sent = co_await std::move(asking);
    if (!sent)
        co_return;
    toast(QStringLiteral("正在生成章节题库，每章 12 题，约需 1~3 分钟"), false);
    auto polling = pollUntilBanksReady(false);
    const PollEnd end = co_await std::move(polling);
    if (!alive)
        co_return;
    // Running out of polls ends the flow without a word.
    if (m_pollFailed)
        toast(QStringLiteral("触发生成失败，请重试"), true);
    else if (end == PollEnd::Finished)
        toast(QStringLiteral("章节题库生成完成"), false);
    setGenerating(false);
}

// Runs two phases under one m_generating: the notes first, then the banks, which are not requested
// unless the notes came out ready.
QCoro::Task<void> ChapterPracticeScreenState::runGenerateAll()
{
    if (m_generating || !api())
        co_return;
    Haptics::instance().lightImpact();
    setGenerating(true);
    auto alive = guard(this);
    const QString flowError = QStringLiteral("生成失败，请稍后重试");
    auto askingNotes = requestGeneration(&CourseApi::generateMaterials, flowError);
    const bool notesSent = co_await std::move(askingNotes);
    if (!notesSent)
        co_return;

    // The notes: "READY" ends the phase well, "FAILED" badly; every other
    // answer and every failed request counts.
    auto notesReady = std::make_shared<bool>(false);
    QPointer<ChapterPracticeScreenState> self(this);
    m_pollFailed = false;
    // READY and FAILED both stop the loop, so the outcome travels through notesReady, which the
    // step writes and this coroutine reads once the loop has ended.
    m_poll->start(
        pollIntervalMs, pollLimit,
        [self, notesReady]() -> QCoro::Task<PollLoop::Verdict> {
            CourseApi *api = self ? self->api() : nullptr;
            if (!api)
                co_return PollLoop::Verdict::Stop;
            std::optional<ApiResponse<QJsonObject>> answer;
            try {
                auto call = [&] {
                    RequestOwnerScope scope(self.data());
                    return unlessRefused(api->getMaterialsStatus(self->m_courseId));
                }();
                answer = co_await std::move(call);
            } catch (const ApiError &) {
                // No answer: the flow ends and says so.
                if (self)
                    self->m_pollFailed = true;
                co_return PollLoop::Verdict::Stop;
            }
            if (!self)
                co_return PollLoop::Verdict::Stop;
            // A refusal counts like an answer that is not ready yet.
            if (!answer)
                co_return PollLoop::Verdict::Count;
            // Missing data, or a status that is absent or not a string, reads as empty text,
            // matches neither word and counts as one more poll.
            const QString status = answer->data.value_or(QJsonObject()).value(QStringLiteral("status")).toString();
            if (status == QLatin1String("READY")) {
                *notesReady = true;
                co_return PollLoop::Verdict::Stop;
            }
            if (status == QLatin1String("FAILED"))
                co_return PollLoop::Verdict::Stop;
            co_return PollLoop::Verdict::Count;
        },
        PollLoop::Pace::OneAtATime);
    const PollEnd notesEnd = co_await pollEnd(m_poll);
    if (!alive)
        co_return;
    // Tested first: after a lost request notesReady is false as well, and the next test would
    // blame the notes instead.
    if (m_pollFailed) {
        toast(flowError, true);
        setGenerating(false);
        co_return;
    }
    // Running out of polls and a FAILED status both end here. m_generating has to be cleared on
    // these exits, or neither generate action would start again.
    if (notesEnd != PollEnd::Finished || !*notesReady) {
        toast(QStringLiteral("讲义生成失败，请稍后重试"), true);
        setGenerating(false);
        co_return;
    }

    auto askingBanks = requestGeneration(&CourseApi::generateChapterPractice, flowError);
    const bool banksSent = co_await std::move(askingBanks);
    if (!banksSent)
        co_return;
    // Passing true lets the polls update materialReady, since the notes have just been made.
    auto polling = pollUntilBanksReady(true);
    const PollEnd banksEnd = co_await std::move(polling);
    if (!alive)
        co_return;
    // Banks still generating after the last poll: the list shows which.
    if (m_pollFailed)
        toast(flowError, true);
    else if (banksEnd == PollEnd::Finished)
        toast(QStringLiteral("讲义与章节题库已就绪，开始学习吧"), false);
    setGenerating(false);
}

} // namespace bm

#include "moc_chapter_practice_state.cpp"
