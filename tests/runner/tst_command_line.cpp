/*
 * Checks how the raw argv becomes the app's list of strings. Each row gives the bytes and the
 * expected result: the program name is dropped, the other arguments keep their order, and one that
 * is not valid UTF-8 turns into an empty string instead of disappearing, so later arguments keep
 * their positions.
 */
#include "command_line.h"

#include <QTest>

#include <vector>

using namespace bm;

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // argv as the system hands it over -> what the app receives.
    void arguments_data()
    {
        QTest::addColumn<QByteArrayList>("argv");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("program only") << QByteArrayList{"brenmoor"} << QStringList{};
        QTest::newRow("blank kept inside an argument")
            << QByteArrayList{"brenmoor", "--open", "my notes.md"} << QStringList{"--open", "my notes.md"};
        QTest::newRow("Qt's own options are passed on too")
            << QByteArrayList{"brenmoor", "-platform", "offscreen"} << QStringList{"-platform", "offscreen"};
        QTest::newRow("Chinese and empty") << QByteArrayList{"brenmoor", "澄屿", ""} << QStringList{"澄屿", ""};
        // The literal is split because a hex escape takes all hex digits that follow: "\xffb"
        // would read the b as part of the number.
        QTest::newRow("invalid UTF-8 becomes empty") << QByteArrayList{"brenmoor",
                                                                       "a\xff"
                                                                       "b",
                                                                       "ok"}
                                                     << QStringList{"", "ok"};
        QTest::newRow("encoded surrogate becomes empty")
            << QByteArrayList{"brenmoor", "\xed\xa0\x80", "ok"} << QStringList{"", "ok"};
        // The byte E6 opens a three-byte sequence, but only two bytes are there.
        QTest::newRow("truncated sequence becomes empty") << QByteArrayList{"brenmoor", "\xe6\xbe"} << QStringList{""};
    }
    void arguments()
    {
        QFETCH(QByteArrayList, argv);
        QFETCH(QStringList, expected);
        std::vector<const char *> raw;
        for (const QByteArray &argument : argv)
            raw.push_back(argument.constData());
        // Ends the array as a system argv ends; the count passed below leaves it out.
        raw.push_back(nullptr);
        QCOMPARE(CommandLineArguments(int(argv.size()), raw.data()), expected);
    }

    void nothingGivenGivesNothing()
    {
        QCOMPARE(TextFromUtf8(nullptr), QString());
        QCOMPARE(CommandLineArguments(0, nullptr), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
