// Sends one video of the given size (default 1 GiB) through
// UploadApi::uploadVideoFile to a loopback receiver that reads and drops the
// body, then answers like the server. Prints the time, the throughput and
// how far the process's resident memory grew (its peak over the start).
// The goal is growth below 64 MiB: the file is read as it is sent. (The
// stand-in keeps every body it receives, so it would measure itself; this
// receiver stands in for it.)
#include "api/upload_api.h"
#include "support/client_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>

namespace {

// A /proc/self/status value in KiB.
qint64 statusKiB(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Reads one request, drops its body and answers an envelope with a url.
class Receiver : public QObject
{
public:
    Receiver()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            auto header = std::make_shared<QByteArray>();
            auto remaining = std::make_shared<qint64>(-1);
            connect(socket, &QTcpSocket::readyRead, socket, [socket, header, remaining] {
                while (socket->bytesAvailable() > 0) {
                    if (*remaining < 0) {
                        *header += socket->read(4096);
                        const qsizetype end = header->indexOf("\r\n\r\n");
                        if (end < 0)
                            continue;
                        const qsizetype at = header->toLower().indexOf("content-length:");
                        const qint64 length =
                            header->mid(at + 15, header->indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                        *remaining = length - (header->size() - end - 4);
                    } else {
                        *remaining -= socket->read(1 << 20).size();
                    }
                }
                if (*remaining == 0) {
                    const QByteArray body =
                        R"({"code":200,"message":"success","data":{"url":"/api/files/video/b.mp4"}})";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                    *remaining = -2;
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    bm::test::ClientEnv env;
    Receiver receiver;
    env.pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(receiver.port()),
                QStringLiteral("http://127.0.0.1:%1").arg(receiver.port()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lecture.mp4"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(mib * 1024 * 1024)) {
            std::fprintf(stderr, "cannot make the file\n");
            return 1;
        }
    }
    const qint64 startRss = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto call = bm::UploadApi::instance().uploadVideoFile(path);
            const auto answer = co_await std::move(call);
            std::printf("answer: %s\n", qPrintable(answer.data.value_or(QString())));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            status = 1;
        }
        app.quit();
    };
    auto task = run();
    app.exec();
    const double seconds = double(timer.elapsed()) / 1000.0;
    const qint64 peak = statusKiB("VmHWM:");
    double load = 0;
    if (QFile loadFile(QStringLiteral("/proc/loadavg")); loadFile.open(QIODevice::ReadOnly))
        load = loadFile.readAll().split(' ').value(0).toDouble();
    std::printf("sent %lld MiB in %.1f s (%.0f MiB/s); resident at start %lld MiB, peak %lld MiB, growth %lld MiB; "
                "load average %.2f\n",
                static_cast<long long>(mib), seconds, double(mib) / seconds, static_cast<long long>(startRss / 1024),
                static_cast<long long>(peak / 1024), static_cast<long long>((peak - startRss) / 1024), load);
    return status;
}
