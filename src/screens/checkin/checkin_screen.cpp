/*
 * Runs the check-in page: a month grid, a check-in button with its celebration, two counters and
 * the make-up of missed days. User actions start coroutines that call the check-in API and then
 * run loadCalendar, which stores the server's calendar in m_calendar and rebuilds the grid and
 * counters from it. Getters derive what is displayed from that calendar and a few busy flags, so a
 * change to either has to be followed by the matching signal. After an await, the coroutines test
 * a guard before touching members, because the page may have closed meanwhile.
 */
#include "screens/checkin/checkin_screen.h"

#include "api/check_in_api.h"
#include "design/design_system.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "widgets/animation_controller.h"
#include "widgets/ios_helpers.h"

#include <QEasingCurve>
#include <QMetaObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bm {

using namespace checkin;

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Today's tasks are reloaded after a check-in; what that reload meets is
// none of this screen's business.
QCoro::Task<void> reloadTodayTasks(QPointer<TodayTasksNotifier> notifier)
{
    // The QPointer is null when there is no notifier or it has already been destroyed; either way
    // there is nothing to reload.
    if (!notifier)
        co_return;
    try {
        co_await notifier->fetchTodayTasks();
    } catch (const std::exception &) {
    }
}

} // namespace

// ---- CheckInConfettiDot ------------------------------------------------------------

QList<CheckInConfettiDot> CheckInConfettiDot::at(double t)
{
    // Dots spread from radius 30 to 100 while the ring makes half a turn, drifts up by 40 and
    // fades out. Dot 0 starts at (130, 100) for t = 0, to the right of the centre, and ends at (0,
    // 60) for t = 1 with opacity 0. Sizes cycle through 6, 8 and 10.
    static const QColor palette[] = {kIndigo, kGreen, kRed, kRed, kIndigo};
    QList<CheckInConfettiDot> dots;
    for (int i = 0; i < 10; ++i) {
        const double angle = (i / 10.0) * 2 * std::numbers::pi + t * std::numbers::pi;
        const double r = 30 + 70 * t;
        CheckInConfettiDot dot;
        dot.size = 6 + 2 * (i % 3);
        dot.color = palette[i % 5];
        dot.x = 100 + std::cos(angle) * r;
        dot.y = 100 + std::sin(angle) * r - 40 * t;
        dot.opacity = std::clamp(1 - t, 0.0, 1.0);
        dots.append(dot);
    }
    return dots;
}

// ---- CalendarDaysModel -------------------------------------------------------------

int CalendarDaysModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list, so a valid parent, which would be a cell, has no children.
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant CalendarDaysModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size())
        return {};
    const Cell &c = m_cells.at(index.row());
    switch (role) {
    case DayRole:
        return c.day;
    case CheckedRole:
        return c.checked;
    case MadeUpRole:
        return c.madeUp;
    case TodayRole:
        return c.today;
    case FutureRole:
        return c.future;
    case OpenRole:
        return c.open;
    case FillRole:
        return fill(c);
    case BorderColorRole:
        return borderColor(c);
    case BorderWidthRole:
        return borderWidth(c);
    case TextColorRole:
        return textColor(c);
    case IconRole:
        return c.checked ? (c.madeUp ? QStringLiteral("replay") : QStringLiteral("check")) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarDaysModel::roleNames() const
{
    return {{DayRole, "day"},
            {CheckedRole, "checked"},
            {MadeUpRole, "madeUp"},
            {TodayRole, "today"},
            {FutureRole, "future"},
            {OpenRole, "open"},
            {FillRole, "fill"},
            {BorderColorRole, "borderColor"},
            {BorderWidthRole, "borderWidth"},
            {TextColorRole, "textColor"},
            {IconRole, "icon"}};
}

void CalendarDaysModel::setMonth(int year, int month, const CheckInCalendar &data, const QDateTime &now)
{
    // A full reset is used because another month changes both the number of leading blanks and the
    // number of days, so rows don't keep their meaning.
    beginResetModel();
    m_cells = cellsFor(year, month, data, now);
    endResetModel();
}

int CalendarDaysModel::leadingBlanks(int year, int month)
{
    // Qt numbers weekdays from Monday (1) to Sunday (7), and the remainder turns Sunday into 0.
    // March 2025 starts on a Saturday, giving 6 blanks; June 2025 starts on a Sunday, giving 7 % 7
    // = 0.
    return QDate(year, month, 1).dayOfWeek() % 7;
}

QList<CalendarDaysModel::Cell> CalendarDaysModel::cellsFor(int year, int month, const CheckInCalendar &data,
                                                           const QDateTime &now)
{
    // The calendar lists plain day numbers, so both lists must belong to the month being built.
    // Sets make the lookup for each day cheap and absorb duplicates.
    const QSet<int> checked(data.checkedDates.cbegin(), data.checkedDates.cend());
    const QSet<int> madeUp(data.makeupDates.cbegin(), data.makeupDates.cend());
    const QDate today = now.toLocalTime().date();
    const bool currentMonth = today.year() == year && today.month() == month;
    // Creates that many default cells, whose day 0 marks them as blanks; the real days are
    // appended after them.
    QList<Cell> cells(leadingBlanks(year, month));
    const int days = QDate(year, month, 1).daysInMonth();
    for (int d = 1; d <= days; ++d) {
        Cell c;
        c.day = d;
        c.checked = checked.contains(d);
        // A make-up counts only on a day that is also checked, so an entry in makeupDates alone
        // leaves the day unmarked.
        c.madeUp = c.checked && madeUp.contains(d);
        c.today = currentMonth && today.day() == d;
        // A day is in the future when its local midnight is still ahead of now; earlier days and
        // today are not.
        c.future = !c.today && QDate(year, month, d).startOfDay() > now;
        // Only a missed, past day of the running month can be made up, and only while cards are
        // left. On the 10th with one card, an unchecked 9th is open; with none left it is not.
        c.open = currentMonth && !c.checked && !c.future && !c.today && data.makeupQuotaLeft > 0;
        cells.append(c);
    }
    return cells;
}

QColor CalendarDaysModel::fill(const Cell &c)
{
    // The order sets the precedence: a checked day keeps its green or red fill even when it is
    // today, and today's own tint shows only before the check-in.
    if (c.checked && c.madeUp)
        return withAlpha(kRed, 0.12);
    if (c.checked)
        return withAlpha(kGreen, 0.15);
    if (c.today)
        return withAlpha(kIndigo, 0.08);
    if (c.open)
        return withAlpha(kIndigo, 0.03);
    return Qt::transparent;
}

QColor CalendarDaysModel::borderColor(const Cell &c)
{
    // Today comes first here, unlike in fill, so a checked today has a green or red fill inside an
    // indigo border. borderWidth tests in the same order and must stay in step.
    if (c.today)
        return kIndigo;
    if (c.open)
        return withAlpha(kIndigo, 0.4);
    return Qt::transparent;
}

double CalendarDaysModel::borderWidth(const Cell &c)
{
    if (c.today)
        return 1.5;
    if (c.open)
        return 1;
    return 0;
}

QColor CalendarDaysModel::textColor(const Cell &c)
{
    // An unchecked today matches none of the tests and gets the same dark grey as a missed day
    // that isn't open.
    if (c.checked)
        return c.madeUp ? kRed : kGreen;
    if (c.future)
        return kLightGrey;
    if (c.open)
        return kIndigo;
    return kDarkGrey;
}

// ---- CheckInController ----------------------------------------------------------------

CheckInController::CheckInController(QObject *parent)
    : QObject(parent)
{
    const QDate today = Clock::instance().now().date();
    m_year = today.year();
    m_month = today.month();

    m_bounce = new AnimationController(this);
    m_bounce->setDuration(600);
    connect(m_bounce, &AnimationController::valueChanged, this, &CheckInController::animationChanged);
    m_confetti = new AnimationController(this);
    m_confetti->setDuration(2000);
    connect(m_confetti, &AnimationController::valueChanged, this, &CheckInController::animationChanged);

    m_celebration = Clock::instance().createTimer(this);
    m_celebration->setSingleShot(true);
    connect(m_celebration, &Timer::timeout, this, &CheckInController::stopCelebration);
    m_streakCount = Clock::instance().createTimer(this);
    m_totalCount = Clock::instance().createTimer(this);

    // The page may have been in the background for hours, so coming back to the app asks for the
    // calendar again.
    connect(&AppLifecycle::instance(), &AppLifecycle::resumed, this, [this] { loadCalendar(); });
    // Gives the grid its cells before any answer arrives. The first load is then queued, so it
    // starts from the event loop once construction is over and its signals can reach whoever
    // connected by then.
    rebuildDays();
    QMetaObject::invokeMethod(
        this, [this] { loadCalendar(); }, Qt::QueuedConnection);
}

CheckInController::~CheckInController() = default;

std::shared_ptr<CheckInApi> CheckInController::api() const
{
    if (ProviderContainer *container = ProviderContainer::instance())
        return container->checkInApiProvider().shared();
    return std::make_shared<CheckInApi>();
}

void CheckInController::toast(const QString &message, bool isError)
{
    // Shows the toast and also reports it through the signal, so an observer learns of it without
    // looking at the screen.
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

bool CheckInController::isCurrentMonth() const
{
    const QDate today = Clock::instance().now().date();
    return today.year() == m_year && today.month() == m_month;
}

bool CheckInController::todayChecked() const
{
    // checkedDates holds day numbers without a month, so today's number means something only while
    // the current month is shown. On another month's page this returns false.
    if (!m_calendar || !isCurrentMonth())
        return false;
    return m_calendar->checkedDates.contains(Clock::instance().now().date().day());
}

QVariantList CheckInController::buttonShadows() const
{
    // buttonGreen covers both a checked today and a running celebration, so the shadow turns green
    // as soon as the confetti starts, before the reloaded calendar arrives.
    QColor colour = QColor::fromRgba(buttonGreen() ? 0xFF3E9B63 : 0xFF6B7FD7);
    colour.setAlphaF(0.4f);
    return {QVariant::fromValue(BoxShadow{colour, 0, 10, 30, 0})};
}

QString CheckInController::buttonLabel() const
{
    // The busy text outranks the green state: during a successful check-in both hold until the
    // calendar has been reloaded.
    if (m_checkingIn)
        return QStringLiteral("打卡中...");
    if (buttonGreen())
        return QStringLiteral("已打卡!");
    return QStringLiteral("点击打卡");
}

QString CheckInController::buttonIcon() const
{
    if (m_checkingIn)
        return {};
    return buttonGreen() ? QStringLiteral("check_circle") : QStringLiteral("touch_app");
}

QString CheckInController::cardsText() const
{
    return QStringLiteral("%1 / %2 张").arg(cardsLeft()).arg(kCardsPerMonth);
}

double CheckInController::bounceScale() const
{
    // Outside the celebration the button rests at its normal size. During it the scale starts at
    // 0.8, overshoots 1 as the elastic curve does, and settles at 0.8 + 0.2 = 1.
    if (!m_showConfetti)
        return 1;
    QEasingCurve elastic(QEasingCurve::OutElastic);
    elastic.setPeriod(0.4);
    return 0.8 + 0.2 * elastic.valueForProgress(m_bounce->value());
}

double CheckInController::confettiValue() const
{
    return std::clamp(m_confetti->value(), 0.0, 1.0);
}

QVariantList CheckInController::confettiDots() const
{
    QVariantList out;
    if (!m_showConfetti)
        return out;
    for (const CheckInConfettiDot &dot : CheckInConfettiDot::at(confettiValue()))
        out.append(QVariant::fromValue(dot));
    return out;
}

QString CheckInController::monthTitle(int year, int month)
{
    static const char *const names[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};
    // The month is clamped to 1..12 so that the table index stays within its twelve names.
    return QStringLiteral("%1年 %2").arg(year).arg(QString::fromUtf8(names[std::clamp(month, 1, 12) - 1]));
}

QString CheckInController::monthParam(int year, int month)
{
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString CheckInController::makeupDate(int year, int month, int day)
{
    return monthParam(year, month) + QStringLiteral("-%1").arg(day, 2, 10, QLatin1Char('0'));
}

QString CheckInController::makeupMessage(int month, int day, int cards)
{
    return QStringLiteral("将 %1 月 %2 日补为已完成打卡？\n本月剩余补签卡：%3 张").arg(month).arg(day).arg(cards);
}

int CheckInController::countIntervalMs(int from, int to)
{
    const int distance = std::abs(to - from);
    // Equal numbers would divide by zero below. Otherwise the count aims at 1200 ms: a distance of
    // 30 ticks every 40 ms, 5 would give 240 and is cut to 100, and 100 would give 12 and is
    // raised to 20, taking 2 seconds.
    if (distance == 0)
        return 100;
    return std::clamp(1200 / distance, 20, 100);
}

void CheckInController::rebuildDays()
{
    m_days.setMonth(m_year, m_month, m_calendar.value_or(CheckInCalendar{}), Clock::instance().now());
}

// ---- loading -------------------------------------------------------------------------------

QCoro::Task<void> CheckInController::loadCalendar()
{
    // Each load carries its month and a ticket: an answer overtaken by a
    // newer load (another month, a return to the app) changes nothing.
    const quint64 ticket = m_loads.next();
    // The month is fixed here, before the await, because navigation can change m_year and m_month
    // while the request runs.
    const QString month = monthParam(m_year, m_month);
    m_loading = true;
    Q_EMIT stateChanged();
    auto alive = guard(this);
    try {
        std::optional<QString> asked = month;
        auto call = api()->getCalendar(asked);
        const ApiResponse<CheckInCalendar> answer = co_await std::move(call);
        // The guard is tested first, since the other two tests read members. An overtaken load
        // leaves m_loading set on purpose: the newer load still runs and clears it.
        if (!alive || !m_loads.isLatest(ticket) || month != monthParam(m_year, m_month))
            co_return;
        if (answer.data) {
            const CheckInCalendar &data = *answer.data;
            // The first answer sets the numbers directly; later ones count from what is displayed
            // now, so a count cut short goes on from where it stood.
            if (!m_calendar) {
                m_displayedStreak = int(data.currentStreak);
                m_displayedTotal = int(data.totalCheckIns);
                Q_EMIT countersChanged();
            } else {
                animateCounter(true, m_displayedStreak, int(data.currentStreak));
                animateCounter(false, m_displayedTotal, int(data.totalCheckIns));
            }
            m_calendar = data;
            rebuildDays();
        }
    } catch (const ApiError &e) {
        if (!alive || !m_loads.isLatest(ticket))
            co_return;
        // A refusal is passed over quietly, as an answer without data.
        if (!e.isRefused())
            toast(QStringLiteral("加载打卡数据失败: ") + friendlyErrorMessage(e, QStringLiteral("网络错误")), true);
    } catch (const std::exception &e) {
        if (!alive || !m_loads.isLatest(ticket))
            co_return;
        toast(QStringLiteral("加载打卡数据失败: ") + friendlyErrorMessage(e, QStringLiteral("数据格式错误")), true);
    }
    // Reached after data, an answer without data or a reported failure. In the last two cases the
    // previous calendar stays in place.
    m_loading = false;
    Q_EMIT stateChanged();
}

void CheckInController::animateCounter(bool streak, int from, int to)
{
    // A new count of a number stops the earlier one.
    Timer *timer = streak ? m_streakCount : m_totalCount;
    // Stopping alone would leave the old handler connected, and after the next start both would
    // write the displayed number on each tick.
    timer->disconnect(this);
    timer->stop();
    if (from == to)
        return;
    const int step = to > from ? 1 : -1;
    // The running value is shared so that it persists from tick to tick; a plain captured copy
    // would be const inside the lambda.
    auto current = std::make_shared<int>(from);
    connect(timer, &Timer::timeout, this, [this, timer, streak, step, to, current] {
        *current += step;
        // Landing on the target or passing it ends the count exactly at `to`, in either direction.
        if ((step > 0 && *current >= to) || (step < 0 && *current <= to)) {
            *current = to;
            timer->stop();
        }
        (streak ? m_displayedStreak : m_displayedTotal) = *current;
        Q_EMIT countersChanged();
    });
    timer->start(countIntervalMs(from, to));
}

// ---- check-in --------------------------------------------------------------------------------

void CheckInController::checkIn()
{
    if (!buttonEnabled())
        return;
    // The returned task is dropped and the coroutine continues on its own, reporting through
    // signals and toasts.
    runCheckIn();
}

QCoro::Task<void> CheckInController::runCheckIn()
{
    // Tested again because runCheckIn is public and can be called without going through checkIn.
    if (m_checkingIn)
        co_return;
    Haptics::instance().mediumImpact();
    m_checkingIn = true;
    Q_EMIT stateChanged();
    auto alive = guard(this);
    try {
        auto call = api()->checkIn();
        const ApiResponse<CheckInResult> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (!answer.data) {
            toast(QStringLiteral("打卡失败: 服务器未返回打卡结果"), true);
        } else {
            const CheckInResult result = *answer.data;
            // A check-in affects data held outside this page, so the statistics and quota are
            // invalidated and the task list is reloaded without waiting for it.
            if (ProviderContainer *container = ProviderContainer::instance()) {
                container->statisticsProvider()->invalidate();
                container->quotaProvider()->invalidate();
                reloadTodayTasks(container->todayTasksNotifier());
            }
            // A repeated check-in, for example from another month's page where the button stays
            // enabled, gets its toast but no celebration.
            if (!result.alreadyCheckedIn) {
                Haptics::instance().heavyImpact();
                m_showConfetti = true;
                Q_EMIT stateChanged();
                m_bounce->forwardFromStart();
                m_confetti->forwardFromStart();
                // The celebration outlasts the 600 ms bounce and the 2000 ms confetti; after its
                // 3000 ms stopCelebration clears the flag.
                m_celebration->start(kCelebrationMs);
            }
            toast(result.alreadyCheckedIn ? QStringLiteral("今天已经打卡了，连续 %1 天").arg(result.streakDays)
                                          : QStringLiteral("打卡成功！连续 %1 天").arg(result.streakDays),
                  false);
            // Awaited while m_checkingIn is still set, so the button stays disabled until the new
            // calendar can show today as checked. loadCalendar reports its own failures, so they
            // don't appear here as a failed check-in.
            co_await loadCalendar();
            if (!alive)
                co_return;
        }
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        // A refusal shows the server's reason.
        if (e.isRefused())
            toast(friendlyErrorMessage(e, QStringLiteral("打卡失败")), true);
        else
            toast(QStringLiteral("打卡失败: ") + friendlyErrorMessage(e, QStringLiteral("网络错误")), true);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        toast(QStringLiteral("打卡失败: ") + friendlyErrorMessage(e, QStringLiteral("数据格式错误")), true);
    }
    m_checkingIn = false;
    Q_EMIT stateChanged();
}

void CheckInController::stopCelebration()
{
    m_showConfetti = false;
    Q_EMIT stateChanged();
    // bounceScale and confettiDots depend on m_showConfetti but notify through animationChanged,
    // so stateChanged alone would leave the last dots on screen.
    Q_EMIT animationChanged();
}

void CheckInController::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(QStringLiteral("/home"));
}

// ---- months ------------------------------------------------------------------------------------

void CheckInController::prevMonth()
{
    // January steps back to December of the year before: 2025-01 becomes 2024-12.
    if (m_month == 1) {
        m_month = 12;
        --m_year;
    } else {
        --m_month;
    }
    rebuildDays();
    Q_EMIT stateChanged();
    // Must follow the change of month, which loadCalendar reads for its request. Its new ticket
    // also makes a pending answer for the previous month stale.
    loadCalendar();
}

void CheckInController::nextMonth()
{
    // The current month is the last one that can be shown; canGoForward uses the same test.
    if (isCurrentMonth())
        return;
    if (m_month == 12) {
        m_month = 1;
        ++m_year;
    } else {
        ++m_month;
    }
    rebuildDays();
    Q_EMIT stateChanged();
    loadCalendar();
}

// ---- make-up ----------------------------------------------------------------------------------

void CheckInController::tapDay(int day)
{
    runTapDay(day);
}

QCoro::Task<void> CheckInController::runTapDay(int day)
{
    // One make-up at a time: a second tap while one is asked or sent does
    // nothing, so a double tap never spends two cards.
    if (m_makingUp)
        co_return;
    const QList<CalendarDaysModel::Cell> &cells = m_days.cells();
    const auto cell =
        std::find_if(cells.cbegin(), cells.cend(), [day](const CalendarDaysModel::Cell &c) { return c.day == day; });
    // An unknown day ends here, and so does 0, which finds a blank cell that is not open. The
    // iterator is not used after the await, because a reload replaces the cells.
    if (cell == cells.cend() || !cell->open)
        co_return;
    m_makingUp = true;
    const int cards = cardsLeft();
    auto alive = guard(this);
    auto asking = IOSDialog::confirm(QStringLiteral("补签确认"), makeupMessage(m_month, day, cards),
                                     QStringLiteral("补签（%1/%2）").arg(cards).arg(kCardsPerMonth));
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!alive)
        co_return;
    // Released just before the call because runMakeup takes the flag itself and would return at
    // once if it were still set. Nothing suspends in between, so no tap can slip in.
    m_makingUp = false;
    // A dialog closed without an answer counts as a refusal.
    if (confirmed.value_or(false))
        co_await runMakeup(day);
}

QCoro::Task<void> CheckInController::runMakeup(int day)
{
    if (m_makingUp)
        co_return;
    m_makingUp = true;
    const QString date = makeupDate(m_year, m_month, day);
    auto alive = guard(this);
    try {
        auto call = api()->makeup(date);
        co_await std::move(call);
        if (!alive)
            co_return;
        Haptics::instance().lightImpact();
        toast(QStringLiteral("补签成功"), false);
        // The reload brings the new card count and marks the day while the flag is still held, so
        // the next make-up is judged by fresh cells.
        co_await loadCalendar();
        if (!alive)
            co_return;
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        if (e.isRefused())
            toast(friendlyErrorMessage(e, QStringLiteral("补签失败，请重试")), true);
        else
            toast(QStringLiteral("补签失败，请重试"), true);
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        toast(QStringLiteral("补签失败，请重试"), true);
    }
    m_makingUp = false;
}

} // namespace bm

#include "moc_checkin_screen.cpp"
