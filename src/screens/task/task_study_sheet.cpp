/*
 * Drives one task's study sheet through three stages: learn, quiz and graded. load() fetches the
 * study pack and runSubmit() sends the chosen options for grading; both are coroutines that change
 * the state, then emit `changed`, from which QML re-reads the text getters. The getters compute
 * their values from the pack, the answers and the result on each read and store nothing.
 * QuizItemListModel keeps its own copy of the questions and answers, so each change to the
 * controller's answers has to be passed on to it. Since the controller or its sheet may go away
 * during a request, both coroutines check for that before they touch members again.
 */
#include "screens/task/task_study_sheet.h"

#include "api/agent_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "utils/value_watch.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QMetaObject>

namespace bm {

namespace {

const QString kLoadFallback = QStringLiteral("生成失败，请重试");
const QString kGradeFallback = QStringLiteral("判分失败，请重试");

// The server's refusal text (the fallback when it is empty), or the text
// for a transport or parse failure.
QString failureText(const std::exception &e, const QString &fallback)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so they fall through to the general message below.
    if (const auto *apiError = dynamic_cast<const ApiError *>(&e); apiError && apiError->isRefused()) {
        const QString message = apiError->serverMessage();
        return message.isEmpty() ? fallback : message;
    }
    return AgentApi::errorMessage(e, fallback);
}

// A pass refreshes what shows the task: the statistics at once, today's
// tasks in the background (a failure there leaves the list as it was).
QCoro::Task<void> refreshAfterPass()
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    container->statisticsProvider()->invalidate();
    QPointer<TodayTasksNotifier> today = container->todayTasksNotifier();
    if (!today)
        co_return;
    // The caller does not await this task, so nobody could handle an exception that left it; it
    // has to end here.
    try {
        auto reload = today->fetchTodayTasks();
        co_await std::move(reload);
    } catch (const std::exception &) {
    }
}

} // namespace

// ---- QuizItemListModel -----------------------------------------------------

int QuizItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant QuizItemListModel::data(const QModelIndex &index, int role) const
{
    // isValid() already rules out negative rows, so only the upper bound is left to check.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const StudyQuizItem &item = m_items.at(index.row());
    switch (role) {
    // The row is the key under which an answer is stored and the position choose() expects. It is
    // separate from the item's own index, which only numbers the heading: an item with index 4 in
    // row 0 reads "5." but is answered as position 0.
    case PositionRole:
        return index.row();
    case HardRole:
        return item.isHard();
    case HeadingRole:
        // The stem goes in last, so a "%1" inside the question text is not taken for a
        // placeholder.
        return QStringLiteral("%1. %2").arg(item.index + 1).arg(item.stem);
    case OptionsRole: {
        QStringList labelled;
        for (int i = 0; i < item.options.size(); ++i)
            labelled << TaskStudySheetController::optionLetter(i) + QStringLiteral(". ") + item.options.at(i);
        return labelled;
    }
    case SelectedRole:
        // -1 stands for no choice; it cannot clash with a real one because choose() rejects
        // negative options.
        return m_answers.value(index.row(), -1);
    default:
        return {};
    }
}

QHash<int, QByteArray> QuizItemListModel::roleNames() const
{
    return {{PositionRole, "position"},
            {HardRole, "hard"},
            {HeadingRole, "heading"},
            {OptionsRole, "options"},
            {SelectedRole, "selected"}};
}

// Questions and answers change inside one model reset, so a view never pairs new questions with
// the old choices.
void QuizItemListModel::reset(const QList<StudyQuizItem> &items, const QMap<int, int> &answers)
{
    beginResetModel();
    m_items = items;
    m_answers = answers;
    endResetModel();
}

// Finds the rows whose choice differs before the old map is overwritten, and signals them
// afterwards, so that a view reading back gets the new value. Going from {0:1} to {0:1, 2:3}
// signals row 2 alone.
void QuizItemListModel::setAnswers(const QMap<int, int> &answers)
{
    QList<int> touched;
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_answers.value(row, -1) != answers.value(row, -1))
            touched << row;
    }
    m_answers = answers;
    for (int row : touched)
        Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
}

// ---- TaskStudySheetController -------------------------------------------------

TaskStudySheetController::TaskStudySheetController(QObject *parent)
    : QObject(parent)
{
    // The list properties have notify signals of their own, which nothing else here emits; without
    // these registrations QML would not learn that a list changed.
    announceChanges(this, &TaskStudySheetController::changed, &TaskStudySheetController::points,
                    &TaskStudySheetController::pointsChanged);
    announceChanges(this, &TaskStudySheetController::changed, &TaskStudySheetController::workedSteps,
                    &TaskStudySheetController::workedStepsChanged);
    announceChanges(this, &TaskStudySheetController::changed, &TaskStudySheetController::gradedLines,
                    &TaskStudySheetController::gradedLinesChanged);
    announceChanges(this, &TaskStudySheetController::changed, &TaskStudySheetController::reviewItems,
                    &TaskStudySheetController::reviewItemsChanged);
}

TaskStudySheetController::~TaskStudySheetController() = default;

// Does not fetch anything or drop a loaded pack. load() reads the task's id when it runs, so the
// task must be set before start().
void TaskStudySheetController::setTask(const TaskModel &task)
{
    m_task = task;
    Q_EMIT taskChanged();
}

SheetRequest *TaskStudySheetController::sheet() const
{
    return m_sheet;
}

void TaskStudySheetController::setSheet(SheetRequest *sheet)
{
    if (sheet == m_sheet)
        return;
    // Otherwise closing the former sheet would still mark this controller's new sheet as closed.
    if (m_sheet)
        disconnect(m_sheet, nullptr, this, nullptr);
    m_sheet = sheet;
    // The sheet may have closed before the connection below exists, so its present state is read
    // here. A null sheet clears the flag.
    m_sheetClosed = sheet && !sheet->isOpen();
    if (sheet)
        connect(sheet, &SheetRequest::closed, this, [this] { m_sheetClosed = true; });
    Q_EMIT sheetChanged();
}

// True only once a sheet has closed. A controller that never had a sheet is not gone, so load()
// and runSubmit() also work without one. The flag outlives the request object, whereas m_sheet
// turns null when that is deleted.
bool TaskStudySheetController::gone() const
{
    return m_sheetClosed;
}

void TaskStudySheetController::toast(const QString &message)
{
    IOSToast::show(this, message, true);
    Q_EMIT toastShown(message, true);
}

// load() clears the error when it sets the loading flag, so the two never hold together: a failed
// fetch offers Retry, a running one nothing, and otherwise the stage decides. Submit is returned
// even while answers are missing; runSubmit() does that check.
TaskStudySheetController::Action TaskStudySheetController::action() const
{
    if (m_error)
        return Action::Retry;
    if (m_loading)
        return Action::None;
    switch (m_stage) {
    case Stage::Learn:
        return Action::StartQuiz;
    case Stage::Quiz:
        return Action::Submit;
    case Stage::Graded:
        return passed() ? Action::Finish : Action::RelearnOrRetake;
    }
    return Action::None;
}

QString TaskStudySheetController::stageLabel() const
{
    switch (m_stage) {
    case Stage::Learn:
        return QStringLiteral("第一步 · 学");
    case Stage::Quiz:
        return QStringLiteral("第二步 · 检验");
    case Stage::Graded:
        return passed() ? QStringLiteral("已完成") : QStringLiteral("检验结果");
    }
    return {};
}

QString TaskStudySheetController::summary() const
{
    return m_pack ? m_pack->summary : QString();
}

QString TaskStudySheetController::primerText() const
{
    if (!m_pack || m_pack->primer.isEmpty())
        return {};
    return QStringLiteral("先回忆：") + m_pack->primer;
}

QVariantList TaskStudySheetController::points() const
{
    QVariantList out;
    if (!m_pack)
        return out;
    int number = 0;
    for (const StudyPoint &p : m_pack->points)
        out << QVariant::fromValue(StudyPointRow{++number, p.title, p.detail, p.example, p.pitfall, p.memory});
    return out;
}

QString TaskStudySheetController::workedStem() const
{
    // hasWorked() covers both the pack and its optional example, which makes the double
    // dereference valid.
    return hasWorked() ? m_pack->worked->stem : QString();
}

QStringList TaskStudySheetController::workedSteps() const
{
    QStringList out;
    if (!hasWorked())
        return out;
    const QStringList &steps = m_pack->worked->steps;
    for (int i = 0; i < steps.size(); ++i)
        out << QStringLiteral("%1) %2").arg(i + 1).arg(steps.at(i));
    return out;
}

QString TaskStudySheetController::workedAnswerText() const
{
    if (!hasWorked() || m_pack->worked->answer.isEmpty())
        return {};
    return QStringLiteral("结论：") + m_pack->worked->answer;
}

QString TaskStudySheetController::passLine() const
{
    // 60 is shown only until a pack is there; then the pack's own score counts.
    const qint64 score = m_pack ? m_pack->passScore : 60;
    return QStringLiteral("达标线：%1 分且至少答对 1 道提高题").arg(score);
}

QString TaskStudySheetController::learnButtonText() const
{
    const qsizetype count = m_pack ? m_pack->quiz.size() : 0;
    return QStringLiteral("学完了，开始检验（%1 题）").arg(count);
}

QString TaskStudySheetController::quizIntro() const
{
    const qsizetype count = m_pack ? m_pack->quiz.size() : 0;
    const qint64 score = m_pack ? m_pack->passScore : 60;
    return QStringLiteral("答完 %1 题提交判分，达标（%2 分）任务才算完成。").arg(count).arg(score);
}

// An empty quiz counts as unanswered, so it cannot be submitted. Every position needs an entry:
// with three questions, answers at 0 and 2 still give false.
bool TaskStudySheetController::allAnswered() const
{
    if (!m_pack || m_pack->quiz.isEmpty())
        return false;
    for (int position = 0; position < m_pack->quiz.size(); ++position) {
        if (!m_answers.contains(position))
            return false;
    }
    return true;
}

QString TaskStudySheetController::bannerText() const
{
    if (!m_result)
        return {};
    const StudyQuizResult &r = *m_result;
    if (r.passed) {
        QString text = QStringLiteral("检验通过 · 对 %1/%2 · 任务完成").arg(r.correct).arg(r.total);
        if (m_task.curriculumAtomId)
            text += QStringLiteral("，课程进度已同步");
        return text;
    }
    return QStringLiteral("还差一点 · 对 %1/%2，%3 分未达标").arg(r.correct).arg(r.total).arg(r.score);
}

QString TaskStudySheetController::wrongBookLine() const
{
    if (!m_result)
        return {};
    // Newly added questions are reported even after a pass. A failed quiz that added none gets the
    // text saying they are already in the book, and a pass that added none shows no line.
    if (m_result->wrongAdded > 0)
        return QStringLiteral("已加入错题本 · %1 题，明天会优先排复习").arg(m_result->wrongAdded);
    if (!m_result->passed)
        return QStringLiteral("错题已在错题本，明天会优先排复习");
    return {};
}

QString TaskStudySheetController::hardLine() const
{
    if (!m_result || m_result->hardTotal <= 0)
        return {};
    return QStringLiteral("提高题答对 %1/%2（至少 1 道才算掌握）").arg(m_result->hardCorrect).arg(m_result->hardTotal);
}

QVariantList TaskStudySheetController::gradedLines() const
{
    QVariantList out;
    if (!m_result)
        return out;
    for (const StudyQuizLine &line : m_result->results) {
        GradedLineRow row;
        row.heading = QStringLiteral("%1. %2").arg(line.index + 1).arg(line.stem);
        for (int i = 0; i < line.options.size(); ++i) {
            GradedOptionRow option{optionLetter(i) + QStringLiteral(". ") + line.options.at(i),
                                   GradedOptionRow::Neutral};
            // The right option is marked whether or not it was chosen; a wrong mark appears only
            // on the choice of a wrongly answered question. With answer 2, choice 0 and four
            // options the marks are Wrong, Neutral, Correct, Neutral. Without a choice nothing is
            // marked Wrong.
            if (i == line.answer)
                option.mark = GradedOptionRow::Correct;
            else if (!line.correct && line.choice && i == *line.choice)
                option.mark = GradedOptionRow::Wrong;
            row.options << QVariant::fromValue(option);
        }
        row.correct = line.correct;
        if (!line.why.isEmpty()) {
            row.verdict = line.correct ? QStringLiteral("答对了") : QStringLiteral("答错了");
            row.why = line.why;
        }
        out << QVariant::fromValue(row);
    }
    return out;
}

bool TaskStudySheetController::hasReviewBox() const
{
    return m_pack && (!m_pack->review.isEmpty() || !m_pack->nextStep.isEmpty());
}

QStringList TaskStudySheetController::reviewItems() const
{
    QStringList out;
    if (!m_pack)
        return out;
    for (const QString &item : m_pack->review)
        out << QStringLiteral("· ") + item;
    return out;
}

QString TaskStudySheetController::nextStepText() const
{
    if (!m_pack || m_pack->nextStep.isEmpty())
        return {};
    return QStringLiteral("下一步：") + m_pack->nextStep;
}

// Shared by the quiz model and the graded lines, so an option keeps its letter in both; position 3
// gives "D".
QString TaskStudySheetController::optionLetter(int position)
{
    return QString(QChar(char16_t(u'A' + position)));
}

void TaskStudySheetController::start()
{
    // Without an open sheet (a preview of the view) nothing loads.
    if (m_started || !m_sheet || m_sheetClosed)
        return;
    // Set only after the checks above, so a call made before the sheet is attached does not use up
    // the one start.
    m_started = true;
    load(false);
}

void TaskStudySheetController::retry()
{
    // m_loading is true from construction, so this also ignores a retry before the first fetch.
    if (m_loading && !m_error)
        return;
    load(false);
}

// Runs at once up to its first suspension, so callers that drop the returned task still see the
// loading state set on return. The old pack stays until a new one arrives. If a forced fetch
// fails, the stage remains Quiz and retry() then fetches without force.
QCoro::Task<void> TaskStudySheetController::load(bool force)
{
    m_started = true;
    const quint64 ticket = m_loads.next();
    m_loading = true;
    m_error.reset();
    m_answers.clear();
    m_result.reset();
    if (force)
        m_stage = Stage::Quiz;
    // Clears the marks in the questions still held by the model; before the first pack it has no
    // rows to clear.
    if (m_pack)
        m_questions.setAnswers(m_answers);
    Q_EMIT changed();

    auto alive = guard(this);
    std::optional<StudyPack> pack;
    std::optional<QString> error;
    try {
        auto call = m_api.getStudyPack(m_task.id, force);
        const ApiResponse<StudyPack> answer = co_await std::move(call);
        if (answer.data)
            pack = *answer.data;
        else
            error = answer.message.isEmpty() ? kLoadFallback : answer.message;
    } catch (const std::exception &e) {
        error = failureText(e, kLoadFallback);
    }
    // `alive` comes first because the other two checks read members. An outdated load leaves the
    // loading flag alone, since it now belongs to the newer one: if load 2 starts while load 1
    // waits, only load 2 may write its outcome.
    if (!alive || gone() || !m_loads.isLatest(ticket))
        co_return;
    m_loading = false;
    if (pack) {
        m_pack = std::move(pack);
        m_questions.reset(m_pack->quiz, m_answers);
    } else {
        m_error = error;
    }
    Q_EMIT changed();
}

void TaskStudySheetController::startQuiz()
{
    // Past the loading and error checks a pack is certain, as a finished load leaves either a pack
    // or an error. After relearn() the quiz reopens with the earlier choices still selected.
    if (m_loading || m_error || m_stage != Stage::Learn)
        return;
    Haptics::instance().lightImpact();
    m_stage = Stage::Quiz;
    Q_EMIT changed();
}

void TaskStudySheetController::choose(int position, int option)
{
    // Anything outside the current quiz is ignored: for a question with four options only 0 to 3
    // are recorded.
    if (m_stage != Stage::Quiz || !m_pack || position < 0 || position >= m_pack->quiz.size() || option < 0
        || option >= m_pack->quiz.at(position).options.size())
        return;
    Haptics::instance().lightImpact();
    m_answers.insert(position, option);
    m_questions.setAnswers(m_answers);
    Q_EMIT changed();
}

void TaskStudySheetController::submit()
{
    runSubmit();
}

QCoro::Task<void> TaskStudySheetController::runSubmit()
{
    // The flag stops a second tap from sending the quiz twice while the first request waits.
    // allAnswered() also guarantees the pack that is dereferenced below.
    if (m_submitting || !allAnswered())
        co_return;
    Haptics::instance().lightImpact();
    m_submitting = true;
    Q_EMIT changed();

    QList<std::optional<qint64>> answers;
    // Builds the list in quiz order, one entry per position: {0:2, 1:0} is sent as [2, 0].
    for (int position = 0; position < m_pack->quiz.size(); ++position) {
        const auto found = m_answers.constFind(position);
        answers << (found == m_answers.cend() ? std::nullopt : std::optional<qint64>(*found));
    }

    auto alive = guard(this);
    std::optional<StudyQuizResult> result;
    std::optional<QString> error;
    try {
        auto call = m_api.submitStudyQuiz(m_task.id, std::move(answers));
        const ApiResponse<StudyQuizResult> answer = co_await std::move(call);
        if (answer.data)
            result = *answer.data;
        else
            error = answer.message.isEmpty() ? kGradeFallback : answer.message;
    } catch (const std::exception &e) {
        error = failureText(e, kGradeFallback);
    }
    // A pass completed the task on the server: whatever became of the sheet,
    // the statistics and today's tasks must not keep it open.
    if (result && result->passed)
        refreshAfterPass();
    // The refresh above uses no members, so it may run even when the controller is destroyed;
    // everything below does use them.
    if (!alive || gone())
        co_return;
    m_submitting = false;
    if (result) {
        m_result = std::move(result);
        m_stage = Stage::Graded;
        Q_EMIT changed();
        co_return;
    }
    // A failed submit keeps the stage and the answers, so the user can submit again. It goes to a
    // toast rather than m_error, which would turn the action into Retry, and that fetch clears the
    // answers.
    Q_EMIT changed();
    // `error` is set on every path that leaves `result` empty.
    toast(*error);
}

void TaskStudySheetController::retake()
{
    if (m_loading)
        return;
    load(true);
}

void TaskStudySheetController::relearn()
{
    // After a pass the only way on is finish().
    if (m_stage != Stage::Graded || passed())
        return;
    m_stage = Stage::Learn;
    Q_EMIT changed();
}

void TaskStudySheetController::finish()
{
    if (m_stage != Stage::Graded || !passed())
        return;
    if (m_sheet)
        m_sheet->close(true);
}

} // namespace bm

#include "moc_task_study_sheet.cpp"
