// The fake server's reader of multipart/form-data bodies, fed by the real
// client's uploads and by hand-made malformed bodies.

#include "api/api_client.h"
#include "support/fake_server.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QTest>

using namespace bm;
using namespace bm::test;

// The first test takes a body through the real client and back, so writer and reader have to
// agree; the others build a FakeRequest by hand, without any network, for bodies the client would
// not send.
class TestFormParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheClientsUpload()
    {
        SessionEnv env;
        // The client is given "/upload" below while the answer is registered under "/api/upload":
        // the prefix is added on the client's side.
        env.api.replyEnvelope("POST", QStringLiteral("/api/upload"), QJsonValue());
        // The bytes contain a line break followed by two hyphens, which is how a delimiter begins.
        // As the text after it is not the boundary, the reader has to keep it as data.
        QByteArray bytes("PK\x03\x04\r\n--not-a-boundary\r\n\x00\xff", 24);
        MultipartForm form;
        form.addFile(QStringLiteral("file"), QStringLiteral("课程表.docx"), bytes);
        form.addField(QStringLiteral("name"), QStringLiteral("高数 题库"));
        bm::test::waitFor(ApiClient::shared().postMultipart(QStringLiteral("/upload"), form));

        const FakeRequest request = env.api.last();
        const QList<FormPart> parts = request.formParts();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts.at(0).name, QStringLiteral("file"));
        QCOMPARE(parts.at(0).fileName, QStringLiteral("课程表.docx"));
        QVERIFY(parts.at(0).isFile());
        // The file goes out with the general binary type, even though its name ends in .docx.
        QCOMPARE(parts.at(0).contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts.at(0).data, bytes);
        QCOMPARE(parts.at(1).name, QStringLiteral("name"));
        // The plain field has no file name, and that part does not count as a file.
        QVERIFY(!parts.at(1).isFile());
        QCOMPARE(QString::fromUtf8(parts.at(1).data), QStringLiteral("高数 题库"));
        QVERIFY(request.formPart(QStringLiteral("name")).has_value());
        QVERIFY(!request.formPart(QStringLiteral("other")).has_value());
    }

    void malformedBodiesGiveNoParts_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        const QByteArray type = "multipart/form-data; boundary=XyZ";
        QTest::newRow("not multipart") << QByteArray("application/json") << QByteArray("{}");
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << QByteArray("--\r\n");
        QTest::newRow("no delimiter") << type << QByteArray("hello");
        // This part has a name and a value, yet it is not returned: without the closing delimiter
        // the body counts as cut short and gives nothing at all.
        QTest::newRow("no closing delimiter")
            << type << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1");
        // The delimiters are in order here; the missing name alone is enough to refuse the body.
        QTest::newRow("a part without a name")
            << type << QByteArray("--XyZ\r\nContent-Disposition: form-data\r\n\r\n1\r\n--XyZ--\r\n");
        QTest::newRow("headers never end") << type << QByteArray("--XyZ\r\nContent-Disposition: form-data");
    }
    void malformedBodiesGiveNoParts()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        FakeRequest request;
        request.headers.insert("content-type", contentType);
        request.body = body;
        QVERIFY(request.formParts().isEmpty());
    }

    void anEmptyFormHasNoParts()
    {
        FakeRequest request;
        request.headers.insert("content-type", "multipart/form-data; boundary=\"q\"");
        // With the boundary q, given in quotes in the header, this body is just the closing
        // delimiter: a form that ends before its first part.
        request.body = "--q--\r\n";
        QVERIFY(request.formParts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFormParts)
#include "tst_form_parts.moc"
