/*
 * Tests the check that decides whether a preference file's bytes are sound, and the repair that
 * applies it to a file on disk. Byte strings go straight to the check first; the repair tests then
 * write similar content into a temporary folder of their own, call the repair with a fixed tick
 * number and compare the names and bytes left behind. Rows come from the slot with the same name
 * plus "_data", which Qt Test runs beforehand. The clock behind real tick numbers has a test of
 * its own.
 */
#include "preference_judge.h"
#include "preference_repair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace bm;

namespace {
// Takes the length from the view, so a NUL inside the text is kept; building a QByteArray from a
// bare pointer would stop at it.
QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// A file that cannot be opened reads as empty, just like one of 0 bytes, so the tests check
// existence separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in here leaves only this helper: the calling test is marked as failed but runs
// on. The file is closed on return, so the repair sees the full content.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Matches any tick number, so a copy under an unexpected one is counted too.
QStringList corruptCopies(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files | QDir::Hidden);
}
} // namespace

class TestPreferenceFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void judge_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("sound");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blanks only") << QByteArray(" \t\r\n \n") << false;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}") << false;
        // The 9 counts the NUL as one byte; without it the view would end there and the row would
        // test a shorter text.
        QTest::newRow("NUL inside") << bytes(std::string_view("{\"a\":\"\0\"}", 9)) << false;
        QTest::newRow("form feed inside") << QByteArray("{\"a\":\f1}") << false;
        QTest::newRow("control in the trimmed tail") << QByteArray("{}\n\x0c") << false;
        QTest::newRow("control before the brace") << QByteArray("\x01{}") << false;
        // A vertical tab counts as white space in C, yet here it makes the file unsound, even
        // after the closing brace.
        QTest::newRow("vertical tab is not trimmed") << QByteArray("{}\v") << false;
        QTest::newRow("0x1F") << QByteArray("{\"a\":\"\x1f\"}") << false;
        QTest::newRow("ends with },") << QByteArray("{\"a\":{}},") << false;
        QTest::newRow("{ alone") << QByteArray("{") << false;
        QTest::newRow("} alone") << QByteArray("}") << false;
        QTest::newRow("array") << QByteArray("[{}]") << false;
        QTest::newRow("{} between blank lines") << QByteArray("\n\r\n{}\n\n") << true;
        QTest::newRow("blanks of every kind") << QByteArray(" \t\r\n{\t\"a\": 1\r\n}\n \t") << true;
        // The refused control bytes end at 0x1F; 0x7F lies outside that range.
        QTest::newRow("0x7F kept") << QByteArray("{\"a\":\"\x7f\"}") << true;
        QTest::newRow("multi-byte UTF-8") << QByteArray("{\"名\":\"澄屿\"}") << true;
        // The content is not parsed: braces at both ends and no refused byte are enough.
        QTest::newRow("not UTF-8, not JSON, still kept") << QByteArray("{\xff\xfe not json }") << true;
    }
    void judge()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, sound);
        QCOMPARE(PreferenceBytesSound(std::string_view(content.constData(), std::size_t(content.size()))), sound);
    }

    // The same check on a real file: a damaged one is moved aside under
    // "<name>.corrupt-<ticks>", a sound one stays untouched.
    void repair_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("moved");
        QTest::newRow("0 bytes") << QByteArray() << true;
        QTest::newRow("blanks only") << QByteArray("  \n\n") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\":1}") << true;
        QTest::newRow("NUL") << bytes(std::string_view("{\0}", 3)) << true;
        QTest::newRow("ends with },") << QByteArray("{\"is_logged_in\":true},") << true;
        QTest::newRow("{} between blank lines") << QByteArray("\n\n{}\n\n") << false;
        QTest::newRow("0x7F and UTF-8") << QByteArray("{\"a\":\"\x7f澄\"}") << false;
        // The size limit: exactly 16 MiB is judged, one byte more never.
        QTest::newRow("16 MiB of junk") << QByteArray(16 * 1024 * 1024, '\0') << true;
        // The bytes are the same junk as in the row above, so only the size can account for the
        // different result.
        QTest::newRow("16 MiB + 1 of junk") << QByteArray(16 * 1024 * 1024 + 1, '\0') << false;
    }
    void repair()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, moved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared_preferences.json"));
        writeFile(path, content);
        // The tick number is passed in, which makes the new name predictable: 4711 gives
        // "shared_preferences.json.corrupt-4711".
        RepairPreferencesFile(path, 4711);
        const QString target = path + QStringLiteral(".corrupt-4711");
        QCOMPARE(QFile::exists(path), !moved);
        QCOMPARE(QFile::exists(target), moved);
        // Wherever the file ended up, its bytes must be unchanged: the repair moves and never
        // edits.
        QCOMPARE(readFile(moved ? target : path), content);
        QCOMPARE(corruptCopies(dir.path()).size(), moved ? 1 : 0);
    }

    // Equal tick numbers give equal names. The newer damaged file must win, which a plain
    // QFile::rename would not do, as it refuses an existing target.
    void repairReplacesAnEarlierCopyOfTheSameName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared_preferences.json"));
        writeFile(path, "{\"a\":1},");
        writeFile(path + QStringLiteral(".corrupt-90"), "older copy");
        RepairPreferencesFile(path, 90);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(readFile(path + QStringLiteral(".corrupt-90")), QByteArray("{\"a\":1},"));
    }

    // Nothing to read: no file, a folder, a pipe that nobody writes (which
    // must not stall the start). Each is left as it is.
    void repairLeavesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
    }
    void repairLeavesWhatItCannotRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared_preferences.json"));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        // Opening a pipe for reading normally blocks until someone opens it for writing, and
        // nobody does here.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QElapsedTimer took;
        took.start();
        RepairPreferencesFile(path, 1);
        QVERIFY(took.elapsed() < 5000);
        // QFileInfo::exists is true for folders and pipes as well, so one line covers the three
        // kinds.
        QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
        QVERIFY(corruptCopies(dir.path()).isEmpty());
    }

    void tickCountIsMonotonic()
    {
        const auto first = SystemTickCount();
        QVERIFY(first > 0);
        // Two calls may fall within the same tick, so equal values are accepted.
        QVERIFY(SystemTickCount() >= first);
    }
};

QTEST_GUILESS_MAIN(TestPreferenceFile)
#include "tst_preference_file.moc"
