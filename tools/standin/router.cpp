/*
 * Keeps the table of API routes and turns one request into one Reply. Areas put themselves in a
 * function-local list while static objects are built, and Area::setupAll later lets them add their
 * handlers to a Router. dispatch() cuts the path into segments, looks for a route whose path and
 * method both fit, checks the access token and runs the handler with a Call. The Call readers and
 * authorise() give up by throwing a Refusal, which dispatch() catches and turns back into its
 * Reply. dispatchStream() works on a table of its own and leaves the answer, the access check and
 * exceptions to the handler.
 */
#include "router.h"

#include <QJsonDocument>

#include <cmath>
#include <exception>

namespace bm::standin {

namespace {

struct AreaEntry {
    const char *name;
    AreaSetup setup;
};

QList<AreaEntry> &areas()
{
    // Built on the first call, so an Area in another source file can register before the globals
    // of this file exist.
    static QList<AreaEntry> list;
    return list;
}

Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

} // namespace

Reply Reply::ok(const QJsonValue &data, const QString &message)
{
    Reply reply;
    reply.data = data;
    reply.message = message;
    return reply;
}

Reply Reply::refuse(int code, const QString &message)
{
    // The HTTP status stays at its default 200; the client has to look at the code in the
    // envelope.
    Reply reply;
    reply.code = code;
    reply.message = message;
    return reply;
}

Reply Reply::bytes(const QByteArray &body, const QByteArray &contentType)
{
    Reply reply;
    // Setting rawBody is what makes StandIn::answer send these bytes instead of the envelope. A
    // handler may still add headers to the returned Reply.
    reply.rawBody = body;
    reply.contentType = contentType;
    return reply;
}

Reply Reply::error(int status, const QString &message)
{
    Reply reply;
    reply.status = status;
    reply.code = status;
    reply.message = message;
    return reply;
}

// --- Call and readers ----------------------------------------------------------

QJsonObject Call::body() const
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    // An empty body is a parse error, and a valid array is not an object, so both end in the same
    // 400.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw badRequest(QStringLiteral("请求格式错误"));
    return doc.object();
}

qint64 Call::idParam(const QString &name) const
{
    bool ok = false;
    // A name the route does not have yields an empty string, which fails the conversion and so
    // gives 404, just like "abc", "0" or "-3".
    const qint64 id = params.value(name).toLongLong(&ok);
    if (!ok || id <= 0)
        throw Refusal{Reply::error(404, QStringLiteral("资源不存在"))};
    return id;
}

std::optional<QString> Call::query(const QString &key) const
{
    if (!request.query.hasQueryItem(key))
        return std::nullopt;
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

qint64 Call::queryInt(const QString &key) const
{
    bool ok = false;
    // An absent key becomes an empty string, which does not convert, so one check covers both
    // absent and malformed values.
    const qint64 value = query(key).value_or(QString()).toLongLong(&ok);
    if (!ok)
        throw badRequest(QStringLiteral("参数 %1 无效").arg(key));
    return value;
}

QString reqText(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    // A null or a missing key is refused here, but an empty string passes; callers that need some
    // text must check for that themselves.
    if (!value.isString())
        throw badRequest(QStringLiteral("缺少参数 %1").arg(key));
    return value.toString();
}

std::optional<QString> optText(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    // A missing key reads as undefined and an explicit null as null; both count as not given,
    // while a value of another kind is still an error.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw badRequest(QStringLiteral("参数 %1 无效").arg(key));
    return value.toString();
}

bool isJsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // 9007199254740992 is 2^53; beyond it a double cannot hold every integer. So 4 and 4.0 pass,
    // while 4.5 and 1e300 do not.
    return std::isfinite(d) && std::floor(d) == d && std::abs(d) <= 9007199254740992.0;
}

// --- Router --------------------------------------------------------------------

void Router::add(const QByteArray &method, const QString &pattern, Access access, Handler handler)
{
    // Empty parts are skipped here and in the request path alike, so "/ai/speaking" becomes ["ai",
    // "speaking"] and leading, doubled or trailing slashes make no difference.
    m_routes.append(Route{method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), access, std::move(handler)});
}

void Router::addStream(const QByteArray &method, const QString &pattern, StreamHandler handler)
{
    m_streams.append(StreamRoute{method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

bool Router::dispatchStream(const test::FakeRequest &request, Store &store, test::FakeResponder responder) const
{
    static const QString kPrefix = QStringLiteral("/api/");
    if (!request.path.startsWith(kPrefix))
        return false;
    // The prefix has 5 characters and the cut starts at 4, so "/api/quota" leaves "/quota" and
    // then ["quota"].
    const QStringList segments = request.path.mid(kPrefix.size() - 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const StreamRoute &stream : m_streams) {
        QHash<QString, QString> params;
        // match() reads only the segments, so the access level and the empty handler of this
        // temporary Route have no effect.
        if (stream.method != request.method
            || !match(Route{stream.method, stream.segments, Access::Public, {}}, segments, params))
            continue;
        Call call(request, store);
        call.params = std::move(params);
        // The handler now owns the answer; returning true tells the caller not to dispatch the
        // request a second time.
        stream.handler(call, std::move(responder));
        return true;
    }
    return false;
}

bool Router::match(const Route &route, const QStringList &segments, QHash<QString, QString> &params)
{
    // Equal lengths are needed before the loop indexes both lists with the same i.
    if (route.segments.size() != segments.size())
        return false;
    // Collected apart and handed over after the last segment fits, so a failed match leaves the
    // caller's params untouched.
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &part = route.segments[i];
        if (part.startsWith(QLatin1Char('{')) && part.endsWith(QLatin1Char('}')))
            found.insert(part.mid(1, part.size() - 2), segments[i]);
        else if (part != segments[i])
            return false;
    }
    params = found;
    return true;
}

Account *Router::authorise(Access access, const test::FakeRequest &request, Store &store)
{
    if (access == Access::Public)
        return nullptr;
    const QByteArray header = request.header("authorization");
    // "Bearer " has 7 characters, so a header of that size or shorter carries no token.
    if (!header.startsWith("Bearer ") || header.size() <= 7)
        throw Refusal{Reply::error(401, QStringLiteral("请先登录"))};
    Store::TokenState state = Store::TokenState::Unknown;
    Account *account = store.accountForToken(QString::fromLatin1(header.mid(7)), &state);
    // Must come before the null check: an expired token also yields no account, and the client
    // would be told the wrong reason.
    if (state == Store::TokenState::Expired)
        throw Refusal{Reply::error(401, QStringLiteral("登录已过期，请重新登录"))};
    if (!account)
        throw Refusal{Reply::error(401, QStringLiteral("登录已失效，请重新登录"))};
    if (access == Access::Admin && !account->isAdmin())
        throw Refusal{Reply::error(403, QStringLiteral("仅管理员可以访问"))};
    return account;
}

Reply Router::dispatch(const test::FakeRequest &request, Store &store) const
{
    static const QString kPrefix = QStringLiteral("/api/");
    if (!request.path.startsWith(kPrefix))
        return Reply::error(404, QStringLiteral("接口不存在"));
    const QStringList segments = request.path.mid(kPrefix.size() - 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Remembers that some route has this path, so that a wrong method ends in 405 rather than 404.
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        QHash<QString, QString> params;
        if (!match(route, segments, params))
            continue;
        pathKnown = true;
        // Goes on searching, since the same path may be registered again for another method. With
        // two full matches the one added first wins.
        if (route.method != request.method)
            continue;
        try {
            Call call(request, store);
            call.params = std::move(params);
            // Inside the try block, because authorise() reports a bad token by throwing a Refusal.
            // For a Public route the account stays null, so its handler must not use me().
            call.account = authorise(route.access, request, store);
            return route.handler(call);
        } catch (const Refusal &refusal) {
            return refusal.reply;
        } catch (const std::exception &) {
            return Reply::error(500, QStringLiteral("服务器内部错误"));
        }
    }
    if (pathKnown)
        return Reply::error(405, QStringLiteral("不支持的请求方式"));
    return Reply::error(404, QStringLiteral("接口不存在"));
}

// --- Areas ---------------------------------------------------------------------

Area::Area(const char *name, AreaSetup setup)
{
    // Only stores the function, as there is no Router yet. C++ does not fix the order of static
    // objects across source files, so areas must not rely on being registered before one another.
    areas().append(AreaEntry{name, setup});
}

void Area::setupAll(Router &router)
{
    for (const AreaEntry &entry : std::as_const(areas()))
        entry.setup(router);
}

} // namespace bm::standin
