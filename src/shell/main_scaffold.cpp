/*
 * Holds the state of the app's main frame: page width and title for the current path, the sliding
 * drawer, navigation from the sidebar and sign-out. The drawer's position runs from 0 (closed) to
 * 1 (open), and setDrawer() is the one place that changes it, fed by drags and by the animation
 * that runDrawer() starts. Navigation goes through router(), and the profile, badges and outside
 * drawer requests come from the shared shell sources.
 */
#include "shell/main_scaffold.h"

#include "api/api_client.h"
#include "design/design_system.h"
#include "platform/haptics.h"
#include "providers/settings_provider.h"
#include "services/route_table.h"
#include "shell/page_stack.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/storage_util.h"
#include "widgets/breathing.h"
#include "widgets/clock_animation.h"
#include "widgets/ios_helpers.h"

#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {
constexpr Cubic kEaseOutQuart{0.25, 1.0, 0.5, 1.0};
// At or below this position the drawer counts as closed for the scroll reset in setDrawer().
constexpr double kClosedEpsilon = 0.001;
} // namespace

MainScaffoldState::MainScaffoldState(QObject *parent)
    : MainScaffoldState(nullptr, nullptr, parent)
{
}

MainScaffoldState::MainScaffoldState(AppRouter *router, ShellSources *sources, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_sources(sources ? sources : &ShellSources::instance())
    , m_animation(new ClockAnimation(this))
{
    m_sources->beginBadgePoll();

    connect(SettingsNotifier::instance(), &SettingsNotifier::changed, this, &MainScaffoldState::backgroundUrlChanged);
    connect(m_sources, &ShellSources::drawerToggleChanged, this, &MainScaffoldState::serveDrawerToggle);
    // A toggle may have been requested before this object connected, in which case no signal would
    // report it.
    serveDrawerToggle();
}

MainScaffoldState::~MainScaffoldState()
{
    if (m_sources)
        m_sources->endBadgePoll();
}

AppRouter *MainScaffoldState::router() const
{
    // Looked up at each call when no router was given, so the instance may appear after
    // construction. Callers check for null.
    return m_router ? m_router.data() : AppRouter::instance();
}

int MainScaffoldState::currentIndex(const QString &path)
{
    const RouteDef *route = routeFor(path);
    return route ? route->sidebarIndex : kSidebarHome;
}

// Returns nullopt for a route with its own window screen, meaning no limit applies. An unknown
// path is treated as a standard page. With an area of 1000 the limits are 980 for statistics, 960
// for home, 880 for wide and 780 for standard; with 1500, statistics would be 1470 and is held at
// 1240.
std::optional<double> MainScaffoldState::pageLimit(const QString &path, double windowWidth)
{
    const double area = windowWidth - kSidebarWidth;
    const RouteDef *route = routeFor(path);
    if (route && !route->windowScreen.isEmpty())
        return std::nullopt;
    switch (route ? route->pageWidth : PageWidth::Standard) {
    case PageWidth::Full:
        return kUnlimited;
    case PageWidth::Statistics:
        return std::clamp(0.98 * area, 880.0, 1240.0);
    case PageWidth::Home:
        return std::clamp(0.96 * area, 880.0, 1240.0);
    case PageWidth::Wide:
        return std::clamp(0.88 * area, 720.0, 1120.0);
    case PageWidth::Standard:
        break;
    }
    return std::clamp(0.78 * area, 640.0, 960.0);
}

QString MainScaffoldState::workbenchSource() const
{
    const QString screen = windowScreenFor(m_path);
    return screen.isEmpty() ? QString() : PageStackModel::sourceFor(screen);
}

QString MainScaffoldState::windowScreenFor(const QString &path)
{
    const RouteDef *route = routeFor(path);
    return route ? route->windowScreen : QString();
}

double MainScaffoldState::pageWidthFor(const QString &path, double windowWidth)
{
    const double area = std::max(0.0, windowWidth - kSidebarWidth);
    const auto limit = pageLimit(path, windowWidth);
    // The limits have lower bounds that can exceed the area: at an area of 600 a standard page's
    // limit is 640, and the width is cut to 600.
    return limit ? std::min(*limit, area) : area;
}

QString MainScaffoldState::titleFor(const QString &path)
{
    return isWorkbenchPath(path) ? QStringLiteral("阿澄工作区") : QStringLiteral("学习工作台");
}

void MainScaffoldState::setPath(const QString &path)
{
    // The first path ever set has no predecessor, so it never shuts the drawer.
    if (m_lastPath && *m_lastPath != path && drawerOpen()) {
        // A route change from elsewhere snaps an open drawer shut after
        // the frame.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because the drawer may have closed before this queued call runs.
                // The animation is stopped first, or its next step would overwrite the 0.
                if (drawerOpen()) {
                    m_animation->stop();
                    setDrawer(0);
                }
            },
            Qt::QueuedConnection);
    }
    m_lastPath = path;
    if (m_path == path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    Q_EMIT layoutChanged();
}

void MainScaffoldState::setWindowWidth(double width)
{
    if (qFuzzyCompare(m_windowWidth, width))
        return;
    m_windowWidth = width;
    Q_EMIT layoutChanged();
}

QString MainScaffoldState::backgroundUrl() const
{
    const QString url = SettingsNotifier::instance()->backgroundUrlText();
    if (url.isEmpty())
        return {};
    // An absolute path such as "/images/a.png" is taken as a local file only if it exists on disk;
    // otherwise it is resolved as a server address.
    if (QFileInfo(url).isAbsolute() && QFileInfo::exists(url))
        return QUrl::fromLocalFile(url).toString();
    return ApiClient::resolveUrl(url);
}

QVariantList MainScaffoldState::drawerShadows() const
{
    return {QVariant::fromValue(BoxShadow{QColor::fromRgba(0x1447474A), 0, 4, 16, 0}),
            QVariant::fromValue(BoxShadow{QColor::fromRgba(0x1447474A), 0, 8, 10, -5})};
}

double MainScaffoldState::drawerEntrance() const
{
    return curves::easeOutCubic.transform(m_drawer);
}

bool MainScaffoldState::animationsDisabled() const
{
    return m_animationsDisabled.value_or(MotionSettings::animationsDisabled());
}

void MainScaffoldState::setAnimationsDisabled(bool disabled)
{
    // The stored value is optional, so a first explicit false differs from "not set": it is kept,
    // overrides the global motion setting and is signalled.
    if (m_animationsDisabled == disabled)
        return;
    m_animationsDisabled = disabled;
    Q_EMIT animationsDisabledChanged();
}

void MainScaffoldState::setDrawer(double value)
{
    // Counts one scroll reset per opening: 0, 0.2, 0.6 adds one, and going back to 0 and then to
    // 0.1 adds another. The closed mark is updated before the early return for an unchanged value.
    if (value <= kClosedEpsilon) {
        m_wasClosed = true;
    } else if (m_wasClosed) {
        m_wasClosed = false;
        ++m_scrollResets;
        Q_EMIT scrollResetsChanged();
    }
    if (m_drawer == value)
        return;
    m_drawer = value;
    Q_EMIT drawerChanged();
}

void MainScaffoldState::firstFrameDrawn()
{
    if (m_sources)
        m_sources->fetchProfile();
}

void MainScaffoldState::serveDrawerToggle()
{
    // While a toggle is queued, further signals are ignored, so several requests in a row move the
    // drawer once.
    if (!m_sources || !m_sources->drawerToggle() || m_togglePending)
        return;
    m_togglePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_togglePending = false;
            toggleDrawer();
            // The request is withdrawn after it has been served; a change signal from this finds
            // the toggle off and returns at the check above.
            if (m_sources)
                m_sources->setDrawerToggle(false);
        },
        Qt::QueuedConnection);
}

void MainScaffoldState::toggleDrawer()
{
    Haptics::instance().lightImpact();
    animateDrawer(drawerOpen() ? 0.0 : 1.0);
}

void MainScaffoldState::runDrawer(double target, qint64 ms, bool opening, std::function<void()> after)
{
    const Cubic curve = opening ? kEaseOutQuart : curves::easeInOutCubic;
    // Starts from the current position, so a half-open drawer does not jump. With animations
    // disabled the duration is 0.
    m_animation->run(
        m_drawer, target, animationsDisabled() ? 0 : ms, curve, [this](double v) { setDrawer(v); },
        [this, target, after = std::move(after)] {
            // Lands on the exact target before the follow-up runs, so that step sees the drawer at
            // its end position.
            setDrawer(target);
            if (after)
                after();
        });
}

void MainScaffoldState::animateDrawer(double target)
{
    // Opening refreshes the profile, but not when the drawer is already open.
    if (target > 0.5 && !drawerOpen() && m_sources)
        m_sources->fetchProfile();
    const double distance = std::abs(target - m_drawer);
    // The time grows with the distance left: a full opening takes 100 + 180 = 280 ms, closing from
    // 0.4 takes 40 + 180 = 220 ms.
    runDrawer(target, qint64(std::lround(distance * 100)) + 180, target > m_drawer);
}

void MainScaffoldState::dragUpdate(double dx)
{
    // A running animation would fight the finger over the position, so it is stopped before the
    // drag moves the drawer.
    m_animation->stop();
    setDrawer(std::clamp(m_drawer + dx / kDrawerWidth, 0.0, 1.0));
}

void MainScaffoldState::dragEnd(double velocity)
{
    // Measured in drawer widths, like the position. A fast fling decides by its direction,
    // wherever the drawer is; a slower release goes to the nearer end, and exactly 0.5 closes.
    const double v = velocity / kDrawerWidth;
    double target;
    if (v > kFlingVelocity)
        target = 1;
    else if (v < -kFlingVelocity)
        target = 0;
    else
        target = m_drawer > 0.5 ? 1 : 0;
    animateDrawer(target);
}

void MainScaffoldState::closeDrawer()
{
    // Takes a fixed time, unlike animateDrawer(), whatever the distance.
    runDrawer(0, kPanelCloseMs, false);
}

void MainScaffoldState::navigate(const QString &path)
{
    AppRouter *r = router();
    if (!r)
        return;
    if (isWorkbenchPath(path)) {
        // The counter travels with the route, so going to the same workbench path twice still
        // carries a different value each time.
        ++m_reentry;
        Q_EMIT reentryCounterChanged();
        r->go(path, QVariant(m_reentry));
    } else {
        r->go(path);
    }
}

void MainScaffoldState::sidebarNavigate(const QString &path)
{
    if (!drawerOpen()) {
        navigate(path);
        return;
    }
    const double distance = m_drawer;
    // Navigation waits for the end of the animation, when the drawer is already at 0, so the page
    // does not change under a drawer that is still sliding.
    runDrawer(0, qint64(std::lround(distance * 100)) + 180, false, [this, path] { navigate(path); });
}

void MainScaffoldState::compose()
{
    if (AppRouter *r = router())
        r->pushPage(QStringLiteral("/community/compose"));
}

void MainScaffoldState::signOut()
{
    // QCoro starts the task at once and lets it run on after the handle is dropped, so nothing has
    // to keep it.
    auto task = signOutTask();
    Q_UNUSED(task)
}

QCoro::Task<void> MainScaffoldState::signOutTask()
{
    // This object can be destroyed while the coroutine is suspended; the guarded pointer is
    // checked after each wait before members are used.
    QPointer<MainScaffoldState> self(this);
    auto asking = IOSDialog::confirm(QStringLiteral("退出登录"), QStringLiteral("确定要退出登录吗？"));
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog dismissed without an answer gives nullopt and counts as a no.
    if (!self || answer != std::optional<bool>(true))
        co_return;
    Haptics::instance().selectionClick();
    // Kept in a local so that logout() below still happens if this object goes away while storage
    // is being cleared.
    const QPointer<ShellSources> sources = m_sources;
    try {
        auto clearing = StorageUtil::clear();
        co_await std::move(clearing);
    } catch (const std::exception &error) {
        // The session is already gone from memory; only its removal from
        // the disk failed. Say so and sign out all the same.
        qWarning() << "Sign-out: the stored session could not be removed:" << error.what();
        if (self)
            IOSToast::show(self, friendlyErrorMessage(error, QStringLiteral("退出登录失败")), true);
    }
    // Logs out before the route changes, so the login page does not open with the old user still
    // in the sources.
    if (sources)
        sources->logout();
    if (self) {
        if (AppRouter *r = router())
            r->go(QStringLiteral("/login"));
    }
}

} // namespace bm

#include "moc_main_scaffold.cpp"
