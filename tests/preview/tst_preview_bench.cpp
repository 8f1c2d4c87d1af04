/*
 * Measures how fast PreviewServer delivers a 5 MiB file to a QNetworkAccessManager in the same
 * process. Set-up writes the file and starts the server; after that both tests repeat fetchOnce(),
 * one under QBENCHMARK and one with its own timer to print a rate. Each fetch also checks the
 * size, so a cut or failed transfer is not counted as a fast one.
 */
#include "preview_client.h"
#include "services/local_exec/preview_server.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcoronetworkreply.h>

using namespace bm;

// Throughput of the preview server for a 5 MiB file fetched by a local
// HTTP client. Measures only; nothing here fails on time.
class BenchPreviewServer : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    PreviewServer m_server;
    QNetworkAccessManager m_nam;
    QUrl m_url;
    static constexpr qint64 kSize = 5 * 1024 * 1024;

    qint64 fetchOnce()
    {
        std::unique_ptr<QNetworkReply> reply(m_nam.get(QNetworkRequest(m_url)));
        QCoro::waitFor(qCoro(reply.get()).waitForFinished());
        return reply->readAll().size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QByteArray bytes(kSize, '\0');
        for (qint64 i = 0; i < kSize; ++i)
            bytes[i] = char('a' + i % 26);
        test::writeFile(m_tmp.filePath("site/index.html"), "<script src=\"data.js\"></script>");
        test::writeFile(m_tmp.filePath("site/data.js"), bytes);
        // The server returns the address of the page. Resolving "data.js" against it replaces only
        // the last segment, so the part of the path before it is kept.
        m_url = QCoro::waitFor(m_server.preview(m_tmp.filePath("site/index.html"))).resolved(QUrl("data.js"));
        QCOMPARE(fetchOnce(), kSize);
    }

    void fiveMiB()
    {
        QBENCHMARK
        {
            QCOMPARE(fetchOnce(), kSize);
        }
    }

    void throughput()
    {
        constexpr int rounds = 10;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            QCOMPARE(fetchOnce(), kSize);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // MB is 10^6 bytes here: ten rounds are 52.4 MB, so 0.1 s would print 524 MB/s.
        qInfo("preview server: %d x 5 MiB in %.3f s = %.0f MB/s", rounds, seconds,
              double(rounds) * double(kSize) / 1e6 / seconds);
    }
};

QTEST_GUILESS_MAIN(BenchPreviewServer)
#include "tst_preview_bench.moc"
