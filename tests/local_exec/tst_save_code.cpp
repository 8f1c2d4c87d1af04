/*
 * Checks where and how LocalExec::saveCode() writes a block of code to disk. A test passes the
 * block's extension, code and optional path, with an optional folder and overwrite name, waits
 * with sync(), and compares the returned LocalCodeFile with the disk; a refused or failed save is
 * thrown as LocalExecError. Files saved earlier in a test matter, since they decide whether a save
 * reuses a file, takes a numbered name or replaces one. Unlike the runs, the saves here are made
 * without a call to grant().
 */
#include "local_exec_fixture.h"

#include "services/local_exec/beneath_open.h"
#include "support/folder_swapper.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// A save that goes through gives the empty string, so a missing refusal shows up as a failed
// comparison with the expected message. Other kinds of exception are not caught here.
QString refusal(LocalExec &exec, const QString &ext, const QString &code, const std::optional<QString> &path,
                const std::optional<QString> &folder, const std::optional<QString> &overwrite = std::nullopt)
{
    try {
        sync(exec.saveCode({ext, code, path}, folder, overwrite));
    } catch (const LocalExecError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestSaveCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameBlockTwiceWritesOneFile()
    {
        LocalExecFixture f;
        const QString py = QStringLiteral(".py");
        const LocalCodeFile first =
            sync(f.exec().saveCode({py, QStringLiteral("print(1)\n"), QStringLiteral("main.py")}, f.workspace()));
        QCOMPARE(first.name, QStringLiteral("main.py"));
        QCOMPARE(first.path, f.at(QStringLiteral("main.py")));
        QCOMPARE(first.ext, py);
        QCOMPARE(first.size, qint64(9));
        // An old time is set so that a rewrite would show, since writing the same bytes again
        // would change nothing else. 1,700,000,000 seconds come back as 1,700,000,000,000
        // milliseconds.
        setModified(first.path, 1700000000);
        const LocalCodeFile again =
            sync(f.exec().saveCode({py, QStringLiteral("print(1)\n"), QStringLiteral("other.py")}, f.workspace()));
        // other.py was asked for, but a file with the same code and extension comes before the
        // wanted name.
        QCOMPARE(again.path, first.path);
        QCOMPARE(again.modifiedMs, qint64(1700000000) * 1000); // not written again
        QCOMPARE(QDir(f.workspace()).entryList(QDir::Files).size(), 1);

        // Different code under the same name: main_2.py, then main_3.py.
        const LocalCodeFile second =
            sync(f.exec().saveCode({py, QStringLiteral("print(2)\n"), QStringLiteral("main.py")}, f.workspace()));
        QCOMPARE(second.name, QStringLiteral("main_2.py"));
        const LocalCodeFile third =
            sync(f.exec().saveCode({py, QStringLiteral("print(3)\n"), QStringLiteral("main.py")}, f.workspace()));
        // main.py and main_2.py hold other code by now, so the number goes on to 3; the files
        // already there keep their content.
        QCOMPARE(third.name, QStringLiteral("main_3.py"));
        QCOMPARE(readFile(first.path), QByteArray("print(1)\n"));
        QCOMPARE(readFile(third.path), QByteArray("print(3)\n"));
        // Same code as an existing file but another extension is not reused.
        const LocalCodeFile js =
            sync(f.exec().saveCode({QStringLiteral(".js"), QStringLiteral("print(1)\n"), std::nullopt}, f.workspace()));
        QCOMPARE(js.name, QStringLiteral("acheng_generated.js"));
    }

    void namesAndFolders_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("blockPath"); // "-" for none
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("nested folders made")
            << QStringLiteral(".py") << QStringLiteral("a/b/main.py") << QStringLiteral("a/b/main.py");
        QTest::newRow("no name") << QStringLiteral(".html") << QStringLiteral("-")
                                 << QStringLiteral("acheng_generated.html");
        // The doubled backslash in the literal is a single one in the path. Both separators come
        // out as / and the leading ./ goes.
        QTest::newRow("backslashes and ./")
            << QStringLiteral(".css") << QStringLiteral("./src\\style.css") << QStringLiteral("src/style.css");
        QTest::newRow("upper-case extension written as the block's")
            << QStringLiteral(".py") << QStringLiteral("Main.PY") << QStringLiteral("Main.py");
        QTest::newRow("name without a dot before the extension")
            << QStringLiteral(".txt") << QStringLiteral("requirements.txt") << QStringLiteral("requirements.txt");
    }
    void namesAndFolders()
    {
        QFETCH(QString, ext);
        QFETCH(QString, blockPath);
        QFETCH(QString, expectedName);
        LocalExecFixture f;
        const std::optional<QString> name = blockPath == QLatin1String("-") ? std::nullopt : std::optional(blockPath);
        const LocalCodeFile file = sync(f.exec().saveCode({ext, QStringLiteral("x"), name}, f.workspace()));
        QCOMPARE(file.name, expectedName);
        QCOMPARE(file.path, f.at(expectedName));
        QCOMPARE(readFile(file.path), QByteArray("x"));
    }

    // Leaving the folder out means the default root, but an empty string does not: it is refused
    // like a missing folder or a plain file.
    void defaultRootAndUnusableFolders()
    {
        LocalExecFixture f;
        const LocalCodeFile file = sync(f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("1"), std::nullopt}));
        QVERIFY(!f.exec().defaultRoot().isEmpty());
        QCOMPARE(file.path, f.exec().defaultRoot() + QStringLiteral("/acheng_generated.py"));

        const QString missing = f.at(QStringLiteral("missing"));
        QCOMPARE(refusal(f.exec(), QStringLiteral(".py"), QStringLiteral("1"), std::nullopt, missing),
                 QStringLiteral("本机工作区不可写"));
        QCOMPARE(refusal(f.exec(), QStringLiteral(".py"), QStringLiteral("1"), std::nullopt, QString()),
                 QStringLiteral("本机工作区不可写"));
        const QString file2 = writeFile(f.at(QStringLiteral("plain.txt")), "");
        QCOMPARE(refusal(f.exec(), QStringLiteral(".py"), QStringLiteral("1"), std::nullopt, file2),
                 QStringLiteral("本机工作区不可写"));
        // Folders below the workspace are made on demand, as in namesAndFolders, but the workspace
        // folder itself is not.
        QVERIFY(!QFileInfo::exists(missing));
    }

    void overwriteName()
    {
        LocalExecFixture f;
        const QString target = writeFile(f.at(QStringLiteral("app/main.py")), "old");
        // The overwrite name wins over the block's own path other.py, and its file is replaced
        // instead of a main_2.py being made beside it.
        const LocalCodeFile file =
            sync(f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("new"), QStringLiteral("other.py")},
                                   f.workspace(), QStringLiteral("app\\main.py")));
        QCOMPARE(file.name, QStringLiteral("app/main.py"));
        QCOMPARE(file.path, target);
        QCOMPARE(readFile(target), QByteArray("new"));
        // With an overwrite name the identical file is not looked for.
        writeFile(f.at(QStringLiteral("same.py")), "same");
        const LocalCodeFile over = sync(f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("same"), std::nullopt},
                                                          f.workspace(), QStringLiteral("fresh.py")));
        QCOMPARE(over.name, QStringLiteral("fresh.py"));
        // A refused overwrite name counts as none.
        const LocalCodeFile refused =
            sync(f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("third"), QStringLiteral("main.py")},
                                   f.workspace(), QStringLiteral("x.js")));
        // x.js does not fit the extension .py, so the block's own path is used. main.py is free at
        // the top of the workspace, since the earlier one lies in app.
        QCOMPARE(refused.name, QStringLiteral("main.py"));
    }

    void linksLeadingOut()
    {
        LocalExecFixture f;
        // The link's own path lies inside the workspace while its target does not, so checking the
        // text of a path is not enough. The second save would also need a new folder beyond the
        // link.
        QVERIFY(QFile::link(f.outside(), f.at(QStringLiteral("junction"))));
        const QString unsafe = QStringLiteral("代码文件路径不安全");
        QCOMPARE(refusal(f.exec(), QStringLiteral(".py"), QStringLiteral("1"), QStringLiteral("junction/x.py"),
                         f.workspace()),
                 unsafe);
        QCOMPARE(refusal(f.exec(), QStringLiteral(".py"), QStringLiteral("1"), QStringLiteral("junction/deeper/x.py"),
                         f.workspace()),
                 unsafe);
        // An overwrite name that names a link.
        const QString secret = writeFile(f.outside() + QStringLiteral("/secret.py"), "secret");
        QVERIFY(QFile::link(secret, f.at(QStringLiteral("link.py"))));
        // Unlike a name with the wrong extension, an overwrite name that is a link raises the
        // refusal instead of falling back to another name. Writing through it would change
        // secret.py, which is compared next.
        QCOMPARE(refusal(f.exec(), QStringLiteral(".py"), QStringLiteral("1"), std::nullopt, f.workspace(),
                         QStringLiteral("link.py")),
                 unsafe);
        QCOMPARE(readFile(secret), QByteArray("secret"));
        QCOMPARE(snapshot(f.outside()).keys(), QStringList{QStringLiteral("secret.py")});

        // Without an overwrite name a link takes its name, and the next one
        // is used.
        const LocalCodeFile next = sync(
            f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("2"), QStringLiteral("link.py")}, f.workspace()));
        QCOMPARE(next.name, QStringLiteral("link_2.py"));
        // QFileInfo::exists() follows links and says false when the target is missing, so by that
        // test the name would look free. Writing through the link would create nowhere instead of
        // a file of its own.
        QVERIFY(QFile::link(f.at(QStringLiteral("nowhere")), f.at(QStringLiteral("dangling.py"))));
        const LocalCodeFile afterDangling = sync(f.exec().saveCode(
            {QStringLiteral(".py"), QStringLiteral("3"), QStringLiteral("dangling.py")}, f.workspace()));
        QCOMPARE(afterDangling.name, QStringLiteral("dangling_2.py"));
        QVERIFY(!QFileInfo::exists(f.at(QStringLiteral("nowhere"))));

        // A workspace reached through a link is fine: both sides resolve.
        const QString viaLink = f.outside() + QStringLiteral("/ws");
        QVERIFY(QFile::link(f.workspace(), viaLink));
        const LocalCodeFile inside =
            sync(f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("4"), QStringLiteral("in/ok.py")}, viaLink));
        // The result keeps the folder as the caller wrote it, not the resolved one, while the file
        // itself is in the real workspace.
        QCOMPARE(inside.path, viaLink + QStringLiteral("/in/ok.py"));
        QCOMPARE(readFile(f.at(QStringLiteral("in/ok.py"))), QByteArray("4"));
    }

    // Saves leave the caller's thread free while they search and write,
    // and reach the disk in the order they were asked for: a later save of
    // a file lands last, and a save finds the identical file an earlier
    // one wrote.
    void savesRunOffTheCallersThreadInOrder()
    {
        LocalExecFixture f;
        const QString py = QStringLiteral(".py");
        bool served = false;
        // Queued for this thread's event loop, so served turns true only when that loop runs.
        // Still false after three calls, it shows that saveCode() returned without running the
        // loop; true after the first sync(), it shows that the thread was free meanwhile.
        QMetaObject::invokeMethod(
            this, [&] { served = true; }, Qt::QueuedConnection);
        auto first =
            f.exec().saveCode({py, QStringLiteral("one"), std::nullopt}, f.workspace(), QStringLiteral("main.py"));
        auto same = f.exec().saveCode({py, QStringLiteral("one"), QStringLiteral("copy.py")}, f.workspace());
        auto last =
            f.exec().saveCode({py, QStringLiteral("three"), std::nullopt}, f.workspace(), QStringLiteral("main.py"));
        QVERIFY(!served); // nothing ran the event loop yet
        QCOMPARE(sync(std::move(last)).name, QStringLiteral("main.py"));
        QVERIFY(served);
        QCOMPARE(sync(std::move(first)).name, QStringLiteral("main.py"));
        // copy.py was asked for, but the first save had put the same code into main.py by then.
        // Had the third save run earlier, main.py would hold "three" and copy.py would have been
        // made.
        QCOMPARE(sync(std::move(same)).name, QStringLiteral("main.py"));
        QCOMPARE(readFile(f.at(QStringLiteral("main.py"))), QByteArray("three"));
        QCOMPARE(QDir(f.workspace()).entryList(QDir::Files), QStringList{QStringLiteral("main.py")});
    }

    // A write that fails on the worker is raised to the caller in Chinese,
    // and the saves after it still run.
    void failedWriteIsReported()
    {
        LocalExecFixture f;
        // A folder already has the name taken.py, so the name itself is acceptable and the failure
        // comes only when the file is written.
        QVERIFY(QDir().mkpath(f.at(QStringLiteral("taken.py"))));
        auto refused = f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("1"), std::nullopt}, f.workspace(),
                                         QStringLiteral("taken.py"));
        auto after =
            f.exec().saveCode({QStringLiteral(".py"), QStringLiteral("2"), QStringLiteral("after.py")}, f.workspace());
        QString message;
        try {
            sync(std::move(refused));
        } catch (const LocalExecError &e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("写入代码文件失败：")), qPrintable(message));
        QVERIFY(QFileInfo(f.at(QStringLiteral("taken.py"))).isDir());
        QCOMPARE(sync(std::move(after)).name, QStringLiteral("after.py"));
        QCOMPARE(readFile(f.at(QStringLiteral("after.py"))), QByteArray("2"));
    }

    // A folder swapped for a link to another folder while code is saved
    // into it, over and over: nothing outside the workspace is ever
    // written. Bounded in tries and in time.
    void aFolderSwappedForALinkNeverLeadsTheWriteOutside_data()
    {
        QTest::addColumn<bool>("openat2");
        QTest::newRow("openat2") << true;
        QTest::newRow("part by part") << false;
    }
    void aFolderSwappedForALinkNeverLeadsTheWriteOutside()
    {
        QFETCH(bool, openat2);
        if (openat2 && !beneath::usesOpenat2())
            QSKIP("this kernel has no openat2");
        // The switch is not part of the fixture and outlives this function, so it is put on again
        // after the loop.
        beneath::setOpenat2Enabled(openat2);
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("d/f.py")), "inside");
        const QString elsewhere = f.outside() + QStringLiteral("/d");
        // Both folders hold an f.py, so a write that went through the link would find a file to
        // replace and change OUTSIDE, and a new.py would show up as an additional file.
        writeFile(elsewhere + QStringLiteral("/f.py"), "OUTSIDE");
        const QMap<QString, QByteArray> before = snapshot(f.outside());
        int saved = 0;
        {
            // The inner block ends the swapper's life before the folder outside is read for the
            // comparison.
            FolderSwapper swapper(f.at(QStringLiteral("d")), elsewhere);
            const QDeadlineTimer deadline(3000);
            for (int i = 0; i < 1500 && !deadline.hasExpired(); ++i) {
                // The round's number makes the code new each time; otherwise a save could find the
                // identical file and write nothing. Even rounds replace d/f.py, odd ones look for
                // a free name: unless refused, round 0 writes print(0) to f.py and round 1 writes
                // print(1) to new.py.
                const QString code = QStringLiteral("print(%1)\n").arg(i);
                const bool overwrite = i % 2 == 0;
                try {
                    sync(
                        f.exec().saveCode({QStringLiteral(".py"), code, QStringLiteral("d/new.py")}, f.workspace(),
                                          overwrite ? std::optional<QString>(QStringLiteral("d/f.py")) : std::nullopt));
                    ++saved;
                } catch (const LocalExecError &) {
                    // refused while the link was there
                }
            }
            // Without a single swap, or with all saves refused, the comparison at the end would
            // prove nothing; this check and the one on saved rule that out.
            QVERIFY(swapper.swaps() > 0);
        }
        beneath::setOpenat2Enabled(true);
        QVERIFY(saved > 0);
        QCOMPARE(snapshot(f.outside()), before);
    }
};

QTEST_GUILESS_MAIN(TestSaveCode)
#include "tst_save_code.moc"
