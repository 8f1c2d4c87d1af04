/*
 * Backs the exam-English home page: it loads today's words and the chapter list for the selected
 * stage, caches the lessons of expanded chapters and opens the practice pages. start() reads the
 * saved stage and calls loadAll(); refresh(), a stage switch and a finished practice load again.
 * Two shared values hold the asynchronous work together: m_stageEpoch lets answers for a stage
 * left meanwhile be dropped, and m_opening lets one entry open at a time. The entry points claim
 * m_opening through beginOpening(), and the coroutine they start gives it back through
 * endOpening().
 */
#include "screens/cet/cet_home_controller.h"

#include "design/design_system.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/cet/cet_exam_calendar.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/storage_util.h"
#include "utils/value_watch.h"
#include "widgets/ios_helpers.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace bm {

namespace {

// A practice entry that got no answer at all: the user still learns that
// nothing opens, as an error toast.
void showNoAnswer(CetHomeController *home, const std::exception_ptr &error)
{
    const QString message = friendlyErrorMessage(error, QStringLiteral("加载失败，请稍后重试"));
    IOSToast::show(home, message, true);
    Q_EMIT home->toastShown(message);
}

// This chapter has no lesson list: the code here skips it when loading lessons, and a tap on it
// opens the custom word sheet.
const QString kWords = QStringLiteral("WORDS");

bool isTrue(const QVariant &v)
{
    // The type test matters because toBool() would also turn a number or a non-empty string into
    // true. An invalid QVariant, as when there is no router, counts as false.
    return v.typeId() == QMetaType::Bool && v.toBool();
}

} // namespace

CetHomeController::CetHomeController(QObject *parent)
    : QObject(parent)
{
    announceChanges(this, &CetHomeController::changed, &CetHomeController::chapters,
                    &CetHomeController::chaptersChanged);
    announceChanges(this, &CetHomeController::changed, &CetHomeController::expandedLessons,
                    &CetHomeController::expandedLessonsChanged);
    if (ProviderContainer *container = ProviderContainer::instance())
        m_totalWatch = container->cetTotalLearnedProvider()->watch(this, [this] {
            Q_EMIT totalLearnedChanged();
            Q_EMIT changed(); // the third pill
        });
}

CetHomeController::~CetHomeController() = default;

QString CetHomeController::stageLabel() const
{
    return CetStages::label(m_level);
}

QString CetHomeController::caption() const
{
    return CetStages::caption(m_level);
}

int CetHomeController::selectedSegment() const
{
    return CetStages::indexOf(m_level);
}

QStringList CetHomeController::segmentCodes()
{
    return CetStages::codes();
}

QStringList CetHomeController::segmentLabels()
{
    QStringList out;
    for (const QString &code : CetStages::codes())
        out << CetStages::label(code);
    return out;
}

int CetHomeController::dayCount() const
{
    // The date is read from the clock on each call, so the count is right after midnight as soon
    // as the page asks again.
    return int(CetExamCalendar::daysToExam(m_level, Clock::instance().now().date()));
}

int CetHomeController::totalLearned() const
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        return 0;
    // The total is 64-bit: it is capped at INT_MAX before narrowing so that it cannot wrap, and a
    // missing value counts as 0.
    return int(std::min<qint64>(container->cetTotalLearnedProvider()->current().value_or(0), INT_MAX));
}

QVariantList CetHomeController::chapters() const
{
    return qmlList(m_chapters);
}

bool CetHomeController::expandedLoaded() const
{
    // A chapter whose stored list is empty still counts as loaded; this tells "no lessons" apart
    // from "still waiting".
    return m_expandedKey && *m_expandedKey != kWords && m_subChapters.contains(*m_expandedKey);
}

QVariantList CetHomeController::expandedLessons() const
{
    if (!expandedLoaded())
        return {};
    return qmlList(m_subChapters.value(*m_expandedKey));
}

std::optional<QList<CetSubChapter>> CetHomeController::cachedLessons(const QString &key) const
{
    const auto it = m_subChapters.constFind(key);
    if (it == m_subChapters.constEnd())
        return std::nullopt;
    return *it;
}

bool CetHomeController::isWideLayout(double availableWidth)
{
    return availableWidth >= 760;
}

bool CetHomeController::isCompactHero(double cardWidth)
{
    return cardWidth < 340;
}

bool CetHomeController::pillsWrap(double width, double textScale)
{
    // Either condition is enough: a width of 360 with a text scale of 1.2 still wraps.
    return width < 300 || textScale > 1.15;
}

bool CetHomeController::capsulesStack(double width, double textScale)
{
    return width < 320 || textScale > 1.15;
}

QString CetHomeController::chapterIcon(const QString &key, bool complete)
{
    // Completion is tested first, so a finished chapter shows the check mark whatever its key.
    if (complete)
        return QStringLiteral("check");
    if (key == kWords)
        return QStringLiteral("menu_book");
    if (key == QLatin1String("GRAMMAR"))
        return QStringLiteral("text_fields");
    return QStringLiteral("schedule");
}

QStringList CetHomeController::pillTexts() const
{
    return {QStringLiteral("新学 %1").arg(newCount()), QStringLiteral("复习 %1").arg(reviewCount()),
            QStringLiteral("已累计 %1").arg(totalLearned()),
            todayDone() ? QStringLiteral("已完成") : QStringLiteral("待完成")};
}

QVariantList CetHomeController::heroShadows(const QColor &accent)
{
    QColor c = accent;
    c.setAlphaF(0.32f);
    return shadowList({BoxShadow{c, 0, 12, 24, -6}});
}

void CetHomeController::toast(const QString &message)
{
    IOSToast::show(this, message);
    Q_EMIT toastShown(message);
}

bool CetHomeController::beginOpening()
{
    // False means another entry is already opening and the caller must stop. After true,
    // endOpening() has to follow on every path, or the entries stay blocked.
    if (m_opening)
        return false;
    m_opening = true;
    Q_EMIT changed();
    return true;
}

void CetHomeController::endOpening()
{
    if (!m_opening)
        return;
    m_opening = false;
    Q_EMIT changed();
}

void CetHomeController::start()
{
    if (m_started)
        return;
    m_started = true;
    // The stage is set before loadAll(), which copies m_level for its requests.
    m_level = StorageUtil::cetStage();
    Q_EMIT changed();
    loadAll();
}

void CetHomeController::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    Q_EMIT changed();
    // The controller is passed as an argument and not captured: arguments are copied into the
    // coroutine frame, while captures would die with this temporary lambda at the first
    // suspension.
    [](CetHomeController *self) -> QCoro::Task<void> {
        auto alive = guard(self);
        co_await self->loadAll();
        if (!alive)
            co_return;
        self->m_refreshing = false;
        Q_EMIT self->changed();
    }(this);
}

QCoro::Task<void> CetHomeController::loadAll()
{
    auto alive = guard(this);
    // Both values are taken before the first co_await. If the user leaves CET4 while its request
    // is pending, m_stageEpoch has moved on by the time the answer arrives and the answer is
    // dropped.
    const quint64 epoch = m_stageEpoch;
    const QString level = m_level;
    m_loading = true;
    Q_EMIT changed();

    std::optional<WordTodayTask> today;
    try {
        auto request = unlessRefused(m_wordApi.todayTask(level));
        const std::optional<ApiResponse<WordTodayTask>> answer = co_await request;
        if (answer)
            today = answer->data;
    } catch (...) {
        today.reset(); // no answer
    }
    // m_loading is left raised here when the stage has changed, because switchStage() starts
    // another loadAll() that lowers it.
    if (!alive || epoch != m_stageEpoch)
        co_return;

    QList<CetMainChapter> chapters;
    try {
        auto request = unlessRefused(m_studyApi.mainChapters(level));
        const std::optional<ApiResponse<QList<CetMainChapter>>> answer = co_await request;
        if (answer && answer->data)
            chapters = *answer->data;
    } catch (...) {
        chapters.clear();
    }
    if (!alive || epoch != m_stageEpoch)
        co_return;

    // Both results are stored together, after the second answer, so the page does not show new
    // words beside old chapters. A failed request replaces its part with an empty one.
    m_today = today;
    m_chapters = chapters;
    m_loading = false;
    Q_EMIT changed();

    // The open chapter is loaded again with force, since its cached lessons would otherwise stay
    // as they were before the reload.
    if (m_expandedKey && *m_expandedKey != kWords)
        co_await ensureSubChapters(*m_expandedKey, true);
}

void CetHomeController::selectStage(const QString &code)
{
    switchStage(code);
}

// code is taken by value because the coroutine still needs it after suspending, when a caller's
// reference may be gone.
QCoro::Task<void> CetHomeController::switchStage(QString code)
{
    if (code == m_level)
        co_return;
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    m_level = code;
    ++m_stageEpoch; // answers for the previous stage are dropped from here on
    Q_EMIT changed();
    co_await StorageUtil::setCetStage(code);
    if (!alive)
        co_return;
    m_expandedKey.reset();
    // The cache is keyed by chapter key without the stage, so it must be emptied here, or the old
    // stage's lessons would show under the same key in the new one.
    m_subChapters.clear();
    Q_EMIT changed();
    loadAll();
}

void CetHomeController::tapChapter(const QString &key)
{
    if (key == kWords)
        openCustomStudy();
    else
        toggleMainChapter(key);
}

void CetHomeController::toggleMainChapter(const QString &key)
{
    Haptics::instance().selectionClick();
    // One chapter at most is open: tapping the open one closes it, and tapping another replaces
    // it.
    if (m_expandedKey == key)
        m_expandedKey.reset();
    else
        m_expandedKey = key;
    Q_EMIT changed();
    if (m_expandedKey && key != kWords)
        ensureSubChapters(key);
}

QCoro::Task<void> CetHomeController::ensureSubChapters(QString key, bool force)
{
    // An empty stored list also counts as cached; force asks again regardless and overwrites the
    // entry.
    if (!force && m_subChapters.contains(key))
        co_return;
    Q_EMIT changed(); // an uncached expanded chapter shows its loading row
    auto alive = guard(this);
    const quint64 epoch = m_stageEpoch;
    const QString level = m_level;
    try {
        auto request = unlessRefused(m_studyApi.subChapters(level, key));
        const std::optional<ApiResponse<QList<CetSubChapter>>> answer = co_await request;
        // The epoch is checked before the insert because a late answer could otherwise put the old
        // stage's lessons back into the cache that switchStage() emptied.
        if (!alive || epoch != m_stageEpoch)
            co_return;
        // An answer without data is stored as an empty list, so later expansions do not ask again,
        // unlike after an exception.
        m_subChapters.insert(key, answer && answer->data ? *answer->data : QList<CetSubChapter>{});
        Q_EMIT changed();
    } catch (...) {
        // No answer: nothing is stored, so the next expansion asks again.
    }
}

void CetHomeController::openLesson(int index)
{
    if (!m_expandedKey)
        return;
    const auto lessons = cachedLessons(*m_expandedKey);
    if (!lessons || index < 0 || index >= lessons->size() || !lessons->at(index).openable())
        return;
    // Claimed only after the index and the lesson have been checked, so a tap that opens nothing
    // does not leave the page blocked.
    if (!beginOpening())
        return;
    runOpenLesson(lessons->at(index).lessonId());
}

QCoro::Task<void> CetHomeController::runOpenLesson(qint64 lessonId)
{
    auto alive = guard(this);
    // Already true when coming from openLesson(); setting it again keeps the other entries blocked
    // if the coroutine is started directly.
    m_opening = true;
    Haptics::instance().mediumImpact();
    AppRouter *router = AppRouter::instance();
    QVariant result;
    if (router)
        result = co_await router->push(QStringLiteral("/cet/lesson/%1").arg(lessonId));
    if (!alive)
        co_return;
    // Released before the lists are reloaded, so other entries can be opened while those requests
    // run.
    endOpening();
    // The lists are fetched again only if the lesson page hands back a real true; any other result
    // leaves them alone.
    if (!isTrue(result))
        co_return;
    // Taken after the lesson page has returned, so that the reload belongs to the stage selected
    // now.
    const quint64 epoch = m_stageEpoch;
    const QString level = m_level;
    if (m_expandedKey && *m_expandedKey != kWords) {
        co_await ensureSubChapters(*m_expandedKey, true);
        if (!alive)
            co_return;
    }
    try {
        auto request = unlessRefused(m_studyApi.mainChapters(level));
        const std::optional<ApiResponse<QList<CetMainChapter>>> answer = co_await request;
        if (!alive || epoch != m_stageEpoch)
            co_return;
        if (answer) {
            // An answer without data empties the list, while no answer at all keeps the old
            // chapters. loadAll() differs: it clears them in both cases.
            m_chapters = answer->data.value_or(QList<CetMainChapter>{});
            Q_EMIT changed();
        }
    } catch (...) {
        // The lists stay as they were.
    }
}

QVariantList CetHomeController::todayWords() const
{
    if (!m_today)
        return {};
    // Words due for review come before the new ones.
    return m_today->reviewWords + m_today->newWords;
}

QCoro::Task<void> CetHomeController::startPractice(QVariantList words, QString title, QString quizType)
{
    // An empty list ends here without touching m_opening; the calling coroutine lowers it
    // afterwards.
    if (words.isEmpty()) {
        toast(QStringLiteral("今天的词已学完，明天再来复习吧"));
        co_return;
    }
    auto alive = guard(this);
    Haptics::instance().mediumImpact();
    const QVariantMap extra{{QStringLiteral("level"), m_level},
                            {QStringLiteral("words"), words},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("quizType"), quizType}};
    if (AppRouter *router = AppRouter::instance())
        co_await router->push(QStringLiteral("/cet/practice"), extra);
    if (ProviderContainer *container = ProviderContainer::instance()) {
        // The totals live in the shared container, so they are invalidated before the alive test:
        // they must refresh even if this controller was destroyed during the practice.
        container->cetTotalLearnedProvider()->invalidate();
        container->statisticsProvider()->invalidate();
    }
    if (!alive)
        co_return;
    loadAll();
}

QCoro::Task<void> CetHomeController::runPracticeEntry(QVariantList words, QString title, QString quizType)
{
    auto alive = guard(this);
    // startPractice() is awaited, so m_opening stays raised while the practice page is up and a
    // second tap cannot push another one.
    co_await startPractice(std::move(words), std::move(title), std::move(quizType));
    if (alive)
        endOpening();
}

void CetHomeController::startTodayTask()
{
    if (!beginOpening())
        return;
    runPracticeEntry(todayWords(), stageLabel() + QStringLiteral("·今日任务"), QStringLiteral("choice"));
}

void CetHomeController::openFillPractice()
{
    if (!beginOpening())
        return;
    runPracticeEntry(todayWords(), stageLabel() + QStringLiteral("·句子填空"), QStringLiteral("fill"));
}

void CetHomeController::openMixedQuiz()
{
    if (!beginOpening())
        return;
    runMixedQuiz();
}

QCoro::Task<void> CetHomeController::runMixedQuiz()
{
    auto alive = guard(this);
    m_opening = true;
    Haptics::instance().mediumImpact();
    // The name is copied before the request, so the quiz title still matches the stage that was
    // asked for if the stage changes meanwhile.
    const QString label = stageLabel();
    std::optional<ApiResponse<CetWordList>> answer;
    std::exception_ptr failure;
    try {
        auto request = unlessRefused(m_wordApi.quizPool(m_level));
        answer = co_await request;
    } catch (...) {
        // The error is kept and shown after the alive test, because the toast needs the
        // controller.
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (failure)
        showNoAnswer(this, failure);
    else if (answer && answer->data)
        co_await startPractice(answer->data->words, label + QStringLiteral("·综合测验"), QStringLiteral("mixed"));
    else
        toast(QStringLiteral("加载失败，请稍后重试"));
    if (alive)
        endOpening();
}

void CetHomeController::openCustomStudy()
{
    Haptics::instance().selectionClick();
    if (!beginOpening())
        return;
    runCustomStudy();
}

QCoro::Task<void> CetHomeController::runCustomStudy()
{
    auto alive = guard(this);
    m_opening = true;
    const QString level = m_level;
    const QString label = stageLabel();
    // Shared with the button callbacks, so the slot they write to stays valid for as long as any
    // of them exists. It remains empty when the sheet closes without a choice.
    auto chosen = std::make_shared<std::optional<int>>();
    QList<ActionSheetItem> items;
    for (const int count : {10, 20, 30})
        items.append({QStringLiteral("学 %1 个").arg(count), [chosen, count] { *chosen = count; }, false});
    co_await IOSDialog::actionSheet(items, QStringLiteral("自定义学单词"),
                                    QStringLiteral("从「%1」词库抽词，未学的词优先，学过的词少抽").arg(label));
    if (!alive)
        co_return;
    if (!chosen->has_value()) {
        // Closing the sheet without a choice still has to release the claim made in
        // openCustomStudy().
        endOpening();
        co_return;
    }
    std::optional<ApiResponse<CetWordList>> answer;
    std::exception_ptr failure;
    try {
        // The first star reaches the optional and the second its count; the has_value() test above
        // makes that valid.
        auto request = unlessRefused(m_wordApi.customWords(level, **chosen));
        answer = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (failure)
        showNoAnswer(this, failure);
    else if (!answer || !answer->data)
        toast(QStringLiteral("加载失败，请稍后重试"));
    else if (answer->data->words.isEmpty())
        toast(QStringLiteral("该阶段词库暂无单词"));
    else
        co_await startPractice(answer->data->words, label + QStringLiteral("·自定义学"));
    if (alive)
        endOpening();
}

void CetHomeController::openSpeaking()
{
    // The flag is only tested, not claimed: nothing is awaited here, so there would be no later
    // point at which to release it.
    if (m_opening)
        return;
    Haptics::instance().mediumImpact();
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/cet/speaking"), QVariantMap{{QStringLiteral("level"), m_level}});
}

} // namespace bm

#include "moc_cet_home_controller.cpp"
