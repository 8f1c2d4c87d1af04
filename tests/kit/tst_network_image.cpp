// The one loader of network pictures: http and https only, no credentials,
// a disk cache that answers the second time, failures reported, and the
// QML side (provider and NetworkImage) on top of it.

#include "api/api_client.h"
#include "kit_support.h"
#include "support/session_env.h"
#include "widgets/network_image.h"

#include <QMutex>
#include <QNetworkDiskCache>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace bm;
using bm::test::FakeRequest;
using bm::test::FakeResponder;
using bm::test::SessionEnv;

namespace {

// Drives the process-wide picture loader against local fake servers and looks at what comes back,
// how many requests were made and what stays on disk. A helper starts a load and returns at once
// with a shared record, which the loader's callback fills in; the tests poll that record through
// QTRY_VERIFY, which keeps the event loop turning. Later tests go up a layer, to the image
// provider and the QML item. The loader and its cache directory are shared by the whole run, so
// the cache directory has to be set before the first load.
struct Result {
    // Guards the fields below, as the callback may come from another thread. Once finished() has
    // seen done under this lock, the image and error written with it are visible and can be read
    // without locking.
    QMutex mutex;
    bool done = false;
    QImage image;
    QString error;
};

// The callback holds its own reference to the record, so a test that fails and returns early does
// not leave it writing to freed memory. Without a requested size the picture keeps its own: a 40 ×
// 30 file comes back as 40 × 30.
std::shared_ptr<Result> fetch(const QString &url, QSize requested = {})
{
    auto result = std::make_shared<Result>();
    NetworkImageLoader::instance().fetch(QUrl(url), requested, [result](QImage image, QString error) {
        QMutexLocker lock(&result->mutex);
        result->image = std::move(image);
        result->error = std::move(error);
        result->done = true;
    });
    return result;
}

bool finished(const std::shared_ptr<Result> &r)
{
    QMutexLocker lock(&r->mutex);
    return r->done;
}

} // namespace

// The disk cache lasts from one test to the next, so a picture stored by one could answer for
// another at the same address. Each test therefore uses paths of its own; keep that when adding
// one, or the request counts may come out too low.
class NetworkImageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadableAddresses_data();
    void loadableAddresses();
    void providerAddressesRoundTrip();
    void fetchesOnceWithoutCredentials();
    void failuresAreReported_data();
    void failuresAreReported();
    void oversizedAnswerFails_data();
    void oversizedAnswerFails();
    void damagedCacheEntryIsFetchedAgain();
    void scalesDownToCover();
    void cancelStillFinishes();
    void networkImageInQml();

private:
    // Lives as long as the test object and is removed with it. Two tests also open it directly,
    // through a disk cache of their own, to inspect or plant entries.
    QTemporaryDir m_cache;
};

// Qt Test calls this once before the other slots, which puts the temporary directory in place
// before anything is loaded.
void NetworkImageTest::initTestCase()
{
    QVERIFY(m_cache.isValid());
    NetworkImageLoader::instance().setCacheDirectory(m_cache.path());
}

void NetworkImageTest::loadableAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("loadable");
    QTest::newRow("https") << QStringLiteral("https://cdn.example/a.png") << true;
    QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8080/a.png") << true;
    // QUrl lower-cases the scheme when it parses, so this row compares equal to https.
    QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://cdn.example/a.png") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("qrc") << QStringLiteral("qrc:/Brenmoor/assets/images/acheng_avatar.png") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://cdn.example/a.png") << false;
    QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA") << false;
    // The scheme is accepted here, but the host between the second and third slash is empty, and
    // that alone rules the address out.
    QTest::newRow("no host") << QStringLiteral("http:///a.png") << false;
    QTest::newRow("relative") << QStringLiteral("/files/a.png") << false;
    QTest::newRow("empty") << QString() << false;
}

void NetworkImageTest::loadableAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, loadable);
    QCOMPARE(NetworkImageLoader::isLoadable(QUrl(url)), loadable);
    // The provider must agree with the loader: an address that cannot be loaded gives an empty
    // source, so QML has nothing to request.
    QCOMPARE(NetworkImageProvider::sourceFor(url).isEmpty(), !loadable);
}

void NetworkImageTest::providerAddressesRoundTrip()
{
    // Chosen to break if pasted raw into another address: a non-ASCII character, a space, a slash
    // inside the query, and ? and # marks that would cut the path short.
    const QString url = QStringLiteral("https://cdn.example/p/图 1.png?x=1&y=/2#f");
    const QUrl source = NetworkImageProvider::sourceFor(url);
    QCOMPARE(source.scheme(), QStringLiteral("image"));
    QCOMPARE(source.host(), QStringLiteral("bmnet"));
    // mid(1) drops the slash that begins the path, leaving the bare id that Qt Quick hands to a
    // provider.
    QCOMPARE(NetworkImageProvider::urlFromId(source.path().mid(1)), QUrl(url));
    QVERIFY(NetworkImageProvider::urlFromId(QStringLiteral("not base64 !")).isEmpty());
}

void NetworkImageTest::fetchesOnceWithoutCredentials()
{
    SessionEnv env;
    // Signing in first gives the API client a token it could send; without one, the missing header
    // below would prove nothing.
    env.signIn(7, QStringLiteral("secret-token"), QStringLiteral("refresh"));
    env.api.on("GET", QStringLiteral("/api/files/avatar.png"),
               [](const FakeRequest &, FakeResponder r) { r.send(200, bm::test::pngBytes(40, 30), "image/png"); });
    // A server path on the API host: still no bearer token with it.
    const QString url = ApiClient::resolveUrl(QStringLiteral("/files/avatar.png"));
    // The resolved address gains the /api prefix, which is why the handler and the counts use
    // /api/files/avatar.png.
    auto first = fetch(url);
    QTRY_VERIFY(finished(first));
    QCOMPARE(first->error, QString());
    QCOMPARE(first->image.size(), QSize(40, 30));
    QCOMPARE(env.api.countTo(QStringLiteral("/api/files/avatar.png")), 1);
    QVERIFY(env.api.last().header("authorization").isEmpty());

    // The second time it comes from the disk cache.
    auto second = fetch(url);
    QTRY_VERIFY(finished(second));
    QCOMPARE(second->image.size(), QSize(40, 30));
    // Still one request after two loads, so the second picture cannot have come from the server.
    QCOMPARE(env.api.countTo(QStringLiteral("/api/files/avatar.png")), 1);
}

void NetworkImageTest::failuresAreReported_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("reachesServer");
    QTest::newRow("not found") << QStringLiteral("/missing.png") << true;
    QTest::newRow("not a picture") << QStringLiteral("/garbage.png") << true;
    QTest::newRow("dropped") << QStringLiteral("/dropped.png") << true;
    // Not a path but a marker, which the test swaps for a complete ftp address. It must fail
    // before any connection is made.
    QTest::newRow("unsupported scheme") << QStringLiteral("ftp") << false;
}

void NetworkImageTest::failuresAreReported()
{
    QFETCH(QString, path);
    QFETCH(bool, reachesServer);
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.replyStatus("GET", QStringLiteral("/missing.png"), 404);
    server.on("GET", QStringLiteral("/garbage.png"),
              [](const FakeRequest &, FakeResponder r) { r.send(200, "not an image", "image/png"); });
    server.dropOn("GET", QStringLiteral("/dropped.png"));
    const QString url = path == QLatin1String("ftp") ? QStringLiteral("ftp://127.0.0.1/a.png") : server.url(path);
    auto result = fetch(url);
    QTRY_VERIFY(finished(result));
    QVERIFY(result->image.isNull());
    QVERIFY(!result->error.isEmpty());
    // (The network layer may try a dropped connection once more.)
    QCOMPARE(server.requests().isEmpty(), !reachesServer);
}

// An answer past the picture limit fails that one picture, whether its
// length is announced or it simply goes on, and is not kept in the cache.
void NetworkImageTest::oversizedAnswerFails_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("announced length") << true;
    QTest::newRow("no length, streamed") << false;
}

void NetworkImageTest::oversizedAnswerFails()
{
    QFETCH(bool, announced);
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    const qint64 limit = NetworkImageLoader::maxPictureBytes;
    server.on("GET", QStringLiteral("/huge.png"), [announced, limit](const FakeRequest &, FakeResponder r) {
        // A real picture's start, then far more than a picture may hold.
        QByteArray head = bm::test::pngBytes(8, 8);
        if (announced) {
            // Fills up to exactly limit + 1 bytes including the real picture's start, the smallest
            // answer that is too large.
            head.append(QByteArray(limit + 1 - head.size(), '\0'));
            r.send(200, head, "image/png");
            return;
        }
        r.startStream(200, "image/png");
        r.writeChunk(head);
        const QByteArray piece(1024 * 1024, '\0');
        // The loop ends once more than limit plus one piece has been written, so the stream passes
        // the limit by over 1 MiB whatever the size of the head. No length is announced, so the
        // loader has to count what arrives.
        for (qint64 sent = head.size(); sent <= limit + piece.size(); sent += piece.size())
            r.writeChunk(piece);
        r.endStream();
    });
    const QString url = server.url(QStringLiteral("/huge.png"));
    auto result = fetch(url);
    // The answer is as large as the limit itself, so it gets more than the default five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(finished(result), 20000);
    QVERIFY(result->image.isNull());
    QVERIFY2(result->error.contains(QStringLiteral("larger than")), qPrintable(result->error));
    // A second cache object on the loader's directory sees the same files, and invalid metadata
    // means there is no entry for the address.
    QNetworkDiskCache cache;
    cache.setCacheDirectory(m_cache.path());
    QCOMPARE(cache.metaData(QUrl(url)).isValid(), false);

    // The loader goes on serving pictures.
    server.on("GET", QStringLiteral("/small.png"),
              [](const FakeRequest &, FakeResponder r) { r.send(200, bm::test::pngBytes(9, 9), "image/png"); });
    auto next = fetch(server.url(QStringLiteral("/small.png")));
    QTRY_VERIFY(finished(next));
    QCOMPARE(next->image.size(), QSize(9, 9));
}

void NetworkImageTest::damagedCacheEntryIsFetchedAgain()
{
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/kept.png"),
              [](const FakeRequest &, FakeResponder r) { r.send(200, bm::test::pngBytes(12, 12), "image/png"); });
    const QUrl url(server.url(QStringLiteral("/kept.png")));
    // A cache entry for the address whose bytes are no picture.
    QNetworkDiskCache cache;
    cache.setCacheDirectory(m_cache.path());
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    // Preparing and then inserting is how an entry gets into the cache. The insert takes the
    // device over, so it is not deleted here.
    QIODevice *device = cache.prepare(meta);
    QVERIFY(device);
    device->write("damaged");
    cache.insert(device);

    auto result = fetch(url.toString());
    QTRY_VERIFY(finished(result));
    QCOMPARE(result->image.size(), QSize(12, 12));
    // One request shows that the cached bytes were tried, rejected and replaced by a single fetch.
    QCOMPARE(server.requests().size(), 1);
    // Now kept whole: the next load stays off the network.
    auto again = fetch(url.toString());
    QTRY_VERIFY(finished(again));
    QCOMPARE(again->image.size(), QSize(12, 12));
    QCOMPARE(server.requests().size(), 1);
}

void NetworkImageTest::scalesDownToCover()
{
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/big.png"),
              [](const FakeRequest &, FakeResponder r) { r.send(200, bm::test::pngBytes(400, 300), "image/png"); });
    auto scaled = fetch(server.url(QStringLiteral("/big.png")), QSize(40, 40));
    QTRY_VERIFY(finished(scaled));
    // Covering 40 × 40 takes the larger of the two ratios: 40/400 is 0.1 and 40/300 is 0.133, so
    // the height becomes 40 and the width 53.3, cut to 53.
    QCOMPARE(scaled->image.size(), QSize(53, 40));
    // Never scaled up.
    auto small = fetch(server.url(QStringLiteral("/big.png")), QSize(800, 800));
    QTRY_VERIFY(finished(small));
    // Covering 800 × 800 would need a factor of 2.67, so the picture stays as it is. The address
    // is the same as before, so this would also fail if the reduced 53 × 40 picture had been kept
    // in place of the original.
    QCOMPARE(small->image.size(), QSize(400, 300));
}

void NetworkImageTest::cancelStillFinishes()
{
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.stall("GET", QStringLiteral("/slow.png"));
    NetworkImageProvider provider;
    const QUrl source = NetworkImageProvider::sourceFor(server.url(QStringLiteral("/slow.png")));
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(source.path().mid(1), QSize()));
    QSignalSpy finishedSpy(response.get(), &QQuickImageResponse::finished);
    // Waits until the server holds the request, so that cancel() interrupts a transfer under way
    // and not one that has yet to start.
    QVERIFY(server.waitForRequests(1));
    response->cancel();
    // Qt Quick waits for finished() even after a cancel and releases the response on it, so
    // leaving it out would keep the response alive for good.
    QTRY_COMPARE(finishedSpy.count(), 1);
    QVERIFY(!response->errorString().isEmpty());
}

void NetworkImageTest::networkImageInQml()
{
    bm::test::FakeServer server;
    QVERIFY(server.listen());
    server.on("GET", QStringLiteral("/ok.png"),
              [](const FakeRequest &, FakeResponder r) { r.send(200, bm::test::pngBytes(20, 20), "image/png"); });
    server.replyStatus("GET", QStringLiteral("/gone.png"), 404);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The aliases on the root make the three items reachable from C++ as properties, since QML ids
    // are not visible there. The address given last places the probe inside the module's own
    // directory.
    component.setData("import QtQuick\nimport Brenmoor\nItem {\n"
                      "  property alias ok: a\n  property alias gone: b\n  property alias odd: c\n"
                      "  NetworkImage { id: a }\n  NetworkImage { id: b }\n  NetworkImage { id: c }\n}\n",
                      QUrl(QStringLiteral("qrc:/Brenmoor/NetworkImageProbe.qml")));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *ok = root->property("ok").value<QObject *>();
    auto *gone = root->property("gone").value<QObject *>();
    auto *odd = root->property("odd").value<QObject *>();
    ok->setProperty("url", server.url(QStringLiteral("/ok.png")));
    // Registered before the address is set, because the warning can come as soon as the load
    // fails. An expected message that does not arrive fails the test.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Error transferring|Error downloading|404|Not Found")));
    gone->setProperty("url", server.url(QStringLiteral("/gone.png")));
    odd->setProperty("url", QStringLiteral("file:///etc/hostname"));
    QTRY_VERIFY(ok->property("loaded").toBool());
    QTRY_VERIFY(ok->property("settled").toBool());
    QTRY_VERIFY(gone->property("failed").toBool());
    QVERIFY(odd->property("failed").toBool());
    // One request each for the good and the missing picture; the file address is turned down
    // without reaching the network.
    QCOMPARE(server.requests().size(), 2);
}

// Pictures and QML items need a GUI application, unlike tests of plain logic.
QTEST_MAIN(NetworkImageTest)
#include "tst_network_image.moc"
