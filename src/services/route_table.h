#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace bm {

// What a route's builder receives.
struct RouteState {
    QVariantMap params;      // path parameters, as texts
    QUrlQuery query;         // query of the location
    QVariant extra;          // object handed over by the navigating screen
    QString matchedLocation; // the path without the query
    QString pageKey;
};

// What a route's builder makes: the screen to show (a QML component name)
// with its arguments, the page for a missing extra object, or nothing for a
// location the route cannot show (an invalid id: a routing error).
struct RoutePage {
    QString component; // empty with `invalid` false: the route's own screen
    QVariantMap args;
    QString missingPayloadTitle; // non-empty: show the missing-payload page
    bool invalid = false;        // the location names no page (a routing error)

    static RoutePage screen(const QString &component, QVariantMap args = {})
    {
        return {component, std::move(args), {}, false};
    }
    // The route's own screen (its row's `screen`) with `args`.
    static RoutePage withArgs(QVariantMap args) { return {{}, std::move(args), {}, false}; }
    static RoutePage missing(const QString &title) { return {{}, {}, title, false}; }
    static RoutePage invalidPage() { return {{}, {}, {}, true}; }
};

// How wide the shell lets a route's page be inside its content area (the
// window less the sidebar).
enum class PageWidth {
    Standard,   // 78 % of the area, 640 to 960
    Home,       // 96 %, 880 to 1240
    Statistics, // 98 %, 880 to 1240
    Wide,       // 88 %, 720 to 1120
    Full,       // the whole area
};

// The sidebar entry a route highlights.
enum SidebarEntry : int {
    kSidebarNone = -1,
    kSidebarHome = 0,
    kSidebarCommunity = 1,
    kSidebarAcheng = 2,
    kSidebarStatistics = 3,
};

// One row of the route table: everything the app knows about a route.
struct RouteDef {
    QString pattern;     // full path pattern, ":name" segments are parameters
    bool shell = false;  // shown inside the main scaffold
    QString screen;      // the QML type the route opens
    QString usageModule; // the usage ledger's module key
    int sidebarIndex = kSidebarHome;
    PageWidth pageWidth = PageWidth::Standard;
    // A screen that replaces the scaffold's sidebar and page below the title
    // bar on this route (the assistant's workbench); empty for none.
    QString windowScreen;
    // Turns the location into the screen's arguments; null: `screen` with
    // none. A builder may choose another route's screen.
    std::function<RoutePage(const RouteState &)> build;
};

// The route table, in matching order (the first matching row wins).
const QList<RouteDef> &routeTable();

// Matches `path` against a full pattern; fills `params` (when given) on
// success.
bool matchRoutePattern(const QString &pattern, const QString &path, QVariantMap *params = nullptr);
// Path parameter parsing: only a decimal integer (sign allowed), nullopt
// for anything else.
std::optional<qint64> parseStrictRouteId(const QString &text);

// `location` without its query and without a trailing "/" (except "/").
QString routePath(const QString &location);
// The first row matching `location`, or null.
const RouteDef *routeFor(const QString &location);

// Screens that routes name but that are not built yet: they open as the
// placeholder screen. A screen leaves this list when its QML file is added.
const QStringList &screensNotBuilt();
bool isScreenNotBuilt(const QString &screen);

// The screens named by `rows` (screen and windowScreen) that neither exist
// (`exists`) nor are on `notBuilt`, and the names on `notBuilt` that exist
// or that no row names, each with a short reason. Empty when all is well.
QStringList routeScreenProblems(const QList<RouteDef> &rows, const QStringList &notBuilt,
                                const std::function<bool(const QString &)> &exists);

} // namespace bm
