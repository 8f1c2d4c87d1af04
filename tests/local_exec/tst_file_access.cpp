/*
 * Exercises the file operations of LocalExec on real files: reading, guarded writing, creating,
 * looking up, listing and making folders. Each test builds its own workspace and outside folder,
 * starts an operation and waits for its result with sync(). Refusals come back as an empty
 * optional, as false or, for listCode(), as an empty list, so many tests also inspect the disk to
 * show that a refused call changed nothing. The rules that recur are a limit of 2 MiB of text,
 * strict UTF-8, regular files only, and links that must not lead out of the folder.
 */
#include "local_exec_fixture.h"

#include "platform/desktop_services.h"
#include "platform/drives.h"
#include "services/local_exec/local_listing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace bm;
using namespace bm::test;

class TestFileAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readTextLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        // The limit is 2097152 bytes and is inclusive: a file of exactly that size is read and one
        // of 2097153 bytes is refused.
        const qsizetype limit = 2 * 1024 * 1024;
        QTest::newRow("exactly 2 MiB") << QByteArray(limit, 'a') << true;
        QTest::newRow("one byte over") << QByteArray(limit + 1, 'a') << false;
        QTest::newRow("Chinese text") << QByteArray("澄屿\n") << true;
        QTest::newRow("not UTF-8") << QByteArray("ok \xff\xfe") << false;
        // The first byte announces a sequence of three, but the file ends after two. Such a file
        // is refused and not read with a replacement character, because saving that text again
        // would damage the file.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("\xe6\xbe") << false;
        // QString::fromUtf8() drops a leading byte-order mark. The mark has to stay in the text
        // here, since readTextLimits() converts the text back and expects the same bytes.
        QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbfhi") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }
    void readTextLimits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        LocalExecFixture f;
        const QString file = writeFile(f.at(QStringLiteral("t.txt")), bytes);
        const std::optional<QString> text = sync(f.exec().readText(file));
        // An empty file counts as readable, so success is judged by whether there is a value and
        // not by whether the text has any length.
        QCOMPARE(text.has_value(), readable);
        if (readable)
            QCOMPARE(text->toUtf8(), bytes);
    }

    // Opening a FIFO for reading normally blocks until something opens it for writing, and here
    // nothing ever does. A plain open would hang the test, so both reading and writing have to
    // refuse the pipe without waiting.
    void readTextRefusesWhatIsNotARegularFile()
    {
        LocalExecFixture f;
        const QString fifo = f.at(QStringLiteral("pipe.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The clock covers all four calls together. The bound is generous, so a slow machine
        // passes while a wait for the other end of the pipe does not.
        QElapsedTimer t;
        t.start();
        QVERIFY(!sync(f.exec().readText(fifo)));
        QVERIFY(!sync(f.exec().readText(f.workspace())));
        QVERIFY(!sync(f.exec().readText(f.at(QStringLiteral("missing.txt")))));
        QVERIFY(!sync(f.exec().writeText(fifo, QStringLiteral("x"), QString())));
        QVERIFY(t.elapsed() < 5000); // nothing waited for a writer
    }

    // The second argument of readText() names the folder that the file has to lie in. The decision
    // is made on where the path really leads, so links are allowed as long as their target is
    // inside.
    void readTextConfinedToAFolder()
    {
        LocalExecFixture f;
        const QString inside = writeFile(f.at(QStringLiteral("in.txt")), "inside");
        writeFile(f.outside() + QStringLiteral("/secret.txt"), "outside");
        const QString link = f.at(QStringLiteral("swapped.txt"));
        QVERIFY(QFile::link(f.outside() + QStringLiteral("/secret.txt"), link));
        const QString innerLink = f.at(QStringLiteral("alias.txt"));
        QVERIFY(QFile::link(inside, innerLink));
        // The folder named through a link to it is the same folder.
        const QString folderLink = f.outside() + QStringLiteral("/ws-link");
        QVERIFY(QFile::link(f.workspace(), folderLink));

        QCOMPARE(sync(f.exec().readText(inside, f.workspace())), std::optional<QString>(QStringLiteral("inside")));
        // The link leads to in.txt in the same workspace, so it may be read. This is looser than
        // the beneath functions, which refuse a link wherever it points.
        QCOMPARE(sync(f.exec().readText(innerLink, f.workspace())), std::optional<QString>(QStringLiteral("inside")));
        QCOMPARE(sync(f.exec().readText(folderLink + QStringLiteral("/in.txt"), folderLink)),
                 std::optional<QString>(QStringLiteral("inside")));
        // By its name this path lies in the workspace, but its target does not. The last check of
        // this test reads the same link without a folder and succeeds, so the refusal here comes
        // from the confinement alone.
        QVERIFY(!sync(f.exec().readText(link, f.workspace())));
        // A sibling folder whose name starts with the folder's is not in it.
        QVERIFY(QDir(f.outside()).mkpath(QStringLiteral("ws")) && QDir(f.outside()).mkpath(QStringLiteral("ws2")));
        const QString sibling = writeFile(f.outside() + QStringLiteral("/ws2/x.txt"), "x");
        // A bare comparison of text would accept this, as ".../ws2/x.txt" begins with ".../ws".
        // The match has to end at a separator.
        QVERIFY(!sync(f.exec().readText(sibling, f.outside() + QStringLiteral("/ws"))));
        // A folder that does not exist cannot contain anything, so the read is refused and does
        // not fall back to an unconfined one.
        QVERIFY(!sync(f.exec().readText(inside, f.at(QStringLiteral("missing-folder")))));
        QCOMPARE(sync(f.exec().readText(link)), std::optional<QString>(QStringLiteral("outside"))); // unconfined
    }

    // Each row gives the bytes on disk, the text the caller believes is there and the text to
    // write. writeText() goes ahead only if the first two agree, so a change made in between by
    // someone else is not overwritten.
    void writeTextOnlyOverTheExpectedText_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<bool>("written");
        QTest::newRow("matches") << QByteArray("old 文本") << QStringLiteral("old 文本") << QStringLiteral("new")
                                 << true;
        // Both texts have the same length, so comparing sizes would not be enough to notice the
        // difference.
        QTest::newRow("one character differs")
            << QByteArray("old text") << QStringLiteral("old texT") << QStringLiteral("new") << false;
        // Read as Latin-1 the file would equal the expected text. It has to be refused all the
        // same, because the byte is not valid UTF-8.
        QTest::newRow("file not UTF-8") << QByteArray("\xff") << QStringLiteral("\xff") << QStringLiteral("new")
                                        << false;
        // The limit applies to the new text as well, and again 2097152 bytes pass while one more
        // does not. The old text matches in both rows, so only the size decides.
        QTest::newRow("new text over 2 MiB")
            << QByteArray("a") << QStringLiteral("a") << QString(2 * 1024 * 1024 + 1, QLatin1Char('b')) << false;
        QTest::newRow("new text of exactly 2 MiB")
            << QByteArray("a") << QStringLiteral("a") << QString(2 * 1024 * 1024, QLatin1Char('b')) << true;
    }
    void writeTextOnlyOverTheExpectedText()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, expected);
        QFETCH(QString, newText);
        QFETCH(bool, written);
        LocalExecFixture f;
        const QString file = writeFile(f.at(QStringLiteral("w.txt")), before);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(sync(f.exec().writeText(file, newText, expected)), written);
        // A refused write has to leave the old bytes whole, so the content is compared in both
        // outcomes.
        QCOMPARE(readFile(file), written ? newText.toUtf8() : before);
        // The atomic replacement keeps the file's permissions.
        const QFile::Permissions ownerGroupOthers(0x7077);
        // The mask leaves out Qt's User flags, which describe the rights of the current user and
        // are reported in addition to the Owner flags. With them in, the comparison with owner and
        // group flags would fail.
        QCOMPARE(QFile::permissions(file) & ownerGroupOthers, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(QDir(f.workspace()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temp file left
    }

    void writeTextNeedsAnExistingFile()
    {
        LocalExecFixture f;
        const QString file = f.at(QStringLiteral("none.txt"));
        // The expected text is empty, but a missing file is not treated as an empty one:
        // writeText() refuses and creates nothing.
        QVERIFY(!sync(f.exec().writeText(file, QStringLiteral("x"), QString())));
        QVERIFY(!QFile::exists(file));
    }

    void createTextFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("created"); // "" when refused
        // Blanks at both ends, the tab included, are removed before the name is judged and used.
        QTest::newRow("blanks trimmed") << QStringLiteral("  notes.md \t") << QStringLiteral("notes.md");
        QTest::newRow("upper-case extension") << QStringLiteral("Main.PY") << QStringLiteral("Main.PY");
        QTest::newRow("qml is editable") << QStringLiteral("Page.qml") << QStringLiteral("Page.qml");
        // The limit counts the whole name with its extension: 77 letters and ".md" make 80 and
        // pass, while 78 letters make 81 and are refused.
        QTest::newRow("80 characters") << QString(77, QLatin1Char('n')) + QStringLiteral(".md")
                                       << QString(77, QLatin1Char('n')) + QStringLiteral(".md");
        QTest::newRow("81 characters") << QString(78, QLatin1Char('n')) + QStringLiteral(".md") << QString();
        QTest::newRow("colon") << QStringLiteral("a:b.txt") << QString();
        QTest::newRow("slash") << QStringLiteral("a/b.txt") << QString();
        QTest::newRow("backslash") << QStringLiteral("a\\b.txt") << QString();
        QTest::newRow("dot") << QStringLiteral(".") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..") << QString();
        QTest::newRow("image") << QStringLiteral("photo.png") << QString();
        QTest::newRow("no extension") << QStringLiteral("README") << QString();
        // After trimming nothing is left of this name, so it is refused like an empty one.
        QTest::newRow("empty") << QStringLiteral("   ") << QString();
        QTest::newRow("control character") << QStringLiteral("a\u0001b.txt") << QString();
        // Windows reserves "con" as a device name whatever extension follows. The name is refused
        // on every platform that runs this test, and in lower case too.
        QTest::newRow("device name") << QStringLiteral("con.txt") << QString();
    }
    void createTextFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, created);
        LocalExecFixture f;
        const std::optional<LocalCodeFile> file =
            sync(f.exec().createTextFile(name, f.workspace(), QStringLiteral("内容")));
        QCOMPARE(file.has_value(), !created.isEmpty());
        if (!file) {
            // A refusal must leave no trace, so the workspace has to be as empty as the fixture
            // made it.
            QVERIFY(snapshot(f.workspace()).isEmpty());
            return;
        }
        QCOMPARE(file->name, created);
        QCOMPARE(file->path, f.at(created));
        // The extension is the last suffix with its dot, in lower case, while the name keeps its
        // spelling: Main.PY gives ".py".
        QCOMPARE(file->ext, QFileInfo(created).suffix().prepend(QLatin1Char('.')).toLower());
        // The size counts bytes and not characters. The two characters written here take 6 bytes
        // in UTF-8.
        QCOMPARE(file->size, qint64(QByteArray("内容").size()));
        QCOMPARE(readFile(file->path), QByteArray("内容"));
    }

    // An existing file, a link, an empty folder name and a text over the limit are each refused.
    // After each refusal that could have left something on disk, the test looks at the disk.
    void createTextFileNeverOverwrites()
    {
        LocalExecFixture f;
        const QString existing = writeFile(f.at(QStringLiteral("a.txt")), "keep");
        QVERIFY(!sync(f.exec().createTextFile(QStringLiteral("a.txt"), f.workspace(), QStringLiteral("x"))));
        QCOMPARE(readFile(existing), QByteArray("keep"));
        // Nor does it write through a link that points elsewhere.
        const QString target = f.outside() + QStringLiteral("/target.txt");
        QVERIFY(QFile::link(target, f.at(QStringLiteral("l.txt"))));
        QVERIFY(!sync(f.exec().createTextFile(QStringLiteral("l.txt"), f.workspace(), QStringLiteral("x"))));
        // The target never existed, so creating a file through the link would have made it appear
        // in the outside folder.
        QVERIFY(!QFile::exists(target));
        QVERIFY(!sync(f.exec().createTextFile(QStringLiteral("b.txt"), QString(), QStringLiteral("x"))));
        QVERIFY(!sync(f.exec().createTextFile(QStringLiteral("big.txt"), f.workspace(),
                                              QString(2 * 1024 * 1024 + 1, QLatin1Char('x')))));
        QVERIFY(!QFile::exists(f.at(QStringLiteral("big.txt"))));
    }

    void findFileFacts()
    {
        LocalExecFixture f;
        // The dot is in the folder's name only. An extension taken from the whole path would give
        // ".2/Makefile", while the right answer for this file is none.
        const QString plain = writeFile(f.at(QStringLiteral("v1.2/Makefile")), "all:");
        setModified(plain, 1700000000);
        const std::optional<LocalCodeFile> file = sync(f.exec().findFile(plain));
        QVERIFY(file);
        QCOMPARE(file->name, QStringLiteral("Makefile"));
        QCOMPARE(file->ext, QString());
        QCOMPARE(file->size, qint64(4));
        // File times are set in seconds and reported in milliseconds. The conversion to qint64
        // comes before the multiplication because the product, 1700000000000, does not fit in 32
        // bits.
        QCOMPARE(file->modifiedMs, qint64(1700000000) * 1000);
        const QString upper = writeFile(f.at(QStringLiteral("A.Tar.GZ")), "");
        // Only the last suffix counts, so A.Tar.GZ gives ".gz" and not ".tar.gz".
        QCOMPARE(sync(f.exec().findFile(upper))->ext, QStringLiteral(".gz"));
        QVERIFY(!sync(f.exec().findFile(f.workspace())));
        QVERIFY(!sync(f.exec().findFile(f.at(QStringLiteral("nope.txt")))));
    }

    // Entries are made in an order that differs from the expected one, so the result has to be
    // sorted. Folders come first, then files, each group by name. Folders carry no extension and a
    // size of 0, and the link to the outside folder is left out altogether.
    void listEntriesSortsFoldersFirst()
    {
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("b.txt")), "bb");
        QDir(f.workspace()).mkdir(QStringLiteral("A"));
        writeFile(f.at(QStringLiteral("a.PY")), "a");
        QDir(f.workspace()).mkdir(QStringLiteral("c"));
        QVERIFY(QFile::link(f.outside(), f.at(QStringLiteral("link"))));
        const std::optional<QList<LocalEntry>> entries = sync(f.exec().listEntries(f.workspace()));
        QVERIFY(entries);
        const QList<LocalEntry> expected{
            {QStringLiteral("A"), f.at(QStringLiteral("A")), true, QString(), 0},
            {QStringLiteral("c"), f.at(QStringLiteral("c")), true, QString(), 0},
            {QStringLiteral("a.PY"), f.at(QStringLiteral("a.PY")), false, QStringLiteral(".py"), 1},
            {QStringLiteral("b.txt"), f.at(QStringLiteral("b.txt")), false, QStringLiteral(".txt"), 2},
        };
        QCOMPARE(*entries, expected);
        // A path that is not a folder gives no value at all, which a caller can tell apart from
        // the empty list of an empty folder.
        QVERIFY(!sync(f.exec().listEntries(f.at(QStringLiteral("b.txt")))));
        QVERIFY(!sync(f.exec().listEntries(f.at(QStringLiteral("missing")))));
    }

    // A huge folder is listed on a worker and bounded: the explorer gets
    // the first entries in listing order, folders first.
    void listEntriesRunsOnAWorkerAndIsBounded()
    {
        // The folder gets 100 files more than the bound, plus one subfolder. The numbers are
        // padded to five digits so that sorting by name gives the same order as sorting by number.
        LocalExecFixture f;
        const qsizetype count = locallisting::kMaxEntries + 100;
        for (qsizetype i = 0; i < count; ++i)
            writeFile(f.at(QStringLiteral("big/f%1.txt").arg(i, 5, 10, QLatin1Char('0'))), "x");
        // The folder is created last and its name sorts after every file. It can come first in the
        // result only if the whole folder is read and sorted before the list is cut.
        QDir(f.at(QStringLiteral("big"))).mkdir(QStringLiteral("zz"));
        auto task = f.exec().listEntries(f.at(QStringLiteral("big")));
        // This has to be checked straight after the call, before sync() waits. A listing done on
        // the calling thread would already be complete here.
        QVERIFY(!task.isReady()); // the caller's thread goes on at once
        const std::optional<QList<LocalEntry>> entries = sync(std::move(task));
        QVERIFY(entries);
        QCOMPARE(entries->size(), locallisting::kMaxEntries);
        QCOMPARE(entries->first().name, QStringLiteral("zz"));
        QCOMPARE(entries->at(1).name, QStringLiteral("f00000.txt"));
        // The folder takes one place, which leaves kMaxEntries - 1 files counted from 0. With a
        // bound of 1000, for example, the last name would be f00998.txt.
        QCOMPARE(entries->last().name,
                 QStringLiteral("f%1.txt").arg(locallisting::kMaxEntries - 2, 5, 10, QLatin1Char('0')));
    }

    void listCodeNewestFirst()
    {
        LocalExecFixture f;
        // The times are set by hand, 100 seconds apart, because files written one after another
        // could get the same one. The older file is written first, so creation order does not
        // match the expected order either.
        setModified(writeFile(f.at(QStringLiteral("x.py")), "x"), 1700000000);
        setModified(writeFile(f.at(QStringLiteral("sub/y.html")), "y"), 1700000100);
        writeFile(f.at(QStringLiteral("z.exe")), "z");
        writeFile(f.outside() + QStringLiteral("/far.py"), "far");
        QVERIFY(QFile::link(f.outside(), f.at(QStringLiteral("linked"))));
        QVERIFY(QFile::link(f.outside() + QStringLiteral("/far.py"), f.at(QStringLiteral("far.py"))));
        const QList<LocalCodeFile> files = sync(f.exec().listCode(f.workspace()));
        // Only two of the entries qualify: z.exe is dropped for its extension, and neither the
        // linked folder nor the linked file is followed, although both lead to a file with a
        // listed extension.
        QCOMPARE(files.size(), 2);
        // For a nested file the name is its path relative to the listed folder, and the path stays
        // absolute.
        QCOMPARE(files[0].name, QStringLiteral("sub/y.html"));
        QCOMPARE(files[0].path, f.at(QStringLiteral("sub/y.html")));
        QCOMPARE(files[0].ext, QStringLiteral(".html"));
        QCOMPARE(files[1].name, QStringLiteral("x.py"));
        // listCode() returns a plain list, so a missing or unnamed folder looks the same as one
        // without code files.
        QVERIFY(sync(f.exec().listCode(QString())).isEmpty());
        QVERIFY(sync(f.exec().listCode(f.at(QStringLiteral("missing")))).isEmpty());
    }

    void listCodeSkipsAFolderItCannotRead()
    {
        // The superuser can read a folder whatever its permissions are, so hidden.py would be
        // found and the test would fail for no good reason.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("ok.py")), "1");
        writeFile(f.at(QStringLiteral("locked/hidden.py")), "2");
        QFile::setPermissions(f.at(QStringLiteral("locked")), QFileDevice::Permissions());
        const QList<LocalCodeFile> files = sync(f.exec().listCode(f.workspace()));
        // The rights are restored before the checks, since a failing QCOMPARE returns from the
        // function at once. A folder left locked could not be emptied when the fixture's files are
        // removed.
        QFile::setPermissions(f.at(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files[0].name, QStringLiteral("ok.py"));
    }

    void directories()
    {
        LocalExecFixture f;
        const QString deep = f.at(QStringLiteral("a/b/c"));
        QVERIFY(!sync(f.exec().isDirectory(deep)));
        // Neither a nor a/b exists yet, so the missing parents have to be made as well.
        QVERIFY(sync(f.exec().createDir(deep)));
        QVERIFY(sync(f.exec().createDir(deep))); // already there
        QVERIFY(sync(f.exec().isDirectory(deep)));
        const QString file = writeFile(f.at(QStringLiteral("f.txt")), "");
        // Something already at the path counts as success only if it is a folder; a regular file
        // there makes createDir() return false.
        QVERIFY(!sync(f.exec().createDir(file)));
        QVERIFY(!sync(f.exec().isDirectory(file)));
    }

    void drivesAndReveal()
    {
        const QStringList present{QStringLiteral("C:\\"), QStringLiteral("D:\\")};
        // The function takes the test for a root's existence as an argument, so Windows drives can
        // be imitated on any system. It asks about roots such as "C:\" and returns the names
        // without the backslash.
        QCOMPARE(driveLetterNames([&](const QString &root) { return present.contains(root); }),
                 (QStringList{QStringLiteral("C:"), QStringLiteral("D:")}));
        LocalExecFixture f;
        // value(0) gives an empty string for an empty list, so a missing entry shows up as a
        // failed comparison and not as an access out of range.
        QCOMPARE(f.exec().drives().value(0), QStringLiteral("/"));

        RecordingDesktopServices desktop;
        // The recorder is a local object, so the global pointer to it has to be cleared before it
        // goes out of scope. That is done ahead of the comparison, which would leave the function
        // early on a failure.
        DesktopServices::setInstance(&desktop);
        sync(f.exec().reveal(f.at(QStringLiteral("x.py"))));
        DesktopServices::setInstance(nullptr);
        QCOMPARE(desktop.revealedPaths, QStringList{f.at(QStringLiteral("x.py"))});
    }
};

// No window is needed, so the test runs with a core application only. The include that follows
// brings in the meta-object code for the class, which is required because the class is defined in
// a source file and not in a header.
QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_file_access.moc"
