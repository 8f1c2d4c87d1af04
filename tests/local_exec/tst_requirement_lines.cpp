// Which requirements lines an automatic install leaves to the user.

#include "services/local_exec/requirement_lines.h"

#include <QTest>

using namespace bm;

class TestRequirementLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void singleLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("plain");
        QTest::newRow("name") << QStringLiteral("requests") << true;
        QTest::newRow("pinned") << QStringLiteral("numpy==1.26.4") << true;
        QTest::newRow("range") << QStringLiteral("Django >= 4.2, < 5") << true;
        QTest::newRow("extras") << QStringLiteral("uvicorn[standard]~=0.29") << true;
        QTest::newRow("markers") << QStringLiteral("pywin32>=306; sys_platform == \"win32\"") << true;
        QTest::newRow("pre-release") << QStringLiteral("torch==2.3.0rc1") << true;
        QTest::newRow("no binary") << QStringLiteral("--no-binary :all:") << false;
        QTest::newRow("short option") << QStringLiteral("-e .") << false;
        QTest::newRow("nested file") << QStringLiteral("-r other.txt") << false;
        QTest::newRow("index") << QStringLiteral("--index-url https://example.invalid/simple") << false;
        QTest::newRow("option after name") << QStringLiteral("lxml --global-option=build_ext") << false;
        QTest::newRow("direct reference") << QStringLiteral("pkg @ https://example.invalid/pkg.whl") << false;
        QTest::newRow("url") << QStringLiteral("https://example.invalid/pkg-1.0.tar.gz") << false;
        QTest::newRow("vcs") << QStringLiteral("git+https://example.invalid/pkg.git#egg=pkg") << false;
        QTest::newRow("relative path") << QStringLiteral("./vendor/pkg") << false;
        QTest::newRow("parent path") << QStringLiteral("../pkg") << false;
        QTest::newRow("absolute path") << QStringLiteral("/opt/pkg") << false;
        QTest::newRow("windows path") << QStringLiteral("C:\\pkgs\\pkg") << false;
        QTest::newRow("archive beside") << QStringLiteral("pkg-1.0-py3-none-any.whl") << false;
        QTest::newRow("tarball beside") << QStringLiteral("pkg-1.0.tar.gz") << false;
        QTest::newRow("variable") << QStringLiteral("${PKG}") << false;
        QTest::newRow("url in markers") << QStringLiteral("pkg; extra == \"https://x\"") << false;
    }
    void singleLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, plain);
        QCOMPARE(requirements::isPlainRequirement(line), plain);
        QCOMPARE(requirements::linesNeedingReview(line), plain ? QStringList() : QStringList{line});
    }

    void wholeFile()
    {
        const QString text = QStringLiteral("\xFEFF# tools\r\n"
                                            "requests==2.31  # http\r\n"
                                            "\r\n"
                                            "numpy \\\n"
                                            "  ==1.26\n"
                                            "   --no-binary \\\n"
                                            ":all:\n"
                                            "flask#not-a-comment\n"
                                            "-e ./lib   # editable\n"
                                            "pandas");
        QCOMPARE(requirements::linesNeedingReview(text),
                 (QStringList{QStringLiteral("--no-binary :all:"), QStringLiteral("flask#not-a-comment"),
                              QStringLiteral("-e ./lib")}));
        QVERIFY(requirements::linesNeedingReview(QStringLiteral("# only comments\n\n  \n")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRequirementLines)
#include "tst_requirement_lines.moc"
