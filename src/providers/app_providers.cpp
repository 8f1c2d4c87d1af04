/*
 * Keeps the app's shared state in one container: API clients, notifiers, and holders that each
 * load one value through a coroutine. A loader gets its API as a shared pointer, or makes its own,
 * and unwraps the reply; some loaders throw when there is no data, others answer an empty value.
 * The container remembers the signed-in account, and when storage reports a different one it
 * clears the notifiers, the holders and the run timelines, so that one user's data is not shown to
 * the next.
 */
#include "providers/app_providers.h"

#include "api/mastery_api.h"
#include "api/partner_api.h"
#include "models/record_fields.h"
#include "models/record_json.h"
#include "utils/json_reader.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace bm {

namespace {

// Guarded, so it turns null when the container is deleted, and create() can then make a new one.
QPointer<ProviderContainer> g_instance;

// Signed overflow is undefined in C++, so the sum is checked: 9223372036854775807 + 1 throws
// instead of wrapping.
qint64 addCounts(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw ParseError("counts beyond the integer range");
    return sum;
}

// Load routines. Each takes what it needs by value, so that it may outlive
// the container while it is suspended.

QCoro::Task<StatisticsModel> loadStatistics(std::shared_ptr<StatisticsApi> api)
{
    auto request = unlessRefused(api->getOverview());
    const std::optional<ApiResponse<StatisticsModel>> response = co_await request;
    // No reply and a reply without data both fail the load, whereas loadWeeklyTrend() answers an
    // empty list for them.
    if (!response || !response->data)
        throw std::runtime_error("Failed to load statistics");
    co_return *response->data;
}

QCoro::Task<QList<TrendDay>> loadWeeklyTrend(std::shared_ptr<StatisticsApi> api)
{
    auto request = unlessRefused(api->getTrend());
    const std::optional<ApiResponse<QList<TrendDay>>> response = co_await request;
    co_return response && response->data ? *response->data : QList<TrendDay>();
}

QCoro::Task<QuotaModel> loadQuota(std::shared_ptr<QuotaApi> api)
{
    auto request = whateverCode(api->fetch());
    const ApiResponse<QuotaModel> response = co_await request;
    // Only missing data becomes the empty quota; an exception from the request still leaves the
    // coroutine.
    co_return response.data.value_or(QuotaModel::empty());
}

// Lets no exception out: an empty list stands for a failed request as well as for no models, and
// the caller cannot tell them apart.
QCoro::Task<QList<QJsonObject>> loadAgentModels(std::shared_ptr<AgentApi> api)
{
    QList<QJsonObject> models;
    try {
        auto request = unlessRefused(api->agentModels());
        const std::optional<ApiResponse<QList<QJsonObject>>> response = co_await request;
        if (response && response->data)
            models = *response->data;
    } catch (...) {
        models.clear();
    }
    co_return models;
}

// The key of the model in force: `model` of the data; none without data or
// key.
QCoro::Task<std::optional<QString>> loadAgentModel(std::shared_ptr<AgentApi> api)
{
    auto request = whateverCode(api->agentModelInfo());
    const ApiResponse<AgentModelInfo> response = co_await request;
    co_return response.data ? response.data->model : std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> loadStudyToday(std::shared_ptr<AgentApi> api)
{
    std::optional<QJsonObject> today;
    try {
        auto request = unlessRefused(api->studyToday());
        const std::optional<ApiResponse<QJsonObject>> response = co_await request;
        // The data is itself optional, so a reply without any also leaves none.
        if (response)
            today = response->data;
    } catch (...) {
        today.reset();
    }
    co_return today;
}

// Swallows failures in the same way as loadAgentModels().
QCoro::Task<QStringList> loadAiSuggestions(std::shared_ptr<AgentApi> api)
{
    QStringList suggestions;
    try {
        auto request = unlessRefused(api->suggestions());
        const std::optional<ApiResponse<QStringList>> response = co_await request;
        if (response && response->data)
            suggestions = *response->data;
    } catch (...) {
        suggestions.clear();
    }
    co_return suggestions;
}

// The progress through the curriculum of the first four goal subjects,
// asked for one after another; any failure fails the whole load.
QCoro::Task<QList<CurriculumProgress>> loadGoalCurriculumProgress(std::shared_ptr<AgentApi> api)
{
    constexpr int kSubjects = 4;
    auto profileRequest = whateverCode(api->studyProfile());
    const ApiResponse<StudyProfile> profile = co_await profileRequest;
    const QStringList subjects = profile.data ? profile.data->subjects : QStringList();
    QList<CurriculumProgress> progress;
    // mid() stops at the end of the list: six subjects give four, two give two. Its copy lives in
    // the coroutine frame for the whole loop, so it stays valid while a request in the body is
    // awaited.
    for (const QString &subject : subjects.mid(0, kSubjects)) {
        auto request = whateverCode(api->curriculum(subject));
        const ApiResponse<QList<CurriculumItem>> curriculum = co_await request;
        // A subject without data counts as having no items and is still appended, as 0 of 0. The
        // result thus has one entry for each subject asked, in the same order, and whoever divides
        // by the total must expect zero.
        const QList<CurriculumItem> items = curriculum.data.value_or(QList<CurriculumItem>());
        const qint64 done =
            std::count_if(items.cbegin(), items.cend(), [](const CurriculumItem &item) { return item.isDone(); });
        progress.append(CurriculumProgress{subject, done, qint64(items.size())});
    }
    co_return progress;
}

QCoro::Task<QList<ExamModel>> loadUpcomingExams(std::shared_ptr<ExamApi> api)
{
    auto request = unlessRefused(api->getUpcomingExams());
    const std::optional<ApiResponse<QList<ExamModel>>> response = co_await request;
    co_return response && response->data ? *response->data : QList<ExamModel>();
}

QCoro::Task<qint64> loadUnreadNotificationCount(std::shared_ptr<NotificationApi> api)
{
    auto request = unlessRefused(api->getUnreadCount(QStringLiteral("all")));
    const std::optional<ApiResponse<qint64>> response = co_await request;
    // Zero stands for a missing count as well as for nothing unread.
    co_return response && response->data ? *response->data : 0;
}

// Buddy messages first, then community notifications; neither code is
// looked at, and any failure gives zeros.
QCoro::Task<UnreadBadges> loadUnreadBadges(std::shared_ptr<NotificationApi> notifications)
{
    UnreadBadges badges;
    try {
        // Made here and not taken from the container, so replacing one of the container's clients
        // does not affect this request. It lives in the coroutine frame until both replies are in.
        PartnerApi partners;
        auto partnerRequest = whateverCode(partners.getUnreadCount());
        const ApiResponse<PartnerUnreadCount> partner = co_await partnerRequest;
        auto communityRequest = whateverCode(notifications->getUnreadCount(QStringLiteral("community")));
        const ApiResponse<qint64> community = co_await communityRequest;
        badges.partnerUnread = partner.data ? partner.data->count : 0;
        badges.communityUnread = community.data.value_or(0);
    } catch (...) {
        // One failure discards both numbers: 3 buddy messages followed by a failed community
        // request do not show as 3.
        badges = UnreadBadges::empty();
    }
    co_return badges;
}

// The words learned over every stage.
QCoro::Task<qint64> loadCetTotalLearned(std::shared_ptr<WordApi> api)
{
    auto request = unlessRefused(api->stages());
    const std::optional<ApiResponse<QList<WordStage>>> response = co_await request;
    if (!response || !response->data)
        co_return 0;
    // Stages with 120, 80 and 0 learned words give 200. A sum that overflows throws out of the
    // load.
    qint64 total = 0;
    for (const WordStage &stage : *response->data)
        total = addCounts(total, stage.learnedCount);
    co_return total;
}

// Today's new and review words of the stored exam-English stage.
QCoro::Task<qint64> loadCetDailyWordPlan(std::shared_ptr<WordApi> api)
{
    // The stage is read once, as the request is built; a stage stored later takes effect only with
    // a new load.
    auto request = unlessRefused(api->todayTask(StorageUtil::cetStage()));
    const std::optional<ApiResponse<WordTodayTask>> response = co_await request;
    if (!response || !response->data)
        co_return 0;
    // 12 new and 30 review words give 42.
    co_return addCounts(response->data->newCount, response->data->reviewCount);
}

QCoro::Task<MasterySummary> loadMastery()
{
    MasterySummary summary = MasterySummary::empty();
    try {
        // Declared inside the try block but kept in the coroutine frame, so it outlasts the
        // request awaited below.
        MasteryApi api;
        auto request = whateverCode(api.summary());
        const ApiResponse<MasterySummary> response = co_await request;
        if (response.data)
            summary = *response.data;
    } catch (...) {
        summary = MasterySummary::empty();
    }
    co_return summary;
}

// Unlike loadMastery(), this lets failures through, and missing data throws as well.
QCoro::Task<QJsonObject> loadProfileSummary()
{
    UserApi api;
    auto request = unlessRefused(api.getProfileSummary());
    const std::optional<ApiResponse<QJsonObject>> response = co_await request;
    if (!response || !response->data)
        throw std::runtime_error("Failed to load profile summary");
    co_return *response->data;
}

} // namespace

// Makes a holder that the container owns as its QObject parent, and lists it for
// resetAccountState(). The constructor calls this from its initialiser list, so m_asyncHolders
// must be declared before the holder members in the class; otherwise the append would touch a list
// not yet constructed.
template<class T>
AsyncHolder<T> *ProviderContainer::asyncHolder(typename AsyncHolder<T>::Loader load)
{
    auto *holder = new AsyncHolder<T>(std::move(load), this);
    m_asyncHolders.append(holder);
    return holder;
}

// Its address serves as a factory: &makeApi<AuthApi> is a plain function that builds a new client
// on each call.
template<class T>
static std::shared_ptr<T> makeApi()
{
    return std::make_shared<T>();
}

// The loader lambdas capture this but use it only to start a load; from then on the coroutine
// holds its own shared pointer to the API and no longer needs the container. The account is read
// here so that accountChanged() can tell a real change from a repeat.
ProviderContainer::ProviderContainer(SettingsNotifier *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings ? settings : SettingsNotifier::instance())
    , m_account(StorageUtil::authenticatedUserId())
    , m_authApi(&makeApi<AuthApi>)
    , m_userApi(&makeApi<UserApi>)
    , m_agentApi(&makeApi<AgentApi>)
    , m_aiApi(&makeApi<AIApi>)
    , m_quotaApi(&makeApi<QuotaApi>)
    , m_courseApi(&makeApi<CourseApi>)
    , m_courseFileApi(&makeApi<CourseFileApi>)
    , m_taskApi(&makeApi<TaskApi>)
    , m_examApi(&makeApi<ExamApi>)
    , m_statisticsApi(&makeApi<StatisticsApi>)
    , m_checkInApi(&makeApi<CheckInApi>)
    , m_noteApi(&makeApi<NoteApi>)
    , m_wrongQuestionApi(&makeApi<WrongQuestionApi>)
    , m_questionBankApi(&makeApi<QuestionBankApi>)
    , m_wordApi(&makeApi<WordApi>)
    , m_notificationApi(&makeApi<NotificationApi>)
    , m_user([this] { return new UserNotifier(*this, this); })
    , m_courses([this] { return new CoursesNotifier(*this, this); })
    , m_todayTasks([this] { return new TodayTasksNotifier(*this, this); })
    , m_drawerToggle(new StateCell(false, this))
    , m_statistics(asyncHolder<StatisticsModel>([this] { return loadStatistics(m_statisticsApi.shared()); }))
    , m_weeklyTrend(asyncHolder<QList<TrendDay>>([this] { return loadWeeklyTrend(m_statisticsApi.shared()); }))
    , m_quota(asyncHolder<QuotaModel>([this] { return loadQuota(m_quotaApi.shared()); }))
    , m_agentModels(asyncHolder<QList<QJsonObject>>([this] { return loadAgentModels(m_agentApi.shared()); }))
    , m_agentModel(asyncHolder<std::optional<QString>>([this] { return loadAgentModel(m_agentApi.shared()); }))
    , m_studyToday(asyncHolder<std::optional<QJsonObject>>([this] { return loadStudyToday(m_agentApi.shared()); }))
    , m_aiSuggestions(asyncHolder<QStringList>([this] { return loadAiSuggestions(m_agentApi.shared()); }))
    , m_goalCurriculumProgress(
          asyncHolder<QList<CurriculumProgress>>([this] { return loadGoalCurriculumProgress(m_agentApi.shared()); }))
    , m_upcomingExams(asyncHolder<QList<ExamModel>>([this] { return loadUpcomingExams(m_examApi.shared()); }))
    , m_unreadNotificationCount(
          asyncHolder<qint64>([this] { return loadUnreadNotificationCount(m_notificationApi.shared()); }))
    , m_unreadBadges(asyncHolder<UnreadBadges>([this] { return loadUnreadBadges(m_notificationApi.shared()); }))
    , m_cetTotalLearned(asyncHolder<qint64>([this] { return loadCetTotalLearned(m_wordApi.shared()); }))
    , m_cetDailyWordPlan(asyncHolder<qint64>([this] { return loadCetDailyWordPlan(m_wordApi.shared()); }))
    , m_mastery(asyncHolder<MasterySummary>(&loadMastery))
    , m_profileSummary(asyncHolder<QJsonObject>(&loadProfileSummary))
{
    // Registered in the body, after every member exists, because the callback reaches the
    // notifiers and holders.
    m_accountListener =
        StorageUtil::addAccountListener([this](const std::optional<QString> &account) { accountChanged(account); });
}

ProviderContainer::~ProviderContainer()
{
    // The listener captures this; if it stayed registered, the next account change would call into
    // a deleted container.
    StorageUtil::removeAccountListener(m_accountListener);
}

ProviderContainer *ProviderContainer::create()
{
    if (!g_instance) {
        // The application object, as parent, deletes the container at its own end. Created before
        // the application object, the container would have no parent.
        g_instance = new ProviderContainer(nullptr, QCoreApplication::instance());
        // Keeps a QML engine from deleting an object that C++ code still uses.
        QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    }
    return g_instance;
}

// Makes nothing: null before the first create() and after the container is deleted.
ProviderContainer *ProviderContainer::instance()
{
    return g_instance;
}

// The signature QML calls to obtain a singleton. Both engines are ignored, so every caller shares
// the same container.
ProviderContainer *ProviderContainer::create(QQmlEngine *, QJSEngine *)
{
    return create();
}

RunTimelineNotifier *ProviderContainer::runTimelineProvider() const
{
    // The bare name would find this method instead of the free function, hence the bm:: prefix.
    return &bm::runTimelineProvider();
}

RunTimelineHistoryNotifier *ProviderContainer::runTimelineHistoryProvider() const
{
    return &bm::runTimelineHistoryProvider();
}

void ProviderContainer::accountChanged(const std::optional<QString> &account)
{
    // The same account reported again keeps what is loaded. Going from "7" to none and then to "8"
    // resets twice.
    if (account == m_account)
        return;
    // Stored before the reset, so a repeated report of this account during the reset stops at the
    // check above.
    m_account = account;
    resetAccountState();
}

void ProviderContainer::resetAccountState()
{
    // peek() may answer null, and then there is nothing to clear.
    if (UserNotifier *user = m_user.peek())
        user->clearForAccount();
    if (CoursesNotifier *courses = m_courses.peek())
        courses->clearForAccount();
    if (TodayTasksNotifier *tasks = m_todayTasks.peek())
        tasks->clearForAccount();
    // A holder made through asyncHolder() is covered without a line of its own here; one made any
    // other way would keep the previous account's value.
    for (AsyncHolderBase *holder : std::as_const(m_asyncHolders))
        holder->reset();
    // The timelines are not members of the container, so they need their own calls.
    runTimelineProvider()->reset();
    runTimelineHistoryProvider()->clear();
}

} // namespace bm

#include "moc_app_providers.cpp"
