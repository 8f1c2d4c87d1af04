/*
 * Drives the preview server over real local sockets and checks the status, headers and body of its
 * answers. One temporary folder tree and one server are shared by the whole run: the tree is built
 * once before the tests, and the tests that talk to the server first ask it to preview a page,
 * because an earlier test may have stopped it or moved it to another folder. That call yields the
 * port and the path prefix, which are then put into hand-written requests or used through a
 * network client. Later tests hold connections open, move a fake clock and swap folders during
 * requests, so they wait for the server's connection count before going on.
 */
#include "preview_client.h"
#include "services/local_exec/beneath_open.h"
#include "services/local_exec/preview_server.h"
#include "support/fake_clock.h"
#include "support/folder_swapper.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcoronetworkreply.h>

using namespace bm;
using namespace bm::test;

namespace {
// Two Chinese characters take three bytes each in UTF-8, so the page is 4 + 6 + 5 = 15 bytes long.
// Content-Length is compared with this byte count, not with the number of characters.
const QByteArray kIndex = "<h1>首页</h1>";
const QByteArray kHtml = "text/html; charset=utf-8";
} // namespace

class TestPreviewServer : public QObject
{
    Q_OBJECT
private:
    // Declared before the server, so it is destroyed after it: the served folder still exists
    // while the server is torn down.
    QTemporaryDir m_tmp;
    // Shared by all tests and data rows, so its folder, port and open connections carry over from
    // one to the next. A test that needs a certain folder has to preview a page of it first.
    PreviewServer m_server;

    QString at(const QString &rel) const { return m_tmp.filePath(rel); }
    // Makes a file of the given size without writing its content; the bytes added by the resize
    // read back as zeros. A QVERIFY that fails here marks the test as failed but returns only from
    // this helper.
    static void sparse(const QString &path, qint64 size)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
    }
    static void link(const QString &target, const QString &linkName) { QVERIFY(QFile::link(target, linkName)); }
    // Runs the coroutine to its end with the event loop turning, so the server is ready when the
    // URL is returned. A refused page gives an empty URL.
    QUrl previewOf(const QString &rel) { return QCoro::waitFor(m_server.preview(at(rel))); }

private Q_SLOTS:
    // Qt Test calls this once before the first test. The served folder is "site"; "outside" and
    // "other" lie next to it, so from "site" they can be reached only through ".." or a link.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        writeFile(at("site/index.html"), kIndex);
        writeFile(at("site/page.htm"), "htm");
        writeFile(at("site/style.css"), "body{}");
        writeFile(at("site/app.js"), "let a=1;");
        writeFile(at("site/data.json"), "{}");
        writeFile(at("site/pic.svg"), "<svg/>");
        writeFile(at("site/img.png"), "png");
        // The upper-case ending is deliberate: the row for it expects image/jpeg, so the type has
        // to be chosen without regard to case.
        writeFile(at("site/photo.JPG"), "jpg");
        writeFile(at("site/photo.jpeg"), "jpeg");
        writeFile(at("site/a.webp"), "webp");
        writeFile(at("site/blob.dat"), "raw");
        writeFile(at("site/sub/page.html"), "sub page");
        writeFile(at("site/my page.html"), "spaced");
        writeFile(at("site/中文.html"), "中文");
        writeFile(at("outside/secret.js"), "secret");
        writeFile(at("outside/escape.html"), "escape");
        writeFile(at("other/index.html"), "other");
        writeFile(at("bare/page.html"), "no index here");
        writeFile(at("site/.env"), "TOKEN=secret");
        writeFile(at("site/.git/config"), "[remote]");
        writeFile(at("site/sub/.secret.js"), "secret");
        // 20 MiB is 20971520 bytes, twice the 10 MiB that may be served.
        sparse(at("site/big.mp4"), 20 * 1024 * 1024);
        // This file and the next pin the limit from both sides: exactly kMaxFileBytes is answered
        // with 200, one byte more with 413.
        sparse(at("site/limit.bin"), PreviewServer::kMaxFileBytes);
        sparse(at("site/over.bin"), PreviewServer::kMaxFileBytes + 1);
        link(at("site/index.html"), at("site/link-in.html"));
        // The link itself lies in the served folder while its target does not, so a check of the
        // requested path alone would let it through. The folder link below does the same for a
        // whole directory.
        link(at("outside/secret.js"), at("site/link-out.js"));
        link(at("outside"), at("site/outdir"));
        link(at("outside/escape.html"), at("site/escape.html"));
    }

    // Every answer of the server for one request as sent on the wire.
    // "PORT" in a request stands for the server's port.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("length");

        // The port is not known while the rows are built, so the text is kept as it is here and
        // filled in by answers() just before sending.
        const QByteArray host = "127.0.0.1:PORT";
        // "PREFIX" stands for the server's random path prefix.
        auto get = [&](const QByteArray &target) { return httpRequest("GET", "PREFIX" + target, host); };
        // Derives the expected length from the body, so a 200 row expects its byte count and any
        // other status expects 0, an empty body and no content type. A missing Content-Length also
        // reads as 0. HEAD rows with status 200 cannot use this helper, since their length is not
        // that of the empty body.
        auto row = [](const char *name, const QByteArray &request, int status, const QByteArray &type = {},
                      const QByteArray &body = {}) {
            QTest::newRow(name) << request << status << type << body << qint64(status == 200 ? body.size() : 0);
        };
        row("root gives index.html", get("/"), 200, kHtml, kIndex);
        row("index by name", get("/index.html"), 200, kHtml, kIndex);
        // The file is looked up by what comes before the "?" alone; the rest of the target must
        // not become part of the name.
        row("query ignored", get("/index.html?v=2#top"), 200, kHtml, kIndex);
        row(".htm", get("/page.htm"), 200, kHtml, "htm");
        row(".css", get("/style.css"), 200, "text/css; charset=utf-8", "body{}");
        row(".js", get("/app.js"), 200, "application/javascript; charset=utf-8", "let a=1;");
        row(".json", get("/data.json"), 200, "application/json; charset=utf-8", "{}");
        row(".svg", get("/pic.svg"), 200, "image/svg+xml; charset=utf-8", "<svg/>");
        row(".png", get("/img.png"), 200, "image/png", "png");
        row(".JPG", get("/photo.JPG"), 200, "image/jpeg", "jpg");
        row(".jpeg", get("/photo.jpeg"), 200, "image/jpeg", "jpeg");
        row(".webp", get("/a.webp"), 200, "image/webp", "webp");
        row("other ending", get("/blob.dat"), 200, "application/octet-stream", "raw");
        row("sub folder", get("/sub/page.html"), 200, kHtml, "sub page");
        row("encoded space", get("/my%20page.html"), 200, kHtml, "spaced");
        row("encoded Chinese", get("/%E4%B8%AD%E6%96%87.html"), 200, kHtml, "中文");
#ifdef Q_OS_LINUX
        // Files are opened below the folder without following any link.
        row("link inside", get("/link-in.html"), 403);
#else
        row("link inside", get("/link-in.html"), 200, kHtml, kIndex);
#endif

        // This path would still end inside the folder, yet it is refused: dot segments are
        // rejected, not resolved. The request has to be written by hand, since URL classes may
        // remove such segments before sending.
        row("..", get("/sub/../index.html"), 403);
        row(".", get("/./index.html"), 403);
        // %2E%2E decodes to "..", so the check has to see the decoded segment.
        row("encoded ..", get("/%2E%2E/outside/secret.js"), 403);
        // %5C decodes to a backslash, which separates folders on Windows. It is refused on all
        // platforms, as is the raw one in the next row.
        row("encoded backslash", get("/sub%5Cpage.html"), 403);
        row("raw backslash", get("/sub\\page.html"), 403);
        row("encoded slash out of the folder", get("/..%2Foutside%2Fsecret.js"), 403);
        // The same answer whether or not anything exists there.
        row("encoded slash to a missing file", get("/..%2F..%2Fno-such-folder%2Fno-such-file"), 403);
        // The same file is served as /sub/page.html, but a slash that appears only after decoding
        // is not accepted as a separator, even when the result stays in the folder.
        row("encoded slash inside the folder", get("/sub%2Fpage.html"), 403);
        row("dot-file", get("/.env"), 403);
        row("dot-folder", get("/.git/config"), 403);
        row("hidden file in a folder", get("/sub/.secret.js"), 403);
        // The answer is 403 and not 404, so it does not tell whether a hidden file exists.
        row("missing dot-file", get("/.nothing"), 403);
        row("encoded dot-file", get("/%2Eenv"), 403);
        row("file link outside", get("/link-out.js"), 403);
        row("folder link outside", get("/outdir/secret.js"), 403);

        row("missing", get("/nope.html"), 404);
        // The folder exists but has no index.html and is not listed; with or without the trailing
        // slash it counts as not found.
        row("directory", get("/sub"), 404);
        row("trailing slash", get("/sub/"), 404);
        // %00 decodes to a NUL byte. Code that took the name as a C string would stop there and
        // open index.html, so 404 shows that the whole name counts.
        row("NUL in a name", get("/index.html%00.png"), 404);

        row("20 MiB", get("/big.mp4"), 413);
        row("one byte over 10 MiB", get("/over.bin"), 413);
        // The expected body is 10 MiB of zero bytes, which is how the resized file reads back.
        QTest::newRow("exactly 10 MiB") << get("/limit.bin") << 200 << QByteArray("application/octet-stream")
                                        << QByteArray(PreviewServer::kMaxFileBytes, '\0')
                                        << PreviewServer::kMaxFileBytes;

        // Written out without row(): a HEAD answer names the length a GET would have, 15 bytes
        // here, while its body stays empty.
        QTest::newRow("HEAD describes without a body")
            << httpRequest("HEAD", "PREFIX/index.html", host) << 200 << kHtml << QByteArray() << qint64(kIndex.size());
        QTest::newRow("HEAD of 10 MiB") << httpRequest("HEAD", "PREFIX/limit.bin", host) << 200
                                        << QByteArray("application/octet-stream") << QByteArray()
                                        << PreviewServer::kMaxFileBytes;
        row("HEAD too large", httpRequest("HEAD", "PREFIX/big.mp4", host), 413);
        // The path lacks the prefix, which would give 404 for a GET. The 405 therefore shows that
        // the method is judged before the path.
        row("POST", httpRequest("POST", "/index.html", host), 405);
        row("PUT", httpRequest("PUT", "/index.html", host), 405);
        // Content-Length 4194304 is 4 * 1024 * 1024, the size of the body appended below; the two
        // must be changed together. The 405 has to reach the client although it sends far more
        // than a head.
        row("POST with a large body",
            "POST /index.html HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 4194304\r\n\r\n"
                + QByteArray(4 * 1024 * 1024, 'x'),
            405);
        // HTTP methods are case-sensitive, so "get" is a different, unsupported method.
        row("lower-case get", httpRequest("get", "/index.html", host), 405);

        // These requests carry no prefix either, yet the answer is 403 and not 404: the host is
        // checked before the path. A foreign name that resolves to this machine must not open the
        // preview.
        row("rebound host name", httpRequest("GET", "/index.html", "evil.example:PORT"), 403);
        // Only the numeric address together with the current port is accepted. Even "localhost",
        // which usually means the same machine, is refused, and so is the right address with no
        // port or with another one.
        row("localhost", httpRequest("GET", "/index.html", "localhost:PORT"), 403);
        row("address without port", httpRequest("GET", "/index.html", "127.0.0.1"), 403);
        row("other port", httpRequest("GET", "/index.html", "127.0.0.1:1"), 403);
        row("no host", httpRequest("GET", "/index.html", {}), 403);
        // The first Host is the right one, so reading just one of the two would accept the
        // request. A repeated Host has to be refused.
        row("two hosts", "GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nHost: evil.example\r\n\r\n", 403);

        // The host is right here, so the missing prefix alone makes the answer 404.
        row("without the prefix", httpRequest("GET", "/index.html", host), 404);
        row("another prefix", httpRequest("GET", "/p0000000000000000/index.html", host), 404);
        // A link such as /style.css drops the prefix when a browser resolves it. The Referer shows
        // that it comes from a page under the prefix, and the file is then served. PORT and PREFIX
        // touch in this text because the prefix brings its own leading slash.
        row("root-relative link of a page",
            "GET /style.css HTTP/1.1\r\nHost: " + host + "\r\nReferer: http://127.0.0.1:PORTPREFIX/index.html\r\n\r\n",
            200, "text/css; charset=utf-8", "body{}");
        // The prefix in the Referer is not enough: it also has to name this server, otherwise the
        // path counts as one without a prefix.
        row("link from another site",
            "GET /style.css HTTP/1.1\r\nHost: " + host + "\r\nReferer: http://evil.example/PREFIX/index.html\r\n\r\n",
            404);

        row("not HTTP", "HELLO\r\n\r\n", 400);
        // A target with scheme and host is the form used towards proxies. It is refused as
        // malformed even though it names the right address.
        row("absolute form", httpRequest("GET", "http://127.0.0.1:PORT/", host), 400);
        // There is no Host line, which alone would give 403. The 431 shows that the size of the
        // head is judged first.
        row("head too large", "GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n", 431);
    }
    // Sends one row's request and compares the whole answer. Bytes go out as written, so malformed
    // targets reach the server unchanged.
    void answers()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(qint64, length);

        // Has to come before port() and pathPrefix() are read: it starts the server if it is
        // stopped and brings it back to "site" if another folder was served.
        QVERIFY(previewOf("site/index.html").isValid());
        request.replace("PORT", QByteArray::number(m_server.port()));
        request.replace("PREFIX", m_server.pathPrefix());
        const RawReply reply = rawRequest(m_server.port(), request);
        QCOMPARE(reply.status, status);
        // This header and the next are checked for refusals too, so answers such as 400 and 431
        // must carry them as well as served files.
        QCOMPARE(reply.headers.value("cache-control"), QByteArray("no-store"));
        QCOMPARE(reply.headers.value("x-content-type-options"), QByteArray("nosniff"));
        QCOMPARE(reply.headers.value("content-type"), contentType);
        QCOMPARE(reply.headers.value("content-length").toLongLong(), length);
        // The sizes are compared first, so a difference is reported as two numbers. The content,
        // up to 10 MiB, is then only tested for equality.
        QCOMPARE(reply.body.size(), body.size());
        QVERIFY(reply.body == body);
        if (status == 405)
            QCOMPARE(reply.headers.value("allow"), QByteArray("GET, HEAD"));
    }

    // A real HTTP client, as the web view would load the page.
    void networkClient()
    {
        const QUrl url = previewOf("site/index.html");
        QNetworkAccessManager nam;
        // Declared after the manager, so the reply is deleted first. The manager would otherwise
        // delete it as its child and leave this pointer to delete it a second time.
        std::unique_ptr<QNetworkReply> get(nam.get(QNetworkRequest(url)));
        // The event loop must keep running while waiting, since the server answers from the same
        // loop as the client.
        QCoro::waitFor(qCoro(get.get()).waitForFinished());
        QCOMPARE(get->error(), QNetworkReply::NoError);
        QCOMPARE(get->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(get->rawHeader("cache-control"), QByteArray("no-store"));
        QCOMPARE(get->readAll(), kIndex);

        // Resolving replaces "index.html" and keeps the prefix before it, as a relative link in
        // the page would. The expected length 6 is the size of "body{}".
        std::unique_ptr<QNetworkReply> head(nam.head(QNetworkRequest(url.resolved(QUrl("style.css")))));
        QCoro::waitFor(qCoro(head.get()).waitForFinished());
        QCOMPARE(head->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(head->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 6);
        QCOMPARE(head->readAll(), QByteArray());
    }

    // The path column holds what follows the prefix, already percent-encoded.
    void previewUrls_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("page") << "site/index.html"
                              << "/index.html";
        QTest::newRow("second page of the folder") << "site/page.htm"
                                                   << "/page.htm";
        QTest::newRow("space encoded") << "site/my page.html"
                                       << "/my%20page.html";
        QTest::newRow("Chinese encoded") << "site/中文.html"
                                         << "/%E4%B8%AD%E6%96%87.html";
        // The URL names the link's target, not the link. That way the page loads on Linux as well,
        // where a request for the link itself is answered with 403.
        QTest::newRow("link inside resolves") << "site/link-in.html"
                                              << "/index.html";
    }
    void previewUrls()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QVERIFY(previewOf("site/index.html").isValid());
        const quint16 port = m_server.port();
        const QUrl url = previewOf(page);
        // A second page of the folder already served must keep the running server, otherwise URLs
        // handed out before would stop working.
        QCOMPARE(m_server.port(), port);
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 "http://127.0.0.1:" + QString::number(port) + QString::fromLatin1(m_server.pathPrefix()) + path);
        // Compared with the canonical path because the system's temporary folder may itself be
        // reached through a link.
        QCOMPARE(m_server.previewRoot(), QFileInfo(at("site")).canonicalFilePath());
        // The path of the URL already contains the prefix, so it is sent as it is. This shows that
        // the URL handed out can really be loaded.
        QCOMPARE(rawRequest(port, httpRequest("GET", url.path(QUrl::FullyEncoded).toUtf8(), url.authority().toUtf8()))
                     .status,
                 200);
    }

    void previewRefuses_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("missing") << "site/nope.html";
        QTest::newRow("not a page") << "site/style.css";
        QTest::newRow("a folder") << "site/sub";
        // The link lies in "site" but its target in "outside", so the page has to be refused
        // although a file of that name can be opened.
        QTest::newRow("links out of its folder") << "site/escape.html";
    }
    void previewRefuses()
    {
        QFETCH(QString, page);
        QVERIFY(previewOf("site/index.html").isValid());
        const quint16 port = m_server.port();
        // A refusal returns an empty URL and leaves the server as it was; the port and the root
        // are compared to show it.
        QVERIFY(previewOf(page).isEmpty());
        QCOMPARE(m_server.port(), port); // nothing changed
        QCOMPARE(m_server.previewRoot(), QFileInfo(at("site")).canonicalFilePath());
    }

    void anotherFolderReplacesTheServer()
    {
        const QUrl first = previewOf("site/index.html");
        const quint16 firstPort = m_server.port();
        const QUrl second = previewOf("other/index.html");
        QVERIFY(second.isValid());
        QCOMPARE(m_server.previewRoot(), QFileInfo(at("other")).canonicalFilePath());

        // The first address no longer answers at all.
        QCOMPARE(rawRequest(firstPort, httpRequest("GET", "/index.html", first.authority().toUtf8())).status, 0);
        // The prefix is read again after the switch, because it belongs to the server now running.
        // A bare "/" after it stands for the folder's index.html.
        const RawReply reply =
            rawRequest(m_server.port(), httpRequest("GET", m_server.pathPrefix() + "/", second.authority().toUtf8()));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("other"));

        // A folder without index.html has nothing at its root.
        const QUrl bare = previewOf("bare/page.html");
        QCOMPARE(rawRequest(m_server.port(), httpRequest("GET", m_server.pathPrefix() + "/", bare.authority().toUtf8()))
                     .status,
                 404);
    }

    void stopAndBindAgain()
    {
        QVERIFY(previewOf("site/index.html").isValid());
        const quint16 port = m_server.port();

        // An open connection is dropped when the server stops.
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(idle.waitForConnected(5000));
        // Only the request line is sent, without the empty line that ends a head. The server keeps
        // waiting for the rest, so the connection is still open when it stops.
        idle.write("GET / HTTP/1.1\r\n");
        // Waits with the event loop running until the socket has handed over its bytes.
        QVERIFY(QTest::qWaitFor([&] { return idle.bytesToWrite() == 0; }, 5000));

        QCoro::waitFor(m_server.stopPreview());
        // After stopping, the state is back to nothing served: not running, a null root and port
        // 0. The old port is kept in a local variable for the request below.
        QVERIFY(!m_server.isRunning());
        QVERIFY(m_server.previewRoot().isNull());
        QCOMPARE(m_server.port(), quint16(0));
        QVERIFY(QTest::qWaitFor([&] { return idle.state() == QAbstractSocket::UnconnectedState; }, 5000));
        // Status 0 means that no HTTP answer came back at all.
        QCOMPARE(rawRequest(port, httpRequest("GET", "/", "127.0.0.1:" + QByteArray::number(port))).status, 0);

        // Stopping is not final: the next preview starts a server again, and it serves the same
        // folder.
        const QUrl again = previewOf("site/index.html");
        QVERIFY(m_server.isRunning());
        QCOMPARE(
            rawRequest(m_server.port(), httpRequest("GET", m_server.pathPrefix() + "/", again.authority().toUtf8()))
                .body,
            kIndex);
    }

    // A connection that sends nothing, or only part of its request, is
    // closed after five seconds.
    void idleConnectionsClose_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        // The empty line that ends the head is left out, so the request is incomplete although its
        // two lines are valid.
        QTest::newRow("part of a request") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    void idleConnectionsClose()
    {
        QFETCH(QByteArray, sent);
        // Set up before the connection is opened, so that the time allowed for the request runs on
        // this clock and the test need not wait five real seconds.
        bm::test::FakeClock clock;
        const QUrl url = previewOf("site/index.html");
        QVERIFY(url.isValid());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
        QVERIFY(socket.waitForConnected(5000));
        if (!sent.isEmpty()) {
            socket.write(sent);
            QVERIFY(socket.waitForBytesWritten(5000));
        }
        // The server has to have taken the connection before the clock is moved; time advanced
        // earlier would not count for it. Exactly 1 also requires that no connection of an earlier
        // test is left.
        QTRY_COMPARE(m_server.connectionCount(), 1);
        // Gives the event loop a moment to deliver the bytes sent, so that the partial request has
        // arrived when time moves on.
        QTest::qWait(50);
        // With five seconds allowed this moves to 4900 ms, where the connection must still be
        // open. The next 100 ms reach 5000 and must close it.
        clock.advance(PreviewServer::kRequestMs - 100);
        // Returns false when the 200 ms pass without a disconnect, which is the wanted result
        // here.
        QVERIFY(!socket.waitForDisconnected(200));
        clock.advance(100);
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(m_server.connectionCount(), 0);
    }

    // Connections held open without a request (a local program opening as
    // many as are served, again and again) keep the user's page out only
    // until their time to send a request is up.
    void heldConnectionsGiveWay()
    {
        bm::test::FakeClock clock;
        const QUrl url = previewOf("site/index.html");
        QVERIFY(url.isValid());
        // Sockets can be neither copied nor moved, so the vector holds pointers. They stay open
        // until the server closes them or the test ends.
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < PreviewServer::kMaxConnections; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(QHostAddress::LocalHost, m_server.port());
        }
        // The cap is reached only once the server has counted all of them; a request sent earlier
        // could still find a free place.
        QTRY_COMPARE(m_server.connectionCount(), PreviewServer::kMaxConnections);
        const QByteArray request = httpRequest("GET", url.path(QUrl::FullyEncoded).toUtf8(), url.authority().toUtf8());
        QCOMPARE(rawRequest(m_server.port(), request).status, 503);
        // One step uses up the whole time allowed, so all held connections expire together.
        clock.advance(PreviewServer::kRequestMs);
        QTRY_COMPARE(m_server.connectionCount(), 0);
        QTRY_VERIFY(std::all_of(held.begin(), held.end(),
                                [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; }));
        // The same request as before now succeeds. It is still valid because the server has not
        // been restarted and so keeps its port and prefix.
        const RawReply served = rawRequest(m_server.port(), request);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, kIndex);
    }

    // Connections beyond the cap are told 503 at once instead of piling
    // up; a place that frees up is served again.
    void connectionsAreCapped()
    {
        const QUrl url = previewOf("site/index.html");
        QVERIFY(url.isValid());
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < PreviewServer::kMaxConnections; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, m_server.port());
        }
        // The event loop runs meanwhile, so the server accepts them all.
        QTRY_VERIFY(std::all_of(idle.begin(), idle.end(),
                                [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
        // A client can count as connected before the server has accepted it, so the server's own
        // count is awaited too.
        QTRY_COMPARE(m_server.connectionCount(), PreviewServer::kMaxConnections);
        const QByteArray request = httpRequest("GET", url.path(QUrl::FullyEncoded).toUtf8(), url.authority().toUtf8());
        const RawReply refused = rawRequest(m_server.port(), request);
        QCOMPARE(refused.status, 503);
        QCOMPARE(refused.headers.value("connection"), QByteArray("close"));
        // The refused connection must not take a place, and turning it away must not drop one of
        // those already held.
        QCOMPARE(m_server.connectionCount(), PreviewServer::kMaxConnections);

        idle.front()->disconnectFromHost();
        idle.erase(idle.begin());
        // Closing the client's end frees the place only when the server notices it. With a cap of
        // N the request must wait until the count is N - 1.
        QTRY_COMPARE(m_server.connectionCount(), PreviewServer::kMaxConnections - 1);
        const RawReply served = rawRequest(m_server.port(), request);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, kIndex);
        idle.clear();
        // Waits until the server has let go of all connections, since the next test uses the same
        // server.
        QTRY_COMPARE(m_server.connectionCount(), 0);
    }

    // A folder of the served one swapped for a link to another folder
    // while its file is requested: nothing outside is ever sent. Bounded
    // in tries and in time.
    void aFolderSwappedForALinkIsNeverServed_data()
    {
        // Selects between two ways of opening a file below the folder on Linux. Elsewhere the flag
        // changes nothing and both rows run the same test.
        QTest::addColumn<bool>("openat2");
        QTest::newRow("openat2") << true;
        QTest::newRow("part by part") << false;
    }
    void aFolderSwappedForALinkIsNeverServed()
    {
        QFETCH(bool, openat2);
#ifdef Q_OS_LINUX
        if (openat2 && !beneath::usesOpenat2())
            QSKIP("this kernel has no openat2");
        beneath::setOpenat2Enabled(openat2);
#endif
        writeFile(at("raced/index.html"), "page");
        writeFile(at("raced/d/f.js"), "inside");
        // The search for "OUTSIDE" is case-sensitive, so the allowed content "inside" cannot match
        // it.
        writeFile(at("raced-outside/d/f.js"), "OUTSIDE");
        const QUrl url = previewOf("raced/index.html");
        QVERIFY(url.isValid());
        const QByteArray request = httpRequest("GET", m_server.pathPrefix() + "/d/f.js", url.authority().toUtf8());
        int served = 0;
        {
            // The inner block limits the swapper's life to the loop, so it is gone before the
            // opening mode is set back.
            FolderSwapper swapper(at("raced/d"), at("raced-outside/d"));
            const QDeadlineTimer deadline(3000);
            // Ends after 1500 requests or three seconds, whichever comes first.
            for (int i = 0; i < 1500 && !deadline.hasExpired(); ++i) {
                const RawReply reply = rawRequest(m_server.port(), request);
                QVERIFY(!reply.body.contains("OUTSIDE"));
                // Adds 1 for a 200 and 0 otherwise. Other statuses are allowed, since a request
                // may arrive while the folder is a link or is absent.
                served += reply.status == 200;
            }
            // Without a single swap the loop would have proved nothing.
            QVERIFY(swapper.swaps() > 0);
        }
#ifdef Q_OS_LINUX
        // Turned on again for the tests that follow.
        beneath::setOpenat2Enabled(true);
#endif
        // A server that refused all requests would also send nothing from outside, so at least one
        // request must have been served.
        QVERIFY(served > 0);
    }

    void unreadableFileIs500()
    {
        const QString path = at("site/locked.html");
        writeFile(path, "locked");
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // Some users, such as root on Unix, can read a file whatever its permissions. The 500
        // cannot be provoked for them, so the test is skipped.
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission");
        const QUrl url = previewOf("site/index.html");
        // The file exists and its name is allowed, so neither 404 nor 403 fits: a file that cannot
        // be opened is reported as a server error.
        QCOMPARE(rawRequest(m_server.port(),
                            httpRequest("GET", m_server.pathPrefix() + "/locked.html", url.authority().toUtf8()))
                     .status,
                 500);
    }

    void isPreviewPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("page");
        QTest::newRow("html") << "C:\\w\\index.html" << true;
        QTest::newRow("HTM") << "/w/INDEX.HTM" << true;
        QTest::newRow("css") << "/w/style.css" << false;
        // Only the ending of the last path part counts, not an ".html" earlier in the path.
        QTest::newRow("html in a folder name") << "/w/site.html/readme" << false;
        // Ends with "html" but not with ".html", so the dot has to be part of the comparison.
        QTest::newRow("xhtml") << "/w/a.xhtml" << false;
        QTest::newRow("no dot") << "/w/index" << false;
    }
    void isPreviewPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, page);
        // None of these paths has to exist, so the answer depends on the text alone.
        QCOMPARE(PreviewServer::isPreviewPath(path), page);
    }
};

// The test needs an event loop for its sockets but no windows, so it runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestPreviewServer)
#include "tst_preview_server.moc"
