/*
 * Loads one lesson, marks it learnt on request and closes the page through the router. start runs
 * load once; markComplete runs the mark, which on success sets m_done and schedules the close.
 * Both requests suspend, so afterwards members are touched only if the controller still exists.
 * m_done blocks a second mark and is the value back passes to pop.
 */
#include "screens/cet/cet_lesson_controller.h"

#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

namespace bm {

CetLessonController::CetLessonController(QObject *parent)
    : QObject(parent)
{
}

CetLessonController::~CetLessonController() = default;

void CetLessonController::setLessonId(qint64 id)
{
    if (id == m_lessonId)
        return;
    m_lessonId = id;
    Q_EMIT changed();
}

QString CetLessonController::categoryLabel() const
{
    return m_lesson && m_lesson->isTense() ? QStringLiteral("时态") : QStringLiteral("语法");
}

void CetLessonController::start()
{
    if (m_started)
        return;
    m_started = true;
    // The entry on top now is taken as this page's own, so start must run while the page is on
    // top. Without a router or entry the id stays unset and canClose skips its comparison.
    if (AppRouter *router = AppRouter::instance(); router && !router->stack().isEmpty())
        m_entryId = router->stack().last().id;
    load();
}

QCoro::Task<void> CetLessonController::load()
{
    auto alive = guard(this);
    std::optional<CetLesson> lesson;
    try {
        auto request = unlessRefused(m_studyApi.lesson(m_lessonId));
        const std::optional<ApiResponse<CetLesson>> answer = co_await request;
        if (answer)
            lesson = answer->data;
    } catch (...) {
        lesson.reset(); // no answer, or one that is not a lesson
    }
    if (!alive)
        co_return;
    // A failed load arrives here with no lesson: m_done becomes false and loading still ends.
    m_lesson = lesson;
    m_done = lesson && lesson->done;
    m_loading = false;
    Q_EMIT changed();
}

void CetLessonController::markComplete()
{
    runMarkComplete();
}

QCoro::Task<void> CetLessonController::runMarkComplete()
{
    // m_completing is set before the request suspends, so a second tap meanwhile returns here.
    if (m_completing || m_done)
        co_return;
    auto alive = guard(this);
    Haptics::instance().mediumImpact();
    m_completing = true;
    Q_EMIT changed();
    bool accepted = false;
    try {
        auto request = unlessRefused(m_studyApi.completeLesson(m_lessonId));
        const auto answer = co_await request;
        accepted = answer.has_value();
    } catch (...) {
        accepted = false;
    }
    if (!alive)
        co_return;
    m_completing = false;
    if (accepted)
        m_done = true;
    Q_EMIT changed();
    const QString message = m_done ? QStringLiteral("已完成本讲，继续加油") : QStringLiteral("网络不太顺畅，稍后再试");
    IOSToast::show(this, message);
    Q_EMIT toastShown(message);
    if (m_done)
        popWithResult();
}

bool CetLessonController::canClose() const
{
    AppRouter *router = AppRouter::instance();
    if (!router || !router->canPop())
        return false;
    // A page pushed on top of this one has another id, so it is not popped in its place.
    return !m_entryId || router->stack().last().id == *m_entryId;
}

void CetLessonController::popWithResult()
{
    // The timer belongs to this page: once it is gone, nothing closes.
    Clock::singleShot(closeDelayMs, this, [this] {
        // Checked when the timer fires, since another page may have been opened during the delay.
        if (canClose())
            AppRouter::instance()->pop(true);
    });
}

void CetLessonController::back()
{
    if (!canClose())
        return;
    AppRouter::instance()->pop(m_done);
}

} // namespace bm

#include "moc_cet_lesson_controller.cpp"
