/*
 * Loads one chapter's questions, collects a letter per question, has the server grade them and
 * formats the graded result as ready-made text for QML. start() queues load(), which fills
 * m_questions; choose() then edits m_answers, and runSubmit() sends those answers and stores the
 * grading in m_result. Once m_result is set, choose() and runSubmit() do nothing, so the answers
 * stay as they were graded. After a wait for the server the coroutines test a guard on this before
 * touching members, because the object may have been destroyed meanwhile.
 */
#include "screens/course/chapter_question_state.h"

#include "api/course_api.h"
#include "api/request_owner.h"
#include "models/qml_value.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "utils/guard.h"
#include "utils/option_label.h"
#include "widgets/ios_helpers.h"

#include <QJsonArray>
#include <QMetaObject>

namespace bm {

namespace {
// The last letter an option's leading label may carry.
constexpr QChar kLastLabelLetter = u'D';
} // namespace

ChapterQuestionScreenState::ChapterQuestionScreenState(qint64 courseId, qint64 chapterIndex, const QString &title,
                                                       QObject *parent)
    : QObject(parent)
    , m_courseId(courseId)
    , m_chapterIndex(chapterIndex)
    , m_title(title)
{
}

ChapterQuestionScreenState::~ChapterQuestionScreenState() = default;

CourseApi *ChapterQuestionScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::courseApiProvider);
}

void ChapterQuestionScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

QVariantList ChapterQuestionScreenState::questionsValue() const
{
    QList<ChapterQuizQuestion> out;
    out.reserve(m_questions.size());
    for (qsizetype i = 0; i < m_questions.size(); ++i) {
        const ChapterQuestion &q = m_questions.at(i);
        ChapterQuizQuestion view;
        view.index = int(i);
        view.heading = QString::number(i + 1) + QStringLiteral(". ") + q.stem;
        for (qsizetype p = 0; p < q.options.size(); ++p) {
            // The label is cut off the text here because the letter goes separately into letters,
            // at the same position p.
            view.options.append(OptionLabel::strip(q.options.at(p), kLastLabelLetter));
            view.letters.append(OptionLabel::letter(int(p)));
        }
        out.append(view);
    }
    return qmlList(out);
}

QStringList ChapterQuestionScreenState::selections() const
{
    // Starts with one empty string per question and is filled by position, since m_answers is in
    // first-answered order: with three questions and the answers (2, "A"), (0, "C") the list
    // becomes "C", "", "A".
    QStringList out(m_questions.size());
    for (const auto &[question, letter] : m_answers) {
        if (question >= 0 && question < out.size())
            out[question] = letter;
    }
    return out;
}

QString ChapterQuestionScreenState::submitLabel() const
{
    if (m_submitting)
        return QStringLiteral("判分中…");
    return QStringLiteral("提交（%1/%2）").arg(answeredCount()).arg(m_questions.size());
}

bool ChapterQuestionScreenState::canSubmit() const
{
    // With 5 questions, 4 answers give false and 5 give true, as choose() keeps at most one entry
    // per question. The empty check matters because 0 answers would otherwise be enough for 0
    // questions.
    return !m_submitting && !m_questions.isEmpty() && answeredCount() >= m_questions.size();
}

QString ChapterQuestionScreenState::verdictFor(int percentage)
{
    // Both limits are inclusive: 80 gets the top text, 79 and 60 the middle one, 59 the last.
    if (percentage >= 80)
        return QStringLiteral("太棒了！");
    if (percentage >= 60)
        return QStringLiteral("不错哦");
    return QStringLiteral("再接再厉");
}

QString ChapterQuestionScreenState::verdict() const
{
    return m_result ? verdictFor(m_result->percentage()) : QString();
}

QString ChapterQuestionScreenState::scoreLine() const
{
    if (!m_result)
        return {};
    return QStringLiteral("正确 %1 / %2（%3%）")
        .arg(m_result->correctCount)
        .arg(m_result->totalCount)
        .arg(m_result->percentage());
}

QString ChapterQuestionScreenState::progressLine() const
{
    // A grading without the course's progress shows no progress line.
    if (!m_result || !m_result->coursePercent)
        return {};
    return QStringLiteral("课程学习进度已更新至 ") + jsonTextForm(QJsonValue(*m_result->coursePercent))
        + QStringLiteral("%");
}

QString ChapterQuestionScreenState::wrongHeading() const
{
    if (!m_result || m_result->wrong.isEmpty())
        return {};
    return QStringLiteral("错题（已自动加入错题本 · 知识点：") + m_title + QStringLiteral("）");
}

QVariantList ChapterQuestionScreenState::wrongCards() const
{
    QList<ChapterWrongCard> out;
    if (!m_result)
        return {};
    const QString none = QStringLiteral("—");
    for (const ChapterWrongAnswer &w : m_result->wrong) {
        ChapterWrongCard card;
        card.stem = w.stem;
        card.answerLine = QStringLiteral("你的答案：") + w.yourAnswer.value_or(none) + QStringLiteral("　正确答案：")
            + w.correctAnswer.value_or(none);
        if (!w.analysis.isEmpty())
            card.analysisLine = QStringLiteral("解析：") + w.analysis;
        out.append(card);
    }
    return qmlList(out);
}

void ChapterQuestionScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Queued, so load() runs from the event loop after the caller has returned; Qt drops the call
    // if this object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

QCoro::Task<void> ChapterQuestionScreenState::load()
{
    CourseApi *courses = api();
    auto alive = guard(this);
    QList<ChapterQuestion> loaded;
    bool failed = !courses;
    if (courses) {
        try {
            // The scope ends with this lambda, before the co_await, so it is not held while the
            // coroutine is suspended and other code runs.
            auto call = [&] {
                RequestOwnerScope scope(this);
                return courses->getChapterQuestions(m_courseId, m_chapterIndex);
            }();
            const ApiResponse<QJsonObject> answer = co_await std::move(call);
            if (!alive)
                co_return;
            loaded = ChapterQuestion::listFromJson(answer.data.value_or(QJsonObject()));
        } catch (const std::exception &) {
            failed = true;
        }
    }
    if (!alive)
        co_return;
    m_loading = false;
    Q_EMIT loadingChanged();
    if (failed) {
        toast(QStringLiteral("题目加载失败，请稍后再试"), true);
        Q_EMIT answersChanged();
        co_return;
    }
    m_questions = loaded;
    Q_EMIT questionsChanged();
    Q_EMIT answersChanged();
}

void ChapterQuestionScreenState::choose(int question, int option)
{
    // The option is checked against this question's own list, and a running or graded submission
    // freezes the answers.
    if (m_result || m_submitting || question < 0 || question >= m_questions.size() || option < 0
        || option >= m_questions.at(question).options.size())
        return;
    const QString letter = OptionLabel::letter(option);
    for (auto &entry : m_answers) {
        if (entry.first == question) {
            if (entry.second == letter)
                return;
            entry.second = letter; // a changed choice keeps its place
            Q_EMIT answersChanged();
            return;
        }
    }
    m_answers.append({question, letter});
    Q_EMIT answersChanged();
}

void ChapterQuestionScreenState::submit()
{
    runSubmit();
}

QCoro::Task<void> ChapterQuestionScreenState::runSubmit()
{
    // The checks of canSubmit() are repeated since submit() can be called whatever the button
    // shows; m_result also blocks a second graded submission.
    if (m_submitting || m_result || answeredCount() < m_questions.size() || m_questions.isEmpty())
        co_return;
    CourseApi *courses = api();
    if (!courses)
        co_return;
    Haptics::instance().mediumImpact();
    m_submitting = true;
    Q_EMIT submittingChanged();
    Q_EMIT answersChanged();
    // The body is complete before the first wait; index is the question's position in m_questions,
    // and the entries go in first-answered order.
    QJsonArray body;
    for (const auto &[question, letter] : m_answers)
        body.append(QJsonObject{{QStringLiteral("index"), question}, {QStringLiteral("answer"), letter}});
    auto alive = guard(this);
    // Stays empty when the request throws and also when the answer has no data, so both end in the
    // same toast below.
    std::optional<ChapterGrading> grading;
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return courses->submitChapterPractice(m_courseId, m_chapterIndex, body);
        }();
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (answer.data)
            grading = ChapterGrading::fromJson(*answer.data);
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    // Cleared on failure too, so the answers, which are kept, can be changed or sent again.
    m_submitting = false;
    Q_EMIT submittingChanged();
    Q_EMIT answersChanged();
    if (!grading) {
        toast(QStringLiteral("提交失败，请重试"), true);
        co_return;
    }
    // The result is in place before submitted goes out, so a receiver already sees hasResult() as
    // true.
    m_result = grading;
    Q_EMIT resultChanged();
    Q_EMIT submitted();
}

void ChapterQuestionScreenState::close()
{
    Q_EMIT closed();
}

} // namespace bm

#include "moc_chapter_question_state.cpp"
