// Opening, making and writing files below a folder's handle: no link is
// followed at any part of a name and nothing outside the folder is reached,
// with openat2 and with the part-by-part walk used where the kernel has no
// openat2.
#include "local_exec_fixture.h"

#include "services/local_exec/beneath_open.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bm;
using namespace bm::test;
using beneath::Error;

// Error is a column type in the data table of opening(), and Qt Test stores column values by
// meta-type, so the enum is declared to that system here. The macro has to stand outside every
// namespace, which is why the name is written out in full.
Q_DECLARE_METATYPE(bm::beneath::Error)

class TestBeneathOpen : public QObject
{
    Q_OBJECT

private:
    // Runs the test once with openat2 and once walking part by part.
    static void modes()
    {
        // The tag and the value of a row agree, so a failure names the way of opening that broke.
        // Test functions that take these rows fetch the value and hand it to setMode() before they
        // touch any folder.
        QTest::addColumn<bool>("openat2");
        QTest::newRow("openat2") << true;
        QTest::newRow("walk") << false;
    }
    // The choice is a process-wide switch and not an argument of each call, so it has to be set
    // before the first open of a row. The openat2 rows are reported as skipped on a kernel without
    // that call; the walk rows need nothing from the kernel and run everywhere.
    static void setMode(bool openat2)
    {
        if (openat2 && !beneath::usesOpenat2())
            QSKIP("this kernel has no openat2");
        beneath::setOpenat2Enabled(openat2);
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. Without it the walk chosen by
    // one row would stay on for what runs next, such as writing(), which picks no mode itself.
    void cleanup() { beneath::setOpenat2Enabled(true); }

    void opening_data()
    {
        QTest::addColumn<bool>("openat2");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Error>("error");
        QTest::addColumn<QByteArray>("bytes");
        // Names are relative to the workspace that opening() builds. A link is refused wherever it
        // leads: alias.txt points to a.txt in the same folder and still gives Unsafe. A name that
        // runs through a regular file gives NotDir, which is kept apart from NotFound. The bytes
        // stay empty in rows that fail, because they are compared only after a successful open.
        const struct {
            const char *row;
            const char *name;
            Error error;
            QByteArray bytes;
        } cases[] = {
            {"file", "a.txt", Error::None, "inside"},
            {"file in a folder", "sub/b.txt", Error::None, "deeper"},
            {"empty and dot parts", "./sub//b.txt", Error::None, "deeper"},
            {"link to a file inside", "alias.txt", Error::Unsafe, {}},
            {"link to a folder inside on the way", "subalias/b.txt", Error::Unsafe, {}},
            {"link to a folder outside on the way", "out/secret.txt", Error::Unsafe, {}},
            {"link to a file outside", "secret-link.txt", Error::Unsafe, {}},
            {"dangling link", "dangling", Error::Unsafe, {}},
            {"parent", "../secret.txt", Error::Unsafe, {}},
            {"parent inside a name", "sub/../../secret.txt", Error::Unsafe, {}},
            {"absolute", "/etc/hostname", Error::Unsafe, {}},
            {"missing", "nope.txt", Error::NotFound, {}},
            {"missing folder", "nope/b.txt", Error::NotFound, {}},
            {"file as a folder", "a.txt/b.txt", Error::NotDir, {}},
        };
        // The 14 cases are crossed with both modes, which makes 28 rows. Both modes share one
        // expected error per case, so the walk has to report the same reason as openat2 and not
        // merely fail too.
        for (const bool openat2 : {true, false})
            for (const auto &c : cases)
                QTest::addRow("%s, %s", openat2 ? "openat2" : "walk", c.row)
                    << openat2 << QString::fromUtf8(c.name) << c.error << c.bytes;
    }
    void opening()
    {
        QFETCH(bool, openat2);
        QFETCH(QString, name);
        QFETCH(Error, error);
        QFETCH(QByteArray, bytes);
        setMode(openat2);
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("a.txt")), "inside");
        writeFile(f.at(QStringLiteral("sub/b.txt")), "deeper");
        writeFile(f.outside() + QStringLiteral("/secret.txt"), "secret");
        QVERIFY(QFile::link(f.at(QStringLiteral("a.txt")), f.at(QStringLiteral("alias.txt"))));
        // The target is the bare text "sub", which is resolved from the folder that holds the
        // link. The other links here have absolute targets, so both kinds are covered.
        QVERIFY(QFile::link(QStringLiteral("sub"), f.at(QStringLiteral("subalias"))));
        QVERIFY(QFile::link(f.outside(), f.at(QStringLiteral("out"))));
        QVERIFY(QFile::link(f.outside() + QStringLiteral("/secret.txt"), f.at(QStringLiteral("secret-link.txt"))));
        // Nothing is ever created at "gone". The expected answer is Unsafe and not NotFound, so
        // the link itself has to be judged before its missing target matters.
        QVERIFY(QFile::link(f.at(QStringLiteral("gone")), f.at(QStringLiteral("dangling"))));

        const beneath::Opened root = beneath::openRoot(f.workspace());
        QCOMPARE(root.error, Error::None);
        const beneath::Opened opened = beneath::openBeneath(root.fd.get(), name, O_RDONLY);
        QCOMPARE(opened.error, error);
        // The handle must be valid exactly when there is no error: a failed open may not hand out
        // a descriptor, and a successful one may not come without.
        QCOMPARE(bool(opened.fd), error == Error::None);
        if (error == Error::None) {
            // The buffer is larger than any expected content and is cut to the count that read()
            // returns. For "inside" that is 6 of the 64 bytes.
            QByteArray read(64, '\0');
            const ssize_t n = ::read(opened.fd.get(), read.data(), size_t(read.size()));
            QCOMPARE(read.left(qsizetype(n)), bytes);
        }
    }

    void theFolderItself_data() { modes(); }
    void theFolderItself()
    {
        QFETCH(bool, openat2);
        setMode(openat2);
        LocalExecFixture f;
        const beneath::Opened root = beneath::openRoot(f.workspace());
        // Once empty and dot parts are dropped, nothing is left of these three names, so the
        // result has to be the starting folder and not an error.
        for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral("./")}) {
            const beneath::Opened self = beneath::openBeneath(root.fd.get(), name, O_RDONLY | O_DIRECTORY);
            QCOMPARE(self.error, Error::None);
            struct stat a;
            struct stat b;
            QCOMPARE(::fstat(self.fd.get(), &a), 0);
            QCOMPARE(::fstat(root.fd.get(), &b), 0);
            // Each open yields a descriptor of its own, so the descriptor numbers say nothing
            // about identity. Equal inode numbers show that both handles refer to the same folder.
            QCOMPARE(a.st_ino, b.st_ino);
        }
    }

    void makingFolders_data() { modes(); }
    void makingFolders()
    {
        QFETCH(bool, openat2);
        setMode(openat2);
        LocalExecFixture f;
        QVERIFY(QFile::link(f.outside(), f.at(QStringLiteral("out"))));
        const beneath::Opened root = beneath::openRoot(f.workspace());

        // Neither folder exists yet, and the trailing slash adds an empty last part. The returned
        // handle has to be that of the deepest folder; creating x.py through it and finding the
        // file under new/deeper proves this.
        const beneath::Opened made = beneath::makeFolders(root.fd.get(), QStringLiteral("new/deeper/"));
        QCOMPARE(made.error, Error::None);
        QVERIFY(QFileInfo(f.at(QStringLiteral("new/deeper"))).isDir());
        QCOMPARE(beneath::createIn(made.fd.get(), QStringLiteral("x.py"), "x"), beneath::WriteStatus::Written);
        QCOMPARE(readFile(f.at(QStringLiteral("new/deeper/x.py"))), QByteArray("x"));

        QCOMPARE(beneath::makeFolders(root.fd.get(), QStringLiteral("out/made")).error, Error::Unsafe);
        QCOMPARE(beneath::makeFolders(root.fd.get(), QStringLiteral("../made")).error, Error::Unsafe);
        // An error code alone would not show that makeFolders() stopped in time. The outside
        // folder began empty, so a "made" left there through the link would be seen here.
        QVERIFY(QDir(f.outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // Covers createIn() and replaceIn() on the same folder, in that order, because the later
    // checks build on the earlier results. The final count of 4 is kept.txt, fresh.txt and the two
    // links; the System filter is needed for the dangling link to be listed, and the subfolder is
    // not counted.
    void writing()
    {
        LocalExecFixture f;
        writeFile(f.outside() + QStringLiteral("/target.txt"), "untouched");
        writeFile(f.at(QStringLiteral("kept.txt")), "old");
        // Owner read and write plus group read is an unusual set for a fresh file, so a
        // replacement that did not carry the permissions over would show up below.
        QVERIFY(QFile::setPermissions(f.at(QStringLiteral("kept.txt")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        QVERIFY(QFile::link(f.outside() + QStringLiteral("/target.txt"), f.at(QStringLiteral("link.txt"))));
        QVERIFY(QFile::link(f.outside() + QStringLiteral("/new.txt"), f.at(QStringLiteral("dangling.txt"))));
        QDir(f.workspace()).mkdir(QStringLiteral("folder"));
        const beneath::Opened root = beneath::openRoot(f.workspace());
        const int dir = root.fd.get();

        // A new file never opens what is there, a link included.
        QCOMPARE(beneath::createIn(dir, QStringLiteral("link.txt"), "x"), beneath::WriteStatus::Exists);
        QCOMPARE(beneath::createIn(dir, QStringLiteral("dangling.txt"), "x"), beneath::WriteStatus::Exists);
        QCOMPARE(beneath::createIn(dir, QStringLiteral("kept.txt"), "x"), beneath::WriteStatus::Exists);
        QCOMPARE(beneath::createIn(dir, QStringLiteral("../escape.txt"), "x"), beneath::WriteStatus::Unsafe);
        // Starting from -1 makes sure that the 5 comes from the call. The variable is used again
        // for the replacement, where it has to change from 5 to 3.
        qint64 size = -1;
        QCOMPARE(beneath::createIn(dir, QStringLiteral("fresh.txt"), "fresh", &size), beneath::WriteStatus::Written);
        QCOMPARE(size, 5);
        QVERIFY(beneath::existsIn(dir, QStringLiteral("fresh.txt")));
        // The link counts as existing although its target does not. That agrees with createIn(),
        // which answers Exists for the same name.
        QVERIFY(beneath::existsIn(dir, QStringLiteral("dangling.txt")));
        QVERIFY(!beneath::existsIn(dir, QStringLiteral("nothing.txt")));

        // A replacement refuses a link or a folder and keeps permissions.
        QCOMPARE(beneath::replaceIn(dir, QStringLiteral("link.txt"), "x"), beneath::WriteStatus::Unsafe);
        QCOMPARE(beneath::replaceIn(dir, QStringLiteral("dangling.txt"), "x"), beneath::WriteStatus::Unsafe);
        // A folder is reported as Failed and a link as Unsafe, so a caller can tell the two
        // refusals apart.
        QCOMPARE(beneath::replaceIn(dir, QStringLiteral("folder"), "x"), beneath::WriteStatus::Failed);
        QCOMPARE(beneath::replaceIn(dir, QStringLiteral("kept.txt"), "new", &size), beneath::WriteStatus::Written);
        QCOMPARE(size, 3);
        QCOMPARE(readFile(f.at(QStringLiteral("kept.txt"))), QByteArray("new"));
        // The mask includes group write and read for others, so rights that were added are noticed
        // as well as rights that were lost.
        QCOMPARE(QFile::permissions(f.at(QStringLiteral("kept.txt")))
                     & (QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup
                        | QFileDevice::WriteGroup | QFileDevice::ReadOther),
                 QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);

        QCOMPARE(readFile(f.outside() + QStringLiteral("/target.txt")), QByteArray("untouched"));
        QVERIFY(!QFileInfo::exists(f.outside() + QStringLiteral("/new.txt")));
        // No temporary file is left behind.
        QCOMPARE(QDir(f.workspace()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestBeneathOpen)
#include "tst_beneath_open.moc"
