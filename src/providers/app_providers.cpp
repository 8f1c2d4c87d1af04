#include "providers/app_providers.h"

#include "api/mastery_api.h"
#include "api/partner_api.h"
#include "providers/qml_records.h"
#include "utils/json_reader.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

#include <cmath>
#include <stdexcept>

namespace bm {

namespace {

QPointer<ProviderContainer> g_instance;

// A count the server sends as a JSON number: truncated to an integer, 0
// when absent or null. Anything else (a text, a number beyond the integer
// range) fails the load.
qint64 countOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return 0;
    const double number = value.toDouble();
    if (!value.isDouble() || !std::isfinite(number) || std::fabs(number) >= 9.0e18)
        throw ParseError(QStringLiteral("%1: expected a number").arg(key).toStdString());
    return qint64(std::trunc(number));
}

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
    auto request = api->getOverview();
    const ApiResponse<StatisticsModel> response = co_await request;
    if (!response.isSuccess() || !response.data)
        throw std::runtime_error("Failed to load statistics");
    co_return *response.data;
}

QCoro::Task<QList<QJsonObject>> loadWeeklyTrend(std::shared_ptr<StatisticsApi> api)
{
    auto request = api->getTrend();
    const ApiResponse<QList<QJsonObject>> response = co_await request;
    co_return response.isSuccess() && response.data ? *response.data : QList<QJsonObject>();
}

QCoro::Task<QList<ExamModel>> loadUpcomingExams(std::shared_ptr<ExamApi> api)
{
    auto request = api->getUpcomingExams();
    const ApiResponse<QList<ExamModel>> response = co_await request;
    co_return response.isSuccess() && response.data ? *response.data : QList<ExamModel>();
}

QCoro::Task<qint64> loadUnreadNotificationCount(std::shared_ptr<NotificationApi> api)
{
    auto request = api->getUnreadCount(QStringLiteral("all"));
    const ApiResponse<qint64> response = co_await request;
    co_return response.isSuccess() && response.data ? *response.data : 0;
}

// Buddy messages first, then community notifications; neither code is
// looked at, and any failure gives zeros.
QCoro::Task<UnreadBadges> loadUnreadBadges(std::shared_ptr<NotificationApi> notifications)
{
    UnreadBadges badges;
    try {
        PartnerApi partners;
        auto partnerRequest = partners.getUnreadCount();
        const ApiResponse<QJsonObject> partner = co_await partnerRequest;
        auto communityRequest = notifications->getUnreadCount(QStringLiteral("community"));
        const ApiResponse<qint64> community = co_await communityRequest;
        badges.partnerUnread = partner.data ? countOf(*partner.data, QStringLiteral("count")) : 0;
        badges.communityUnread = community.data.value_or(0);
    } catch (...) {
        badges = UnreadBadges::empty();
    }
    co_return badges;
}

// The words learned over every stage.
QCoro::Task<qint64> loadCetTotalLearned(std::shared_ptr<WordApi> api)
{
    auto request = api->stages();
    const ApiResponse<QJsonArray> response = co_await request;
    if (!response.isSuccess() || !response.data)
        co_return 0;
    qint64 total = 0;
    for (const QJsonValue &stage : *response.data) {
        if (!stage.isObject())
            throw ParseError("a word stage is not an object");
        total = addCounts(total, countOf(stage.toObject(), QStringLiteral("learnedCount")));
    }
    co_return total;
}

// Today's new and review words of the stored exam-English stage.
QCoro::Task<qint64> loadCetDailyWordPlan(std::shared_ptr<WordApi> api)
{
    auto request = api->todayTask(StorageUtil::cetStage());
    const ApiResponse<QJsonObject> response = co_await request;
    if (!response.isSuccess() || !response.data)
        co_return 0;
    co_return addCounts(countOf(*response.data, QStringLiteral("newCount")),
                        countOf(*response.data, QStringLiteral("reviewCount")));
}

QCoro::Task<MasterySummary> loadMastery()
{
    MasterySummary summary = MasterySummary::empty();
    try {
        MasteryApi api;
        auto request = api.summary();
        const ApiResponse<MasterySummary> response = co_await request;
        if (response.data)
            summary = *response.data;
    } catch (...) {
        summary = MasterySummary::empty();
    }
    co_return summary;
}

QCoro::Task<QJsonObject> loadProfileSummary()
{
    UserApi api;
    auto request = api.getProfileSummary();
    const ApiResponse<QJsonObject> response = co_await request;
    if (!response.isSuccess() || !response.data)
        throw std::runtime_error("Failed to load profile summary");
    co_return *response.data;
}

} // namespace

QVariant toQml(const UnreadBadges &badges)
{
    return QVariantMap{{QStringLiteral("partnerUnread"), badges.partnerUnread},
                       {QStringLiteral("communityUnread"), badges.communityUnread},
                       {QStringLiteral("total"), badges.total()}};
}

template<class T>
AsyncHolder<T> *ProviderContainer::asyncHolder(typename AsyncHolder<T>::Loader load)
{
    auto *holder = new AsyncHolder<T>(std::move(load), this);
    m_asyncHolders.append(holder);
    return holder;
}

template<class T>
static std::shared_ptr<T> makeApi()
{
    return std::make_shared<T>();
}

ProviderContainer::ProviderContainer(SettingsNotifier *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings ? settings : SettingsNotifier::instance())
    , m_account(StorageUtil::authenticatedUserId())
    , m_authApi(&makeApi<AuthApi>)
    , m_userApi(&makeApi<UserApi>)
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
    , m_todayTasks([this] { return new TodayTasksNotifier(*this, this); })
    , m_drawerToggle(new StateCell(false, this))
    , m_statistics(asyncHolder<StatisticsModel>([this] { return loadStatistics(m_statisticsApi.shared()); }))
    , m_weeklyTrend(asyncHolder<QList<QJsonObject>>([this] { return loadWeeklyTrend(m_statisticsApi.shared()); }))
    , m_upcomingExams(asyncHolder<QList<ExamModel>>([this] { return loadUpcomingExams(m_examApi.shared()); }))
    , m_unreadNotificationCount(
          asyncHolder<qint64>([this] { return loadUnreadNotificationCount(m_notificationApi.shared()); }))
    , m_unreadBadges(asyncHolder<UnreadBadges>([this] { return loadUnreadBadges(m_notificationApi.shared()); }))
    , m_cetTotalLearned(asyncHolder<qint64>([this] { return loadCetTotalLearned(m_wordApi.shared()); }))
    , m_cetDailyWordPlan(asyncHolder<qint64>([this] { return loadCetDailyWordPlan(m_wordApi.shared()); }))
    , m_mastery(asyncHolder<MasterySummary>(&loadMastery))
    , m_profileSummary(asyncHolder<QJsonObject>(&loadProfileSummary))
{
    m_accountListener = StorageUtil::addAccountListener(
        [this](const std::optional<QString> &account) { accountChanged(account); });
}

ProviderContainer::~ProviderContainer()
{
    StorageUtil::removeAccountListener(m_accountListener);
}

ProviderContainer *ProviderContainer::create()
{
    if (!g_instance) {
        g_instance = new ProviderContainer(nullptr, QCoreApplication::instance());
        QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    }
    return g_instance;
}

ProviderContainer *ProviderContainer::instance()
{
    return g_instance;
}

ProviderContainer *ProviderContainer::create(QQmlEngine *, QJSEngine *)
{
    return create();
}

RunTimelineNotifier *ProviderContainer::runTimelineProvider() const
{
    return &bm::runTimelineProvider();
}

RunTimelineHistoryNotifier *ProviderContainer::runTimelineHistoryProvider() const
{
    return &bm::runTimelineHistoryProvider();
}

void ProviderContainer::accountChanged(const std::optional<QString> &account)
{
    if (account == m_account)
        return;
    m_account = account;
    resetAccountState();
}

void ProviderContainer::resetAccountState()
{
    if (UserNotifier *user = m_user.peek())
        user->clearForAccount();
    if (TodayTasksNotifier *tasks = m_todayTasks.peek())
        tasks->clearForAccount();
    for (AsyncHolderBase *holder : std::as_const(m_asyncHolders))
        holder->reset();
    runTimelineProvider()->reset();
    runTimelineHistoryProvider()->clear();
}

} // namespace bm
