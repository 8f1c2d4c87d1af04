/*
 * Follows one LocalExec through a whole preview life: refused paths, a first page, a second page
 * of the same folder, a move to another folder, a stop and a new start. Each step checks the port
 * and root that LocalExec reports and then fetches the address with a raw request, so a state that
 * is reported but not served would fail. The steps build on each other and must stay in this
 * order.
 */
#include "preview_client.h"
#include "services/local_exec/local_exec.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

// The workbench previews pages through LocalExec, which owns the one
// preview server.
class TestLocalExecPreview : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;

    QString at(const QString &relative) const { return m_tmp.filePath(relative); }
    static RawReply get(const QUrl &url)
    {
        return rawRequest(quint16(url.port()),
                          httpRequest("GET", url.path(QUrl::FullyEncoded).toUtf8(), url.authority().toUtf8()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        writeFile(at("site/index.html"), "site index");
        writeFile(at("site/about.html"), "about page");
        writeFile(at("site/notes.txt"), "not a page");
        writeFile(at("other/index.html"), "other index");
    }

    void previewMovesWithTheFolderAndStops()
    {
        TempPrefs prefs;
        LocalExec exec;
        const QString data = at("data");
        // The lambda holds its own copy of the path, and set-up works in the temporary folder
        // instead of the user's own.
        exec.setStandardFolders([data] { return LocalExec::StandardFolders{data, {}, {}, {}}; });
        QCOMPARE(exec.previewPort(), quint16(0));

        // Not a page, or no file: nothing starts. Set-up has run either way,
        // and no consent is needed.
        QVERIFY(bm::test::waitFor(exec.preview(at("site/notes.txt"))).isEmpty());
        QVERIFY(bm::test::waitFor(exec.preview(at("site/missing.html"))).isEmpty());
        QVERIFY(exec.initialized());
        QVERIFY(!exec.consent());
        QCOMPARE(exec.previewPort(), quint16(0));
        QVERIFY(exec.previewRoot().isNull());

        const QUrl first = bm::test::waitFor(exec.preview(at("site/index.html")));
        QCOMPARE(first.host(), QStringLiteral("127.0.0.1"));
        // Under the server's random prefix.
        QVERIFY(first.path().endsWith(QStringLiteral("/index.html")));
        // The prefix is random, so only the length is compared: 18 characters for "/p" and 16
        // digits, plus 11 for "/index.html", makes 29.
        QCOMPARE(first.path().size(), QStringLiteral("/p0123456789abcdef/index.html").size());
        QCOMPARE(first.port(), int(exec.previewPort()));
        // The temporary folder may be reached through a symbolic link, so the expected root is
        // resolved too.
        QCOMPARE(exec.previewRoot(), QFileInfo(at("site")).canonicalFilePath());
        QCOMPARE(get(first).body, QByteArray("site index"));

        // The same folder keeps its server.
        const QUrl about = bm::test::waitFor(exec.preview(at("site/about.html")));
        QCOMPARE(about.port(), first.port());
        // Only the file name differs, so the random prefix is kept as well as the port.
        QCOMPARE(about.path(), first.path().replace(QStringLiteral("index.html"), QStringLiteral("about.html")));
        QCOMPARE(get(about).body, QByteArray("about page"));

        // Another folder replaces it: the first address stops answering.
        const QUrl other = bm::test::waitFor(exec.preview(at("other/index.html")));
        QCOMPARE(exec.previewRoot(), QFileInfo(at("other")).canonicalFilePath());
        QCOMPARE(get(other).body, QByteArray("other index"));
        // The new server may be given the port that the old one just freed. The old address would
        // then reach the new server, so a refused connection can be expected only when the ports
        // differ.
        if (other.port() != first.port())
            QCOMPARE(get(first).status, 0);

        bm::test::waitFor(exec.stopPreview());
        QCOMPARE(exec.previewPort(), quint16(0));
        QVERIFY(exec.previewRoot().isNull());
        // Status 0 means that no answer came back at all, unlike an error page.
        QCOMPARE(get(other).status, 0);

        // And binds again on the next preview.
        const QUrl again = bm::test::waitFor(exec.preview(at("site/index.html")));
        QCOMPARE(get(again).body, QByteArray("site index"));
    }
};

QTEST_GUILESS_MAIN(TestLocalExecPreview)
#include "tst_local_exec_preview.moc"
