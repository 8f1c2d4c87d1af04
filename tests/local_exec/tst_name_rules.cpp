#include "services/local_exec/local_text_names.h"

#include <QTest>

using namespace bm::localtext;

class TestNameRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codeFileNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");  // "-" when refused
        const QString py = QStringLiteral(".py");
        QTest::newRow("plain") << QStringLiteral("main.py") << py << QStringLiteral("main.py");
        QTest::newRow("backslashes") << QStringLiteral("src\\index.html") << QStringLiteral(".html")
                                     << QStringLiteral("src/index.html");
        QTest::newRow("leading ./ twice") << QStringLiteral("././a.py") << py << QStringLiteral("a.py");
        QTest::newRow("extension any case") << QStringLiteral("A.PY") << py << QStringLiteral("A.PY");
        QTest::newRow("colon inside") << QStringLiteral("ab:c.py") << py << QStringLiteral("ab:c.py");
        QTest::newRow("com10") << QStringLiteral("com10.py") << py << QStringLiteral("com10.py");
        QTest::newRow("console") << QStringLiteral("console.py") << py << QStringLiteral("console.py");
        QTest::newRow("240 characters") << QString(237, QLatin1Char('a')) + py << py
                                        << QString(237, QLatin1Char('a')) + py;
        QTest::newRow("241 characters") << QString(238, QLatin1Char('a')) + py << py << QStringLiteral("-");
        QTest::newRow("wrong extension") << QStringLiteral("main.py") << QStringLiteral(".js") << QStringLiteral("-");
        QTest::newRow("con") << QStringLiteral("con.py") << py << QStringLiteral("-");
        QTest::newRow("lpt1") << QStringLiteral("lpt1.txt") << QStringLiteral(".txt") << QStringLiteral("-");
        QTest::newRow("aux with more dots") << QStringLiteral("aux.tar.py") << py << QStringLiteral("-");
        QTest::newRow("reserved folder") << QStringLiteral("NUL/a.py") << py << QStringLiteral("-");
        QTest::newRow("dot dot") << QStringLiteral("../x.py") << py << QStringLiteral("-");
        QTest::newRow("empty part") << QStringLiteral("a//b.py") << py << QStringLiteral("-");
        QTest::newRow("dot part") << QStringLiteral("a/./b.py") << py << QStringLiteral("-");
        QTest::newRow("drive") << QStringLiteral("C:x.py") << py << QStringLiteral("-");
        QTest::newRow("absolute") << QStringLiteral("/x.py") << py << QStringLiteral("-");
        QTest::newRow("star") << QStringLiteral("a*b.py") << py << QStringLiteral("-");
        QTest::newRow("question mark") << QStringLiteral("a?.py") << py << QStringLiteral("-");
        QTest::newRow("control character") << QStringLiteral("a\tb.py") << py << QStringLiteral("-");
        QTest::newRow("nothing left") << QStringLiteral(" ./ ") << py << QStringLiteral("-");
    }
    void codeFileNames()
    {
        QFETCH(QString, raw);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        const std::optional<QString> name = codeFileName(raw, ext);
        QCOMPARE(name.value_or(QStringLiteral("-")), expected);
    }
};

QTEST_GUILESS_MAIN(TestNameRules)
#include "tst_name_rules.moc"
