/*
 * Drives a WorkspaceStore through its public calls on top of a FakeWorkspace, a fake clock and
 * temporary preferences. The tests prepare the fake and the saved text first, then run load() and
 * compare the folders, the remote items, the tree of nodes, the open texts and the number of
 * `changed` signals. They cover restoring and saving the folder list, merging server groups and
 * listings when parts fail, expanding while a listing is under way, and which local paths may
 * open. Each test has its own fixture, and its store comes into being at the first call of
 * store(), so whatever the store reads when it is built must be set before that.
 */
#include "api/api_client.h"
#include "fake_workspace.h"
#include "services/local_exec/local_paths.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Has to equal the default root in FakeWorkspace; init() gives this path a listing, and the tests
// expect it wherever no user folder is active.
const QString kDefault = QStringLiteral("/home/u/BrenmoorWorkspace");
// Compared word for word with the store's error, so a changed message has to be changed here too.
const QString kLoadError = QStringLiteral("工作区加载失败，请检查网络后重试");

QStringList names(const QList<WorkspaceNodePtr> &nodes)
{
    QStringList out;
    for (const WorkspaceNodePtr &n : nodes)
        out << n->name;
    return out;
}

QStringList folderIds(const QList<WorkspaceFolder> &folders)
{
    QStringList out;
    for (const WorkspaceFolder &f : folders)
        out << f.id;
    return out;
}

QStringList itemIds(const QList<WorkspaceItem> &items)
{
    QStringList out;
    for (const WorkspaceItem &i : items)
        out << i.id;
    return out;
}

// Sets only the fields most tests need. The others keep their defaults, so the expected line for
// such a record is "已复习 0 次".
WrongQuestionFacts wrong(qint64 id, const QString &knowledgePoint, const QString &question)
{
    WrongQuestionFacts w;
    w.id = id;
    w.knowledgePoint = knowledgePoint;
    w.questionContent = question;
    return w;
}

} // namespace

class TestWorkspaceStore : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempPrefs> m_prefs;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeWorkspace> m_fake;
    std::unique_ptr<WorkspaceStore> m_store;

    WorkspaceStore &store()
    {
        // Built on first use, which lets a test fill in the account, the default root and the
        // preferences beforehand. After m_store.reset() another call would build a new store, not
        // bring back the old one.
        if (!m_store)
            m_store = std::make_unique<WorkspaceStore>(m_fake->sources());
        return *m_store;
    }
    void load() { QCoro::waitFor(store().load()); }
    void saveRaw(const QString &key, const QString &text)
    {
        // Waits until the text is stored, so a store built afterwards finds it.
        QCoro::waitFor(PreferenceStore::shared().setString(key, text));
    }
    // The default is the key used when nobody is signed in; tests with an account pass their own
    // key.
    QString saved(const QString &key = QStringLiteral("workspace_v2:anon"))
    {
        return PreferenceStore::shared().stringOr(key, {});
    }
    // A user folder "/data/proj" holding the tree used by several tests:
    //   A/ (a1.py, A2/ (deep.md)), b.txt, c.js
    void projectTree()
    {
        m_fake->listings[QStringLiteral("/data/proj")] = {
            FakeWorkspace::dir(QStringLiteral("/data/proj/A")),
            FakeWorkspace::file(QStringLiteral("/data/proj/b.txt"), 3),
            FakeWorkspace::file(QStringLiteral("/data/proj/c.js"), 4),
        };
        m_fake->listings[QStringLiteral("/data/proj/A")] = {
            FakeWorkspace::dir(QStringLiteral("/data/proj/A/A2")),
            FakeWorkspace::file(QStringLiteral("/data/proj/A/a1.py"), 512),
        };
        m_fake->listings[QStringLiteral("/data/proj/A/A2")] = {
            FakeWorkspace::file(QStringLiteral("/data/proj/A/A2/deep.md"), 9),
        };
        // Makes the folder active through the saved state, not through addFolder(), so this helper
        // has to run before the store is first used.
        saveRaw(QStringLiteral("workspace_v2:anon"),
                R"({"activeFolderId":"f1","folders":[{"id":"f1","name":"proj","path":"/data/proj"}]})");
    }
    // Looks only at direct children and gives null both for an unknown name and for a folder not
    // listed yet.
    WorkspaceNodePtr child(const WorkspaceNodePtr &node, const QString &name)
    {
        for (const WorkspaceNodePtr &c : node->children.value_or(QList<WorkspaceNodePtr>()))
            if (c->name == name)
                return c;
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_prefs = std::make_unique<TempPrefs>();
        m_clock = std::make_unique<FakeClock>();
        m_fake = std::make_unique<FakeWorkspace>();
        // An empty listing is a successful one. Without this entry the default folder would count
        // as failed in each test that loads it.
        m_fake->listings[kDefault] = {};
    }
    void cleanup()
    {
        // The store holds callbacks that point into the fake, so it goes first; the preferences,
        // made first in init(), go last.
        m_store.reset();
        m_fake.reset();
        m_clock.reset();
        m_prefs.reset();
    }

    void freshStore()
    {
        // A new store reports that it is loading before load() has been called, so the first view
        // does not show an empty workspace as finished.
        QVERIFY(store().loading());
        QVERIFY(store().error().isNull());
        QCOMPARE(store().activeFolderId(), "code");
        load();
        QVERIFY(!store().loading());
        QVERIFY(store().error().isNull());
        QCOMPARE(store().activeFolder()->id, "code");
        QCOMPARE(store().activeName(), "程序（本机）");
        QCOMPARE(store().activePath(), kDefault);
        QCOMPARE(store().tree()->path, kDefault);
        QCOMPARE(store().tree()->name, "程序（本机）");
        QVERIFY(store().tree()->expanded);
        // One load lists the root once and goes no deeper.
        QCOMPARE(m_fake->listed, QStringList{kDefault});
    }

    void restore_data()
    {
        QTest::addColumn<QString>("userId"); // "" = nobody signed in
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("activeName");
        QTest::addColumn<QString>("activePath");

        const QString anon = QStringLiteral("workspace_v2:anon");
        // Shared by several rows, so that they differ only in the active id and in how the list
        // around the folder is damaged.
        const QString proj = R"({"id":"f1","name":"proj","path":"/data/proj"})";
        QTest::newRow("nothing saved") << "" << anon << QString() << "code" << QStringList() << "程序（本机）"
                                       << kDefault;
        QTest::newRow("user folder active") << "" << anon << R"({"activeFolderId":"f1","folders":[)" + proj + "]}"
                                            << "f1" << QStringList{"f1"} << "proj"
                                            << "/data/proj";
        // A built-in group can be active while user folders exist. It takes its own name and the
        // default path, and the list still keeps f1.
        QTest::newRow("per account") << "42"
                                     << "workspace_v2:42"
                                     << R"({"activeFolderId":"wrong","folders":[)" + proj + "]}"
                                     << "wrong" << QStringList{"f1"} << "错题" << kDefault;
        // The text is saved under the anonymous key while account 42 is signed in, so the store
        // starts as if nothing had been saved.
        QTest::newRow("another account's key is not read")
            << "42" << anon << R"({"activeFolderId":"f1","folders":[)" + proj + "]}"
            << "code" << QStringList() << "程序（本机）" << kDefault;
        // Three entries have an empty path or none and are dropped one by one; the valid entry
        // after them is still read.
        QTest::newRow("entries without a path dropped")
            << "" << anon
            << R"({"activeFolderId":"f1","folders":[{"id":"f0","name":"x","path":""},{"name":"y"},{"path":""},)" + proj
                + "]}"
            << "f1" << QStringList{"f1"} << "proj"
            << "/data/proj";
        // Null counts as no id and falls back to "code", and reading goes on, so the folder is
        // kept. A number in the same place, in a row below, ends the reading.
        QTest::newRow("active id null") << "" << anon << R"({"activeFolderId":null,"folders":[)" + proj + "]}"
                                        << "code" << QStringList{"f1"} << "程序（本机）" << kDefault;
        // The unknown id is kept as it was saved. Only the name and the path fall back, to a
        // general name and the default root.
        QTest::newRow("active id names no folder") << "" << anon << R"({"activeFolderId":"f9","folders":[]})"
                                                   << "f9" << QStringList() << "默认工作区" << kDefault;
        QTest::newRow("no folders member") << "" << anon << R"({"activeFolderId":"note"})"
                                           << "note" << QStringList() << "笔记" << kDefault;
        QTest::newRow("not JSON") << "" << anon << "{oops"
                                  << "code" << QStringList() << "程序（本机）" << kDefault;
        // The id is read before the folders, so this failure leaves even the valid folder unread
        // and both values stay at their defaults.
        QTest::newRow("active id of the wrong type stops at once")
            << "" << anon << R"({"activeFolderId":5,"folders":[)" + proj + "]}"
            << "code" << QStringList() << "程序（本机）" << kDefault;
        // Here the id has been taken over before the bad member is reached, and it is not undone.
        QTest::newRow("folders of the wrong type keep the active id")
            << "" << anon << R"({"activeFolderId":"file","folders":"x"})"
            << "file" << QStringList() << "课程文件" << kDefault;
        // One bad entry gives up the whole list, which stays as it was before reading, that is,
        // empty. An entry with an empty path, by contrast, is merely dropped.
        QTest::newRow("a path of the wrong type keeps the folders")
            << "" << anon << R"({"activeFolderId":"note","folders":[{"id":"f2","name":"n","path":7}]})"
            << "note" << QStringList() << "笔记" << kDefault;
    }
    void restore()
    {
        QFETCH(QString, userId);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, active);
        QFETCH(QStringList, folders);
        QFETCH(QString, activeName);
        QFETCH(QString, activePath);
        if (!userId.isEmpty())
            m_fake->userId = userId;
        // A null text means that nothing is saved at all, which is different from saving an empty
        // one.
        if (!text.isNull())
            saveRaw(key, text);
        m_fake->listings[QStringLiteral("/data/proj")] = {};
        load();
        QCOMPARE(store().activeFolderId(), active);
        QCOMPARE(folderIds(store().folders()), folders);
        QCOMPARE(store().activeName(), activeName);
        QCOMPARE(store().activePath(), activePath);
        QCOMPARE(store().tree()->path, activePath);
        QVERIFY(store().error().isNull());
    }

    // Adding, creating, selecting and removing folders, and what is saved.
    void folderCommands()
    {
        m_fake->userId = QStringLiteral("7");
        const QString key = QStringLiteral("workspace_v2:7");
        // The fake clock moves only when told to, so the ids made from the time can be worked out
        // in advance.
        const qint64 t0 = m_clock->nowMs();
        // Only paths in this set pass as existing folders. The two differ in one letter's case,
        // which must not make them the same folder.
        m_fake->directories = {QStringLiteral("/data/proj"), QStringLiteral("/data/Proj")};
        load();
        QSignalSpy changed(&store(), &WorkspaceStore::changed);

        QVERIFY(!QCoro::waitFor(store().addFolder(QStringLiteral("   "))));
        QVERIFY(!QCoro::waitFor(store().addFolder(QStringLiteral("/data/missing"))));
        // Refused folders must not notify, or views would redraw for nothing.
        QCOMPARE(changed.count(), 0);

        // The spaces around the path are trimmed before it is checked and saved.
        QVERIFY(QCoro::waitFor(store().addFolder(QStringLiteral("  /data/proj  "))));
        const QString first = "f" + QString::number(t0);
        QCOMPARE(store().activeFolderId(), first);
        QCOMPARE(store().activeName(), "proj");
        QCOMPARE(m_fake->listed.last(), "/data/proj"); // added folders are loaded
        // Compares the whole saved text, so the order of the members and the absence of spaces
        // count too.
        QCOMPARE(saved(key),
                 QStringLiteral("{\"activeFolderId\":\"%1\",\"folders\":[{\"id\":\"%1\","
                                "\"name\":\"proj\",\"path\":\"/data/proj\"}]}")
                     .arg(first));

        // Same millisecond, a path differing in letter case: a second folder
        // with an id of its own.
        QVERIFY(QCoro::waitFor(store().addFolder(QStringLiteral("/data/Proj"))));
        // The clock still stands at t0 and that id is taken, so the next free number is used: "f"
        // and t0 + 1.
        const QString second = "f" + QString::number(t0 + 1);
        QCOMPARE(folderIds(store().folders()), (QStringList{first, second}));

        // The exact path again only selects it.
        QVERIFY(QCoro::waitFor(store().addFolder(QStringLiteral("/data/proj"))));
        QCOMPARE(store().folders().size(), 2);
        QCOMPARE(store().activeFolderId(), first);

        // createFolder joins with the separator unless the parent ends in one.
        m_clock->advance(1000);
        QVERIFY(QCoro::waitFor(store().createFolder(QStringLiteral(" 新项目 "), QStringLiteral("/data/"))));
        QCOMPARE(m_fake->created.last(), "/data/新项目");
        QCOMPARE(store().activeName(), "新项目");
        QVERIFY(QCoro::waitFor(store().createFolder(QStringLiteral("x"), QStringLiteral("/data"))));
        // The first parent ended in a separator and got no second one. This parent has none, so
        // the platform's own separator is put between.
        QCOMPARE(m_fake->created.last(), QStringLiteral("/data") + QString(localpath::kSeparator) + "x");
        QVERIFY(!QCoro::waitFor(store().createFolder(QStringLiteral(" "), QStringLiteral("/data"))));
        QVERIFY(!QCoro::waitFor(store().createFolder(QStringLiteral("y"), QString())));
        m_fake->createDirFails = true;
        QVERIFY(!QCoro::waitFor(store().createFolder(QStringLiteral("z"), QStringLiteral("/data"))));
        // The four are proj, Proj, 新项目 and x. The three refused calls, for a blank name, an empty
        // parent and a failing disk, added nothing.
        QCOMPARE(store().folders().size(), 4);

        // Selecting: known ids save and notify, unknown ones do nothing.
        changed.clear();
        QCoro::waitFor(store().selectFolder(QStringLiteral("nope")));
        QCOMPARE(changed.count(), 0);
        QCoro::waitFor(store().selectFolder(second));
        QCOMPARE(changed.count(), 1);
        // The choice is written at once, so it survives a restart without any further call.
        QVERIFY(saved(key).startsWith(QStringLiteral("{\"activeFolderId\":\"%1\"").arg(second)));
        QCoro::waitFor(store().selectFolder(QStringLiteral("note")));
        QCOMPARE(store().activeName(), "笔记");

        // Removing another folder only notifies; removing the active one
        // makes "code" active and reloads.
        const int listings = int(m_fake->listed.size());
        changed.clear();
        QCoro::waitFor(store().selectFolder(second));
        QCoro::waitFor(store().removeFolder(first));
        // One signal for selecting `second` and one for removing `first`.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_fake->listed.size(), listings);
        // This folder is the active one, so its removal has to choose another and load it;
        // otherwise the tree would show a folder that is no longer on the list.
        QCoro::waitFor(store().removeFolder(second));
        QCOMPARE(store().activeFolderId(), "code");
        QCOMPARE(m_fake->listed.last(), kDefault);
        QVERIFY(!folderIds(store().folders()).contains(second));
        // The two folders made by createFolder() are still there, so the saved list is not empty.
        QVERIFY(saved(key).startsWith(R"({"activeFolderId":"code","folders":[{)"));
    }

    // A folder taken off the list is forgotten (its Python environment
    // goes), once it is saved; an unknown id forgets nothing.
    void removedFoldersAreForgotten()
    {
        m_fake->directories = {QStringLiteral("/data/a"), QStringLiteral("/data/b")};
        load();
        QVERIFY(QCoro::waitFor(store().addFolder(QStringLiteral("/data/a"))));
        const QString a = store().activeFolderId();
        m_clock->advance(1000);
        QVERIFY(QCoro::waitFor(store().addFolder(QStringLiteral("/data/b"))));
        // An unknown id has no path to pass on, so folderRemoved must not be called.
        QCoro::waitFor(store().removeFolder(QStringLiteral("nope")));
        QVERIFY(m_fake->removed.isEmpty());
        QCoro::waitFor(store().removeFolder(a));
        // The callback gets the folder's path, not its id. The folder "b" is active here, so the
        // removal needs no change of the active folder.
        QCOMPARE(m_fake->removed, QStringList{QStringLiteral("/data/a")});
        QVERIFY(!folderIds(store().folders()).contains(a));
    }

    void folderNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("last part") << "/data/proj"
                                   << "proj";
        // The separator at the end is skipped; otherwise the last part would be empty.
        QTest::newRow("trailing separator") << "/data/proj/"
                                            << "proj";
        // A backslash separates parts on each platform, so a Windows path gives the right name
        // elsewhere too.
        QTest::newRow("backslashes") << "D:\\课程\\作业\\"
                                     << "作业";
        // No part is left to use as a name, so a general one takes its place.
        QTest::newRow("root only") << "/"
                                   << "工作区";
    }
    // A new folder's name is one plain name inside the location; anything
    // that would name another place or a device is refused before the disk
    // is touched.
    void createFolderChecksName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("created");
        QTest::newRow("plain") << QStringLiteral("课程项目") << true;
        QTest::newRow("trimmed") << QStringLiteral("  demo  ") << true;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        // On Windows a colon can name a drive or a stream, so "c:x" would not be a plain name
        // inside the parent.
        QTest::newRow("colon") << QStringLiteral("c:x") << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dotdot") << QStringLiteral("..") << false;
        // Windows reserves device names in either letter case and also with an extension, as in
        // the next row. The test expects the refusal on each platform.
        QTest::newRow("device") << QStringLiteral("con") << false;
        QTest::newRow("device upper with ext") << QStringLiteral("NUL.txt") << false;
        QTest::newRow("control") << QStringLiteral("a\tb") << false;
        QTest::newRow("empty") << QStringLiteral("   ") << false;
    }
    void createFolderChecksName()
    {
        QFETCH(QString, name);
        QFETCH(bool, created);
        load();
        QCOMPARE(QCoro::waitFor(store().createFolder(name, QStringLiteral("/data"))), created);
        // The fake records each folder it creates, so a count of 0 shows that a bad name was
        // stopped before the disk was asked.
        QCOMPARE(m_fake->created.size(), created ? 1 : 0);
        QCOMPARE(store().folders().size(), created ? 1 : 0);
        // The name is trimmed before it is joined: "  demo  " creates demo.
        if (created)
            QCOMPARE(m_fake->created.last(), QStringLiteral("/data") + QString(localpath::kSeparator) + name.trimmed());
    }

    void folderNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        // The path is entered exactly as given, with its last separator, because the fake compares
        // whole texts.
        m_fake->directories << path;
        QVERIFY(QCoro::waitFor(store().addFolder(path)));
        QCOMPARE(store().activeName(), name);
        // Only the display name is shortened; the path itself stays as the user gave it.
        QCOMPARE(store().activePath(), path);
    }

    void noteItems_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("content");
        // Long enough to show that the content is kept whole and that the count in `meta` is of
        // characters: 1200, although each takes three bytes in UTF-8.
        const QString long1200(1200, u'字');
        QTest::newRow("with course") << QByteArray(R"({"id":5,"title":" 极限 ","courseName":" 高数 ","content":")")
                + long1200.toUtf8() + "\"}"
                                     << "note:5"
                                     << "极限"
                                     << "高数 · 1200 字" << long1200;
        // A course name made of blanks counts as none, so the separating dot goes with it.
        QTest::newRow("without course") << QByteArray(R"({"id":6,"title":"t","courseName":"  ","content":")")
                + long1200.toUtf8() + "\"}"
                                        << "note:6"
                                        << "t"
                                        << "1200 字" << long1200;
        // The id may be a text as well as a number. A missing content becomes an empty text with 0
        // characters, not an item without content.
        QTest::newRow("no title, no content") << QByteArray(R"({"id":"n7"})") << "note:n7"
                                              << "未命名笔记"
                                              << "0 字"
                                              << "";
        QTest::newRow("blank title") << QByteArray(R"({"id":8,"title":"   ","content":"abc"})") << "note:8"
                                     << "未命名笔记"
                                     << "3 字"
                                     << "abc";
    }
    void noteItems()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, meta);
        QFETCH(QString, content);
        // The notes go through NoteModel::fromJson(), so the rows cover the reading of the JSON as
        // well as the making of the item.
        m_fake->notes = QList<NoteModel>{NoteModel::fromJson(QJsonDocument::fromJson(json).object())};
        load();
        QCOMPARE(store().remoteItems().size(), 1);
        const WorkspaceItem item = store().remoteItems().first();
        QCOMPARE(item.id, id);
        QCOMPARE(item.title, title);
        QCOMPARE(item.meta, meta);
        QCOMPARE(item.content, std::optional<QString>(content));
        QCOMPARE(workspaceGroupOf(item.kind), "note");
    }

    void wrongQuestionItems_data()
    {
        QTest::addColumn<WrongQuestionFacts>("record");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("imageUrl"); // null = none

        const QString q30 = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
        // The title takes at most 24 characters of a question, so this is the longest one that
        // stays whole.
        const QString q24 = q30.left(24);
        WrongQuestionFacts full = wrong(3, QStringLiteral(" 导数 "), QStringLiteral("求导"));
        full.courseName = QStringLiteral("高数");
        full.correctAnswer = QStringLiteral("2x");
        full.analysis = QStringLiteral("幂函数");
        full.reviewCount = 2;
        // The first entry is blank and is skipped. The second is trimmed, chosen as the picture
        // and completed by the fake's resolveUrl; the third is ignored.
        full.imageUrls = QStringLiteral(" , /uploads/a.png ,http://x/b.png");
        QTest::newRow("knowledge point, answer, analysis, picture") << full << "导数"
                                                                    << "求导\n\n正确答案：2x\n\n解析：幂函数"
                                                                    << "高数 · 已复习 2 次"
                                                                    << "https://api.test/uploads/a.png";
        // Without a knowledge point the question gives the title. The picture is already a full
        // address and stays as it is.
        WrongQuestionFacts absolute = wrong(4, QString(), q24);
        absolute.imageUrls = QStringLiteral("http://x/b.png");
        QTest::newRow("24 characters stay whole") << absolute << q24 << q24 << "已复习 0 次"
                                                  << "http://x/b.png";
        // A blank knowledge point counts as none. The question has 30 characters, so the title is
        // its first 24 and "…", while the content keeps all 30.
        QTest::newRow("30 characters are cut")
            << wrong(5, QStringLiteral("  "), q30) << q24 + "…" << q30 << "已复习 0 次" << QString();
        // With neither a knowledge point nor a question the title is made from the id, and a
        // picture list of blanks gives no picture.
        WrongQuestionFacts blank = wrong(6, QString(), QString());
        blank.imageUrls = QStringLiteral(" , ");
        QTest::newRow("nothing to show") << blank << "错题 6"
                                         << ""
                                         << "已复习 0 次" << QString();
    }
    void wrongQuestionItems()
    {
        QFETCH(WrongQuestionFacts, record);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, meta);
        QFETCH(QString, imageUrl);
        m_fake->wrongQuestions = QList<WrongQuestionFacts>{record};
        load();
        const WorkspaceItem item = store().itemsIn(QStringLiteral("wrong")).value(0);
        QCOMPARE(item.id, "wrong:" + QString::number(record.id));
        QCOMPARE(item.kind, WorkspaceKind::wrongQuestion);
        QCOMPARE(item.title, title);
        QCOMPARE(item.content, std::optional<QString>(content));
        QCOMPARE(item.meta, meta);
        // A null text in the row means that the item must have no picture at all, not an empty
        // address.
        QCOMPARE(item.imageUrl, imageUrl.isNull() ? std::nullopt : std::optional<QString>(imageUrl));
    }

    void groupsInOrder()
    {
        m_fake->courseFiles =
            QList<CourseFileFacts>{{9, QStringLiteral("讲义.pdf"), QStringLiteral("pdf"), QStringLiteral("1.5 MB")}};
        m_fake->wrongQuestions = QList<WrongQuestionFacts>{wrong(2, QStringLiteral("k"), QString())};
        m_fake->notes = QList<NoteModel>{NoteModel{QStringLiteral("1"), {}, {}, {}}};
        load();
        // The groups come in a fixed order: notes, wrong questions, course files.
        QCOMPARE(itemIds(store().remoteItems()), (QStringList{"note:1", "wrong:2", "file:9"}));
        const WorkspaceItem file = store().itemsIn(QStringLiteral("file")).value(0);
        QCOMPARE(file.title, "讲义.pdf");
        QCOMPARE(file.meta, "PDF · 1.5 MB");
        // A course file carries no content, so the item says that there is no text to show and not
        // that the text is empty.
        QVERIFY(!file.content);
        QCOMPARE(itemIds(store().itemsIn(QStringLiteral("note"))), QStringList{"note:1"});
        // "code" is the group of local files, so none of the server's items belong to it.
        QVERIFY(store().itemsIn(QStringLiteral("code")).isEmpty());
    }

    // Which parts answer decides the items kept and the error.
    void loadFailures_data()
    {
        QTest::addColumn<QStringList>("throwing");
        QTest::addColumn<bool>("noData"); // the groups that do not throw answer without data
        QTest::addColumn<bool>("localLists");
        QTest::addColumn<bool>("hadChildren"); // an earlier load listed the folder
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("error");
        const QStringList all{"notes", "wrong", "files"};
        // The items of the first load. The second load would bring ids ten times as large, so the
        // ids tell which load an item comes from.
        const QStringList before{"note:1", "wrong:2", "file:3"};
        QTest::newRow("everything answers")
            << QStringList() << false << true << false << QStringList{"note:10", "wrong:20", "file:30"} << QString();
        // When no group answers, the earlier items stay. The folder could be listed, so the load
        // as a whole does not count as failed.
        QTest::newRow("server down, folder lists") << all << false << true << false << before << QString();
        QTest::newRow("no data, folder lists") << QStringList() << true << true << false << before << QString();
        // One answer is enough to replace the items: the groups that failed lose theirs, and there
        // is no error even though the folder did not list.
        QTest::newRow("one group answers")
            << QStringList{"notes", "wrong"} << false << false << false << QStringList{"file:30"} << QString();
        // The only row with an error: no group answers, the folder does not list and no children
        // remain from before.
        QTest::newRow("all fail") << all << false << false << false << before << kLoadError;
        // Children from the earlier load are still worth showing, so the error is held back.
        QTest::newRow("all fail, folder listed earlier") << all << false << false << true << before << QString();
    }
    void loadFailures()
    {
        QFETCH(QStringList, throwing);
        QFETCH(bool, noData);
        QFETCH(bool, localLists);
        QFETCH(bool, hadChildren);
        QFETCH(QStringList, items);
        QFETCH(QString, error);

        m_fake->notes = QList<NoteModel>{NoteModel{QStringLiteral("1"), {}, {}, {}}};
        m_fake->wrongQuestions = QList<WrongQuestionFacts>{wrong(2, QStringLiteral("k"), QString())};
        m_fake->courseFiles = QList<CourseFileFacts>{{3, QStringLiteral("a"), QStringLiteral("b"), QString()}};
        // Gives the folder one file for the first load; the listing is taken away again below for
        // the second.
        if (hadChildren)
            m_fake->listings[kDefault] = {FakeWorkspace::file(kDefault + "/x.py", 1)};
        load();
        QCOMPARE(itemIds(store().remoteItems()), QStringList({"note:1", "wrong:2", "file:3"}));

        m_fake->notes = QList<NoteModel>{NoteModel{QStringLiteral("10"), {}, {}, {}}};
        m_fake->wrongQuestions = QList<WrongQuestionFacts>{wrong(20, QStringLiteral("k"), QString())};
        m_fake->courseFiles = QList<CourseFileFacts>{{30, QStringLiteral("a"), QStringLiteral("b"), QString()}};
        // Clears all three groups, which then answer without data, whereas a group named in
        // `throwing` fails before it can answer.
        if (noData) {
            m_fake->notes.reset();
            m_fake->wrongQuestions.reset();
            m_fake->courseFiles.reset();
        }
        m_fake->throwing = QSet<QString>(throwing.begin(), throwing.end());
        if (!localLists)
            m_fake->listings.remove(kDefault);
        // Attached after the first load, so it counts the second alone: one signal when the load
        // begins and one when it ends.
        QSignalSpy changed(&store(), &WorkspaceStore::changed);
        load();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!store().loading());
        QCOMPARE(itemIds(store().remoteItems()), items);
        QCOMPARE(store().error(), error);
        // A failed listing keeps the child found earlier. Without one the folder has an empty
        // list, not an unset one, so it can be read here.
        QCOMPARE(store().tree()->children->size(), hadChildren ? 1 : 0);
    }

    void emptyDefaultRootCountsAsListed()
    {
        // With no root there is nothing to list and nothing that can fail. This success on the
        // local side holds back the error although each server group throws.
        m_fake->defaultRoot.clear();
        m_fake->throwing = {"notes", "wrong", "files"};
        load();
        QVERIFY(store().error().isNull());
        QVERIFY(m_fake->listed.isEmpty());
        QCOMPARE(store().tree()->children->size(), 0);
    }

    // Nodes keep their identity and state across reloads of the same folder.
    void treeSurvivesReload()
    {
        projectTree();
        load();
        // Kept as a pointer, because the checks below compare the identity of nodes and not their
        // contents.
        const WorkspaceNodePtr root = store().tree();
        QCOMPARE(names(*root->children), (QStringList{"A", "b.txt", "c.js"}));
        const WorkspaceNodePtr a = child(root, "A");
        // Unset children mean that the folder was never listed, which is not the same as an empty
        // folder.
        QVERIFY(!a->children);
        QCoro::waitFor(store().expandDir(a));
        QVERIFY(a->expanded);
        QCOMPARE(names(*a->children), (QStringList{"A2", "a1.py"}));

        // b.txt grows, c.js goes, "A" stays a folder, d.md appears.
        m_fake->listings[QStringLiteral("/data/proj")] = {
            FakeWorkspace::dir(QStringLiteral("/data/proj/A")),
            FakeWorkspace::file(QStringLiteral("/data/proj/b.txt"), 30),
            FakeWorkspace::file(QStringLiteral("/data/proj/d.md"), 1),
        };
        // The new listing is merged into the old nodes. Replacing them would lose the expanded
        // state of A and its loaded children.
        load();
        QCOMPARE(store().tree(), root);
        QCOMPARE(child(root, "A"), a);
        QVERIFY(a->expanded);
        QCOMPARE(a->children->size(), 2);
        // A kept file takes its new size from the listing, 30 in place of 3.
        QCOMPARE(child(root, "b.txt")->size, 30);
        QCOMPARE(names(*root->children), (QStringList{"A", "b.txt", "d.md"}));

        // A file where a folder was is a new node.
        m_fake->listings[QStringLiteral("/data/proj")] = {FakeWorkspace::file(QStringLiteral("/data/proj/A"), 1)};
        load();
        // The path is the same but the kind has changed. Keeping the node would leave a file with
        // the children and the state of a folder.
        QVERIFY(child(root, "A") != a);
        QVERIFY(!child(root, "A")->isDir);

        // Another active folder replaces the root.
        QCoro::waitFor(store().selectFolder(QStringLiteral("code")));
        // The root is kept only while its path stays the same; this load runs for another folder
        // and so builds a new one.
        load();
        QVERIFY(store().tree() != root);
        QCOMPARE(store().tree()->path, kDefault);
    }

    void expandAndToggle()
    {
        projectTree();
        load();
        const WorkspaceNodePtr a = child(store().tree(), "A");
        QSignalSpy changed(&store(), &WorkspaceStore::changed);

        QCoro::waitFor(store().toggleDir(a)); // expands: notifies before and after listing
        QVERIFY(a->expanded);
        // The mark is set while the listing runs and must be gone once the call is done, or the
        // folder would look busy for ever.
        QVERIFY(!a->loading);
        QCOMPARE(changed.count(), 2);
        QCoro::waitFor(store().toggleDir(a)); // collapses
        QVERIFY(!a->expanded);
        // Collapsing needs no listing, so it notifies once: 2 + 1 = 3.
        QCOMPARE(changed.count(), 3);
        QCoro::waitFor(store().toggleDir(child(store().tree(), "b.txt"))); // a file: nothing
        QCOMPARE(changed.count(), 3);

        // Every expansion lists again; a failed listing keeps the children.
        m_fake->listings.remove(QStringLiteral("/data/proj/A"));
        QCoro::waitFor(store().expandDir(a));
        // One listing from the first toggle and one from this call. Collapsing in between asked
        // for none.
        QCOMPARE(m_fake->listed.count(QStringLiteral("/data/proj/A")), 2);
        QCOMPARE(a->children->size(), 2);
        // A folder that never listed shows as empty.
        const WorkspaceNodePtr a2 = child(a, "A2");
        // A2 was known only by name until now, so there are no earlier children to fall back on.
        m_fake->listings.remove(QStringLiteral("/data/proj/A/A2"));
        QCoro::waitFor(store().expandDir(a2));
        // The children are now set and empty, so the folder shows as open with nothing in it.
        QVERIFY(a2->children && a2->children->isEmpty());
        QVERIFY(a2->expanded);
    }

    void expandWhileListingListsOnce()
    {
        projectTree();
        load();
        const WorkspaceNodePtr a = child(store().tree(), "A");
        m_fake->listDelayMs = 100;
        // The coroutine starts at the call and runs until the fake's wait, so the folder is marked
        // as loading at once. The task is kept to be finished below.
        auto first = store().expandDir(a);
        QVERIFY(a->loading);
        QSignalSpy changed(&store(), &WorkspaceStore::changed);
        // Returns while the first listing still waits, although the clock has not moved; it could
        // not do so if it had asked for a listing of its own.
        QCoro::waitFor(store().expandDir(a)); // does not list again, only notifies
        QCOMPARE(changed.count(), 1);
        // Releases the listing started by the first call.
        m_clock->advance(100);
        QCoro::waitFor(std::move(first));
        QCOMPARE(m_fake->listed.count(QStringLiteral("/data/proj/A")), 1);
        QVERIFY(!a->loading);
        QCOMPARE(a->children->size(), 2);
    }

    void storeGoneDuringWaits()
    {
        projectTree();
        load();
        // The test holds the node itself, so it can still be looked at after the store is gone.
        const WorkspaceNodePtr a = child(store().tree(), "A");
        m_fake->listDelayMs = 100;
        auto expanding = store().expandDir(a);
        // Two calls are now waiting, one for a subfolder and one for the whole workspace, so both
        // ways of resuming without a store are covered.
        auto loading = store().load();
        m_store.reset();
        m_clock->advance(100);
        // Both tasks must still come to an end; a task that never finished would leave the test
        // waiting here.
        QCoro::waitFor(std::move(expanding));
        QCoro::waitFor(std::move(loading));
        QVERIFY(!a->children); // nothing was merged after the store went away
    }

    void loadedFilesAndNames()
    {
        projectTree();
        load();
        const WorkspaceNodePtr a = child(store().tree(), "A");
        QCoro::waitFor(store().expandDir(a));
        QCoro::waitFor(store().expandDir(child(a, "A2")));
        QCoro::waitFor(store().toggleDir(a)); // collapsed folders still count
        // Siblings are taken from last to first and a folder's files come where the folder is
        // reached: c.js, b.txt, then A with a1.py before the contents of A2.
        QCOMPARE(names(store().loadedFiles()), (QStringList{"c.js", "b.txt", "a1.py", "deep.md"}));
        // Names are relative to the active folder and use the same order as loadedFiles().
        QCOMPARE(store().knownFileNames(), (QStringList{"c.js", "b.txt", "A/a1.py", "A/A2/deep.md"}));
        QCOMPARE(store().nodeForPath(QStringLiteral("/data/proj/A/A2/deep.md"))->size, 9);
        // Both kinds of separator lead to the same node, since the path is normalised before it is
        // looked up.
        QCOMPARE(store().nodeForPath(QStringLiteral("\\data\\proj\\b.txt"))->name, "b.txt");
        QVERIFY(!store().nodeForPath(QStringLiteral("/data/proj/A"))); // folders are not files
    }

    void relative_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("relative");
        QTest::newRow("inside") << "/data/proj"
                                << "/data/proj/A/x.py"
                                << "A/x.py";
        // The separator at the end of the active path must not be counted twice, or the first
        // character of the name would be lost.
        QTest::newRow("active with separator") << "/data/proj/"
                                               << "/data/proj/x.py"
                                               << "x.py";
        QTest::newRow("backslashes") << "C:/ws"
                                     << "C:\\ws\\sub\\x.py"
                                     << "sub/x.py";
        // A path outside comes back exactly as given, with its backslash, not in the normalised
        // form used for the comparison.
        QTest::newRow("outside unchanged") << "/data/proj"
                                           << "/data/other\\x.py"
                                           << "/data/other\\x.py";
        // "/data/proj" is a prefix of the text "/data/project/x", but the match must end at a
        // separator.
        QTest::newRow("prefix of a name is not inside") << "/data/proj"
                                                        << "/data/project/x"
                                                        << "/data/project/x";
#ifdef Q_OS_WIN
        QTest::newRow("letter case") << "C:/WS"
                                     << "c:/ws/x.py"
                                     << "x.py";
#else
        QTest::newRow("letter case") << "/WS"
                                     << "/ws/x.py"
                                     << "/ws/x.py";
#endif
        // An empty active path must not match as the prefix of each path.
        QTest::newRow("no active path") << ""
                                        << "/data/x"
                                        << "/data/x";
    }
    void relative()
    {
        QFETCH(QString, active);
        QFETCH(QString, path);
        QFETCH(QString, relative);
        // Set before the first call of store(). Nothing is loaded, so the default folder is active
        // and this is its path.
        m_fake->defaultRoot = active;
        QCOMPARE(store()._relative(path), relative);
    }

    void openFiles_data()
    {
        QTest::addColumn<WorkspaceEntry>("entry");
        QTest::addColumn<QString>("text"); // null = unreadable
        QTest::addColumn<WorkspaceKind>("kind");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("hasContent");
        QTest::addColumn<bool>("picture");
        // A script is of the kind `code`, and only this kind has "本机" at the end of its line in
        // these rows.
        QTest::newRow("script") << FakeWorkspace::file(kDefault + "/run.py", 512) << "print(1)" << WorkspaceKind::code
                                << "PY · 512 B · 本机" << true << false;
        // The fake can read this file, yet the item has no content: without an extension it is not
        // taken for text.
        QTest::newRow("no extension") << FakeWorkspace::file(kDefault + "/LICENSE", 0) << "x"
                                      << WorkspaceKind::localFile << "文件 · 0 B" << false << false;
        QTest::newRow("markdown") << FakeWorkspace::file(kDefault + "/a.md", 5) << "# 标题" << WorkspaceKind::localFile
                                  << "MD · 5 B" << true << false;
        // The extension says text but the read fails. The file still opens, as an item without
        // content.
        QTest::newRow("unreadable text") << FakeWorkspace::file(kDefault + "/big.log", 9) << QString()
                                         << WorkspaceKind::localFile << "LOG · 9 B" << false << false;
        // The extension is lowercased by FakeWorkspace::file(), so .PNG is known as a picture; the
        // item then carries the path of the image and no text.
        QTest::newRow("picture") << FakeWorkspace::file(kDefault + "/p.PNG", 70) << QString()
                                 << WorkspaceKind::localFile << "PNG · 70 B" << false << true;
    }
    void openFiles()
    {
        QFETCH(WorkspaceEntry, entry);
        QFETCH(QString, text);
        QFETCH(WorkspaceKind, kind);
        QFETCH(QString, meta);
        QFETCH(bool, hasContent);
        QFETCH(bool, picture);
        // The folder "sub" is there for the last check, that opening a folder gives no item.
        m_fake->listings[kDefault] = {FakeWorkspace::dir(kDefault + "/sub"), entry};
        if (!text.isNull())
            m_fake->texts[entry.path] = text;
        load();
        const auto item = QCoro::waitFor(store().openNode(store().nodeForPath(entry.path)));
        QVERIFY(item);
        QCOMPARE(item->id, "local:" + entry.path);
        QCOMPARE(item->title, entry.name);
        QCOMPARE(item->kind, kind);
        QCOMPARE(item->meta, meta);
        QCOMPARE(item->content, hasContent ? std::optional<QString>(text) : std::nullopt);
        QCOMPARE(item->localPath, std::optional<QString>(entry.path));
        QCOMPARE(item->localImagePath, picture ? std::optional<QString>(entry.path) : std::nullopt);
        QVERIFY(!QCoro::waitFor(store().openNode(child(store().tree(), "sub"))));
    }

    void textCacheKeepsTwenty()
    {
        QList<WorkspaceEntry> entries;
        // One file more than the cache holds, so opening them all pushes out exactly one text.
        for (int i = 0; i < 21; ++i) {
            const QString path = kDefault + "/f" + QString::number(i) + ".txt";
            entries << FakeWorkspace::file(path, 1);
            m_fake->texts[path] = QString::number(i);
        }
        m_fake->listings[kDefault] = entries;
        load();
        auto open = [&](int i) {
            // Uses the item without checking it, so each file opened this way must be listed and
            // readable; "?" would mark an item without content.
            return QCoro::waitFor(store().openNode(store().nodeForPath(entries[i].path)))->content.value_or("?");
        };
        for (int i = 0; i < 21; ++i)
            QCOMPARE(open(i), QString::number(i));
        QCOMPARE(store().textCache().size(), 20);
        // The list runs from oldest to newest. File 0 has been dropped, so file 1 is now first.
        QCOMPARE(store().textCache().first().first, WorkspaceStore::_norm(entries[1].path));

        // Cleared so that only the reads of the next two openings are counted.
        m_fake->read.clear();
        m_fake->readFolders.clear();
        // The new text must not show while the old one is cached, which proves that the opening
        // below does not go to the disk.
        m_fake->texts[entries[20].path] = QStringLiteral("changed on disk");
        QCOMPARE(open(20), "20"); // cached
        QCOMPARE(open(0), "0");   // evicted: read again
        QCOMPARE(m_fake->read, QStringList{entries[0].path});
        QCOMPARE(m_fake->readFolders, QStringList{kDefault}); // confined to the open folder
        QCOMPARE(store().textCache().last().first, WorkspaceStore::_norm(entries[0].path));
        // Removes one entry by its path, which is how a change on the disk reaches an already
        // opened file.
        store().invalidateText(entries[20].path);
        QCOMPARE(open(20), "changed on disk");
    }

    void itemForPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("links"); // "link>target"
        QTest::addColumn<QString>("title");     // null = no item
        const QStringList none;
        QTest::newRow("listed node") << kDefault + "/listed.py" << none << "listed.py";
        // Not in the tree, but findFile knows it and it lies below the active folder, so an item
        // is made from the facts found.
        QTest::newRow("not listed, inside") << kDefault + "/deep/new.py" << none << "new.py";
        QTest::newRow("outside the folder") << "/etc/new.py" << none << QString();
        // Folding ".." gives /home/u/secret.txt, which is outside even though the text of the path
        // begins with the folder.
        QTest::newRow("climbing out with ..") << kDefault + "/../secret.txt" << none << QString();
        QTest::newRow("no such file") << kDefault + "/deep/none.py" << none << QString();
        QTest::newRow("the folder itself") << kDefault + "/" << none << QString();
        // Links are resolved on both sides.
        QTest::newRow("folder inside linked out")
            << kDefault + "/deep/new.py" << QStringList{kDefault + "/deep>/etc"} << QString();
        QTest::newRow("file linked out") << kDefault + "/deep/new.py"
                                         << QStringList{kDefault + "/deep/new.py>/etc/new.py"} << QString();
        // Being in the tree does not excuse a node from the check; its file now leads elsewhere.
        QTest::newRow("listed node linked out since")
            << kDefault + "/listed.py" << QStringList{kDefault + "/listed.py>/etc/new.py"} << QString();
        // The check is on where the path leads, not on whether it has a link: /deep becomes /src
        // in the same folder.
        QTest::newRow("link that stays inside")
            << kDefault + "/deep/new.py" << QStringList{kDefault + "/deep>" + kDefault + "/src"} << "new.py";
        // Folder and file both resolve to places under /data/real. Resolving only the file would
        // put it outside its own folder.
        QTest::newRow("folder reached through a link")
            << kDefault + "/deep/new.py" << QStringList{kDefault + ">/data/real"} << "new.py";
        // The target lies in "BrenmoorWorkspace2", which begins with the folder's name but is
        // another folder, so the comparison must end at a separator.
        QTest::newRow("link into a sibling with the folder's name as prefix")
            << kDefault + "/deep/new.py" << QStringList{kDefault + "/deep>" + kDefault + "2/deep"} << QString();
        // The link turns the path into /gone/new.py, which is marked unresolvable below; a path
        // that gives no resolved form is refused.
        QTest::newRow("path that cannot be resolved")
            << kDefault + "/deep/new.py" << QStringList{kDefault + "/deep>/gone"} << QString();
    }
    void itemForPath()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, links);
        QFETCH(QString, title);
        m_fake->listings[kDefault] = {FakeWorkspace::file(kDefault + "/listed.py", 2)};
        m_fake->texts[kDefault + "/listed.py"] = QStringLiteral("ok");
        m_fake->texts[kDefault + "/deep/new.py"] = QStringLiteral("new");
        // The two places outside have a file as well, so a refusal there is due to where the path
        // leads and not to a missing file.
        for (const QString &p : {kDefault + "/deep/new.py", QStringLiteral("/etc/new.py"), kDefault + "/../secret.txt"})
            m_fake->files[p] = {p.section(u'/', -1), p, QStringLiteral(".py"), 3};
        // Splits "link>target" at the first ">".
        for (const QString &link : links)
            m_fake->links.insert(link.section(u'>', 0, 0), link.section(u'>', 1));
        m_fake->unresolvable << QStringLiteral("/gone/new.py");
        load();
        // Forgets the reads of the load, so the list below shows only what itemForPath() asked
        // for.
        m_fake->read.clear();
        const auto item = QCoro::waitFor(store().itemForPath(path));
        QCOMPARE(item.has_value(), !title.isNull());
        if (item) {
            QCOMPARE(item->title, title);
            QCOMPARE(item->localPath, std::optional<QString>(path)); // the path as asked
            QVERIFY(item->content);
        } else {
            // The place is checked before the file is read, so a refused path never has its text
            // fetched.
            QCOMPARE(m_fake->read, QStringList()); // nothing read
        }
    }

    // Without a way to resolve links no local file opens.
    void noResolverOpensNothing()
    {
        WorkspaceSources sources = m_fake->sources();
        // An empty callback, not one that fails: the store has to treat the missing resolver as a
        // refusal and not skip the check.
        sources.resolvePath = nullptr;
        m_fake->listings[kDefault] = {FakeWorkspace::file(kDefault + "/listed.py", 2)};
        m_fake->texts[kDefault + "/listed.py"] = QStringLiteral("ok");
        WorkspaceStore store(sources);
        QCoro::waitFor(store.load());
        // The node is listed and its text is there, so only the missing resolver can explain the
        // two refusals below.
        QVERIFY(store.nodeForPath(kDefault + "/listed.py"));
        QVERIFY(!QCoro::waitFor(store.openNode(store.nodeForPath(kDefault + "/listed.py"))));
        QVERIFY(!QCoro::waitFor(store.itemForPath(kDefault + "/listed.py")));
    }

    // Without its own session and URL sources the store asks the session
    // store (nobody signed in here) and the API client.
    void defaultSessionAndUrls()
    {
        WorkspaceSources sources = m_fake->sources();
        // Both callbacks are taken away, which makes the store use its own defaults for the
        // account and the addresses.
        sources.authenticatedUserId = nullptr;
        sources.resolveUrl = nullptr;
        WrongQuestionFacts record = wrong(1, QStringLiteral("k"), QString());
        // The path begins with /api, and the expected address is the API base followed only by the
        // part after it.
        record.imageUrls = QStringLiteral("/api/uploads/a.png");
        m_fake->wrongQuestions = QList<WrongQuestionFacts>{record};
        m_fake->directories << QStringLiteral("/data/proj");
        WorkspaceStore store(sources);
        QCoro::waitFor(store.load());
        QCOMPARE(store.remoteItems().value(0).imageUrl,
                 std::optional<QString>(ApiClient::apiBaseUrl() + "/uploads/a.png"));
        QVERIFY(QCoro::waitFor(store.addFolder(QStringLiteral("/data/proj"))));
        // With nobody signed in the store saves under the anonymous key.
        QVERIFY(saved(QStringLiteral("workspace_v2:anon")).contains(QStringLiteral("/data/proj")));
    }

    void itemForPathWithoutActivePath()
    {
        // With no active path no file can be inside it, so even a file that findFile knows gives
        // no item.
        m_fake->defaultRoot.clear();
        m_fake->files[QStringLiteral("/x.py")] = {QStringLiteral("x.py"), QStringLiteral("/x.py"),
                                                  QStringLiteral(".py"), 1};
        load();
        QVERIFY(!QCoro::waitFor(store().itemForPath(QStringLiteral("/x.py"))));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceStore)
#include "tst_workspace_store.moc"
