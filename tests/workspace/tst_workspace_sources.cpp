/*
 * Checks the callbacks returned by workspaceSources() with the endpoint classes talking to a fake
 * server and LocalExec working on temporary folders. The first tests call one server group at a
 * time and compare both the request and the records, written out as text. The later ones build a
 * WorkspaceStore on the same callbacks and follow a load, the opening of files and the treatment
 * of links on the disk. The session, the server and the LocalExec are set up once in initTestCase
 * and shared by the tests, while `m_answer` and `m_code` hold what the server's fallback replies
 * next.
 */
#include "screens/ai/workspace_sources.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

using Load = std::function<QString(const WorkspaceSources &)>;

// A loaded group as text: "none", or one line per record.
template<class T, class Describe>
QString described(const std::optional<QList<T>> &records, Describe describe)
{
    // Keeps a group without an answer apart from one that answered with no records, which gives an
    // empty text.
    if (!records)
        return QStringLiteral("none");
    QStringList out;
    for (const T &record : *records)
        out << describe(record);
    return out.join(u'\n');
}

QString notes(const WorkspaceSources &s)
{
    return described(bm::test::waitFor(s.getNotes()), [](const NoteModel &note) {
        return QStringList{note.id, note.title, note.content, note.courseName}.join(u'|');
    });
}

QString wrongQuestions(const WorkspaceSources &s)
{
    return described(bm::test::waitFor(s.getWrongQuestions()), [](const WrongQuestionFacts &w) {
        // Empty fields stay visible as gaps between the bars, so a value that lands in the wrong
        // field changes the text. A record with only an id and a question reads 4|||q|||0|.
        return QStringList{QString::number(w.id),
                           w.courseName,
                           w.knowledgePoint,
                           w.questionContent,
                           w.correctAnswer,
                           w.analysis,
                           QString::number(w.reviewCount),
                           w.imageUrls}
            .join(u'|');
    });
}

QString courseFiles(const WorkspaceSources &s)
{
    return described(bm::test::waitFor(s.getUserFiles()), [](const CourseFileFacts &f) {
        return QStringList{QString::number(f.id), f.fileName, f.fileType, f.fileSizeDisplay}.join(u'|');
    });
}

// Has no "analysis", which shows as the empty field after "2x" in the expected line. The two
// pictures share one text, separated by a comma and a space.
const QByteArray kWrong = R"({"id":3,"courseName":"高数","knowledgePoint":"导数","questionContent":"求导",)"
                          R"("correctAnswer":"2x","errorType":"CONCEPT","masteryLevel":1,"reviewCount":2,)"
                          R"("imageUrls":"/uploads/q.png, /uploads/r.png"})";

} // namespace

// Makes the function type known to Qt's type system, so that a test column can carry it. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(Load)

// The store's sources in the app: the endpoint classes against the fake
// server, the disk through LocalExec.
class TestWorkspaceSources : public QObject
{
    Q_OBJECT
private:
    SessionEnv m_session;
    QTemporaryDir m_data;
    QTemporaryDir m_project;
    // Declared after the temporary folders, so it is destroyed before they are deleted.
    LocalExec m_exec;
    QJsonValue m_answer;
    int m_code = 200;

    // The endpoint objects are new on each call, but m_exec is the same one, so stores made by
    // different tests work through one LocalExec.
    WorkspaceSources sources() { return workspaceSources(CourseFileApi(), NoteApi(), WrongQuestionApi(), m_exec); }
    QString inProject(const QString &relative) const { return m_project.filePath(relative); }
    static void write(const QString &path, const QByteArray &bytes)
    {
        // Makes the parent folders too, so a test can write src/app.js without creating src first.
        // A failed check returns only from this helper; the test is marked as failed but its next
        // statement still runs.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The first token is the one that serverGroups() expects in the Authorization header.
        m_session.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        // Reads the two members when a request arrives, not now, so each data row can set its own
        // answer after this handler is installed.
        m_session.api.setFallback([this](const FakeRequest &, FakeResponder r) { r.sendEnvelope(m_answer, m_code); });
        const QString data = m_data.path();
        // Puts the documents folder below the temporary folder, so the default root lands there
        // and not in the home of whoever runs the test. defaultFolderIsTheServices() depends on
        // it.
        m_exec.setStandardFolders([data] {
            return LocalExec::StandardFolders{data + QStringLiteral("/Documents"), {}, {}, {}};
        });
        bm::test::waitFor(m_exec.init());
    }

    // Each server group: its request, and when its answer counts.
    void serverGroups_data()
    {
        QTest::addColumn<Load>("load");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("data"); // empty: no "data"
        QTest::addColumn<QString>("loaded");

        // The query is compared as a whole, so a changed page size or a changed order of
        // parameters fails the row.
        const QByteArray notesTarget = "/api/notes?page=1&size=100";
        QTest::newRow("notes") << Load(notes) << notesTarget << 200
                               << QByteArray(
                                      R"({"items":[{"id":1,"title":"极限","content":"ε-δ","courseName":"高数"}]})")
                               << "1|极限|ε-δ|高数";
        // The data here is a valid empty list, yet the result is "none": the code alone decides
        // that the group has not answered.
        QTest::newRow("notes: code not 200")
            << Load(notes) << notesTarget << 500 << QByteArray(R"({"items":[]})") << "none";
        QTest::newRow("notes: no data") << Load(notes) << notesTarget << 200 << QByteArray() << "none";

        const QByteArray wrongTarget = "/api/wrong-questions?page=1&size=100";
        QTest::newRow("wrong questions") << Load(wrongQuestions) << wrongTarget << 200
                                         << QByteArray(R"({"items":[)" + kWrong + "]}")
                                         << "3|高数|导数|求导|2x||2|/uploads/q.png, /uploads/r.png";
        // Fields missing from the record arrive as empty texts and do not cause the record to be
        // dropped.
        QTest::newRow("wrong questions: optional fields empty")
            << Load(wrongQuestions) << wrongTarget << 200
            << QByteArray(R"({"items":[{"id":4,"questionContent":"q","errorType":"X","masteryLevel":0,)"
                          R"("reviewCount":0}]})")
            << "4|||q|||0|";
        // A refused session, too, gives "none" through this path and not an exception.
        QTest::newRow("wrong questions: code not 200")
            << Load(wrongQuestions) << wrongTarget << 401 << QByteArray(R"({"items":[]})") << "none";

        const QByteArray filesTarget = "/api/course-files";
        // 1536 bytes are 1536 / 1024 = 1.5 KB. The second record has no size and is shown as 0 B.
        QTest::newRow("course files") << Load(courseFiles) << filesTarget << 200
                                      << QByteArray(
                                             R"([{"id":9,"fileName":"课表.pdf","fileType":"pdf","fileSize":1536},)"
                                             R"({"id":10,"fileName":"a.png","fileType":"image"}])")
                                      << "9|课表.pdf|pdf|1.5 KB\n10|a.png|image|0 B";
        // An object where a list belongs counts as an answer without records, so the text is
        // empty. The next row, with no data at all, gives "none".
        QTest::newRow("course files: data not a list")
            << Load(courseFiles) << filesTarget << 200 << QByteArray("{}") << "";
        QTest::newRow("course files: no data") << Load(courseFiles) << filesTarget << 200 << QByteArray() << "none";
    }
    void serverGroups()
    {
        QFETCH(Load, load);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        m_code = code;
        // QJsonDocument parses only an array or an object at the top, so the data is wrapped in
        // brackets and taken out again; this way a row could hold any JSON value. An undefined
        // value stands for an envelope without "data".
        m_answer = data.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                  : QJsonDocument::fromJson('[' + data + ']').array().at(0);
        // Drops the requests of earlier rows, so that the count of one below belongs to this row
        // alone: one page is asked for, with no second try.
        m_session.api.clearRequests();
        QTEST(load(sources()), "loaded");
        QCOMPARE(m_session.api.requests().size(), 1);
        QCOMPARE(m_session.api.last().method, QByteArray("GET"));
        QCOMPARE(m_session.api.last().target, target);
        QCOMPARE(m_session.api.last().header("Authorization"), QByteArray("Bearer tok-7"));
    }

    // A transport failure reaches the caller; the store guards it.
    void transportFailureIsRaised()
    {
        // A bad HTTP status raises ApiError, unlike a bad code in serverGroups(), which gives an
        // answer of "none".
        m_session.api.replyStatus("GET", QStringLiteral("/api/notes"), 502, "bad gateway");
        QVERIFY_THROWS_EXCEPTION(ApiError, bm::test::waitFor(sources().getNotes()));
    }

    // A whole load over the app's sources: items from the server, the tree
    // and the texts from the disk.
    void storeLoadsThroughTheAppSources()
    {
        m_session.api.on("GET", QStringLiteral("/api/notes"), [](const FakeRequest &, FakeResponder r) {
            // The title has spaces around it to show that the store trims it.
            r.sendEnvelope(QJsonObject{{QStringLiteral("items"),
                                        QJsonArray{QJsonObject{{QStringLiteral("id"), 1},
                                                               {QStringLiteral("title"), QStringLiteral(" 极限 ")},
                                                               {QStringLiteral("content"), QStringLiteral("ε-δ")}}}}});
        });
        m_session.api.on("GET", QStringLiteral("/api/wrong-questions"), [](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonDocument::fromJson(R"({"items":[)" + kWrong + "]}").object());
        });
        // One failing group must not spoil the load: the two others still give their items and the
        // error stays empty.
        m_session.api.replyStatus("GET", QStringLiteral("/api/course-files"), 500);
        write(inProject(QStringLiteral("main.py")), "print('hi')\n");
        write(inProject(QStringLiteral("src/app.js")), "let a;\n");

        WorkspaceStore store(sources());
        // addFolder() loads the folder it adds, so the checks below need no load() of their own.
        QVERIFY(bm::test::waitFor(store.addFolder(m_project.path())));
        QVERIFY(!store.loading());
        QCOMPARE(store.error(), QString());
        QCOMPARE(store.activePath(), m_project.path());

        const QList<WorkspaceItem> items = store.remoteItems();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).id, QStringLiteral("note:1"));
        QCOMPARE(items.at(0).title, QStringLiteral("极限"));
        QCOMPARE(items.at(1).id, QStringLiteral("wrong:3"));
        QCOMPARE(items.at(1).title, QStringLiteral("导数"));
        // The record has no analysis, so the text ends after the answer with no empty section.
        QCOMPARE(items.at(1).content.value_or(QString()), QStringLiteral("求导\n\n正确答案：2x"));
        QCOMPARE(items.at(1).meta, QStringLiteral("高数 · 已复习 2 次"));
        // Of the two pictures in the record the first is taken, and its path is placed under /api
        // on the server.
        QCOMPARE(items.at(1).imageUrl.value_or(QString()), m_session.api.url(QStringLiteral("/api/uploads/q.png")));

        QStringList top;
        for (const WorkspaceNodePtr &node : *store.tree()->children)
            top << node->name + (node->isDir ? QStringLiteral("/") : QString());
        // Folders come before files: by name alone main.py would be first.
        QCOMPARE(top, (QStringList{QStringLiteral("src/"), QStringLiteral("main.py")}));

        // Position 1 is main.py, as the order checked above shows.
        const auto opened = bm::test::waitFor(store.openNode(store.tree()->children->at(1)));
        QVERIFY(opened);
        QCOMPARE(opened->content.value_or(QString()), QStringLiteral("print('hi')\n"));
        // print('hi') has 11 characters and the newline makes 12 bytes.
        QCOMPARE(opened->meta, QStringLiteral("PY · 12 B · 本机"));

        // A file not listed yet is found on the disk; one outside is not.
        const auto deep = bm::test::waitFor(store.itemForPath(inProject(QStringLiteral("src/app.js"))));
        QVERIFY(deep);
        QCOMPARE(deep->content.value_or(QString()), QStringLiteral("let a;\n"));
        QVERIFY(!bm::test::waitFor(store.itemForPath(m_data.filePath(QStringLiteral("elsewhere.py")))));

        // Folders are made on the disk.
        QVERIFY(bm::test::waitFor(store.createFolder(QStringLiteral("新项目"), m_project.path())));
        QVERIFY(QFileInfo(inProject(QStringLiteral("新项目"))).isDir());
        // Only a folder that exists can be added; addFolder() does not create one.
        QVERIFY(!bm::test::waitFor(store.addFolder(inProject(QStringLiteral("missing")))));
    }

    // Files on the disk open only inside the active folder once links are
    // resolved: a link in the folder that leads out of it opens nothing.
    void linksOnTheDisk_data()
    {
        QTest::addColumn<QString>("asked"); // relative to the folder as added
        QTest::addColumn<bool>("viaLink");  // the folder added through a link to it
        QTest::addColumn<bool>("opens");
        QTest::newRow("plain file") << "main.py" << false << true;
        QTest::newRow("file linked out") << "out.py" << false << false;
        QTest::newRow("folder linked out") << "outdir/secret.py" << false << false;
        QTest::newRow("link that stays inside") << "alias/app.js" << false << true;
        QTest::newRow("dangling link") << "dangling.py" << false << false;
        // The path starts inside the folder and passes through a valid link. Folding the ".."
        // parts as text and following the link first both end at outside/secret.py, so it must not
        // open.
        QTest::newRow("climbing out through a linked folder") << "alias/../../outside/secret.py" << false << false;
        // The folder and the file are both reached through the link, so comparing a resolved file
        // with an unresolved folder would wrongly refuse it.
        QTest::newRow("folder added through a link") << "main.py" << true << true;
        QTest::newRow("folder added through a link, file linked out") << "out.py" << true << false;
    }
    void linksOnTheDisk()
    {
        QFETCH(QString, asked);
        QFETCH(bool, viaLink);
        QFETCH(bool, opens);
        // Each row gets its own tree, with "project" and "outside" side by side, so a link can
        // lead out to a file that really exists.
        QTemporaryDir base;
        const QString project = base.filePath(QStringLiteral("project"));
        const QString outside = base.filePath(QStringLiteral("outside"));
        write(project + QStringLiteral("/main.py"), "print(1)\n");
        write(project + QStringLiteral("/src/app.js"), "let a;\n");
        write(outside + QStringLiteral("/secret.py"), "secret\n");
        // QFile::link() takes the target first and the new link second.
        QVERIFY(QFile::link(outside + QStringLiteral("/secret.py"), project + QStringLiteral("/out.py")));
        QVERIFY(QFile::link(outside, project + QStringLiteral("/outdir")));
        QVERIFY(QFile::link(project + QStringLiteral("/src"), project + QStringLiteral("/alias")));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("nowhere.py")), project + QStringLiteral("/dangling.py")));
        const QString folder = viaLink ? base.filePath(QStringLiteral("link-to-project")) : project;
        if (viaLink)
            QVERIFY(QFile::link(project, folder));

        WorkspaceStore store(sources());
        QVERIFY(bm::test::waitFor(store.addFolder(folder)));
        // The path is built on the folder as it was added, so in the rows with `viaLink` it passes
        // through that link as well.
        const auto item = bm::test::waitFor(store.itemForPath(folder + u'/' + asked));
        QCOMPARE(item.has_value(), opens);
        if (item)
            QVERIFY(item->content);
    }

    // A listed file whose folder was since swapped for a link that leads
    // out of the workspace does not open.
    void listedFileBehindANewLink()
    {
        QTemporaryDir base;
        const QString project = base.filePath(QStringLiteral("project"));
        write(project + QStringLiteral("/src/app.js"), "let a;\n");
        write(base.filePath(QStringLiteral("outside/app.js")), "secret\n");
        WorkspaceStore store(sources());
        QVERIFY(bm::test::waitFor(store.addFolder(project)));
        // src is the only child of the root. Expanding it makes app.js a listed node, which the
        // checks by path below need.
        bm::test::waitFor(store.expandDir(store.tree()->children->at(0)));
        const QString path = project + QStringLiteral("/src/app.js");
        QVERIFY(store.nodeForPath(path));
        // Opening it once shows that the later refusal comes from the swapped folder.
        QVERIFY(bm::test::waitFor(store.openNode(store.nodeForPath(path))));

        // Drops the cached text, so that the next opening cannot be answered from memory.
        store.invalidateText(path);
        QVERIFY(QDir(project).rename(QStringLiteral("src"), QStringLiteral("src_old")));
        // The outside folder also has an app.js, so the old path still leads to a readable file
        // and only its resolved place differs.
        QVERIFY(QFile::link(base.filePath(QStringLiteral("outside")), project + QStringLiteral("/src")));
        // The tree has not been listed again and still holds the node; opening it has to look at
        // the disk as it is now.
        QVERIFY(store.nodeForPath(path));
        QVERIFY(!bm::test::waitFor(store.openNode(store.nodeForPath(path))));
        QVERIFY(!bm::test::waitFor(store.itemForPath(path)));
    }

    // The built-in groups work in the service's default folder.
    void defaultFolderIsTheServices()
    {
        WorkspaceStore store(sources());
        // No load() is needed: a new store already takes its active path from the default root.
        QCOMPARE(store.activePath(), m_exec.defaultRoot());
        QVERIFY(store.activePath().startsWith(m_data.path()));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceSources)
#include "tst_workspace_sources.moc"
