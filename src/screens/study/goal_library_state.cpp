/*
 * Holds the state of a goal library page: the study profile, today's plan and tasks, and the
 * curriculum of one subject. load() reads the profile, then refreshes today's data, then selects a
 * subject; a closed study sheet repeats the last two steps and a saved goal repeats all three. The
 * public methods start these coroutines without waiting for them. Since the object can go away
 * during a wait, the coroutines take a guard and test it before touching members again. Curriculum
 * loads share one ticket counter, so a late answer cannot replace a newer one.
 */
#include "screens/study/goal_library_state.h"

#include "api/agent_api.h"
#include "api/goal_library_api.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "shell/task_study_sheet_opener.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/value_watch.h"
#include "widgets/goal_form_sheet/goal_form_sheet.h"
#include "widgets/ios_helpers.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

QString errorText(const std::exception &e)
{
    return friendlyErrorMessage(e, QString::fromUtf8(e.what()));
}

} // namespace

GoalLibraryState::GoalLibraryState(QObject *parent)
    : QObject(parent)
{
    // The methods below emit only changed() for their state; these two calls tie subjectsChanged
    // and groupsChanged to it.
    announceChanges(this, &GoalLibraryState::changed, &GoalLibraryState::subjects, &GoalLibraryState::subjectsChanged);
    announceChanges(this, &GoalLibraryState::changed, &GoalLibraryState::groups, &GoalLibraryState::groupsChanged);
}

QString GoalLibraryState::subjectLine() const
{
    return m_subjects.isEmpty() ? QString() : u"目标科目："_s + m_subjects.join(u"、"_s);
}

QString GoalLibraryState::todayLine() const
{
    const CurriculumPlan p = plan();
    return u"今日课程任务 "_s + p.todayCompleted + u"/"_s + p.todayTotal + u" · 与首页今日任务同步"_s;
}

// Groups stand in order of first appearance, and atoms of a chapter join even when others lie
// between them: chapters A, B, A give A with two atoms and B with one.
QList<GoalLibraryState::Group> GoalLibraryState::groupByChapter(const QList<CurriculumAtom> &atoms)
{
    QList<Group> groups;
    for (const CurriculumAtom &atom : atoms) {
        auto it =
            std::find_if(groups.begin(), groups.end(), [&atom](const Group &g) { return g.chapter == atom.chapter; });
        if (it == groups.end()) {
            groups.append(Group{atom.chapter, {}, 0});
            // Appending may move the list's storage, so the iterator is taken again.
            it = groups.end() - 1;
        }
        it->atoms.append(atom);
        if (atom.learned())
            ++it->learned;
    }
    return groups;
}

// A task of today takes precedence over the atom's own status, and the first matching task
// decides.
QString GoalLibraryState::badgeFor(const CurriculumAtom &atom, const QList<TaskModel> &todayTasks)
{
    for (const TaskModel &task : todayTasks) {
        if (task.curriculumAtomId == atom.id)
            return task.isDone() ? u"今日已完成"_s : u"今日任务"_s;
    }
    return CurriculumAtom::statusLabel(atom.status);
}

QVariantList GoalLibraryState::groups() const
{
    QVariantList out;
    const QList<Group> grouped = groupByChapter(m_curriculum);
    for (const Group &g : grouped) {
        QVariantList atoms;
        for (const CurriculumAtom &atom : g.atoms) {
            // The place in the flat curriculum, not within the chapter, because openAtom() takes
            // that number.
            const qsizetype index = m_curriculum.indexOf(atom);
            atoms.append(QVariantMap{{u"atom"_s, QVariant::fromValue(atom)},
                                     {u"index"_s, int(index)},
                                     {u"badge"_s, badgeFor(atom, m_todayTasks)}});
        }
        out.append(QVariantMap{{u"chapter"_s, g.chapter},
                               {u"learned"_s, g.learned},
                               {u"total"_s, int(g.atoms.size())},
                               {u"atoms"_s, atoms}});
    }
    return out;
}

void GoalLibraryState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void GoalLibraryState::reload()
{
    load();
}

std::optional<QString> GoalLibraryState::defaultSubject() const
{
    if (m_subjects.isEmpty())
        return std::nullopt;
    // Keeps the user's choice through a reload as long as the profile still lists it; otherwise
    // the first subject is taken.
    if (m_selectedSubject && m_subjects.contains(*m_selectedSubject))
        return m_selectedSubject;
    return m_subjects.first();
}

// A profile that cannot be read (a lost request or a refusal) shows the
// error with a retry; only an accepted answer without a profile shows the
// goal prompt, so a goal saved from there cannot replace a stored one.
QCoro::Task<void> GoalLibraryState::load()
{
    auto alive = guard(this);
    m_loading = true;
    m_error.reset();
    m_profileFailed = false;
    Q_EMIT changed();
    bool profileRead = false;
    try {
        auto call = AgentApi().studyProfile();
        const ApiResponse<StudyProfile> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // Lets the handler below tell a failed profile request from a later failure, after which
        // the profile just read is kept.
        profileRead = true;
        m_profile = answer.data;
        m_subjects = m_profile ? m_profile->subjects : QStringList();
        // Ends before today's data and the curriculum arrive, so the profile can show meanwhile;
        // the curriculum has its own loading flag.
        m_loading = false;
        Q_EMIT changed();
        auto today = refreshToday();
        // If this throws, the subject selection below is skipped and the handler sets the error.
        co_await std::move(today);
        if (!alive)
            co_return;
        auto selecting = runSelectSubject(defaultSubject());
        co_await std::move(selecting);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        m_loading = false;
        m_error = errorText(e);
        if (!profileRead) {
            m_profileFailed = true;
            m_profile.reset();
        }
        Q_EMIT changed();
    }
}

// A refused answer, or one without data, leaves the plan and the badges.
QCoro::Task<void> GoalLibraryState::refreshToday()
{
    // Errors are not caught here: they reach load() or runOpenAtom(), which report them in their
    // own way.
    auto alive = guard(this);
    auto call = unlessRefused(GoalLibraryApi().curriculumToday());
    const std::optional<ApiResponse<CurriculumToday>> answer = co_await std::move(call);
    if (!alive || !answer || !answer->data)
        co_return;
    m_plan = answer->data->plan;
    m_todayTasks = answer->data->tasks;
    Q_EMIT changed();
}

void GoalLibraryState::selectSubject(const QString &subject)
{
    runSelectSubject(subject);
}

// Only the newest load may change the curriculum: quick taps on several
// chips show the last one's.
QCoro::Task<void> GoalLibraryState::runSelectSubject(std::optional<QString> subject)
{
    auto alive = guard(this);
    // Drawn before the subject is examined, so clearing the selection outdates a load in flight
    // too.
    const quint64 ticket = m_curriculumRequests.next();
    if (!subject) {
        m_selectedSubject.reset();
        m_curriculum.clear();
        Q_EMIT changed();
        co_return;
    }
    m_selectedSubject = subject;
    m_loadingCurriculum = true;
    m_error.reset();
    Q_EMIT changed();
    try {
        auto call = whateverCode(GoalLibraryApi().curriculum(*subject));
        const ApiResponse<QList<CurriculumAtom>> answer = co_await std::move(call);
        // An outdated load leaves at once without clearing the loading flag, which now belongs to
        // the newer one.
        if (!alive || !m_curriculumRequests.isLatest(ticket))
            co_return;
        m_curriculum = answer.data.value_or(QList<CurriculumAtom>{});
        m_loadingCurriculum = false;
        Q_EMIT changed();
    } catch (const std::exception &e) {
        // An old failure must not empty the curriculum that a newer load has set.
        if (!alive || !m_curriculumRequests.isLatest(ticket))
            co_return;
        m_curriculum.clear();
        m_loadingCurriculum = false;
        m_error = errorText(e);
        Q_EMIT changed();
    }
}

void GoalLibraryState::generate()
{
    runGenerate();
}

// An answer for a subject that is no longer selected is dropped.
QCoro::Task<void> GoalLibraryState::runGenerate()
{
    if (!m_selectedSubject || m_generating)
        co_return;
    auto alive = guard(this);
    // Copied, since the selection can change during the request; the copy is compared with it
    // afterwards.
    const QString subject = *m_selectedSubject;
    m_generating = true;
    Q_EMIT changed();
    try {
        auto call = whateverCode(GoalLibraryApi().generateCurriculum(subject));
        const ApiResponse<QList<CurriculumAtom>> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (m_selectedSubject == subject) {
            // A curriculum load still in flight would replace the new one.
            m_curriculumRequests.invalidate();
            // The outdated load returns at its ticket check without clearing this flag, so it is
            // cleared here.
            m_loadingCurriculum = false;
            m_curriculum = answer.data.value_or(QList<CurriculumAtom>{});
            m_error.reset();
        }
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        // Reported as a toast rather than in m_error, and the curriculum shown stays.
        toast(errorText(e), true);
    }
    // Reached after success, a dropped answer and a failure alike, so generating can start again.
    m_generating = false;
    Q_EMIT changed();
}

void GoalLibraryState::openAtom(int index)
{
    if (index < 0 || index >= m_curriculum.size())
        return;
    // Passes the id, as the list may be replaced while the task is prepared.
    runOpenAtom(m_curriculum.at(index).id);
}

// Sorts the request's outcome into task, refusal or failure first and acts on it after the try
// block. m_opening stays set until the sheet is closed and the data reloaded, which blocks a
// second opening meanwhile.
QCoro::Task<void> GoalLibraryState::runOpenAtom(qint64 atomId)
{
    if (m_opening)
        co_return;
    auto alive = guard(this);
    m_opening = true;
    Q_EMIT changed();
    std::optional<TaskModel> task;
    std::optional<QString> refusal;
    std::optional<QString> failure;
    try {
        auto call = AgentApi().curriculumStudyTask(atomId);
        const ApiResponse<TaskModel> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (answer.data)
            task = answer.data;
        else
            refusal = answer.message;
    } catch (const ApiError &e) {
        if (e.isRefused())
            refusal = e.serverMessage();
        else
            failure = AgentApi::errorMessage(e, u"学习任务打开失败，请重试"_s);
    } catch (const std::exception &e) {
        failure = AgentApi::errorMessage(e, u"学习任务打开失败，请重试"_s);
    }
    if (!alive)
        co_return;
    if (refusal) {
        toast(refusal->isEmpty() ? u"任务准备失败，请重试"_s : *refusal, true);
    } else if (failure) {
        toast(*failure, true);
    } else if (task) {
        try {
            auto showing = TaskStudySheet::show(*task);
            const std::optional<bool> passed = co_await std::move(showing);
            if (!alive)
                co_return;
            // Only a passed task renews the statistics and the shared list of today's tasks. The
            // refresh further down runs for an unpassed or dismissed sheet too.
            if (passed == true) {
                ProviderContainer *container = ProviderContainer::instance();
                if (container) {
                    container->statisticsProvider()->invalidate();
                    QPointer<TodayTasksNotifier> today = container->todayTasksNotifier();
                    if (today) {
                        auto fetching = today->fetchTodayTasks();
                        co_await std::move(fetching);
                    }
                }
                if (!alive)
                    co_return;
            }
            auto refreshing = refreshToday();
            co_await std::move(refreshing);
            if (!alive)
                co_return;
            // Uses the selection as it is now, which may differ from when the sheet was opened.
            auto reloading = runSelectSubject(m_selectedSubject);
            co_await std::move(reloading);
            if (!alive)
                co_return;
        } catch (const std::exception &e) {
            if (!alive)
                co_return;
            toast(AgentApi::errorMessage(e, u"学习任务打开失败，请重试"_s), true);
        }
    }
    // The returns since m_opening was set are all for an object that is gone; the other paths,
    // errors included, arrive here and free the flag.
    m_opening = false;
    Q_EMIT changed();
}

void GoalLibraryState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // With no page to return to, the home page takes its place.
    if (router->canPop())
        router->pop();
    else
        router->go(u"/home"_s);
}

void GoalLibraryState::editGoal()
{
    runEditGoal();
}

QCoro::Task<void> GoalLibraryState::runEditGoal()
{
    auto alive = guard(this);
    auto showing = GoalFormSheet::show(true, m_profile);
    const std::optional<bool> saved = co_await std::move(showing);
    if (!alive || saved != true)
        co_return;
    // Reloads everything, because a saved goal can change the subjects and with them the
    // selection.
    auto loading = load();
    co_await std::move(loading);
}

} // namespace bm

#include "moc_goal_library_state.cpp"
