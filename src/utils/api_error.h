#pragma once

#include <QJsonValue>
#include <QString>

#include <exception>
#include <string>

namespace bm {

// A failed call to the server, as raised by the HTTP client.
class ApiError : public std::exception
{
public:
    enum class Kind {
        ConnectTimeout, // the connection was not made in time
        SendTimeout,    // the request could not be sent in time
        ReceiveTimeout, // the answer did not arrive in time
        Connection,     // refused, reset, host not found, TLS handshake failure
        BadCertificate, // the server's certificate was not accepted
        Cancelled,      // dropped on purpose (owner changed, screen closed)
        BadResponse,    // an HTTP status outside 200..299; see status/body
        Refused,        // a 2xx answer whose envelope "code" is not 200; see code/serverMessage
        Unknown,        // anything else (including answers that are not JSON)
    };

    ApiError(Kind kind, QString detail, int status = 0, QJsonValue body = {})
        : m_kind(kind)
        , m_status(status)
        , m_body(std::move(body))
        , m_detail(std::move(detail))
        , m_what(m_detail.toStdString())
    {
    }

    // The server's refusal of a request: an envelope whose "code" is not
    // 200. body() is {"code", "message"}, so serverMessage() gives the text.
    static ApiError refused(int code, const QString &message);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // The envelope's "code" of a Refused error; 0 for every other kind.
    int code() const { return m_code; }
    bool isRefused() const { return m_kind == Kind::Refused; }
    // The decoded answer body of a BadResponse (JSON when it parsed, else
    // the body as text).
    const QJsonValue &body() const { return m_body; }
    // A developer-facing description; never holds a token or password.
    const QString &detail() const { return m_detail; }
    // The server's "message" of a decoded body, empty when none.
    QString serverMessage() const;

    bool isTimeout() const
    {
        return m_kind == Kind::ConnectTimeout || m_kind == Kind::SendTimeout || m_kind == Kind::ReceiveTimeout;
    }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    int m_status;
    int m_code = 0;
    QJsonValue m_body;
    QString m_detail;
    std::string m_what;
};

} // namespace bm
