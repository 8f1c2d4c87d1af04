/*
 * Pins down how pathSegment() turns one argument into a slash and one encoded segment. Each text
 * is compared with its exact encoding and then set between fixed parts of a URL, where QUrl must
 * read the same text back.
 */
#include "api/endpoint_support.h"

#include <QTest>
#include <QUrl>

using namespace bm;
using namespace Qt::StringLiterals;

// An argument put into a path stays one segment of it, whatever it holds.
class TestEndpointPaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void segments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << u"CET4"_s << u"/CET4"_s;
        QTest::newRow("slash and dots") << u"../admin/x"_s << u"/..%2Fadmin%2Fx"_s;
        QTest::newRow("query and fragment") << u"a?b=1#c"_s << u"/a%3Fb%3D1%23c"_s;
        QTest::newRow("percent and plus") << u"50%+"_s << u"/50%25%2B"_s;
        // Each character is escaped by its UTF-8 bytes, so 高 becomes %E9%AB%98, and a space
        // becomes %20, not "+".
        QTest::newRow("space and Chinese") << u"高数 上"_s << u"/%E9%AB%98%E6%95%B0%20%E4%B8%8A"_s;
        // Nothing but the slash remains, so the full path holds an empty segment:
        // /api/things//tail.
        QTest::newRow("empty") << QString() << u"/"_s;
    }
    void segments()
    {
        QFETCH(QString, text);
        QFETCH(QString, segment);
        QCOMPARE(pathSegment(text), segment);
        const QUrl url(u"http://127.0.0.1/api/things"_s + pathSegment(text) + u"/tail"_s);
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.path(QUrl::FullyDecoded), u"/api/things/"_s + text + u"/tail"_s);
    }

    void ids()
    {
        QCOMPARE(pathSegment(qint64(7)), u"/7"_s);
        QCOMPARE(pathSegment(qint64(-3)), u"/-3"_s);
        // This is 2^53 + 1, which a double cannot hold; a detour through one would print a last
        // digit of 2.
        QCOMPARE(pathSegment(qint64(9007199254740993)), u"/9007199254740993"_s);
    }
};

QTEST_GUILESS_MAIN(TestEndpointPaths)
#include "tst_endpoint_paths.moc"
