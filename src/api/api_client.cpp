#include "api/api_client.h"
#include "api/request_owner.h"
#include "api/transfer_count.h"
#include "api/worker_answer.h"
#include "utils/clock.h"
#include "utils/completion.h"
#include "utils/guard.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <qcoro/qcoronetworkreply.h>

#include <cmath>
#include <memory>

namespace bm {

namespace {

constexpr qint64 kConnectTimeoutMs = 30000;
constexpr qint64 kReceiveTimeoutMs = 120000;

ApiClient *g_shared = nullptr;
int g_transfersInFlight = 0;

struct TransferCount {
    TransferCount() { ++g_transfersInFlight; }
    ~TransferCount() { --g_transfersInFlight; }
    TransferCount(const TransferCount &) = delete;
    TransferCount &operator=(const TransferCount &) = delete;
};

QString baseFromEnvironment(const char *variable, const QString &fallback)
{
    QString value = QString::fromUtf8(qgetenv(variable)).trimmed();
    if (value.isEmpty())
        value = fallback;
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

// Where a failure happened, for developers: never the query (it may hold a
// token) nor user info.
QString describe(const QByteArray &method, const QUrl &url)
{
    return QString::fromLatin1(method) + QLatin1Char(' ')
        + url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

QJsonValue decodeBody(const QByteArray &body)
{
    if (body.isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError) {
        if (doc.isObject())
            return doc.object();
        if (doc.isArray())
            return doc.array();
    }
    return QString::fromUtf8(body);
}

ApiError::Kind kindOf(QNetworkReply::NetworkError error, bool certificateRejected)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::UnknownProxyError:
        return ApiError::Kind::Connection;
    case QNetworkReply::SslHandshakeFailedError:
        return certificateRejected ? ApiError::Kind::BadCertificate : ApiError::Kind::Connection;
    case QNetworkReply::TimeoutError:
        return ApiError::Kind::ConnectTimeout;
    case QNetworkReply::OperationCanceledError:
        return ApiError::Kind::Cancelled;
    default:
        return ApiError::Kind::Unknown;
    }
}

QByteArray quotedHeaderValue(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

// A part from disk is read from its file as it is sent; a file that cannot
// be opened fails the request before it starts.
QHttpMultiPart *buildMultipart(const MultipartForm &form)
{
    auto multi = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const MultipartForm::Part &part : form.parts()) {
        QHttpPart http;
        QByteArray disposition = "form-data; name=" + quotedHeaderValue(part.name);
        if (!part.fileName.isNull()) {
            disposition += "; filename=" + quotedHeaderValue(part.fileName);
            http.setRawHeader("Content-Type",
                              part.contentType.isEmpty() ? QByteArray("application/octet-stream") : part.contentType);
        }
        http.setRawHeader("Content-Disposition", disposition);
        if (!part.localPath.isEmpty()) {
            auto *file = new QFile(part.localPath, multi.get());
            if (!file->open(QIODevice::ReadOnly))
                throw UploadFileUnreadable(part.localPath, file->errorString());
            http.setBodyDevice(file);
        } else {
            http.setBody(part.data);
        }
        multi->append(http);
    }
    return multi.release();
}

// The reply belongs to its network manager too: when the manager goes
// first (at shutdown, in any order of the application's children), it takes
// its replies with it, and nothing of the exchange may touch the reply after.
class ReplyHolder
{
public:
    explicit ReplyHolder(QNetworkReply *reply)
        : m_reply(reply)
    {
    }
    ~ReplyHolder()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    ReplyHolder(const ReplyHolder &) = delete;
    ReplyHolder &operator=(const ReplyHolder &) = delete;
    QNetworkReply *get() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

// One prepared HTTP exchange, free of any session logic.
struct Exchange {
    QByteArray method;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool hasBody = false;
    std::optional<MultipartForm> form;
    qint64 connectMs = kConnectTimeoutMs;
    qint64 receiveMs = kReceiveTimeoutMs;
    QNetworkRequest::RedirectPolicy redirects = QNetworkRequest::NoLessSafeRedirectPolicy;
    ProgressCallback onUpload;
    ProgressCallback onDownload;
    QIODevice *sink = nullptr;
    // The object the request belongs to (see RequestOwnerScope).
    bool owned = false;
    QPointer<QObject> owner;
};

QString ownerGoneText()
{
    return QStringLiteral(": the object that started it is gone");
}

// Runs one exchange. The connect time-out runs until the connection shows
// life (the request went out or an answer began); after that the receive
// time-out runs between signs of progress in either direction. A 2xx answer
// is returned; everything else raises ApiError.
QCoro::Task<RawResponse> transfer(QNetworkAccessManager *network, Exchange ex)
{
    if (ex.owned && !ex.owner)
        throw ApiError(ApiError::Kind::Cancelled, describe(ex.method, ex.url) + ownerGoneText());
    const TransferCount counted;
    QNetworkRequest request(ex.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, ex.redirects);
    for (const auto &[name, value] : std::as_const(ex.headers))
        request.setRawHeader(name, value);

    QNetworkReply *started = nullptr;
    if (ex.form) {
        QHttpMultiPart *multi = buildMultipart(*ex.form);
        started = network->sendCustomRequest(request, ex.method, multi);
        multi->setParent(started);
    } else if (ex.hasBody) {
        started = network->sendCustomRequest(request, ex.method, ex.body);
    } else if (ex.method == "GET") {
        started = network->get(request);
    } else if (ex.method == "DELETE") {
        started = network->deleteResource(request);
    } else {
        started = network->sendCustomRequest(request, ex.method, QByteArray());
    }
    const ReplyHolder reply(started);

    // Connections and timers die with this scope, before the reply.
    QObject scope;
    Timer *connectTimer = Clock::instance().createTimer(&scope);
    Timer *progressTimer = Clock::instance().createTimer(&scope);
    connectTimer->setSingleShot(true);
    progressTimer->setSingleShot(true);
    std::optional<ApiError::Kind> timedOut;
    bool requestSent = false;
    bool certificateRejected = false;
    QNetworkReply *r = reply.get();

    auto alive = [&] {
        connectTimer->stop();
        progressTimer->start(ex.receiveMs);
    };
    // Aborting from inside a timer would resume this coroutine inside the
    // timer's own signal; queue it instead.
    auto abortFor = [&, r](ApiError::Kind kind) {
        if (timedOut)
            return;
        timedOut = kind;
        QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(connectTimer, &Timer::timeout, &scope, [&] { abortFor(ApiError::Kind::ConnectTimeout); });
    QObject::connect(progressTimer, &Timer::timeout, &scope,
                     [&] { abortFor(requestSent ? ApiError::Kind::ReceiveTimeout : ApiError::Kind::SendTimeout); });
    QObject::connect(r, &QNetworkReply::requestSent, &scope, [&] {
        requestSent = true;
        alive();
    });
    QObject::connect(r, &QNetworkReply::metaDataChanged, &scope, [&] {
        requestSent = true;
        alive();
    });
    QObject::connect(r, &QNetworkReply::uploadProgress, &scope, [&](qint64 sent, qint64 total) {
        if (sent > 0)
            alive();
        if (ex.onUpload && total > 0)
            ex.onUpload(sent, total);
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, &scope, [&](qint64 received, qint64 total) {
        requestSent = true;
        alive();
        if (ex.onDownload)
            ex.onDownload(received, total);
    });
    QObject::connect(r, &QNetworkReply::sslErrors, &scope, [&] { certificateRejected = true; });
    bool ownerGone = false;
    if (ex.owner) {
        // The owner going ends the exchange at once, so that nothing of it
        // (timers of its clock, its answer) outlives the owner.
        QObject::connect(ex.owner.data(), &QObject::destroyed, &scope, [&] {
            ownerGone = true;
            connectTimer->stop();
            progressTimer->stop();
            if (QNetworkReply *const live = reply.get()) {
                QObject::disconnect(live, nullptr, &scope, nullptr);
                live->abort();
            }
        });
    }
    // A download streams a 2xx body into its sink as it arrives; the body of
    // any other status stays in the reply for the error.
    bool sinkFailed = false;
    auto isSuccessStatus = [r] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    };
    auto drainToSink = [&, r] {
        if (!ex.sink || sinkFailed || !isSuccessStatus())
            return;
        const QByteArray chunk = r->readAll();
        if (!chunk.isEmpty() && ex.sink->write(chunk) != chunk.size()) {
            sinkFailed = true;
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    if (ex.sink)
        QObject::connect(r, &QIODevice::readyRead, &scope, drainToSink);
    connectTimer->start(ex.connectMs);

    co_await r;

    const QString where = describe(ex.method, ex.url);
    if (ownerGone)
        throw ApiError(ApiError::Kind::Cancelled, where + ownerGoneText());
    drainToSink();
    if (sinkFailed)
        throw FileWriteError((where + QStringLiteral(": the file could not be written")).toStdString());
    if (timedOut)
        throw ApiError(*timedOut, where + QStringLiteral(": timed out"));
    const QVariant statusAttribute = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid() || r->error() == QNetworkReply::OperationCanceledError) {
        const ApiError::Kind kind = kindOf(r->error(), certificateRejected);
        throw ApiError(kind, where + QStringLiteral(": transport error %1").arg(int(r->error())));
    }
    // A download cut off after its status line is a failure, not a short
    // file.
    if (ex.sink && r->error() != QNetworkReply::NoError && isSuccessStatus()) {
        throw ApiError(kindOf(r->error(), certificateRejected),
                       where + QStringLiteral(": transport error %1").arg(int(r->error())));
    }
    RawResponse out;
    out.status = statusAttribute.toInt();
    out.body = r->readAll();
    if (out.status < 200 || out.status > 299) {
        throw ApiError(ApiError::Kind::BadResponse, where + QStringLiteral(": HTTP %1").arg(out.status), out.status,
                       decodeBody(out.body));
    }
    for (const auto &pair : r->rawHeaderPairs())
        out.headers.append(std::pair<QByteArray, QByteArray>(pair.first, pair.second));
    co_return out;
}

QByteArray bearer(const QString &token)
{
    return "Bearer " + token.toUtf8();
}

// How a token refresh ended.
enum class RefreshOutcome {
    Renewed, // new tokens are stored
    Refused, // the server refused the refresh token: the session is over
    Failed,  // anything else (a server error, an unusable answer, the owner
             // gone): the session stays
};

// The refresh's own client and its time-outs.
struct RefreshClient {
    QNetworkAccessManager *network;
    qint64 connectMs;
    qint64 receiveMs;
};

// Asks the server for new tokens for `owner` on the refresh's own client (no
// owner stamp, bearer or refresh of its own) and stores them. Refused only
// for HTTP 401 or 403, or HTTP 200 with an envelope code other than 200. A
// refresh that got no HTTP answer at all (connection failure, time-out)
// raises that ApiError instead.
QCoro::Task<RefreshOutcome> refreshTokens(RefreshClient client, QString owner, QUrl failedUrl)
{
    const std::optional<QString> refreshToken = co_await StorageUtil::getRefreshToken();
    if (!refreshToken)
        co_return RefreshOutcome::Failed;
    if (StorageUtil::authenticatedUserId() != owner)
        co_return RefreshOutcome::Failed;

    Exchange ex;
    ex.method = "POST";
    ex.url = ApiClient::refreshUrlFor(failedUrl);
    ex.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    ex.hasBody = true;
    ex.body =
        QJsonDocument(QJsonObject{{QStringLiteral("refreshToken"), *refreshToken}}).toJson(QJsonDocument::Compact);
    ex.redirects = QNetworkRequest::SameOriginRedirectPolicy;
    ex.connectMs = client.connectMs;
    ex.receiveMs = client.receiveMs;

    RawResponse response;
    try {
        response = co_await transfer(client.network, std::move(ex));
    } catch (const ApiError &e) {
        if (e.kind() != ApiError::Kind::BadResponse)
            throw;
        // Only the server's refusal of the refresh token ends the session;
        // a server error, a missing endpoint or a proxy's page do not.
        if (e.status() == 401 || e.status() == 403)
            co_return RefreshOutcome::Refused;
        co_return RefreshOutcome::Failed;
    }
    if (StorageUtil::authenticatedUserId() != owner || response.status != 200)
        co_return RefreshOutcome::Failed;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        co_return RefreshOutcome::Failed;
    const QJsonObject body = doc.object();
    const QJsonValue code = body.value(QStringLiteral("code"));
    if (!JsonReader::isInteger(code))
        co_return RefreshOutcome::Failed;
    if (code.toDouble() != 200.0)
        co_return RefreshOutcome::Refused; // the envelope's own refusal
    const QJsonObject data = body.value(QStringLiteral("data")).toObject();
    const QJsonValue token = data.value(QStringLiteral("token"));
    const QJsonValue newRefreshToken = data.value(QStringLiteral("refreshToken"));
    // Both are checked before either is stored: never half a pair.
    if (!token.isString() || !newRefreshToken.isString())
        co_return RefreshOutcome::Failed;
    QCoro::Task<void> accessWrite = StorageUtil::setToken(token.toString());
    QCoro::Task<void> refreshWrite = StorageUtil::setRefreshToken(newRefreshToken.toString());
    try {
        co_await accessWrite;
        co_await refreshWrite;
    } catch (const std::exception &) {
        co_return RefreshOutcome::Failed;
    }
    co_return RefreshOutcome::Renewed;
}

// A refresh that several requests wait for.
struct RefreshFlight {
    RefreshOutcome outcome = RefreshOutcome::Failed;
    std::exception_ptr error; // a refresh that got no answer
    std::shared_ptr<Completion> done = std::make_shared<Completion>();
};

// Refreshes in flight by owner and refresh endpoint.
QHash<QString, std::shared_ptr<RefreshFlight>> g_refreshes;

QCoro::Task<void> runRefresh(std::shared_ptr<RefreshFlight> flight, QString key, RefreshClient client, QString owner,
                             QUrl failedUrl)
{
    try {
        auto refreshing = refreshTokens(client, owner, failedUrl);
        flight->outcome = co_await std::move(refreshing);
    } catch (...) {
        flight->error = std::current_exception();
    }
    if (g_refreshes.value(key) == flight)
        g_refreshes.remove(key);
    flight->done->complete();
}

// One refresh per owner and refresh endpoint at a time: a request that needs
// one while another runs waits for that one's outcome. (A server that
// rotates refresh tokens would refuse every refresh but the first.)
QCoro::Task<RefreshOutcome> sharedRefresh(RefreshClient client, QString owner, QUrl failedUrl)
{
    const QString key = owner + QLatin1Char('\n') + ApiClient::refreshUrlFor(failedUrl).toString();
    std::shared_ptr<RefreshFlight> flight = g_refreshes.value(key);
    if (!flight) {
        flight = std::make_shared<RefreshFlight>();
        g_refreshes.insert(key, flight);
        // Runs on its own: a waiting request that goes away does not end it.
        auto running = runRefresh(flight, key, client, owner, failedUrl);
        Q_UNUSED(running)
    }
    const std::shared_ptr<Completion> done = flight->done;
    co_await *done;
    if (flight->error)
        std::rethrow_exception(flight->error);
    co_return flight->outcome;
}

} // namespace

// --- Query, JsonBody, MultipartForm, RawResponse, Envelope ---------------

Query::Query(std::initializer_list<std::pair<QString, QString>> items)
    : m_items(items)
{
}

Query &Query::addFlag(const QString &key, bool on)
{
    if (on)
        m_items.append({key, QStringLiteral("true")});
    return *this;
}

QByteArray Query::encoded() const
{
    QByteArray out;
    for (const auto &[key, value] : m_items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

JsonBody::JsonBody(const QJsonObject &object)
    : m_present(true)
    , m_bytes(QJsonDocument(object).toJson(QJsonDocument::Compact))
{
}

JsonBody::JsonBody(const QJsonArray &array)
    : m_present(true)
    , m_bytes(QJsonDocument(array).toJson(QJsonDocument::Compact))
{
}

JsonBody::JsonBody(const OrderedJsonWriter &writer)
    : m_present(true)
    , m_bytes(writer.toJson())
{
}

JsonBody JsonBody::fromText(QByteArray json)
{
    JsonBody body;
    body.m_present = true;
    body.m_bytes = std::move(json);
    return body;
}

MultipartForm &MultipartForm::addField(const QString &name, const QString &value)
{
    m_parts.append(Part{name, value.toUtf8(), QString(), QByteArray(), QString()});
    return *this;
}

MultipartForm &MultipartForm::addFile(const QString &name, const QString &fileName, const QByteArray &data,
                                      const QByteArray &contentType)
{
    m_parts.append(Part{name, data, fileName.isNull() ? QStringLiteral("") : fileName, contentType, QString()});
    return *this;
}

MultipartForm &MultipartForm::addFileFromDisk(const QString &name, const QString &fileName, const QString &localPath,
                                              const QByteArray &contentType)
{
    m_parts.append(Part{name, QByteArray(), fileName.isNull() ? QStringLiteral("") : fileName, contentType, localPath});
    return *this;
}

UploadFileUnreadable::UploadFileUnreadable(const QString &path, const QString &reason)
    : std::runtime_error("cannot read the file to upload: " + reason.toStdString())
    , m_path(path)
{
}

ApiRequest ApiRequest::make(QByteArray method, QString path, Query query, JsonBody body, RequestOptions options)
{
    ApiRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.query = std::move(query);
    request.body = std::move(body);
    request.options = std::move(options);
    return request;
}

QByteArray RawResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

Envelope Envelope::fromJson(const QJsonObject &json)
{
    const QJsonValue code = json.value(QStringLiteral("code"));
    if (!JsonReader::isInteger(code) || std::abs(code.toDouble()) > 2147483647.0)
        throw ParseError("ApiResponse.code: expected an integer");
    const QJsonValue message = json.value(QStringLiteral("message"));
    if (!message.isString())
        throw ParseError("ApiResponse.message: expected a text");
    const QJsonValue timestamp = json.value(QStringLiteral("timestamp"));
    if (!timestamp.isUndefined() && !JsonReader::isInteger(timestamp))
        throw ParseError("ApiResponse.timestamp: expected an integer");
    return Envelope{int(code.toDouble()), message.toString(), json.value(QStringLiteral("data"))};
}

namespace conv {

QJsonObject map(const QJsonValue &data)
{
    if (!data.isObject())
        throw ParseError("data: expected an object");
    return data.toObject();
}

QJsonArray list(const QJsonValue &data)
{
    if (!data.isArray())
        throw ParseError("data: expected a list");
    return data.toArray();
}

QJsonArray lenientList(const QJsonValue &data)
{
    return data.isArray() ? data.toArray() : QJsonArray();
}

QJsonArray items(const QJsonValue &data)
{
    return JsonReader(data, "page").reqArray(QStringLiteral("items"));
}

} // namespace conv

// --- ApiClient -----------------------------------------------------------

// One request with its extra values, kept across its single repetition.
struct ApiClient::Call {
    ApiRequest request;
    bool ownerStamped = false;    // "_requestOwner" is set
    std::optional<QString> owner; // "_requestOwner"
    bool didRefresh = false;      // "_didRefresh"
    QByteArray authorization;     // the Authorization header sent, empty when none
    QUrl url;                     // where it was sent
    bool owned = false;           // started under a RequestOwnerScope
    QPointer<QObject> context;    // that scope's owner
};

ApiClient::ApiClient()
    : m_apiBase(baseFromEnvironment("BM_API_BASE", QStringLiteral("https://" BM_API_HOST "/api")))
    , m_usageBase(baseFromEnvironment("BM_USAGE_BASE", QStringLiteral("https://" BM_USAGE_HOST)))
    , m_connectMs(kConnectTimeoutMs)
    , m_receiveMs(kReceiveTimeoutMs)
    , m_network(new QNetworkAccessManager(this))
    , m_refreshNetwork(new QNetworkAccessManager(this))
{
}

ApiClient::~ApiClient()
{
    // Aborting finishes each reply at once; its exchange ends while the
    // client is still whole.
    QList<QPointer<QNetworkReply>> open;
    for (QNetworkReply *reply : findChildren<QNetworkReply *>())
        open.append(reply);
    for (const QPointer<QNetworkReply> &reply : std::as_const(open)) {
        if (reply)
            reply->abort();
    }
}

void ApiClient::init()
{
    if (!g_shared) {
        g_shared = new ApiClient();
        // Lives as long as the application object, so its network managers
        // go before Qt's network stack does.
        if (auto *app = QCoreApplication::instance()) {
            g_shared->setParent(app);
            QObject::connect(g_shared, &QObject::destroyed, [] { g_shared = nullptr; });
        }
        return;
    }
    g_shared->m_apiBase = baseFromEnvironment("BM_API_BASE", QStringLiteral("https://" BM_API_HOST "/api"));
    g_shared->m_usageBase = baseFromEnvironment("BM_USAGE_BASE", QStringLiteral("https://" BM_USAGE_HOST));
    g_shared->setTimeouts(kConnectTimeoutMs, kReceiveTimeoutMs);
}

ApiClient &ApiClient::shared()
{
    if (!g_shared)
        init();
    return *g_shared;
}

QString ApiClient::apiBaseUrl()
{
    return shared().m_apiBase;
}

QString ApiClient::usageBaseUrl()
{
    return shared().m_usageBase;
}

void ApiClient::setTimeouts(qint64 connectMs, qint64 receiveMs)
{
    m_connectMs = connectMs;
    m_receiveMs = receiveMs;
}

QString ApiClient::resolveUrl(const QString &path)
{
    if (path.startsWith(QLatin1String("http")))
        return path;
    QString rest = path;
    if (rest.startsWith(QLatin1String("/api/")))
        rest.remove(0, 4);
    return apiBaseUrl() + rest;
}

QUrl ApiClient::refreshUrlFor(const QUrl &failedUrl)
{
    const QUrl usageBase(usageBaseUrl());
    const QString syncPath = usageBase.path() + QStringLiteral("/api/usage/segments");
    if (sameOrigin(failedUrl, usageBase) && failedUrl.path() == syncPath)
        return QUrl(usageBaseUrl() + QStringLiteral("/api/auth/refresh-token"));
    return QUrl(apiBaseUrl() + QStringLiteral("/auth/refresh-token"));
}

bool ApiClient::carriesBearer(const QUrl &url)
{
    return sameOrigin(url, QUrl(apiBaseUrl())) || sameOrigin(url, QUrl(usageBaseUrl()));
}

QUrl ApiClient::urlFor(const QString &path, const Query &query) const
{
    QUrl url(path.startsWith(QLatin1String("http")) ? path : m_apiBase + path);
    if (!query.isEmpty()) {
        const QString existing = url.query(QUrl::FullyEncoded);
        const QString added = QString::fromLatin1(query.encoded());
        url.setQuery(existing.isEmpty() ? added : existing + QLatin1Char('&') + added, QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<RawResponse> ApiClient::fetchBytes(QByteArray method, QString path, Query query, JsonBody body,
                                               RequestOptions options)
{
    return sendRaw(
        ApiRequest::make(std::move(method), std::move(path), std::move(query), std::move(body), std::move(options)));
}

QCoro::Task<qint64> ApiClient::downloadToFile(QString path, QString filePath, RequestOptions options)
{
    const QFileInfo target(filePath);
    if (!QDir().mkpath(target.absolutePath()))
        throw FileWriteError("the download folder could not be made");
    // Written beside the target and renamed over it only when complete; the
    // unfinished file is removed when this frame ends without a commit.
    auto file = std::make_unique<QSaveFile>(target.absoluteFilePath());
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly))
        throw FileWriteError("the download file could not be opened");
    ApiRequest request = ApiRequest::make("GET", std::move(path), {}, {}, std::move(options));
    request.sink = file.get();
    co_await sendRaw(std::move(request));
    const qint64 written = file->size();
    if (!file->commit())
        throw FileWriteError("the download file could not be saved");
    co_return written;
}

QCoro::Task<QJsonObject> ApiClient::sendForObject(ApiRequest request)
{
    const RawResponse response = co_await sendRaw(std::move(request));
    co_return answerObject(response.body);
}

QCoro::Task<RawResponse> ApiClient::sendOnce(Call &call)
{
    // Request hook: stamp the owner, refuse a request whose owner has gone,
    // add the owner's bearer for our own hosts only.
    const std::optional<QString> current = StorageUtil::authenticatedUserId();
    if (call.ownerStamped && call.owner != current)
        throw ApiError(ApiError::Kind::Cancelled,
                       describe(call.request.method, urlFor(call.request.path))
                           + QStringLiteral(": the account that issued it is no longer signed in"));
    call.owner = current;
    call.ownerStamped = true;

    Exchange ex;
    ex.method = call.request.method;
    ex.url = urlFor(call.request.path, call.request.query);
    call.url = ex.url;
    call.authorization.clear();
    if (current && carriesBearer(ex.url)) {
        if (const auto token = StorageUtil::tokenForAccount(*current))
            call.authorization = bearer(*token);
    }
    for (const auto &header : std::as_const(call.request.options.headers)) {
        if (header.first.compare("Authorization", Qt::CaseInsensitive) != 0)
            ex.headers.append(header);
    }
    if (!call.request.form)
        ex.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    if (!call.authorization.isEmpty()) {
        ex.headers.append(std::pair<QByteArray, QByteArray>("Authorization", call.authorization));
        // A redirect elsewhere must not take the token along.
        ex.redirects = QNetworkRequest::SameOriginRedirectPolicy;
    }
    ex.hasBody = call.request.body.isPresent();
    ex.body = call.request.body.bytes();
    ex.form = call.request.form;
    ex.connectMs = m_connectMs;
    ex.receiveMs = call.request.options.receiveTimeoutMs > 0 ? call.request.options.receiveTimeoutMs : m_receiveMs;
    ex.onUpload = call.request.options.onUploadProgress;
    ex.onDownload = call.request.options.onDownloadProgress;
    ex.owned = call.owned;
    ex.owner = call.context;
    ex.sink = call.request.sink;
    co_return co_await transfer(m_network, std::move(ex));
}

QCoro::Task<RawResponse> ApiClient::sendRaw(ApiRequest request)
{
    auto alive = guard(this);
    Call call;
    call.request = std::move(request);
    if (call.request.options.ownerAccount) {
        call.owner = call.request.options.ownerAccount;
        call.ownerStamped = true;
    }
    if (QObject *context = RequestOwnerScope::current()) {
        call.owned = true;
        call.context = context;
    }

    std::exception_ptr failure;
    std::optional<ApiError> error;
    try {
        co_return co_await sendOnce(call);
    } catch (const ApiError &e) {
        failure = std::current_exception();
        error = e;
    }

    // Error hook: one refresh, then one repetition, on a 401 for the
    // signed-in owner that carried our bearer.
    const bool refreshable = alive && error->kind() == ApiError::Kind::BadResponse && error->status() == 401
        && call.owner && call.owner == StorageUtil::authenticatedUserId() && !call.didRefresh && carriesBearer(call.url)
        && !(call.owned && !call.context);
    if (!refreshable)
        std::rethrow_exception(failure);

    const QString owner = *call.owner;
    auto sentIsStored = [&] {
        const auto stored = StorageUtil::tokenForAccount(owner);
        return stored && call.authorization == bearer(*stored);
    };
    // When another request already replaced the token, the refresh counts
    // as done. Requests that fail together share one refresh. A refresh that
    // got no answer raises its own error here and leaves the session alone.
    RefreshOutcome outcome = RefreshOutcome::Renewed;
    if (sentIsStored()) {
        auto refreshing = sharedRefresh(RefreshClient{m_refreshNetwork, m_connectMs, m_receiveMs}, owner, call.url);
        outcome = co_await std::move(refreshing);
    }
    if (!alive)
        throw ApiError(ApiError::Kind::Cancelled,
                       describe(call.request.method, call.url) + QStringLiteral(": the client is gone"));
    // The account changed while refreshing: the repetition would go out for
    // an account that is no longer signed in, so it is cancelled, and the
    // new account's session is left alone.
    if (owner != StorageUtil::authenticatedUserId())
        throw ApiError(ApiError::Kind::Cancelled,
                       describe(call.request.method, call.url)
                           + QStringLiteral(": the account that issued it is no longer signed in"));
    if (outcome == RefreshOutcome::Refused) {
        // Only a refusal of the token this request carried ends the session;
        // a token renewed meanwhile by another request stays.
        if (sentIsStored()) {
            auto clearing = StorageUtil::clear();
            co_await std::move(clearing);
        }
        std::rethrow_exception(failure);
    }
    // A refresh that failed for any other reason (a server error, an
    // unusable answer) keeps the session; the call fails with its own error.
    if (outcome == RefreshOutcome::Failed)
        std::rethrow_exception(failure);
    // Repeated once, through the request hook again: it puts the stored
    // token in, and would cancel the request if the owner had gone.
    call.didRefresh = true;
    co_return co_await sendOnce(call);
}

QCoro::Task<bool> ApiClient::_tryRefreshToken(QString owner, QUrl failedUrl)
{
    ApiClient &client = shared();
    auto refreshing = refreshTokens(RefreshClient{client.m_refreshNetwork, client.m_connectMs, client.m_receiveMs},
                                    std::move(owner), std::move(failedUrl));
    const RefreshOutcome outcome = co_await std::move(refreshing);
    co_return outcome == RefreshOutcome::Renewed;
}

int refreshesInFlight()
{
    return int(g_refreshes.size());
}

int transfersInFlight()
{
    return g_transfersInFlight;
}

} // namespace bm

#include "moc_api_client.cpp"
