#pragma once

// The one HTTP client of the app and the server's envelope.
//
// Writing an endpoint class
// -------------------------
// An endpoint class holds the shared client and turns each endpoint into one
// method of a few lines. The client adds everything else: the base URL, the
// JSON content type, the request owner and its bearer token, the single
// token refresh on 401, the time-outs and the error mapping. Endpoint
// classes never set an owner or a token and catch nothing.
//
//   class AuthApi
//   {
//   public:
//       explicit AuthApi(ApiClient &client = ApiClient::shared()) : m_client(&client) {}
//
//       QCoro::Task<ApiResponse<AuthResponse>> login(QString phone, QString password)
//       {
//           return m_client->post(QStringLiteral("/auth/login"), {},
//                                 OrderedJsonWriter()
//                                     .add(QStringLiteral("phone"), phone)
//                                     .add(QStringLiteral("password"), password),
//                                 &AuthResponse::fromJson);
//       }
//       QCoro::Task<ApiResponse<QJsonValue>> sendSmsCode(QString phone)
//       {
//           return m_client->post(QStringLiteral("/auth/sms-code"),
//                                 {{QStringLiteral("phone"), phone},
//                                  {QStringLiteral("type"), QStringLiteral("register")}});
//       }
//   private:
//       ApiClient *m_client;
//   };
//
// Every verb takes (path, query, body, converter, options), all but the path
// optional:
// - path: relative to the API base URL ("/courses/" + QString::number(id)),
//   or an absolute http(s) URL.
// - query: a Query, sent in the order given; Query::addOpt leaves out an
//   absent value, Query::addFlag sends a flag only when it is true.
// - body: a JsonBody made from a QJsonObject, a QJsonArray or an
//   OrderedJsonWriter (when the key order matters); none by default.
// - converter: runs on the envelope's "data" only when it is present and not
//   null: a record's &Model::fromJson, conv::map, conv::list,
//   conv::lenientList, conv::listOf<Model>, conv::lenientListOf<Model>, or
//   any callable taking a QJsonValue. Without one, `data` is the raw
//   QJsonValue. The converter's result type is the response's data type.
// - options: a per-call receive time-out, progress callbacks, extra headers.
//
// Uploads: postMultipart(path, form, query, converter, options) with a
// MultipartForm; Qt sets the multipart boundary; progress through
// options.onUploadProgress. Raw answers (audio, documents, images):
// fetchBytes(method, path, query, body, options) gives the bytes and the
// answer's headers.
//
// Failures travel as exceptions: ApiError for the transport, for HTTP
// statuses outside 200..299 (with the decoded body) and for an envelope whose
// "code" is not 200 (kind Refused, with code() and serverMessage()),
// ParseError for an
// answer that is not a JSON object, a malformed envelope or a failed
// converter. Screens pass them to friendlyErrorMessage
// (utils/error_messages.h).

#include "utils/api_error.h"
#include "utils/json_reader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

class QIODevice;
class QNetworkAccessManager;

namespace bm {

// Query parameters in the order added. Keys and values are plain text; the
// client percent-encodes them.
class Query
{
public:
    Query() = default;
    Query(std::initializer_list<std::pair<QString, QString>> items);

    // Texts as they are; integers in decimal; bools as "true"/"false".
    template<class T>
    Query &add(const QString &key, const T &value)
    {
        m_items.append({key, text(value)});
        return *this;
    }
    // Adds the key only when `value` holds a value.
    template<class T>
    Query &addOpt(const QString &key, const std::optional<T> &value)
    {
        if (value)
            add(key, *value);
        return *this;
    }
    // Sends `key=true` only when `on` is true.
    Query &addFlag(const QString &key, bool on);

    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<std::pair<QString, QString>> &items() const { return m_items; }
    // "a=1&b=x%20y"
    QByteArray encoded() const;

private:
    template<class T>
    static QString text(const T &value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        else if constexpr (std::is_integral_v<T>)
            return QString::number(qint64(value));
        else if constexpr (std::is_floating_point_v<T>)
            return QString::number(double(value));
        else
            return QString(value);
    }

    QList<std::pair<QString, QString>> m_items;
};

// A JSON request body, or none.
class JsonBody
{
public:
    JsonBody() = default;
    JsonBody(const QJsonObject &object);
    JsonBody(const QJsonArray &array);
    JsonBody(const OrderedJsonWriter &writer);
    // A body already written as JSON text (a list of ordered objects).
    static JsonBody fromText(QByteArray json);

    bool isPresent() const { return m_present; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    bool m_present = false;
    QByteArray m_bytes;
};

// A multipart/form-data body. The boundary is chosen by Qt.
// Raised by the client when a file to be sent from disk cannot be opened as
// the request goes out (moved or deleted after it was picked). Its text is
// for the log; screens show their own words.
class UploadFileUnreadable : public std::runtime_error
{
public:
    UploadFileUnreadable(const QString &path, const QString &reason);
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

class MultipartForm
{
public:
    struct Part {
        QString name;
        QByteArray data;
        QString fileName;       // empty: a plain form field
        QByteArray contentType; // of a file part; "application/octet-stream" when empty
        // Set: the body is this file, read from disk while it is sent (so a
        // large file, a video, never sits in memory whole); `data` is unused.
        QString localPath;
    };

    MultipartForm &addField(const QString &name, const QString &value);
    MultipartForm &addFile(const QString &name, const QString &fileName, const QByteArray &data,
                           const QByteArray &contentType = {});
    // A file part sent from disk. A file that cannot be opened when the
    // request goes out fails it with UploadFileUnreadable.
    MultipartForm &addFileFromDisk(const QString &name, const QString &fileName, const QString &localPath,
                                   const QByteArray &contentType = {});

    const QList<Part> &parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};

using ProgressCallback = std::function<void(qint64 done, qint64 total)>;

struct RequestOptions {
    // Replaces the client's receive time-out for this call (0: the client's).
    qint64 receiveTimeoutMs = 0;
    ProgressCallback onUploadProgress;
    ProgressCallback onDownloadProgress;
    // Extra headers. Authorization is the client's and cannot be set here.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The account the request is sent for. Only the usage sync names it;
    // everything else is stamped with the signed-in account by the client.
    std::optional<QString> ownerAccount;
};

// One request as the client sends it.
struct ApiRequest {
    QByteArray method = "GET";
    QString path; // relative to the API base URL, or an absolute http(s) URL
    Query query;
    JsonBody body;
    std::optional<MultipartForm> form;
    RequestOptions options;
    // Where a 2xx answer's body is streamed instead of being kept in memory
    // (downloadToFile); the answer's body then stays empty.
    QIODevice *sink = nullptr;

    static ApiRequest make(QByteArray method, QString path, Query query = {}, JsonBody body = {},
                           RequestOptions options = {});
};

// A download whose file could not be made or written.
class FileWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A successful (2xx) answer as received.
struct RawResponse {
    int status = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The value of a header (name case-insensitive), empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// The envelope's parts, read strictly: "code" an integer, "message" a
// text, "timestamp" an integer when present. Raises ParseError.
struct Envelope {
    int code = 0;
    QString message;
    QJsonValue data; // undefined when absent

    static Envelope fromJson(const QJsonObject &json);
    bool hasData() const { return !data.isUndefined() && !data.isNull(); }
};

// The converter used when an endpoint gives none: `data` stays raw JSON.
struct RawData {
    QJsonValue operator()(const QJsonValue &value) const { return value; }
};

template<class Conv>
using ConvResult = std::decay_t<std::invoke_result_t<Conv &, const QJsonValue &>>;

template<class T>
class ApiRefusal;

// The server's envelope of an accepted answer (`code` 200): its message and
// its data as a record. Any other code never becomes an ApiResponse: it is
// raised as ApiError::refused(code, message), so callers check nothing by
// hand and friendlyErrorMessage shows the server's message.
template<class T>
struct ApiResponse {
    QString message;
    std::optional<T> data; // none when "data" was absent or null

    // `conv` runs only on an accepted envelope whose "data" is present and
    // not null. Raises ApiError (Refused) or ParseError.
    template<class Conv = RawData>
    static ApiResponse fromJson(const QJsonObject &json, Conv conv = {})
    {
        Envelope envelope = Envelope::fromJson(json);
        ApiResponse out;
        out.message = std::move(envelope.message);
        if (envelope.code == 200) {
            if (envelope.hasData())
                out.data = conv(envelope.data);
            return out;
        }
        // A refusal keeps what it carried for the few rules that read a
        // refused answer (whateverCode below).
        std::exception_ptr dataError;
        if (envelope.hasData()) {
            try {
                out.data = conv(envelope.data);
            } catch (...) {
                dataError = std::current_exception();
            }
        }
        throw ApiRefusal<T>(envelope.code, std::move(out), std::move(dataError));
    }
};

// The ApiError (kind Refused) of an envelope whose "code" is not 200, with
// the answer as it would have been read.
template<class T>
class ApiRefusal : public ApiError
{
public:
    ApiRefusal(int code, ApiResponse<T> answer, std::exception_ptr dataError)
        : ApiError(ApiError::refused(code, answer.message))
        , m_answer(std::move(answer))
        , m_dataError(std::move(dataError))
    {
    }
    // The refused answer; raises the ParseError of its data, if any.
    ApiResponse<T> answer() const
    {
        if (m_dataError)
            std::rethrow_exception(m_dataError);
        return m_answer;
    }

private:
    ApiResponse<T> m_answer;
    std::exception_ptr m_dataError;
};

// For a rule that passes a refusal over quietly: the answer, or none when
// the server refused. Every other failure propagates.
template<class T>
QCoro::Task<std::optional<ApiResponse<T>>> unlessRefused(QCoro::Task<ApiResponse<T>> task)
{
    std::optional<ApiResponse<T>> out;
    try {
        out = co_await std::move(task);
    } catch (const ApiRefusal<T> &) {
        out.reset();
    }
    co_return out;
}

// For the few rules that do not look at the envelope's code: the answer's
// message and data even when the server refused. Every other failure
// propagates.
template<class T>
QCoro::Task<ApiResponse<T>> whateverCode(QCoro::Task<ApiResponse<T>> task)
{
    std::optional<ApiResponse<T>> out;
    try {
        out = co_await std::move(task);
    } catch (const ApiRefusal<T> &refusal) {
        out = refusal.answer();
    }
    co_return std::move(*out);
}

// Converters for the envelope's data.
namespace conv {
QJsonObject map(const QJsonValue &data);        // must be an object
QJsonArray list(const QJsonValue &data);        // must be a list
QJsonArray lenientList(const QJsonValue &data); // anything but a list: empty
// Lists of records: every element must parse.
template<class T>
QList<T> listOf(const QJsonValue &data)
{
    return JsonReader::listOf<T>(list(data));
}
template<class T>
QList<T> lenientListOf(const QJsonValue &data)
{
    return JsonReader::listOf<T>(lenientList(data));
}
// The list under `items` of a paged answer.
QJsonArray items(const QJsonValue &data);
} // namespace conv

// The shared HTTP client (see the top of this file).
class ApiClient : public QObject
{
    Q_OBJECT
public:
    // Creates the shared client on first call; later calls re-read the base
    // URLs from the environment and restore the default time-outs.
    static void init();
    // The shared client (created by init() on first use).
    static ApiClient &shared();
    // Ends every exchange still open as cancelled, so that no caller is left
    // waiting on a reply that goes with the client.
    ~ApiClient() override;

    // "https://<API host>/api", or BM_API_BASE when set.
    static QString apiBaseUrl();
    // "https://<usage host>", or BM_USAGE_BASE when set.
    static QString usageBaseUrl();

    // A server path to an absolute URL: "http…" passes unchanged, a leading
    // "/api" of "/api/…" is dropped, the rest follows the API base URL.
    static QString resolveUrl(const QString &path);
    // The refresh endpoint for a failed request: the usage host's for the
    // usage sync, the API host's for everything else.
    static QUrl refreshUrlFor(const QUrl &failedUrl);
    // Asks the server for new tokens for `owner` on a separate client (no
    // owner stamp, bearer or refresh of its own) and stores them. False when
    // the server refused or answered anything unusable, or the owner is no
    // longer signed in. A refresh that got no HTTP answer at all (connection
    // failure, time-out) raises that ApiError instead.
    static QCoro::Task<bool> _tryRefreshToken(QString owner, QUrl failedUrl);
    // True for URLs of the API host and the usage host: the only ones that
    // get the bearer token.
    static bool carriesBearer(const QUrl &url);

    void setTimeouts(qint64 connectMs, qint64 receiveMs);
    qint64 connectTimeoutMs() const { return m_connectMs; }
    qint64 receiveTimeoutMs() const { return m_receiveMs; }

    // The absolute URL of a request path with its query.
    QUrl urlFor(const QString &path, const Query &query = {}) const;

    template<class Conv = RawData>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> get(QString path, Query query = {}, JsonBody body = {}, Conv conv = {},
                                                   RequestOptions options = {})
    {
        return verb<Conv>("GET", std::move(path), std::move(query), std::move(body), std::move(conv),
                          std::move(options));
    }
    template<class Conv = RawData>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> post(QString path, Query query = {}, JsonBody body = {}, Conv conv = {},
                                                    RequestOptions options = {})
    {
        return verb<Conv>("POST", std::move(path), std::move(query), std::move(body), std::move(conv),
                          std::move(options));
    }
    template<class Conv = RawData>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> put(QString path, Query query = {}, JsonBody body = {}, Conv conv = {},
                                                   RequestOptions options = {})
    {
        return verb<Conv>("PUT", std::move(path), std::move(query), std::move(body), std::move(conv),
                          std::move(options));
    }
    template<class Conv = RawData>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> patch(QString path, Query query = {}, JsonBody body = {}, Conv conv = {},
                                                     RequestOptions options = {})
    {
        return verb<Conv>("PATCH", std::move(path), std::move(query), std::move(body), std::move(conv),
                          std::move(options));
    }
    template<class Conv = RawData>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> del(QString path, Query query = {}, JsonBody body = {}, Conv conv = {},
                                                   RequestOptions options = {})
    {
        return verb<Conv>("DELETE", std::move(path), std::move(query), std::move(body), std::move(conv),
                          std::move(options));
    }
    // A POST of a multipart form.
    template<class Conv = RawData>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> postMultipart(QString path, MultipartForm form, Query query = {},
                                                             Conv conv = {}, RequestOptions options = {})
    {
        ApiRequest request = ApiRequest::make("POST", std::move(path), std::move(query), {}, std::move(options));
        request.form = std::move(form);
        return send<Conv>(std::move(request), std::move(conv));
    }

    // An endpoint that answers raw bytes instead of an envelope.
    QCoro::Task<RawResponse> fetchBytes(QByteArray method, QString path, Query query = {}, JsonBody body = {},
                                        RequestOptions options = {});

    // Downloads `path` (an absolute http(s) URL unchanged, a relative one
    // under the API base) with a GET through the session rules (owner stamp,
    // bearer only for our hosts, one refresh on 401) and streams the body
    // into `filePath`: missing folders are created, the file appears (or an
    // existing one is replaced) only when the whole transfer succeeded, and
    // a failed transfer leaves nothing behind. Gives the bytes written.
    // Raises ApiError (transport, error status) or FileWriteError.
    QCoro::Task<qint64> downloadToFile(QString path, QString filePath, RequestOptions options = {});

    // The general forms behind the verbs.
    template<class Conv = RawData>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> send(ApiRequest request, Conv conv = {})
    {
        const QJsonObject json = co_await sendForObject(std::move(request));
        co_return ApiResponse<ConvResult<Conv>>::fromJson(json, std::move(conv));
    }
    // The answer's body, which must be a JSON object.
    QCoro::Task<QJsonObject> sendForObject(ApiRequest request);
    // Sends with the session rules: owner stamp, bearer, one refresh on 401.
    QCoro::Task<RawResponse> sendRaw(ApiRequest request);

private:
    ApiClient();

    template<class Conv>
    QCoro::Task<ApiResponse<ConvResult<Conv>>> verb(QByteArray method, QString path, Query query, JsonBody body,
                                                    Conv conv, RequestOptions options)
    {
        return send<Conv>(
            ApiRequest::make(std::move(method), std::move(path), std::move(query), std::move(body), std::move(options)),
            std::move(conv));
    }

    struct Call;
    QCoro::Task<RawResponse> sendOnce(Call &call);

    QString m_apiBase;
    QString m_usageBase;
    qint64 m_connectMs;
    qint64 m_receiveMs;
    QNetworkAccessManager *m_network;
    QNetworkAccessManager *m_refreshNetwork; // the refresh's own client
};

} // namespace bm
