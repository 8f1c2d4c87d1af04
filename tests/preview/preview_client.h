#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace bm::test {

// What a raw HTTP client saw: the status (0 when the connection was
// refused or nothing came back), headers with lower-case names, the body.
struct RawReply {
    int status = 0;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// Sends `request` byte for byte to 127.0.0.1:`port` and reads until the
// server closes the connection, running the event loop meanwhile.
RawReply rawRequest(quint16 port, const QByteArray &request);

// "<method> <target> HTTP/1.1" with the given Host header (none when
// `host` is empty).
QByteArray httpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host);

// Writes a file (creating its folder) with `bytes`.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace bm::test
