#pragma once

// The provider container: every shared holder through which screens reach
// the server and share what they loaded. The boot creates it once
// (ProviderContainer::create()) after the HTTP client and the session store;
// it lives as long as the process. C++ reaches it through instance(), QML
// through the singleton ProviderContainer, whose properties carry the
// holders' names.
//
// Reading a holder: an instance holder gives its endpoint object
// (`c.taskApiProvider().read()`), a notifier holder its notifier
// (`c.todayTasksProvider().read()->fetchTodayTasks()`), an asynchronous
// holder its value (`c.statisticsProvider()->current()`,
// `co_await c.statisticsProvider()->future()`); `watch()` keeps an
// asynchronous holder watched. Screens invalidate an asynchronous holder
// after an action that changed the server's data.
//
// No holder takes a parameter or watches another: a load routine that needs
// an endpoint object reads its instance holder once.
//
// Every holder whose value belongs to the signed-in account (the notifiers'
// states, every asynchronous value and the run timeline) is reset when the
// account changes, so nothing loaded for one account is shown to another.

#include "api/agent_api.h"
#include "api/ai_api.h"
#include "api/auth_api.h"
#include "api/check_in_api.h"
#include "api/course_api.h"
#include "api/course_file_api.h"
#include "api/exam_api.h"
#include "api/note_api.h"
#include "api/notification_api.h"
#include "api/question_bank_api.h"
#include "api/quota_api.h"
#include "api/statistics_api.h"
#include "api/task_api.h"
#include "api/user_api.h"
#include "api/word_api.h"
#include "api/wrong_question_api.h"
#include "models/exam_model.h"
#include "models/home_records.h"
#include "models/mastery_summary.h"
#include "models/quota_model.h"
#include "models/statistics_model.h"
#include "providers/provider_holders.h"
#include "providers/run_timeline_provider.h"
#include "providers/settings_provider.h"
#include "providers/state_notifiers.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <qqmlintegration.h>
#include <type_traits>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace bm {

// The unread counts on the shell's community entry.
struct UnreadBadges {
    Q_GADGET
    QML_VALUE_TYPE(unreadBadges)
    Q_PROPERTY(qint64 partnerUnread MEMBER partnerUnread CONSTANT)
    Q_PROPERTY(qint64 communityUnread MEMBER communityUnread CONSTANT)
    Q_PROPERTY(qint64 total READ total CONSTANT)

public:
    qint64 partnerUnread = 0;   // unread study-buddy messages
    qint64 communityUnread = 0; // unread community notifications

    // Both 0: the value while nothing is known.
    static constexpr UnreadBadges empty() { return {}; }
    qint64 total() const { return partnerUnread + communityUnread; }
    bool operator==(const UnreadBadges &) const = default;
};

class ProviderContainer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bm::SettingsNotifier *settingsProvider READ settingsProvider CONSTANT)
    Q_PROPERTY(bm::RunTimelineNotifier *runTimelineProvider READ runTimelineProvider CONSTANT)
    Q_PROPERTY(bm::RunTimelineHistoryNotifier *runTimelineHistoryProvider READ runTimelineHistoryProvider CONSTANT)

    Q_PROPERTY(bm::UserNotifier *userProvider READ userNotifier CONSTANT)
    Q_PROPERTY(bm::CoursesNotifier *coursesProvider READ coursesNotifier CONSTANT)
    Q_PROPERTY(bm::TodayTasksNotifier *todayTasksProvider READ todayTasksNotifier CONSTANT)

    Q_PROPERTY(bm::StateCell *drawerToggleProvider READ drawerToggleProvider CONSTANT)

    Q_PROPERTY(bm::AsyncHolderBase *statisticsProvider READ statisticsProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *weeklyTrendProvider READ weeklyTrendProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *quotaProvider READ quotaProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *agentModelsProvider READ agentModelsProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *agentModelProvider READ agentModelProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *studyTodayProvider READ studyTodayProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *aiSuggestionsProvider READ aiSuggestionsProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *goalCurriculumProgressProvider READ goalCurriculumProgressProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *upcomingExamsProvider READ upcomingExamsProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *unreadNotificationCountProvider READ unreadNotificationCountProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *unreadBadgesProvider READ unreadBadgesProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *cetTotalLearnedProvider READ cetTotalLearnedProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *cetDailyWordPlanProvider READ cetDailyWordPlanProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *masteryProvider READ masteryProvider CONSTANT)
    Q_PROPERTY(bm::AsyncHolderBase *profileSummaryProvider READ profileSummaryProvider CONSTANT)

public:
    // `settings` is the settings notifier to adopt (the process-wide one
    // when null). Not default-constructible on purpose: QML then takes the
    // process-wide container from create() instead of making its own.
    explicit ProviderContainer(SettingsNotifier *settings, QObject *parent = nullptr);
    ~ProviderContainer() override;

    // Creates the process-wide container (once; later calls return it).
    static ProviderContainer *create();
    // The process-wide container, or null before create().
    static ProviderContainer *instance();
    // What one holder of the process-wide container holds, or null before
    // the container exists: provided(&ProviderContainer::courseApiProvider).
    template<class Holder>
    static auto provided(Holder &(ProviderContainer::*holder)())
    {
        ProviderContainer *container = instance();
        using Value = std::remove_reference_t<decltype((container->*holder)().read())>;
        return container ? &(container->*holder)().read() : static_cast<Value *>(nullptr);
    }
    // The QML singleton: the process-wide container (created here when the
    // boot has not done so yet).
    static ProviderContainer *create(QQmlEngine *qml, QJSEngine *js);

    // Instance holders: one endpoint object each over the shared client.
    InstanceHolder<AuthApi> &authApiProvider() { return m_authApi; }
    InstanceHolder<UserApi> &userApiProvider() { return m_userApi; }
    InstanceHolder<AgentApi> &agentApiProvider() { return m_agentApi; }
    InstanceHolder<AIApi> &aiApiProvider() { return m_aiApi; }
    InstanceHolder<QuotaApi> &quotaApiProvider() { return m_quotaApi; }
    InstanceHolder<CourseApi> &courseApiProvider() { return m_courseApi; }
    InstanceHolder<CourseFileApi> &courseFileApiProvider() { return m_courseFileApi; }
    InstanceHolder<TaskApi> &taskApiProvider() { return m_taskApi; }
    InstanceHolder<ExamApi> &examApiProvider() { return m_examApi; }
    InstanceHolder<StatisticsApi> &statisticsApiProvider() { return m_statisticsApi; }
    InstanceHolder<CheckInApi> &checkInApiProvider() { return m_checkInApi; }
    InstanceHolder<NoteApi> &noteApiProvider() { return m_noteApi; }
    InstanceHolder<WrongQuestionApi> &wrongQuestionApiProvider() { return m_wrongQuestionApi; }
    InstanceHolder<QuestionBankApi> &questionBankApiProvider() { return m_questionBankApi; }
    InstanceHolder<WordApi> &wordApiProvider() { return m_wordApi; }
    InstanceHolder<NotificationApi> &notificationApiProvider() { return m_notificationApi; }

    // Notifier holders
    NotifierHolder<UserNotifier> &userProvider() { return m_user; }
    NotifierHolder<CoursesNotifier> &coursesProvider() { return m_courses; }
    NotifierHolder<TodayTasksNotifier> &todayTasksProvider() { return m_todayTasks; }

    // State cell: a one-shot request to toggle the profile drawer (bool,
    // initially false); the shell sets it back to false.
    StateCell *drawerToggleProvider() const { return m_drawerToggle; }

    // Asynchronous holders
    AsyncHolder<StatisticsModel> *statisticsProvider() const { return m_statistics; }
    AsyncHolder<QList<TrendDay>> *weeklyTrendProvider() const { return m_weeklyTrend; }
    AsyncHolder<QuotaModel> *quotaProvider() const { return m_quota; }
    AsyncHolder<QList<QJsonObject>> *agentModelsProvider() const { return m_agentModels; }
    AsyncHolder<std::optional<QString>> *agentModelProvider() const { return m_agentModel; }
    AsyncHolder<std::optional<QJsonObject>> *studyTodayProvider() const { return m_studyToday; }
    AsyncHolder<QStringList> *aiSuggestionsProvider() const { return m_aiSuggestions; }
    // {name, done, total} for each of the first four goal subjects.
    AsyncHolder<QList<CurriculumProgress>> *goalCurriculumProgressProvider() const { return m_goalCurriculumProgress; }
    AsyncHolder<QList<ExamModel>> *upcomingExamsProvider() const { return m_upcomingExams; }
    AsyncHolder<qint64> *unreadNotificationCountProvider() const { return m_unreadNotificationCount; }
    AsyncHolder<UnreadBadges> *unreadBadgesProvider() const { return m_unreadBadges; }
    AsyncHolder<qint64> *cetTotalLearnedProvider() const { return m_cetTotalLearned; }
    AsyncHolder<qint64> *cetDailyWordPlanProvider() const { return m_cetDailyWordPlan; }
    AsyncHolder<MasterySummary> *masteryProvider() const { return m_mastery; }
    AsyncHolder<QJsonObject> *profileSummaryProvider() const { return m_profileSummary; }

    // Adopted from the layers that own them.
    SettingsNotifier *settingsProvider() const { return m_settings; }
    RunTimelineNotifier *runTimelineProvider() const;
    RunTimelineHistoryNotifier *runTimelineHistoryProvider() const;

    // Every asynchronous holder.
    const QList<AsyncHolderBase *> &asyncHolders() const { return m_asyncHolders; }
    // The account the holders' values belong to.
    std::optional<QString> account() const { return m_account; }

    // QML accessors of the notifier holders.
    UserNotifier *userNotifier() { return m_user.read(); }
    CoursesNotifier *coursesNotifier() { return m_courses.read(); }
    TodayTasksNotifier *todayTasksNotifier() { return m_todayTasks.read(); }

private:
    void accountChanged(const std::optional<QString> &account);
    void resetAccountState();

    template<class T>
    AsyncHolder<T> *asyncHolder(typename AsyncHolder<T>::Loader load);

    SettingsNotifier *m_settings;
    std::optional<QString> m_account;
    int m_accountListener = 0;
    QList<AsyncHolderBase *> m_asyncHolders;

    InstanceHolder<AuthApi> m_authApi;
    InstanceHolder<UserApi> m_userApi;
    InstanceHolder<AgentApi> m_agentApi;
    InstanceHolder<AIApi> m_aiApi;
    InstanceHolder<QuotaApi> m_quotaApi;
    InstanceHolder<CourseApi> m_courseApi;
    InstanceHolder<CourseFileApi> m_courseFileApi;
    InstanceHolder<TaskApi> m_taskApi;
    InstanceHolder<ExamApi> m_examApi;
    InstanceHolder<StatisticsApi> m_statisticsApi;
    InstanceHolder<CheckInApi> m_checkInApi;
    InstanceHolder<NoteApi> m_noteApi;
    InstanceHolder<WrongQuestionApi> m_wrongQuestionApi;
    InstanceHolder<QuestionBankApi> m_questionBankApi;
    InstanceHolder<WordApi> m_wordApi;
    InstanceHolder<NotificationApi> m_notificationApi;

    NotifierHolder<UserNotifier> m_user;
    NotifierHolder<CoursesNotifier> m_courses;
    NotifierHolder<TodayTasksNotifier> m_todayTasks;

    StateCell *m_drawerToggle;

    AsyncHolder<StatisticsModel> *m_statistics;
    AsyncHolder<QList<TrendDay>> *m_weeklyTrend;
    AsyncHolder<QuotaModel> *m_quota;
    AsyncHolder<QList<QJsonObject>> *m_agentModels;
    AsyncHolder<std::optional<QString>> *m_agentModel;
    AsyncHolder<std::optional<QJsonObject>> *m_studyToday;
    AsyncHolder<QStringList> *m_aiSuggestions;
    AsyncHolder<QList<CurriculumProgress>> *m_goalCurriculumProgress;
    AsyncHolder<QList<ExamModel>> *m_upcomingExams;
    AsyncHolder<qint64> *m_unreadNotificationCount;
    AsyncHolder<UnreadBadges> *m_unreadBadges;
    AsyncHolder<qint64> *m_cetTotalLearned;
    AsyncHolder<qint64> *m_cetDailyWordPlan;
    AsyncHolder<MasterySummary> *m_mastery;
    AsyncHolder<QJsonObject> *m_profileSummary;
};

} // namespace bm
