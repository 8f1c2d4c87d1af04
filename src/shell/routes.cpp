#include "shell/routes.h"

#include "utils/variant_number.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QQmlEngine>

#include <coroutine>
#include <QUrl>

namespace bm {

namespace {

AppRouter *g_router = nullptr;

using Build = std::function<RoutePage(const RouteState &)>;

Build plain(const char *component)
{
    return [component](const RouteState &) { return RoutePage::screen(QString::fromLatin1(component)); };
}

// Extra object as a map, or nullopt when it is none or not a map.
std::optional<QVariantMap> extraMap(const RouteState &s)
{
    if (s.extra.typeId() == QMetaType::QVariantMap)
        return s.extra.toMap();
    return std::nullopt;
}

QVariant extraValue(const RouteState &s, const char *key)
{
    const auto map = extraMap(s);
    return map ? map->value(QString::fromLatin1(key)) : QVariant();
}

QString extraText(const RouteState &s, const char *key, const QString &fallback)
{
    const QVariant v = extraValue(s, key);
    return v.typeId() == QMetaType::QString ? v.toString() : fallback;
}

QVariant extraTextOrNone(const RouteState &s, const char *key)
{
    const QVariant v = extraValue(s, key);
    return v.typeId() == QMetaType::QString ? v : QVariant();
}

// An integer from a number (its integer part), none otherwise.
QVariant integerOrNone(const QVariant &v)
{
    return isNumber(v) ? QVariant(qint64(v.toDouble())) : QVariant();
}

// A screen whose ":id" must be a decimal integer.
Build strictId(const char *component, const char *argName,
               std::function<void(const RouteState &, QVariantMap &)> more = {})
{
    return [=](const RouteState &s) {
        const auto id = AppRouter::parseStrictId(s.params.value(QStringLiteral("id")).toString());
        if (!id)
            return RoutePage{};  // an invalid id: shown as a routing error
        QVariantMap args{{QString::fromLatin1(argName), *id}};
        if (more)
            more(s, args);
        return RoutePage::screen(QString::fromLatin1(component), args);
    };
}

QList<RouteDef> buildTable()
{
    const auto partnerExtras = [](const RouteState &s, QVariantMap &args) {
        args.insert(QStringLiteral("nickname"), extraTextOrNone(s, "nickname"));
        args.insert(QStringLiteral("avatarUrl"), extraTextOrNone(s, "avatarUrl"));
        args.insert(QStringLiteral("uid"), extraTextOrNone(s, "uid"));
    };
    const auto courseName = [](const char *fallback) {
        return [fallback](const RouteState &s, QVariantMap &args) {
            args.insert(QStringLiteral("courseName"), extraText(s, "courseName", QString::fromUtf8(fallback)));
        };
    };

    return {
        {QStringLiteral("/login"), false, plain("LoginScreen")},
        {QStringLiteral("/register"), false, plain("RegisterScreen")},
        {QStringLiteral("/password-reset"), false,
         [](const RouteState &s) {
             return RoutePage::screen(QStringLiteral("PasswordResetScreen"),
                                      {{QStringLiteral("code"),
                                        s.query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded)}});
         }},
        {QStringLiteral("/home"), true, plain("HomeScreen")},
        {QStringLiteral("/courses"), true, plain("CourseListScreen")},
        {QStringLiteral("/courses/schedule"), true, plain("CourseScheduleScreen")},
        {QStringLiteral("/courses/upload"), true, plain("CourseFileUploadScreen")},
        {QStringLiteral("/courses/upload/ocr"), true,
         [](const RouteState &s) {
             const auto map = extraMap(s);
             if (!map)
                 return RoutePage::missing(QStringLiteral("识别预览"));
             return RoutePage::screen(QStringLiteral("OcrPreviewScreen"),
                                      {{QStringLiteral("fileId"), integerOrNone(map->value(QStringLiteral("fileId")))},
                                       {QStringLiteral("fileName"), map->value(QStringLiteral("fileName")).toString()}});
         }},
        {QStringLiteral("/courses/upload/confirm"), true,
         [](const RouteState &s) {
             const auto map = extraMap(s);
             if (!map)
                 return RoutePage::missing(QStringLiteral("AI 课程确认"));
             return RoutePage::screen(QStringLiteral("AiCourseConfirmScreen"),
                                      {{QStringLiteral("ocrId"), integerOrNone(map->value(QStringLiteral("ocrId")))},
                                       {QStringLiteral("fileName"), map->value(QStringLiteral("fileName")).toString()}});
         }},
        {QStringLiteral("/courses/files"), true, plain("CourseFilesListScreen")},
        {QStringLiteral("/courses/material/:id"), true,
         strictId("MaterialViewerScreen", "courseId",
                  [](const RouteState &s, QVariantMap &args) {
                      args.insert(QStringLiteral("title"), extraText(s, "courseName", QStringLiteral("智能讲义")));
                      args.insert(QStringLiteral("openSlides"), extraText(s, "tab", {}) == QLatin1String("ppt"));
                  })},
        {QStringLiteral("/courses/chapter-practice/:id"), true,
         strictId("ChapterPracticeScreen", "courseId", courseName(""))},
        {QStringLiteral("/courses/videos/:id"), true, strictId("CourseVideosScreen", "courseId", courseName(""))},
        {QStringLiteral("/courses/create"), true,
         [](const RouteState &) {
             return RoutePage::screen(QStringLiteral("CourseCreateEditScreen"), {{QStringLiteral("course"), QVariant()}});
         }},
        {QStringLiteral("/courses/:id"), true, strictId("CourseDetailScreen", "courseId")},
        {QStringLiteral("/courses/:id/edit"), true,
         [](const RouteState &s) {
             return RoutePage::screen(QStringLiteral("CourseCreateEditScreen"), {{QStringLiteral("course"), s.extra}});
         }},
        {QStringLiteral("/courses/:id/bank"), true, strictId("QuestionBankScreen", "courseId", courseName("课程题库"))},
        {QStringLiteral("/tasks"), true, plain("TaskListScreen")},
        {QStringLiteral("/question-banks"), true, plain("QuestionBankCenterScreen")},
        {QStringLiteral("/focus"), true, plain("FocusScreen")},
        {QStringLiteral("/dazi"), true,
         [](const RouteState &) {
             return RoutePage::screen(QStringLiteral("CommunityScreen"), {{QStringLiteral("initialSegment"), 1}});
         }},
        {QStringLiteral("/community"), true,
         [](const RouteState &) {
             return RoutePage::screen(QStringLiteral("CommunityScreen"), {{QStringLiteral("initialSegment"), 0}});
         }},
        {QStringLiteral("/acheng"), true,
         [](const RouteState &s) {
             const qint64 signal = isNumber(s.extra) ? qint64(s.extra.toDouble()) : 0;
             return RoutePage::screen(QStringLiteral("AIChatScreen"),
                                      {{QStringLiteral("asTab"), true}, {QStringLiteral("reselectSignal"), signal}});
         }},
        {QStringLiteral("/community/user/:id"), true,
         [](const RouteState &s) {
             const auto id = AppRouter::parseStrictId(s.params.value(QStringLiteral("id")).toString());
             if (!id)
                 return RoutePage::missing(QStringLiteral("用户主页"));
             return RoutePage::screen(QStringLiteral("CommunityUserProfileScreen"), {{QStringLiteral("userId"), *id}});
         }},
        {QStringLiteral("/community/follow-list"), true,
         [](const RouteState &s) {
             return RoutePage::screen(QStringLiteral("CommunityFollowListScreen"),
                                      {{QStringLiteral("type"), extraText(s, "type", QStringLiteral("following"))},
                                       {QStringLiteral("userId"), integerOrNone(extraValue(s, "userId"))}});
         }},
        {QStringLiteral("/cet"), true, plain("CetHomeScreen")},
        {QStringLiteral("/cet/practice"), true,
         [](const RouteState &s) {
             if (!s.extra.isValid() || s.extra.isNull())
                 return RoutePage::screen(QStringLiteral("CetHomeScreen"));
             QVariantList words;
             const QVariant rawWords = extraValue(s, "words");
             for (const QVariant &w : rawWords.toList())
                 words.append(QVariant(w.toMap()));
             return RoutePage::screen(QStringLiteral("CetPracticeScreen"),
                                      {{QStringLiteral("level"), extraText(s, "level", QStringLiteral("CET4"))},
                                       {QStringLiteral("words"), words},
                                       {QStringLiteral("title"), extraTextOrNone(s, "title")},
                                       {QStringLiteral("quizType"), extraText(s, "quizType", QStringLiteral("choice"))}});
         }},
        {QStringLiteral("/cet/speaking"), true,
         [](const RouteState &s) {
             return RoutePage::screen(QStringLiteral("CetSpeakingScreen"),
                                      {{QStringLiteral("level"), extraText(s, "level", QStringLiteral("BASIC"))}});
         }},
        {QStringLiteral("/cet/lesson/:id"), true,
         [](const RouteState &s) {
             return RoutePage::screen(
                 QStringLiteral("CetLessonScreen"),
                 {{QStringLiteral("lessonId"), AppRouter::parseLenientId(s.params.value(QStringLiteral("id")).toString())}});
         }},
        {QStringLiteral("/profile"), true, plain("ProfileScreen")},
        {QStringLiteral("/statistics"), true, plain("StatisticsScreen")},
        {QStringLiteral("/community/compose"), false,
         [](const RouteState &s) {
             const QVariant post = extraValue(s, "post");
             return RoutePage::screen(QStringLiteral("PostComposeScreen"),
                                      {{QStringLiteral("post"),
                                        post.typeId() == QMetaType::QVariantMap ? post : QVariant()}});
         }},
        {QStringLiteral("/community/post/:id"), false,
         [](const RouteState &s) {
             return RoutePage::screen(
                 QStringLiteral("PostDetailScreen"),
                 {{QStringLiteral("postId"), AppRouter::parseLenientId(s.params.value(QStringLiteral("id")).toString())},
                  {QStringLiteral("embedded"), false}});
         }},
        {QStringLiteral("/plans"), false, plain("StudyPlanScreen")},
        {QStringLiteral("/plans/preview"), false,
         [](const RouteState &s) {
             const auto map = extraMap(s);
             if (!map)
                 return RoutePage::missing(QStringLiteral("计划预览"));
             const QVariant ai = map->value(QStringLiteral("aiContent"));
             return RoutePage::screen(
                 QStringLiteral("PlanPreviewScreen"),
                 {{QStringLiteral("planId"), integerOrNone(map->value(QStringLiteral("planId")))},
                  {QStringLiteral("goal"), map->value(QStringLiteral("goal")).toString()},
                  {QStringLiteral("startDate"), map->value(QStringLiteral("startDate")).toString()},
                  {QStringLiteral("endDate"), map->value(QStringLiteral("endDate")).toString()},
                  {QStringLiteral("dailyMinutes"), integerOrNone(map->value(QStringLiteral("dailyMinutes")))},
                  {QStringLiteral("aiContent"), ai.typeId() == QMetaType::QString ? ai : QVariant()}});
         }},
        {QStringLiteral("/wrong-questions"), false, plain("WrongQuestionsScreen")},
        {QStringLiteral("/notes"), false, plain("NotesScreen")},
        {QStringLiteral("/notifications"), false, plain("NotificationScreen")},
        {QStringLiteral("/settings"), false, plain("SettingsScreen")},
        {QStringLiteral("/exams"), false, plain("ExamListScreen")},
        {QStringLiteral("/profile/edit"), false, plain("ProfileEditScreen")},
        {QStringLiteral("/check-in"), false, plain("CheckInScreen")},
        {QStringLiteral("/mastery"), false, plain("MasteryScreen")},
        {QStringLiteral("/achievements"), false, plain("AchievementScreen")},
        {QStringLiteral("/about"), false, plain("AboutScreen")},
        {QStringLiteral("/account/security"), false, plain("AccountSecurityScreen")},
        {QStringLiteral("/admin"), false, plain("AdminDashboardScreen")},
        {QStringLiteral("/ui-demo"), false, plain("UIDemoScreen")},
        {QStringLiteral("/partner-chat/:id"), false, strictId("PartnerChatScreen", "partnerId", partnerExtras)},
        {QStringLiteral("/partner-profile/:id"), false, strictId("PartnerProfileScreen", "partnerId", partnerExtras)},
        {QStringLiteral("/goal-library"), false, plain("GoalLibraryScreen")},
        {QStringLiteral("/ai-chat"), false,
         [](const RouteState &s) {
             QVariant text;
             if (s.extra.typeId() == QMetaType::QString)
                 text = s.extra;
             else
                 text = extraTextOrNone(s, "text");
             return RoutePage::screen(QStringLiteral("AIChatScreen"),
                                      {{QStringLiteral("asTab"), false},
                                       {QStringLiteral("initialText"), text},
                                       {QStringLiteral("sessionId"), integerOrNone(extraValue(s, "sessionId"))}});
         }},
    };
}

// Matches `path` against a full pattern; fills `params` on success.
bool matchPattern(const QString &pattern, const QString &path, QVariantMap &params)
{
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList have = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (want.size() != have.size() || !path.startsWith(QLatin1Char('/')))
        return false;
    QVariantMap found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char(':'))) {
            found.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        } else if (want[i] != have[i]) {
            return false;
        }
    }
    params = found;
    return true;
}

} // namespace

QVariantMap RouteEntry::toVariant() const
{
    QVariantMap out{{QStringLiteral("id"), id},
                    {QStringLiteral("location"), location},
                    {QStringLiteral("pattern"), pattern},
                    {QStringLiteral("shell"), shell},
                    {QStringLiteral("pushed"), pushed},
                    {QStringLiteral("args"), page.args}};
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
    static const QList<RouteDef> table = buildTable();
    return table;
}

std::optional<qint64> AppRouter::parseStrictId(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 AppRouter::parseLenientId(const QString &text)
{
    return parseStrictId(text).value_or(0);
}

RouteEntry AppRouter::resolve(const QString &location, const QVariant &extra)
{
    RouteEntry entry;
    entry.location = location;
    const QUrl url(QStringLiteral("app://local") + (location.startsWith(QLatin1Char('/')) ? location : QLatin1Char('/') + location));
    QString path = location.section(QLatin1Char('?'), 0, 0);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    entry.state.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    entry.state.extra = extra;
    entry.state.matchedLocation = path;
    for (const RouteDef &route : routes()) {
        QVariantMap params;
        if (!matchPattern(route.pattern, path, params))
            continue;
        entry.pattern = route.pattern;
        entry.shell = route.shell;
        entry.state.params = params;
        entry.page = route.build(entry.state);
        if (entry.page.component.isEmpty() && entry.page.missingPayloadTitle.isEmpty()) {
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
