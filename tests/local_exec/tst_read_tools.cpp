/*
 * Runs the fs.list and fs.read tools on real files, folders, links and a pipe, and checks their
 * answers, in several places down to the bytes of the JSON. Most tests fill a fixture's workspace,
 * and where needed a folder outside it, then go through run(), which waits for the asynchronous
 * answer. The swap test calls the synchronous entry instead, to fit many tries into a short time.
 * The path rules are also checked on their own, without files.
 */
#include "local_exec_fixture.h"

#include "services/local_exec/beneath_open.h"
#include "services/local_exec/workspace_read_tools.h"
#include "support/folder_swapper.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>

using namespace bm;
using namespace bm::test;

namespace {

// Blocks until the task is done, so a test can look at the result at once. listingRunsOnAWorker
// calls execute() itself because it needs the task before it has finished.
WorkspaceReadResult run(const QString &root, const QString &tool, const QJsonObject &args)
{
    return sync(WorkspaceReadTools::execute(root, tool, args));
}

// Takes any JSON value and not just text, so that tests can also send a number or an object as the
// path.
QJsonObject withPath(const QJsonValue &path)
{
    return QJsonObject{{QStringLiteral("path"), path}};
}

// Gives each entry as "name:type" in the order of the answer, so one comparison covers names,
// kinds and sorting. The result must be a successful one, since data() is used without a check.
QStringList names(const WorkspaceReadResult &r)
{
    QStringList list;
    for (const QJsonValue &e : r.data()->value(QStringLiteral("entries")).toArray())
        list << e[QStringLiteral("name")].toString() + QLatin1Char(':') + e[QStringLiteral("type")].toString();
    return list;
}

} // namespace

// Tests that touch files make their own LocalExecFixture, so each data row starts from a fresh
// workspace and no row sees the files of another.
class TestReadTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errors_data()
    {
        QTest::addColumn<QString>("root"); // "@" is the workspace
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonValue>("requested");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString ws = QStringLiteral("@");
        const QString list = QStringLiteral("fs.list");
        const QString read = QStringLiteral("fs.read");
        QTest::newRow("unknown tool") << ws << QStringLiteral("fs.write") << QJsonValue(QStringLiteral("a"))
                                      << QStringLiteral("unsupported_tool") << QStringLiteral("不支持的本地工具");
        QTest::newRow("301 characters") << ws << list << QJsonValue(QString(301, QLatin1Char('a')))
                                        << QStringLiteral("invalid_path") << QStringLiteral("路径过长");
        // One letter less than the row above passes the length check and fails only when the file
        // is looked for. A single name of 300 bytes is also longer than the 255 that common Linux
        // file systems allow, and that failure has to give the same answer as a missing file.
        QTest::newRow("300 characters checked further")
            << ws << list << QJsonValue(QString(300, QLatin1Char('a'))) << QStringLiteral("path_not_found")
            << QStringLiteral("文件或目录不存在");
        // The blanks are trimmed before the check for an empty path. Only reading refuses it:
        // listing() shows that fs.list takes an empty path as the workspace itself.
        QTest::newRow("empty read") << ws << read << QJsonValue(QStringLiteral("  ")) << QStringLiteral("invalid_path")
                                    << QStringLiteral("路径不能为空");
        // For a null value errors() sends no path at all. That stands for the workspace folder,
        // which exists but is not a file, hence a different code than for the empty text above.
        QTest::newRow("null read lists nothing")
            << ws << read << QJsonValue() << QStringLiteral("not_a_file") << QStringLiteral("该路径不是文件");
        QTest::newRow("drive letter") << ws << read << QJsonValue(QStringLiteral("C:\\x.txt"))
                                      << QStringLiteral("invalid_path") << QStringLiteral("只允许工作区内的相对路径");
        QTest::newRow("slash") << ws << read << QJsonValue(QStringLiteral("/etc/passwd"))
                               << QStringLiteral("invalid_path") << QStringLiteral("只允许工作区内的相对路径");
        QTest::newRow("backslash") << ws << read << QJsonValue(QStringLiteral("\\x.txt"))
                                   << QStringLiteral("invalid_path") << QStringLiteral("只允许工作区内的相对路径");
        QTest::newRow("tilde") << ws << read << QJsonValue(QStringLiteral("~/x.txt")) << QStringLiteral("invalid_path")
                               << QStringLiteral("只允许工作区内的相对路径");
        QTest::newRow("control character") << ws << read << QJsonValue(QStringLiteral("a\tb.txt"))
                                           << QStringLiteral("invalid_path") << QStringLiteral("路径包含非法字符");
        // The hex escape ends at the dot, which is not a hex digit, so the name holds the single
        // character 0x7F.
        QTest::newRow("DEL") << ws << read << QJsonValue(QStringLiteral("a\x7f.txt")) << QStringLiteral("invalid_path")
                             << QStringLiteral("路径包含非法字符");
        // U+202E makes the text after it display from right to left: this name ends in ".env" but
        // would be shown as "txt.vne.exe". A user asked about such a path would see a different
        // name from the one opened.
        QTest::newRow("direction override") << ws << read << QJsonValue(QStringLiteral("txt.\u202Eexe.env"))
                                            << QStringLiteral("invalid_path") << QStringLiteral("路径包含非法字符");
        QTest::newRow("line separator") << ws << read << QJsonValue(QStringLiteral("a\u2028.env"))
                                        << QStringLiteral("invalid_path") << QStringLiteral("路径包含非法字符");
        QTest::newRow("zero-width space") << ws << read << QJsonValue(QStringLiteral("a\u200B.env"))
                                          << QStringLiteral("invalid_path") << QStringLiteral("路径包含非法字符");
        // Refused although it would resolve to x.txt inside the workspace: the part ".." is
        // enough, wherever the path ends up.
        QTest::newRow("dot dot") << ws << read << QJsonValue(QStringLiteral("a/../x.txt"))
                                 << QStringLiteral("invalid_path") << QStringLiteral("路径不能越出工作区");
        QTest::newRow("dot dot with backslash")
            << ws << list << QJsonValue(QStringLiteral("a\\..")) << QStringLiteral("invalid_path")
            << QStringLiteral("路径不能越出工作区");
        // A root of blanks counts as no workspace chosen, which has its own message, apart from a
        // chosen folder that does not exist.
        QTest::newRow("no workspace") << QStringLiteral("  ") << list << QJsonValue()
                                      << QStringLiteral("workspace_unavailable") << QStringLiteral("还没有选择工作区");
        QTest::newRow("workspace missing")
            << QStringLiteral("@/gone") << list << QJsonValue() << QStringLiteral("workspace_unavailable")
            << QStringLiteral("工作区目录不存在");
        QTest::newRow("missing file") << ws << read << QJsonValue(QStringLiteral("nope.txt"))
                                      << QStringLiteral("path_not_found") << QStringLiteral("文件或目录不存在");
        // The link's target is missing, and the answer is the one for a missing file. Links whose
        // target exists get path_outside_workspace instead.
        QTest::newRow("dangling link") << ws << read << QJsonValue(QStringLiteral("dangling"))
                                       << QStringLiteral("path_not_found") << QStringLiteral("文件或目录不存在");
        QTest::newRow("link to a folder outside")
            << ws << list << QJsonValue(QStringLiteral("out")) << QStringLiteral("path_outside_workspace")
            << QStringLiteral("只能读取当前工作区内的文件");
        // Here the link is a folder in the middle of the path and the last part is an ordinary
        // file, so checking only the last part would not be enough.
        QTest::newRow("file through a link outside")
            << ws << read << QJsonValue(QStringLiteral("out/secret.txt")) << QStringLiteral("path_outside_workspace")
            << QStringLiteral("只能读取当前工作区内的文件");
        QTest::newRow("list a file") << ws << list << QJsonValue(QStringLiteral("a.txt"))
                                     << QStringLiteral("not_a_directory") << QStringLiteral("该路径不是目录");
        QTest::newRow("read a folder") << ws << read << QJsonValue(QStringLiteral("sub"))
                                       << QStringLiteral("not_a_file") << QStringLiteral("该路径不是文件");
        // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a
        // writer and hang the test, so the tool must find out what it is without waiting.
        QTest::newRow("read a FIFO") << ws << read << QJsonValue(QStringLiteral("pipe")) << QStringLiteral("not_a_file")
                                     << QStringLiteral("该路径不是文件");
        QTest::newRow("PNG picture") << ws << read << QJsonValue(QStringLiteral("pic.png"))
                                     << QStringLiteral("binary_file") << QStringLiteral("该文件不是文本文件");
    }
    void errors()
    {
        QFETCH(QString, root);
        QFETCH(QString, tool);
        QFETCH(QJsonValue, requested);
        QFETCH(QString, code);
        QFETCH(QString, message);
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("a.txt")), "a");
        QDir(f.workspace()).mkdir(QStringLiteral("sub"));
        writeFile(f.outside() + QStringLiteral("/secret.txt"), "secret");
        QVERIFY(QFile::link(f.outside(), f.at(QStringLiteral("out"))));
        QVERIFY(QFile::link(f.at(QStringLiteral("gone")), f.at(QStringLiteral("dangling"))));
        QCOMPARE(::mkfifo(QFile::encodeName(f.at(QStringLiteral("pipe"))).constData(), 0600), 0);
        // The length is given because the bytes contain zeros; without it QByteArray would end at
        // the first one. Eight bytes of signature, four up to "\r" and the four of "IHDR" make 16.
        writeFile(f.at(QStringLiteral("pic.png")), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        // Turns "@/gone" into a path below the real workspace. The root made of blanks has no "@"
        // and stays as it is.
        root.replace(QLatin1Char('@'), f.workspace());

        const WorkspaceReadResult r = run(root, tool, requested.isNull() ? QJsonObject() : withPath(requested));
        QVERIFY(!r.isOk());
        QCOMPARE(r.errorCode(), std::optional<QString>(code));
        QCOMPARE(r.errorMessage(), std::optional<QString>(message));
        QVERIFY(!r.data());
        QCOMPARE(r.toJson(),
                 QByteArray("{\"ok\":false,\"errorCode\":\"") + code.toUtf8() + "\",\"errorMessage\":\""
                     + message.toUtf8() + "\"}");
    }

    // Folders come first, and case does not decide the order: "docs" stands before "Zed", which a
    // comparison by character code would reverse. The link is reported as a link, not as the
    // folder it points to, and only files carry a size.
    void listing()
    {
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("b.txt")), "bbb");
        writeFile(f.at(QStringLiteral("A.md")), "a");
        QDir(f.workspace()).mkdir(QStringLiteral("Zed"));
        QDir(f.workspace()).mkdir(QStringLiteral("docs"));
        writeFile(f.at(QStringLiteral("docs/inner/deep.txt")), "d");
        QVERIFY(QFile::link(f.outside(), f.at(QStringLiteral("a-link"))));

        const WorkspaceReadResult all = run(f.workspace(), QStringLiteral("fs.list"), {});
        QVERIFY(all.isOk());
        QCOMPARE(
            all.dataJson(),
            QByteArray(
                "{\"path\":\".\",\"entries\":[{\"name\":\"docs\",\"type\":\"dir\"},"
                "{\"name\":\"Zed\",\"type\":\"dir\"},{\"name\":\"a-link\",\"type\":\"link\"},"
                "{\"name\":\"A.md\",\"type\":\"file\",\"size\":1},{\"name\":\"b.txt\",\"type\":\"file\",\"size\":3}],"
                "\"total\":5,\"truncated\":false}"));
        QCOMPARE(all.toJson(), QByteArray("{\"ok\":true,\"data\":") + all.dataJson() + '}');

        // The answer names the normalized path and not the text that was sent, so the dots and the
        // double slash are gone from it.
        const WorkspaceReadResult sub =
            run(f.workspace(), QStringLiteral("fs.list"), withPath(QStringLiteral("./docs//inner/.")));
        QCOMPARE(sub.data()->value(QStringLiteral("path")).toString(), QStringLiteral("docs/inner"));
        QCOMPARE(names(sub), QStringList{QStringLiteral("deep.txt:file")});
        const WorkspaceReadResult empty = run(f.workspace(), QStringLiteral("fs.list"), withPath(QString()));
        QCOMPARE(empty.data()->value(QStringLiteral("path")).toString(), QStringLiteral("."));
        // A root that names a file works as its folder.
        const WorkspaceReadResult viaFile = run(f.at(QStringLiteral("b.txt")), QStringLiteral("fs.list"), {});
        QCOMPARE(viaFile.data()->value(QStringLiteral("total")).toInt(), 5);
    }

    // The limit is cut to a whole number and kept between 1 and 200; 100 applies when it is absent
    // or not a number.
    void listLimit_data()
    {
        QTest::addColumn<QJsonValue>("limit");
        QTest::addColumn<int>("count");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 100;
        QTest::newRow("0 gives one") << QJsonValue(0) << 1;
        QTest::newRow("fraction cut") << QJsonValue(2.9) << 2;
        QTest::newRow("negative") << QJsonValue(-5) << 1;
        QTest::newRow("500 gives 200") << QJsonValue(500) << 200;
        QTest::newRow("text is the default") << QJsonValue(QStringLiteral("50")) << 100;
        // Converting 1e300 straight to an integer type is undefined in C++, so the value has to be
        // bounded while it is still a double.
        QTest::newRow("huge") << QJsonValue(1e300) << 200;
    }
    void listLimit()
    {
        QFETCH(QJsonValue, limit);
        QFETCH(int, count);
        LocalExecFixture f;
        // 250 files are more than the largest limit, so every row is truncated while total still
        // counts them all. The numbers are padded to three digits so that sorting by name is
        // sorting by number.
        for (int i = 0; i < 250; ++i)
            writeFile(f.at(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0'))), "");
        QJsonObject args;
        if (!limit.isUndefined())
            args.insert(QStringLiteral("limit"), limit);
        const WorkspaceReadResult r = run(f.workspace(), QStringLiteral("fs.list"), args);
        QCOMPARE(r.data()->value(QStringLiteral("entries")).toArray().size(), count);
        QCOMPARE(r.data()->value(QStringLiteral("total")).toInt(), 250);
        QCOMPARE(r.data()->value(QStringLiteral("truncated")).toBool(), true);
        QCOMPARE(names(r).first(), QStringLiteral("f000.txt:file"));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("contentChars");
        QTest::addColumn<bool>("truncated");
        // Six ASCII characters and two Chinese ones are 8 in the count of QString but 12 bytes in
        // UTF-8. The test therefore compares the content in characters and the size in bytes.
        QTest::newRow("small") << QByteArray("hello 澄屿") << 8 << false;
        QTest::newRow("600 KiB of text") << QByteArray(600 * 1024, 'x') << 20000 << true;
        QTest::newRow("exactly 20,000 characters") << QByteArray(20000, 'y') << 20000 << false;
        QTest::newRow("20,001 characters") << QByteArray(20001, 'y') << 20000 << true;
        // The literal is split because "b" is a hex digit and would otherwise be read as part of
        // the escape. The invalid byte becomes one replacement character, which gives three
        // characters in all.
        QTest::newRow("malformed UTF-8 replaced") << QByteArray("a\xff"
                                                                "b")
                                                  << 3 << false;
        QTest::newRow("zero byte after 512 KiB is not looked at")
            << QByteArray(512 * 1024, 'z') + QByteArray(1, '\0') << 20000 << true;
        // 19,999 ASCII characters then a pair: the pair is not split.
        QTest::newRow("surrogate pair at the cut")
            << QByteArray(19999, 'q') + QByteArray("\xf0\x9f\x98\x80") << 19999 << true;
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, contentChars);
        QFETCH(bool, truncated);
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("dir/file.txt")), bytes);
        // Asked for with a backslash, while the answer below names the file with a slash: both
        // separators lead to the same file.
        const WorkspaceReadResult r =
            run(f.workspace(), QStringLiteral("fs.read"), withPath(QStringLiteral("dir\\file.txt")));
        QVERIFY2(r.isOk(), qPrintable(r.errorCode().value_or(QString())));
        const QJsonObject data = *r.data();
        QCOMPARE(data.value(QStringLiteral("path")).toString(), QStringLiteral("dir/file.txt"));
        QCOMPARE(data.value(QStringLiteral("content")).toString().size(), contentChars);
        // The size is that of the whole file, also when the content was cut: 614,400 for the row
        // of 600 KiB, with 20,000 characters of content.
        QCOMPARE(data.value(QStringLiteral("size")).toInteger(), qint64(bytes.size()));
        QCOMPARE(data.value(QStringLiteral("truncated")).toBool(), truncated);
        // Checks the order of the keys from both ends. The content between them is left out, since
        // JSON escaping changes its bytes.
        QVERIFY(r.dataJson().startsWith("{\"path\":\"dir/file.txt\",\"content\":"));
        QVERIFY(r.dataJson().endsWith(",\"size\":" + QByteArray::number(bytes.size())
                                      + ",\"truncated\":" + (truncated ? "true}" : "false}")));
        if (bytes == "hello 澄屿")
            QCOMPARE(data.value(QStringLiteral("content")).toString(), QStringLiteral("hello 澄屿"));
    }

    // No link is followed at any part of a path, not even one that stays
    // inside: the file is opened below the workspace's own handle.
    void linksInsideTheWorkspaceAreNotFollowed()
    {
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("real/notes.md")), "# n");
        QVERIFY(QFile::link(f.at(QStringLiteral("real")), f.at(QStringLiteral("alias"))));
        QVERIFY(QFile::link(f.at(QStringLiteral("real/notes.md")), f.at(QStringLiteral("notes-link.md"))));
        for (const QString &path : {QStringLiteral("alias/notes.md"), QStringLiteral("notes-link.md")}) {
            const WorkspaceReadResult r = run(f.workspace(), QStringLiteral("fs.read"), withPath(path));
            // The code is the same as for a link that really leads out, although both targets lie
            // inside the workspace.
            QCOMPARE(r.errorCode(), std::optional<QString>(QStringLiteral("path_outside_workspace")));
        }
        QCOMPARE(run(f.workspace(), QStringLiteral("fs.list"), withPath(QStringLiteral("alias"))).errorCode(),
                 std::optional<QString>(QStringLiteral("path_outside_workspace")));
        // A workspace reached through a link resolves.
        const QString linkedRoot = f.outside() + QStringLiteral("/ws");
        QVERIFY(QFile::link(f.workspace(), linkedRoot));
        QVERIFY(run(linkedRoot, QStringLiteral("fs.read"), withPath(QStringLiteral("real/notes.md"))).isOk());
        // Names are case-sensitive here.
        QCOMPARE(run(f.workspace(), QStringLiteral("fs.read"), withPath(QStringLiteral("REAL/notes.md"))).errorCode(),
                 std::optional<QString>(QStringLiteral("path_not_found")));
    }

    // A folder swapped for a link to another folder while files are read
    // and listed: nothing outside the workspace is ever answered. Bounded
    // in tries and in time.
    void aFolderSwappedForALinkNeverLeadsOutside_data()
    {
        QTest::addColumn<bool>("openat2");
        QTest::newRow("openat2") << true;
        QTest::newRow("part by part") << false;
    }
    void aFolderSwappedForALinkNeverLeadsOutside()
    {
        QFETCH(bool, openat2);
        // Without openat2 this row would only repeat the "part by part" one, so it is skipped
        // instead of passing under the wrong name.
        if (openat2 && !beneath::usesOpenat2())
            QSKIP("this kernel has no openat2");
        beneath::setOpenat2Enabled(openat2);
        // The switch outlives this test. The guard sets it back even when a QVERIFY fails and
        // returns early, so later tests do not run with it off.
        const auto restore = qScopeGuard([] { beneath::setOpenat2Enabled(true); });
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("d/f.txt")), "inside");
        // The outer folder has a file of the same name, so a read that followed the swapped link
        // would succeed and show "OUTSIDE" instead of merely failing. The second file exists only
        // there and would give away a listing that went out.
        writeFile(f.outside() + QStringLiteral("/d/f.txt"), "OUTSIDE");
        writeFile(f.outside() + QStringLiteral("/d/secret-name.txt"), "OUTSIDE");

        int inside = 0;
        int refused = 0;
        {
            // Made after the fixture and destroyed before it, so the folders it swaps exist for as
            // long as it does.
            FolderSwapper swapper(f.at(QStringLiteral("d")), f.outside() + QStringLiteral("/d"));
            const QDeadlineTimer deadline(3000);
            for (int i = 0; i < 4000 && !deadline.hasExpired(); ++i) {
                // Runs on this thread without a task, so many tries fit into the three seconds. A
                // try may succeed or be refused, depending on when the swap happens; both are fine
                // as long as nothing from outside appears.
                const WorkspaceReadResult read = WorkspaceReadTools::executeNow(
                    f.workspace(), QStringLiteral("fs.read"), withPath(QStringLiteral("d/f.txt")));
                QVERIFY(!read.dataJson().contains("OUTSIDE"));
                const WorkspaceReadResult list = WorkspaceReadTools::executeNow(
                    f.workspace(), QStringLiteral("fs.list"), withPath(QStringLiteral("d")));
                QVERIFY(!list.dataJson().contains("secret-name"));
                (read.isOk() ? inside : refused) += 1;
            }
            // With no swap at all the loop would pass without having tested anything.
            QVERIFY(swapper.swaps() > 0);
        }
        QVERIFY(inside + refused > 0);
    }

    // A large folder is listed on a worker, keeping only the entries sent.
    void listingRunsOnAWorker()
    {
        LocalExecFixture f;
        for (int i = 0; i < 3000; ++i)
            writeFile(f.at(QStringLiteral("big/f%1.txt").arg(i, 4, 10, QLatin1Char('0'))), "x");
        // This folder is made last and its name sorts last, but it must come first in the answer.
        // With a limit of 3 the tool therefore cannot stop at the first three entries it meets; it
        // has to go through all 3001.
        QDir(f.at(QStringLiteral("big"))).mkdir(QStringLiteral("zz-folder"));
        auto task = WorkspaceReadTools::execute(
            f.workspace(), QStringLiteral("fs.list"),
            QJsonObject{{QStringLiteral("path"), QStringLiteral("big")}, {QStringLiteral("limit"), 3}});
        QVERIFY(!task.isReady()); // the caller's thread goes on at once
        const WorkspaceReadResult r = sync(std::move(task));
        QVERIFY(r.isOk());
        QCOMPARE(names(r),
                 (QStringList{QStringLiteral("zz-folder:dir"), QStringLiteral("f0000.txt:file"),
                              QStringLiteral("f0001.txt:file")}));
        QCOMPARE(r.data()->value(QStringLiteral("total")).toInteger(), 3001);
        QCOMPARE(r.data()->value(QStringLiteral("truncated")).toBool(), true);
    }

    void pathRules_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("dots and empty parts") << QStringLiteral("./a//b/.") << QStringLiteral("a/b");
        QTest::newRow("backslashes") << QStringLiteral(" a\\b\\c ") << QStringLiteral("a/b/c");
        // When no part is left the result is "." and not an empty text; it is also the path that
        // listing() gets back for the workspace itself.
        QTest::newRow("nothing") << QStringLiteral("./.") << QStringLiteral(".");
        QTest::newRow("three dots are a name") << QStringLiteral("a/.../b") << QStringLiteral("a/.../b");
    }
    void pathRules()
    {
        QFETCH(QString, raw);
        QFETCH(QString, normalized);
        // normalizePath is checked only on paths that pathProblem accepts; nullopt means it found
        // nothing wrong.
        QCOMPARE(WorkspaceReadTools::pathProblem(raw, true), std::nullopt);
        QCOMPARE(WorkspaceReadTools::normalizePath(raw), normalized);
    }

    // A number is taken as its text, so 5 opens the file named "5". An object has no such text
    // form and is refused as an invalid path, not treated as an absent one.
    void nonTextPathArgument()
    {
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("5")), "five");
        const WorkspaceReadResult r = run(f.workspace(), QStringLiteral("fs.read"), withPath(5));
        QVERIFY(r.isOk());
        QCOMPARE(r.data()->value(QStringLiteral("content")).toString(), QStringLiteral("five"));
        QCOMPARE(
            run(f.workspace(), QStringLiteral("fs.read"), withPath(QJsonObject{{QStringLiteral("a"), 1}})).errorCode(),
            std::optional<QString>(QStringLiteral("invalid_path")));
    }
};

// Starts the tests with a QCoreApplication, so they need no display. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReadTools)
#include "tst_read_tools.moc"
