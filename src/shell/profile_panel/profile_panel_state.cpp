/*
 * Gathers what the profile panel shows from the application's shared providers and from one
 * request of its own for the check-in month. The getters work out their result from the providers'
 * current values on each call, and the changed signal tells that they should be read again. The
 * compact flag selects the form of the menu and, in start, how much is loaded, so it has to be set
 * before start is called. Without a provider container the getters fall back to empty or failed
 * states.
 */
#include "shell/profile_panel/profile_panel_state.h"

#include "api/profile_api.h"
#include "providers/app_providers.h"
#include "shell/profile_panel/profile_menu.h"
#include "shell/routes.h"
#include "utils/guard.h"
#include "utils/storage_util.h"
#include "utils/value_watch.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// May be null, so each caller checks it before use.
ProviderContainer *container()
{
    return ProviderContainer::instance();
}

std::optional<UserModel> currentUser()
{
    ProviderContainer *c = container();
    if (!c || !c->userNotifier())
        return std::nullopt;
    return c->userNotifier()->state();
}

std::optional<StatisticsModel> currentStats()
{
    ProviderContainer *c = container();
    return c ? c->statisticsProvider()->current() : std::nullopt;
}

} // namespace

ProfilePanelState::ProfilePanelState(QObject *parent)
    : QObject(parent)
{
    announceChanges(this, &ProfilePanelState::changed, &ProfilePanelState::checkInDays,
                    &ProfilePanelState::checkInDaysChanged);
    announceChanges(this, &ProfilePanelState::changed, &ProfilePanelState::menuSections,
                    &ProfilePanelState::menuSectionsChanged);
    if (ProviderContainer *c = container()) {
        // Connected here and not in start, so the name and avatar follow the user even before the
        // panel has started loading.
        if (UserNotifier *user = c->userNotifier())
            connect(user, &UserNotifier::changed, this, &ProfilePanelState::changed);
    }
}

void ProfilePanelState::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
    // The menu's sections depend on the flag too, so the general signal follows the specific one.
    Q_EMIT changed();
}

// Two cases stay apart: no user gives the signed-out text, a user without a nickname gives an
// empty name.
QString ProfilePanelState::name() const
{
    const std::optional<UserModel> user = currentUser();
    if (!user)
        return u"未登录"_s;
    return user->nickname.value_or(QString());
}

QString ProfilePanelState::avatarUrl() const
{
    const std::optional<UserModel> user = currentUser();
    return user ? user->avatarUrl.value_or(QString()) : QString();
}

QString ProfilePanelState::avatarInitialOf(const QString &nickname)
{
    // Leading spaces don't count: " 李雷" gives "李", and a name of spaces only gives an empty
    // string.
    const QString trimmed = nickname.trimmed();
    if (trimmed.isEmpty())
        return {};
    // One character as the reader sees it: a surrogate pair stays whole.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length);
}

QString ProfilePanelState::avatarInitial() const
{
    const std::optional<UserModel> user = currentUser();
    return user ? avatarInitialOf(user->nickname.value_or(QString())) : QString();
}

ProfilePanelState::Phase ProfilePanelState::summaryPhase() const
{
    ProviderContainer *c = container();
    if (!c)
        return Phase::Failed;
    AsyncHolder<QJsonObject> *holder = c->profileSummaryProvider();
    // The value is asked for first, so a holder with both a value and an error counts as Ready and
    // the data stays on screen.
    if (holder->hasValue())
        return Phase::Ready;
    return holder->hasError() ? Phase::Failed : Phase::Loading;
}

ProfileSummary ProfilePanelState::summary() const
{
    ProviderContainer *c = container();
    if (!c)
        return {};
    const std::optional<QJsonObject> value = c->profileSummaryProvider()->current();
    // Parsed anew on each call; without a value it is a default summary, so summaryPhase is what
    // tells loading from empty.
    return value ? ProfileSummary::fromJson(*value) : ProfileSummary{};
}

QString ProfilePanelState::subtitle() const
{
    // Once the summary is ready its masked phone number is used even if empty. Until then, or
    // after a failure, the line falls back to the user id, as in "UID: 1024", or to nothing.
    if (summaryPhase() == Phase::Ready)
        return summary().phoneMasked;
    const std::optional<UserModel> user = currentUser();
    if (!user || !user->uid)
        return {};
    return u"UID: "_s + *user->uid;
}

QString ProfilePanelState::goal() const
{
    const std::optional<UserModel> user = currentUser();
    return user ? user->studyGoal.value_or(QString()).trimmed() : QString();
}

ProfilePanelState::Phase ProfilePanelState::statsPhase() const
{
    ProviderContainer *c = container();
    if (!c)
        return Phase::Failed;
    AsyncHolder<StatisticsModel> *holder = c->statisticsProvider();
    if (holder->hasValue())
        return Phase::Ready;
    return holder->hasError() ? Phase::Failed : Phase::Loading;
}

qint64 ProfilePanelState::percentOf(double fraction)
{
    // Rounds to a whole percent: 0.456 becomes 45.6 and then 46. The check comes after the
    // multiplication, so it catches NaN, infinity and a product that overflows, all of which give
    // 0.
    const double percent = std::round(fraction * 100.0);
    if (!std::isfinite(percent))
        return 0;
    // Converting a double outside the range of qint64 is undefined behaviour, so it is limited
    // first; 9.0e15 is also still small enough for a double to hold whole numbers exactly.
    return qint64(std::clamp(percent, -9.0e15, 9.0e15));
}

QString ProfilePanelState::todayValue() const
{
    const StatisticsModel s = currentStats().value_or(StatisticsModel{});
    // No tasks reads "0" rather than "0/0"; three of five done reads "3/5".
    if (s.todayTotalTasks == 0)
        return u"0"_s;
    return QString::number(s.todayCompletedTasks) + u"/"_s + QString::number(s.todayTotalTasks);
}

QString ProfilePanelState::todayHint() const
{
    const StatisticsModel s = currentStats().value_or(StatisticsModel{});
    if (s.todayTotalTasks == 0)
        return u"今天还没有任务"_s;
    return u"已完成 "_s + QString::number(s.todayCompletedTasks) + u" 项"_s;
}

QString ProfilePanelState::weekValue() const
{
    const StatisticsModel s = currentStats().value_or(StatisticsModel{});
    // The bare number, without a percent sign: a rate of 0.8 gives "80".
    return QString::number(percentOf(s.weeklyCompletionRate));
}

QString ProfilePanelState::weekHint() const
{
    const StatisticsModel s = currentStats().value_or(StatisticsModel{});
    return u"本周学习 "_s + QString::number(s.weeklyStudyMinutes) + u" 分钟"_s;
}

QString ProfilePanelState::checkInTitle() const
{
    return u"本月已打卡 "_s + QString::number(m_month.checkedDays.size()) + u" 天"_s;
}

QVariantList ProfilePanelState::checkInDays() const
{
    QVariantList days;
    // Position 0 stands for day 1. With days 1 and 3 checked in a month of 30, the list has 30
    // entries and begins true, false, true.
    for (int day = 1; day <= m_month.daysInMonth; ++day)
        days.append(m_month.checkedDays.contains(day));
    return days;
}

QVariantList ProfilePanelState::menuSections() const
{
    QVariantList out;
    // The stored role as it is now: the entry follows a role change.
    for (const ProfileMenuSection &section : ProfileMenuModel::sections(m_compact, StorageUtil::isAdmin()))
        out.append(QVariant::fromValue(section));
    return out;
}

void ProfilePanelState::start()
{
    if (m_started)
        return;
    // Set before anything else, so repeated calls add no second watch and send no second request.
    m_started = true;
    ProviderContainer *c = container();
    if (!c)
        return;
    m_summaryWatch = c->profileSummaryProvider()->watch(this, [this] { Q_EMIT changed(); });
    // The compact form watches only the summary. The flag is read once here, so switching it later
    // adds neither the statistics nor the check-in month.
    if (!m_compact) {
        m_statsWatch = c->statisticsProvider()->watch(this, [this] { Q_EMIT changed(); });
        // Not awaited: the coroutine carries on by itself and emits changed when it has finished.
        loadCheckIn();
    }
    Q_EMIT changed();
}

void ProfilePanelState::leaveTo(const QString &route)
{
    // The panel is asked to close before the page is pushed, and that request goes out even when
    // there is no router. Compare open, which pushes and leaves the panel as it is.
    Q_EMIT closeRequested();
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(route);
}

void ProfilePanelState::open(const QString &route, const QVariant &extra)
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(route, extra);
}

// The envelope's code is not looked at: data decides. A failure leaves the
// card hidden.
QCoro::Task<void> ProfilePanelState::loadCheckIn()
{
    // The panel may be destroyed while the request is under way. After the wait, on success and on
    // failure alike, this is checked before a member is touched.
    auto alive = guard(this);
    try {
        auto call = whateverCode(ProfileApi().checkInMonth());
        const ApiResponse<CheckInMonth> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // An answer without data leaves the month as it was but still counts as loaded.
        if (answer.data)
            m_month = *answer.data;
        m_checkInLoaded = true;
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        // A failure ends the loading as well, and the signal below is sent for both outcomes.
        m_checkInLoaded = true;
    }
    Q_EMIT changed();
}

} // namespace bm

#include "moc_profile_panel_state.cpp"
