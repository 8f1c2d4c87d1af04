/*
 * Speaks HTTP over a bare TCP socket, so a test sees the status, headers and body as they came
 * over the wire. A request built by httpRequest goes to rawRequest, which runs a nested event loop
 * until the socket disconnects and then splits the bytes; a server in the same thread can answer
 * meanwhile. writeFile prepares the files to be served.
 */
#include "preview_client.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>

namespace bm::test {

RawReply rawRequest(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    QByteArray received;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::stateChanged, &loop, [&](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            loop.quit();
    });
    // A safety limit in real time only guards against a hung test.
    QTimer::singleShot(20000, &loop, [&] {
        qWarning("the server did not close the connection");
        loop.quit();
    });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The connection may have failed already, and a quit() before exec() has no effect, so
    // entering the loop would wait for the full 20 seconds.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    received += socket.readAll();

    RawReply reply;
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return reply;
    const QList<QByteArray> lines = received.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    // "HTTP/1.1 200 OK" gives 200; a line without a second word gives 0.
    reply.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    reply.body = received.mid(headEnd + 4);
    return reply;
}

QByteArray httpRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host)
{
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\n";
    if (!host.isEmpty())
        out += "Host: " + host + "\r\n";
    // No "Connection: close" is sent, so the end of rawRequest depends on the server closing by
    // itself.
    return out + "User-Agent: preview-test\r\n\r\n";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace bm::test
