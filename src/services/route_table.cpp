/*
 * Finds the table row for a location and turns the route's state (path parameters, query and extra
 * object) into the arguments of that row's screen. routeFor cuts off the query and takes the first
 * row whose pattern matches, so the order of the rows is part of the behaviour. A row's build
 * function runs separately, with a RouteState, and decides whether the screen gets its arguments
 * or another page takes its place. The table is built once and shared, and routeScreenProblems
 * compares its screen names with those that exist.
 */
#include "services/route_table.h"

#include "utils/variant_number.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace bm {

namespace {

using Build = std::function<RoutePage(const RouteState &)>;

// Extra object as a map, or nullopt when it is none or not a map.
std::optional<QVariantMap> extraMap(const RouteState &s)
{
    // The type is compared exactly because toMap() gives an empty map for an unsuitable value,
    // which would look the same as a map without entries. Several rows depend on telling the two
    // apart.
    if (s.extra.typeId() == QMetaType::QVariantMap)
        return s.extra.toMap();
    return std::nullopt;
}

// An invalid value stands both for "no map" and for "key not in the map"; callers treat the two
// alike.
QVariant extraValue(const RouteState &s, const char *key)
{
    const auto map = extraMap(s);
    return map ? map->value(QString::fromLatin1(key)) : QVariant();
}

// Only a real string is taken: a number 5 under the key gives the fallback, not "5". An empty
// string counts as present and does not bring in the fallback.
QString extraText(const RouteState &s, const char *key, const QString &fallback)
{
    const QVariant v = extraValue(s, key);
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

// Unlike extraText, this keeps "not given" distinct from "given as empty": the first is an invalid
// value, the second a string of length zero.
QVariant extraTextOrNone(const RouteState &s, const char *key)
{
    const QVariant v = extraValue(s, key);
    return v.typeId() == QMetaType::QString ? v : QVariant();
}

// An integer from a number (its integer part), none otherwise.
QVariant integerOrNone(const QVariant &v)
{
    return isNumber(v) ? QVariant(wholePart(v)) : QVariant();
}

// For rows that open their screen even with an unusable id: "abc" or a number too large becomes 0,
// so the screen can't tell it from a literal "0". Rows made with idArg refuse such an id instead.
qint64 lenientId(const RouteState &s)
{
    return parseStrictRouteId(s.params.value(QStringLiteral("id")).toString()).value_or(0);
}

// The route's screen, given its ":id" (which must be a decimal integer) as
// `argName`.
Build idArg(const char *argName, std::function<void(const RouteState &, QVariantMap &)> more = {})
{
    // The closure lives as long as the table and copies only the pointer argName, not the text
    // behind it, so callers must pass a string literal.
    return [=](const RouteState &s) {
        const auto id = parseStrictRouteId(s.params.value(QStringLiteral("id")).toString());
        if (!id)
            return RoutePage::invalidPage();
        QVariantMap args{{QString::fromLatin1(argName), *id}};
        // An empty std::function throws when called, hence the test. The id is already in args
        // when `more` runs, so a key inserted there under the same name would replace it.
        if (more)
            more(s, args);
        return RoutePage::withArgs(args);
    };
}

// Names for row()'s second argument, so that a table line does not show a bare true or false.
constexpr bool kShell = true;
constexpr bool kPage = false;

// The texts are read as Latin-1, so patterns, screen and module names must stay within it. Without
// the last argument def.build stays empty, and a caller has to test it before calling it.
RouteDef row(const char *pattern, bool shell, const char *screen, const char *module, int sidebar, PageWidth width,
             Build build = {})
{
    RouteDef def;
    def.pattern = QString::fromLatin1(pattern);
    def.shell = shell;
    def.screen = QString::fromLatin1(screen);
    def.usageModule = QString::fromLatin1(module);
    def.sidebarIndex = sidebar;
    def.pageWidth = width;
    def.build = std::move(build);
    return def;
}

// Rows are tried from top to bottom, so a fixed path must stand above a parameter pattern with the
// same number of parts. If "/courses/:id" came before "/courses/create", the word "create" would
// be taken as the id, fail to parse and give the invalid page.
QList<RouteDef> buildTable()
{
    using W = PageWidth;
    // All three keys are inserted even when the extra lacks them; the value is then null, so the
    // screen's argument map has the same keys either way.
    const auto partnerExtras = [](const RouteState &s, QVariantMap &args) {
        args.insert(QStringLiteral("nickname"), extraTextOrNone(s, "nickname"));
        args.insert(QStringLiteral("avatarUrl"), extraTextOrNone(s, "avatarUrl"));
        args.insert(QStringLiteral("uid"), extraTextOrNone(s, "uid"));
    };
    // Returns a function for idArg's second parameter with the fallback built in. The inner
    // closure keeps only the pointer, so the fallback must be a literal; it is read as UTF-8
    // because it may be Chinese.
    const auto courseName = [](const char *fallback) {
        return [fallback](const RouteState &s, QVariantMap &args) {
            args.insert(QStringLiteral("courseName"), extraText(s, "courseName", QString::fromUtf8(fallback)));
        };
    };

    QList<RouteDef> table = {
        // pattern, shell, screen, usage module, sidebar entry, page width[, arguments]
        row("/login", kPage, "LoginScreen", "account", kSidebarHome, W::Standard),
        row("/register", kPage, "RegisterScreen", "account", kSidebarHome, W::Standard),
        row("/password-reset", kPage, "PasswordResetScreen", "account", kSidebarHome, W::Standard,
            [](const RouteState &s) {
                // Full decoding hands the screen the plain characters: "?code=a%2Bb" arrives as
                // "a+b". Without a "code" in the query the argument is an empty string.
                return RoutePage::withArgs(
                    {{QStringLiteral("code"), s.query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded)}});
            }),
        row("/home", kShell, "HomeScreen", "home", kSidebarHome, W::Home),
        row("/courses", kShell, "CourseListScreen", "courses", kSidebarNone, W::Standard),
        row("/courses/schedule", kShell, "CourseScheduleScreen", "courses", kSidebarNone, W::Standard),
        row("/courses/upload", kShell, "CourseFileUploadScreen", "courses", kSidebarNone, W::Standard),
        row("/courses/upload/ocr", kShell, "OcrPreviewScreen", "courses", kSidebarNone, W::Standard,
            [](const RouteState &s) {
                // The screen depends on what the previous one hands over. Opening the address
                // alone brings no map, and the missing page with this title is returned instead.
                const auto map = extraMap(s);
                if (!map)
                    return RoutePage::missing(QStringLiteral("识别预览"));
                // The two members fail differently: a fileId that is not a number becomes null,
                // while an absent fileName becomes an empty string.
                return RoutePage::withArgs(
                    {{QStringLiteral("fileId"), integerOrNone(map->value(QStringLiteral("fileId")))},
                     {QStringLiteral("fileName"), map->value(QStringLiteral("fileName")).toString()}});
            }),
        row("/courses/upload/confirm", kShell, "AiCourseConfirmScreen", "courses", kSidebarNone, W::Standard,
            [](const RouteState &s) {
                // Same rule as for the OCR preview: no map, no screen. An empty map does pass, and
                // gives a null ocrId and an empty file name.
                const auto map = extraMap(s);
                if (!map)
                    return RoutePage::missing(QStringLiteral("AI 课程确认"));
                return RoutePage::withArgs(
                    {{QStringLiteral("ocrId"), integerOrNone(map->value(QStringLiteral("ocrId")))},
                     {QStringLiteral("fileName"), map->value(QStringLiteral("fileName")).toString()}});
            }),
        row("/courses/files", kShell, "CourseFilesListScreen", "courses", kSidebarNone, W::Standard),
        row("/courses/material/:id", kShell, "MaterialViewerScreen", "courses", kSidebarNone, W::Standard,
            idArg("courseId",
                  [](const RouteState &s, QVariantMap &args) {
                      args.insert(QStringLiteral("courseName"), extraText(s, "courseName", QStringLiteral("智能讲义")));
                      // A boolean, true only for the exact text "ppt". A missing tab reads as an
                      // empty string and so gives false.
                      args.insert(QStringLiteral("openPpt"), extraText(s, "tab", {}) == QLatin1String("ppt"));
                  })),
        row("/courses/chapter-practice/:id", kShell, "ChapterPracticeScreen", "courses", kSidebarNone, W::Standard,
            idArg("courseId", courseName(""))),
        row("/courses/videos/:id", kShell, "CourseVideosScreen", "courses", kSidebarNone, W::Standard,
            idArg("courseId", courseName(""))),
        // The player covers the whole window; the video list hands over the
        // video, the course's whole list and where to start.
        row("/courses/video-player", kPage, "BilibiliPlayerScreen", "courses", kSidebarNone, W::Full,
            [](const RouteState &s) {
                const auto map = extraMap(s);
                if (!map)
                    return RoutePage::missing(QStringLiteral("视频播放"));
                // The fallback replaces only a value that is not a number; a number is passed on
                // without a range check, so -1 stays -1. The lambda refers to the local map and
                // must not outlive this call.
                const auto number = [&](const char *key, qint64 fallback) {
                    const QVariant v = map->value(QString::fromLatin1(key));
                    return isNumber(v) ? wholePart(v) : fallback;
                };
                // With an empty map the player still opens, with an empty url, no videos and the
                // default title. Index, course id and start position then begin at 0, but
                // initialPage at 1.
                return RoutePage::withArgs(
                    {{QStringLiteral("url"), extraText(s, "url", {})},
                     {QStringLiteral("title"), extraText(s, "title", QStringLiteral("视频播放"))},
                     {QStringLiteral("videos"), map->value(QStringLiteral("videos")).toList()},
                     {QStringLiteral("index"), number("index", 0)},
                     {QStringLiteral("courseId"), number("courseId", 0)},
                     {QStringLiteral("startPosition"), number("startPosition", 0)},
                     {QStringLiteral("initialPage"), number("initialPage", 1)}});
            }),
        row("/courses/video-login", kShell, "BilibiliLoginScreen", "courses", kSidebarNone, W::Standard),
        row("/courses/create", kShell, "CourseCreateEditScreen", "courses", kSidebarNone, W::Standard,
            [](const RouteState &) {
                // The edit row below opens the same screen. Here the course is explicitly null and
                // no courseId is passed at all.
                return RoutePage::withArgs({{QStringLiteral("course"), QVariant()}});
            }),
        row("/courses/:id", kShell, "CourseDetailScreen", "courses", kSidebarNone, W::Standard, idArg("courseId")),
        // Opened with the course as the extra (from its detail), or by the
        // address alone: then the form loads the course the id names.
        row("/courses/:id/edit", kShell, "CourseCreateEditScreen", "courses", kSidebarNone, W::Standard,
            [](const RouteState &s) {
                // The extra is handed on whole, whatever its type, and the id from the path goes
                // with it. An id that does not parse arrives as 0.
                return RoutePage::withArgs(
                    {{QStringLiteral("course"), s.extra}, {QStringLiteral("courseId"), lenientId(s)}});
            }),
        row("/courses/:id/bank", kShell, "QuestionBankScreen", "courses", kSidebarNone, W::Standard,
            idArg("courseId", courseName("课程题库"))),
        row("/tasks", kShell, "TaskListScreen", "tasks", kSidebarNone, W::Standard),
        row("/question-banks", kShell, "QuestionBankCenterScreen", "practice", kSidebarHome, W::Standard),
        row("/focus", kShell, "FocusScreen", "focus", kSidebarNone, W::Full),
        row("/dazi", kShell, "CommunityScreen", "community", kSidebarCommunity, W::Wide,
            [](const RouteState &) {
                // This row and "/community" open the same screen and differ in the starting
                // segment, 1 here and 0 there, and in the page width.
                return RoutePage::withArgs({{QStringLiteral("initialSegment"), 1}});
            }),
        row("/community", kShell, "CommunityScreen", "community", kSidebarCommunity, W::Full,
            [](const RouteState &) {
                return RoutePage::withArgs({{QStringLiteral("initialSegment"), 0}});
            }),
        // On the desktop the workbench takes the window below the title bar.
        [] {
            // row() has no parameter for windowScreen, so a lambda called on the spot fills it in
            // before the row enters the list. The row then names two screens, and
            // routeScreenProblems checks both.
            RouteDef acheng =
                row("/acheng", kShell, "AIChatScreen", "ai", kSidebarAcheng, W::Full, [](const RouteState &s) {
                    // This row expects the extra to be a bare number, not a map. Anything else,
                    // including no extra, gives the token 0.
                    const qint64 signal = isNumber(s.extra) ? wholePart(s.extra) : 0;
                    return RoutePage::withArgs(
                        {{QStringLiteral("tabMode"), true}, {QStringLiteral("selectLatestToken"), signal}});
                });
            acheng.windowScreen = QStringLiteral("AchengWorkbench");
            return acheng;
        }(),
        row("/community/user/:id", kShell, "CommunityUserProfileScreen", "community", kSidebarCommunity, W::Full,
            [](const RouteState &s) {
                // The id is parsed here and not through idArg because a bad one leads to the
                // missing page with its own title, where idArg would return the invalid page.
                const auto id = parseStrictRouteId(s.params.value(QStringLiteral("id")).toString());
                if (!id)
                    return RoutePage::missing(QStringLiteral("用户主页"));
                return RoutePage::withArgs({{QStringLiteral("userId"), *id}});
            }),
        row("/community/follow-list", kShell, "CommunityFollowListScreen", "community", kSidebarCommunity, W::Full,
            [](const RouteState &s) {
                // Without a usable extra the list type is "following" and userId is null, so the
                // screen has to cope with a null user.
                return RoutePage::withArgs({{QStringLiteral("type"), extraText(s, "type", QStringLiteral("following"))},
                                            {QStringLiteral("userId"), integerOrNone(extraValue(s, "userId"))}});
            }),
        row("/cet", kShell, "CetHomeScreen", "cet", kSidebarNone, W::Wide),
        row("/cet/practice", kShell, "CetPracticeScreen", "cet", kSidebarNone, W::Wide,
            [](const RouteState &s) {
                // Only an absent or null extra leads to the home screen. An extra of another type,
                // such as a string, passes this test and opens the practice with level "CET4", no
                // words and the "choice" quiz.
                if (!s.extra.isValid() || s.extra.isNull())
                    return RoutePage::screen(QStringLiteral("CetHomeScreen"));
                QVariantList words;
                const QVariant rawWords = extraValue(s, "words");
                // Each entry is converted to a map by itself. One that can't be converted becomes
                // an empty map and is not dropped, so the number of words and their positions stay
                // as they were handed over.
                for (const QVariant &w : rawWords.toList())
                    words.append(QVariant(w.toMap()));
                return RoutePage::withArgs(
                    {{QStringLiteral("level"), extraText(s, "level", QStringLiteral("CET4"))},
                     {QStringLiteral("words"), words},
                     {QStringLiteral("title"), extraTextOrNone(s, "title")},
                     {QStringLiteral("quizType"), extraText(s, "quizType", QStringLiteral("choice"))}});
            }),
        row("/cet/speaking", kShell, "CetSpeakingScreen", "cet", kSidebarNone, W::Wide,
            [](const RouteState &s) {
                return RoutePage::withArgs({{QStringLiteral("level"), extraText(s, "level", QStringLiteral("BASIC"))}});
            }),
        row("/cet/lesson/:id", kShell, "CetLessonScreen", "cet", kSidebarNone, W::Wide,
            [](const RouteState &s) {
                return RoutePage::withArgs({{QStringLiteral("lessonId"), lenientId(s)}});
            }),
        row("/profile", kShell, "ProfileScreen", "account", kSidebarNone, W::Standard),
        row("/statistics", kShell, "StatisticsScreen", "statistics", kSidebarStatistics, W::Statistics),
        row("/community/compose", kPage, "PostComposeScreen", "community", kSidebarCommunity, W::Full,
            [](const RouteState &s) {
                // A post that is not a map is replaced by null, so the screen receives either a
                // map or nothing.
                const QVariant post = extraValue(s, "post");
                return RoutePage::withArgs(
                    {{QStringLiteral("post"), post.typeId() == QMetaType::QVariantMap ? post : QVariant()}});
            }),
        row("/community/post/:id", kPage, "PostDetailScreen", "community", kSidebarCommunity, W::Full,
            [](const RouteState &s) {
                // A post id that does not parse becomes 0 and the screen still opens; no missing
                // or invalid page is returned here.
                return RoutePage::withArgs(
                    {{QStringLiteral("postId"), lenientId(s)}, {QStringLiteral("embedded"), false}});
            }),
        row("/plans", kPage, "StudyPlanScreen", "plans", kSidebarHome, W::Standard),
        row("/plans/preview", kPage, "PlanPreviewScreen", "plans", kSidebarHome, W::Standard,
            [](const RouteState &s) {
                const auto map = extraMap(s);
                if (!map)
                    return RoutePage::missing(QStringLiteral("计划预览"));
                // aiContent keeps the difference between absent (null) and empty text, whereas
                // goal and the two dates turn into empty strings when absent. The dates are passed
                // on as text without being parsed.
                const QVariant ai = map->value(QStringLiteral("aiContent"));
                return RoutePage::withArgs(
                    {{QStringLiteral("planId"), integerOrNone(map->value(QStringLiteral("planId")))},
                     {QStringLiteral("goal"), map->value(QStringLiteral("goal")).toString()},
                     {QStringLiteral("startDate"), map->value(QStringLiteral("startDate")).toString()},
                     {QStringLiteral("endDate"), map->value(QStringLiteral("endDate")).toString()},
                     {QStringLiteral("dailyMinutes"), integerOrNone(map->value(QStringLiteral("dailyMinutes")))},
                     {QStringLiteral("aiContent"), ai.typeId() == QMetaType::QString ? ai : QVariant()}});
            }),
        row("/wrong-questions", kPage, "WrongQuestionsScreen", "review", kSidebarHome, W::Standard),
        row("/notes", kPage, "NotesScreen", "notes", kSidebarHome, W::Standard),
        row("/notifications", kPage, "NotificationScreen", "notifications", kSidebarHome, W::Standard),
        row("/settings", kPage, "SettingsScreen", "account", kSidebarHome, W::Standard),
        row("/exams", kPage, "ExamListScreen", "exam", kSidebarHome, W::Standard),
        row("/profile/edit", kPage, "ProfileEditScreen", "account", kSidebarNone, W::Standard),
        row("/check-in", kPage, "CheckInScreen", "checkin", kSidebarHome, W::Standard),
        row("/mastery", kPage, "MasteryScreen", "review", kSidebarHome, W::Standard),
        row("/achievements", kPage, "AchievementScreen", "account", kSidebarHome, W::Standard),
        row("/about", kPage, "AboutScreen", "account", kSidebarHome, W::Standard),
        row("/account/security", kPage, "AccountSecurityScreen", "account", kSidebarHome, W::Standard),
        row("/admin", kPage, "AdminDashboardScreen", "admin", kSidebarHome, W::Standard),
        row("/ui-demo", kPage, "UIDemoScreen", "other", kSidebarHome, W::Standard),
        row("/partner-chat/:id", kPage, "PartnerChatScreen", "community", kSidebarHome, W::Standard,
            idArg("partnerId", partnerExtras)),
        row("/partner-profile/:id", kPage, "PartnerProfileScreen", "community", kSidebarHome, W::Standard,
            idArg("partnerId", partnerExtras)),
        row("/goal-library", kPage, "GoalLibraryScreen", "goals", kSidebarHome, W::Standard),
        row("/ai-chat", kPage, "AIChatScreen", "ai", kSidebarHome, W::Standard,
            [](const RouteState &s) {
                // The text may come as the extra itself or under "text" in a map. With a bare
                // string there is no map to look in, so sessionId is null in that case.
                QVariant text;
                if (s.extra.typeId() == QMetaType::QString)
                    text = s.extra;
                else
                    text = extraTextOrNone(s, "text");
                return RoutePage::withArgs({{QStringLiteral("tabMode"), false},
                                            {QStringLiteral("text"), text},
                                            {QStringLiteral("sessionId"), integerOrNone(extraValue(s, "sessionId"))}});
            }),
    };
    return table;
}

} // namespace

// Accepts digits with an optional sign and nothing else: "7" and "+7" give 7, "-3" gives -3, while
// "", "1.5" and "7a" give none. Negative ids and 0 are valid here, so a caller that can't use them
// must test for them.
std::optional<qint64> parseStrictRouteId(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern does not limit the length, so the conversion can still overflow:
    // "9223372036854775808" is one more than a qint64 holds and gives none.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

const QList<RouteDef> &routeTable()
{
    // Built on the first call and constant from then on, so the reference, and the row pointers
    // that routeFor returns, stay valid while the program runs.
    static const QList<RouteDef> table = buildTable();
    return table;
}

// Compares part by part: "/courses/:id/edit" against "/courses/7/edit" gives id = "7". The result
// goes to params only after a full match, so a failed attempt leaves the caller's map untouched.
bool matchRoutePattern(const QString &pattern, const QString &path, QVariantMap *params)
{
    // Empty parts are dropped, so "/courses//7" matches like "/courses/7". A missing leading slash
    // would get lost the same way, which is why it is tested separately below.
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList have = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (want.size() != have.size() || !path.startsWith(QLatin1Char('/')))
        return false;
    QVariantMap found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char(':'))) {
            // Decoding happens after the split, so an encoded slash stays inside its value:
            // "a%2Fb" is one part and becomes "a/b". Fixed parts are compared as they stand,
            // undecoded and with case.
            found.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        } else if (want[i] != have[i]) {
            return false;
        }
    }
    if (params)
        *params = found;
    return true;
}

// "/courses/7/?tab=ppt" becomes "/courses/7/" and then "/courses/7". The size test keeps the root
// "/" from turning into an empty string, and only one trailing slash is removed.
QString routePath(const QString &location)
{
    QString path = location.section(QLatin1Char('?'), 0, 0);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Returns null when no row matches, so callers must test the result. The path parameters are not
// collected here; matchRoutePattern gives them when called with the found row's pattern and a map.
const RouteDef *routeFor(const QString &location)
{
    const QString path = routePath(location);
    for (const RouteDef &route : routeTable()) {
        if (matchRoutePattern(route.pattern, path))
            return &route;
    }
    return nullptr;
}

const QStringList &screensNotBuilt()
{
    // Remove a name when its screen's QML file lands.
    static const QStringList names;
    return names;
}

bool isScreenNotBuilt(const QString &screen)
{
    // Both iterators must come from the same list, which holds because screensNotBuilt() returns a
    // reference to its one static list. The set is filled once, which is enough as that list is
    // constant.
    static const QSet<QString> set(screensNotBuilt().cbegin(), screensNotBuilt().cend());
    return set.contains(screen);
}

// Returns one message per mismatch, or an empty list when rows, notBuilt and exists agree. It
// works only on its arguments, so it can be run on other rows than those of routeTable(). Screens
// that a build function picks by itself are not looked at.
QStringList routeScreenProblems(const QList<RouteDef> &rows, const QStringList &notBuilt,
                                const std::function<bool(const QString &)> &exists)
{
    QStringList problems;
    QSet<QString> named;
    const auto check = [&](const RouteDef &route, const QString &screen) {
        // Remembered for the second loop, which needs the names used by all rows; that loop
        // therefore has to come after this one is finished.
        named.insert(screen);
        if (screen.isEmpty())
            problems << QStringLiteral("%1: no screen").arg(route.pattern);
        else if (!exists(screen) && !notBuilt.contains(screen))
            problems << QStringLiteral("%1: screen %2 does not exist and is not listed as not built")
                            .arg(route.pattern, screen);
    };
    for (const RouteDef &route : rows) {
        check(route, route.screen);
        // An empty windowScreen is normal and skipped, while an empty screen is reported as a
        // problem.
        if (!route.windowScreen.isEmpty())
            check(route, route.windowScreen);
    }
    // The reverse check, which keeps the list from going stale. A name whose screen exists is
    // reported as built, whether or not a route opens it, so each entry yields at most one
    // message.
    for (const QString &screen : notBuilt) {
        if (exists(screen))
            problems << QStringLiteral("%1 is built but still listed as not built").arg(screen);
        else if (!named.contains(screen))
            problems << QStringLiteral("%1 is listed as not built but no route opens it").arg(screen);
    }
    return problems;
}

} // namespace bm
