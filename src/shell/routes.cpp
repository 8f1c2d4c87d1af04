#include "shell/routes.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <QUrl>
#include <coroutine>

namespace bm {

namespace {

AppRouter *g_router = nullptr;

} // namespace

QVariantMap RouteEntry::toVariant() const
{
    QVariantMap out{{QStringLiteral("id"), id},           {QStringLiteral("location"), location},
                    {QStringLiteral("pattern"), pattern}, {QStringLiteral("shell"), shell},
                    {QStringLiteral("pushed"), pushed},   {QStringLiteral("args"), page.args}};
    if (!error.isEmpty()) {
        out.insert(QStringLiteral("component"), QStringLiteral("NotFoundPage"));
        out.insert(QStringLiteral("args"), QVariantMap{{QStringLiteral("error"), error}});
    } else if (!page.missingPayloadTitle.isEmpty()) {
        out.insert(QStringLiteral("component"), QStringLiteral("MissingPayloadScreen"));
        out.insert(QStringLiteral("args"), QVariantMap{{QStringLiteral("title"), page.missingPayloadTitle}});
    } else {
        out.insert(QStringLiteral("component"), page.component);
    }
    return out;
}

AppRouter::AppRouter(SessionCheck signedIn, QObject *parent)
    : QObject(parent)
    , m_signedIn(std::move(signedIn))
{
}

AppRouter *AppRouter::instance()
{
    return g_router;
}

void AppRouter::setInstance(AppRouter *router)
{
    g_router = router;
}

AppRouter *AppRouter::create(QQmlEngine *, QJSEngine *)
{
    if (g_router)
        QQmlEngine::setObjectOwnership(g_router, QQmlEngine::CppOwnership);
    return g_router;
}

QString AppRouter::initialLocation()
{
    const QString start = qEnvironmentVariable("BM_START");
    return start.startsWith(QLatin1Char('/')) ? start : QStringLiteral("/home");
}

const QList<RouteDef> &AppRouter::routes()
{
    return routeTable();
}

std::optional<qint64> AppRouter::parseStrictId(const QString &text)
{
    return parseStrictRouteId(text);
}

qint64 AppRouter::parseLenientId(const QString &text)
{
    return parseStrictId(text).value_or(0);
}

RouteEntry AppRouter::resolve(const QString &location, const QVariant &extra)
{
    RouteEntry entry;
    entry.location = location;
    const QUrl url(QStringLiteral("app://local")
                   + (location.startsWith(QLatin1Char('/')) ? location : QLatin1Char('/') + location));
    const QString path = routePath(location);
    entry.state.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    entry.state.extra = extra;
    entry.state.matchedLocation = path;
    for (const RouteDef &route : routes()) {
        QVariantMap params;
        if (!matchRoutePattern(route.pattern, path, &params))
            continue;
        entry.pattern = route.pattern;
        entry.shell = route.shell;
        entry.state.params = params;
        entry.page = route.build ? route.build(entry.state) : RoutePage::withArgs({});
        if (!entry.page.invalid && entry.page.component.isEmpty() && entry.page.missingPayloadTitle.isEmpty())
            entry.page.component = route.screen;
        if (entry.page.invalid) {
            entry.error = QStringLiteral("无效的页面地址：%1").arg(path);
            entry.shell = false;
        }
        return entry;
    }
    entry.error = QStringLiteral("没有与 %1 匹配的页面").arg(path);
    entry.shell = false;
    return entry;
}

QString AppRouter::redirectFor(const QString &location) const
{
    bool signedIn = false;
    try {
        signedIn = m_signedIn && m_signedIn();
    } catch (...) {
        signedIn = false;
    }
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    const bool onSignIn = path == QLatin1String("/login") || path == QLatin1String("/register")
        || path == QLatin1String("/password-reset");
    if (!signedIn && !onSignIn)
        return QStringLiteral("/login");
    if (signedIn && onSignIn)
        return QStringLiteral("/home");
    return {};
}

RouteEntry AppRouter::makeEntry(const QString &location, const QVariant &extra, bool pushed)
{
    const QString target = redirectFor(location);
    RouteEntry entry = target.isEmpty() ? resolve(location, extra) : resolve(target);
    entry.id = m_nextId++;
    entry.pushed = pushed;
    entry.state.pageKey = QStringLiteral("page-%1").arg(entry.id);
    return entry;
}

void AppRouter::go(const QString &location, const QVariant &extra)
{
    const QList<RouteEntry> old = std::exchange(m_stack, {makeEntry(location, extra, false)});
    Q_EMIT changed();
    for (auto it = old.crbegin(); it != old.crend(); ++it)
        finishEntry(it->id, QVariant());
}

void AppRouter::finishEntry(quint64 id, const QVariant &result)
{
    Q_EMIT entryFinished(id, result);
    const auto waiter = m_waiters.take(id);
    if (!waiter)
        return;
    // Resumed after the navigation has finished.
    waiter->finish(result);
}

AppRouter::~AppRouter()
{
    const auto ids = m_waiters.keys();
    for (quint64 id : ids)
        finishEntry(id, QVariant());
}

QCoro::Task<QVariant> AppRouter::push(QString location, QVariant extra)
{
    const RouteEntry entry = makeEntry(location, extra, true);
    auto waiter = std::make_shared<PopWaiter>();
    m_waiters.insert(entry.id, waiter);
    m_stack.append(entry);
    Q_EMIT changed();
    VariantWaiterAwaitable awaitable{std::move(waiter)};
    QVariant result = co_await awaitable;
    co_return result;
}

void AppRouter::pushPage(const QString &location, const QVariant &extra)
{
    auto task = push(location, extra);
    Q_UNUSED(task)
}

bool AppRouter::pop(const QVariant &result)
{
    if (m_stack.size() <= 1)
        return false;
    const RouteEntry top = m_stack.takeLast();
    Q_EMIT changed();
    finishEntry(top.id, result);
    return true;
}

void AppRouter::popOrGo(const QString &fallback)
{
    if (!pop())
        go(fallback);
}

QString AppRouter::location() const
{
    return m_stack.isEmpty() ? QString() : m_stack.last().location;
}

QVariantList AppRouter::pages() const
{
    QVariantList out;
    for (const RouteEntry &e : m_stack)
        out.append(e.toVariant());
    return out;
}

std::optional<QString> AppRouter::usagePath() const
{
    return usagePath(m_stack);
}

std::optional<QString> AppRouter::usagePath(const QList<RouteEntry> &stack)
{
    if (stack.isEmpty())
        return std::nullopt;
    const RouteEntry &top = stack.last();
    if (!top.error.isEmpty())
        return QStringLiteral("/unknown");
    return top.pattern;
}

} // namespace bm

#include "moc_routes.cpp"
