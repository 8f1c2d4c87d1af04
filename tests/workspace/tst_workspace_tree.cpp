// The explorer's rows over a workspace store: the root, the sections that
// start collapsed, hints, indents, icons and the active row; rows applied
// in place (never a reset); and the search: name hits before text hits,
// texts only from the cache, at most 80 rows.

#include "fake_workspace.h"
#include "screens/ai/workbench/workspace_tree_model.h"
#include "services/local_exec/local_paths.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The fake workspace is keyed by full paths, so listings, texts and expected paths in the tests
// all build on this one root.
const QString kRoot = QStringLiteral("/home/u/BrenmoorWorkspace");

// Joins with "/" and does not touch the name, so a nested path such as at("src/main.py") works
// too.
QString at(const QString &name)
{
    return kRoot + u'/' + name;
}

// Turns each row into one line of kind, depth, title and an active mark, so a whole tree can be
// compared as text. The active file at depth 1 reads "node 1 page.html *"; a row without a title,
// such as the divider, ends after its depth: "divider 0".
QStringList describe(const QList<WbTreeRow> &rows)
{
    QStringList out;
    for (const WbTreeRow &r : rows) {
        // Indexed by the row's kind, so the words must stand in the same order as the values of
        // the enum. A new kind needs its word at the matching position, or the lookup goes wrong.
        static const char *kinds[] = {"root", "node", "hint", "divider", "section", "item"};
        QString line = QString::fromLatin1(kinds[r.kind]) + u' ' + QString::number(r.depth);
        if (!r.title.isEmpty())
            line += u' ' + r.title;
        if (r.active)
            line += QStringLiteral(" *");
        out << line;
    }
    return out;
}

// Used where only the order and the choice of rows matter, as in the search tests.
QStringList titles(const QList<WbTreeRow> &rows)
{
    QStringList out;
    for (const WbTreeRow &r : rows)
        out << r.title;
    return out;
}

// Sets only the id, title and content; the other fields of the note keep their defaults.
NoteModel note(const QString &id, const QString &title, const QString &content)
{
    NoteModel n;
    n.id = id;
    n.title = title;
    n.content = content;
    return n;
}

} // namespace

// Each test fills the fake first, then calls load(), then asks the static treeRows() or
// searchRows() for rows and compares them as text. Tests about signals also pass those rows to a
// model's apply(). Expanded folders are state of the store, changed by toggleDir(), while open
// sections and the active tab come in through WbTreeInputs, so a test has to set up both sides.
class TestWorkspaceTree : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempPrefs> m_prefs;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeWorkspace> m_fake;
    // Built from the sources of m_fake, so it has to go before the fake does. Being declared last,
    // it is also destroyed first if cleanup() has not already done it.
    std::unique_ptr<WorkspaceStore> m_store;

    // Creates the store on first use, not in init(), so a test can prepare the fake before the
    // store asks it for its sources. Later calls within the same test return the same store with
    // its expanded folders and cached texts.
    WorkspaceStore &store()
    {
        if (!m_store)
            m_store = std::make_unique<WorkspaceStore>(m_fake->sources());
        return *m_store;
    }
    // Blocks until the load is finished. It can be called again in a test to pick up data added to
    // the fake since, as searchNameHitsFirst() does with a third note.
    void load() { QCoro::waitFor(store().load()); }
    WorkspaceNodePtr node(const QString &name) { return store().nodeForPath(at(name)); }
    // Looks only at the direct children of the root and gives nullptr for an unknown name. The
    // tree must be there already, so load() comes first.
    WorkspaceNodePtr child(const QString &name)
    {
        for (const WorkspaceNodePtr &n : *store().tree()->children)
            if (n->name == name)
                return n;
        return nullptr;
    }
    // The default folder: src/ (main.py, util.js), empty/, page.html,
    // old.htm, notes.md, photo.png, data.bin.
    void sampleTree()
    {
        // "broken" appears here as a folder but gets no listing of its own below; that is what
        // makes it a folder that cannot be listed.
        m_fake->listings[kRoot] = {FakeWorkspace::dir(at("src")),        FakeWorkspace::dir(at("empty")),
                                   FakeWorkspace::dir(at("broken")),     FakeWorkspace::file(at("page.html")),
                                   FakeWorkspace::file(at("old.htm")),   FakeWorkspace::file(at("notes.md")),
                                   FakeWorkspace::file(at("photo.png")), FakeWorkspace::file(at("data.bin"))};
        m_fake->listings[at("src")] = {FakeWorkspace::file(at("src/main.py")), FakeWorkspace::file(at("src/util.js"))};
        // An entry with no files: this folder can be listed and is empty, unlike "broken", which
        // has no entry at all.
        m_fake->listings[at("empty")] = {};
        // "泰勒" stands only in the content of the second note, not in a title. The search test
        // needs that to tell a content hit from a title hit.
        m_fake->notes = QList<NoteModel>{note(QStringLiteral("1"), QStringLiteral("链表笔记"), QStringLiteral("指针")),
                                         note(QStringLiteral("2"), QStringLiteral("公式"), QStringLiteral("泰勒"))};
    }

private Q_SLOTS:
    // Qt Test runs this before every test function, and before every data row of a table-driven
    // one, so no listing or expanded folder carries over. The store is left to store().
    void init()
    {
        m_prefs = std::make_unique<TempPrefs>();
        m_clock = std::make_unique<FakeClock>();
        m_fake = std::make_unique<FakeWorkspace>();
    }
    // Runs after a failed test as well. The store goes first because it was made from the sources
    // of the fake; the fake, the clock and the preferences follow in the reverse order of init().
    void cleanup()
    {
        m_store.reset();
        m_fake.reset();
        m_clock.reset();
        m_prefs.reset();
    }

    void nothingWhileTheFirstListingIsOnItsWay()
    {
        // Before the first load the store is loading without a tree: the
        // skeleton stands in for every row.
        QVERIFY(WorkspaceTreeModel::treeRows(store(), {}).isEmpty());
    }

    void rootAndSectionsStartCollapsed()
    {
        sampleTree();
        load();
        const QList<WbTreeRow> rows = WorkspaceTreeModel::treeRows(store(), {});
        QCOMPARE(describe(rows),
                 (QStringList{"root 0 程序（本机）", "node 1 src", "node 1 empty", "node 1 broken", "node 1 page.html",
                              "node 1 old.htm", "node 1 notes.md", "node 1 photo.png", "node 1 data.bin", "divider 0",
                              "section 0 笔记", "section 0 错题", "section 0 课程文件"}));
        // The eight entries directly under the root: three folders and five files.
        QCOMPARE(rows.first().count, 8);
        QVERIFY(!rows.first().folderMenu); // a built-in group has no folder menu
        // The root, eight nodes and the divider take rows 0 to 9, so row 10 is the notes section,
        // counting its two notes although it is collapsed. Row 11 is the next section, which has
        // nothing in it.
        QCOMPARE(rows.at(10).count, 2);
        QCOMPARE(rows.at(11).count, 0);
    }

    // The three folders cover the three outcomes of a listing: files, nothing, and failure. Each
    // first toggle both lists the folder and leaves it expanded.
    void expandedDirectoriesSectionsAndHints()
    {
        sampleTree();
        load();
        QCoro::waitFor(store().toggleDir(child("src")));
        QCoro::waitFor(store().toggleDir(child("empty")));
        QCoro::waitFor(store().toggleDir(child("broken"))); // cannot be listed
        WbTreeInputs inputs;
        // Opens the notes section alone. Folders are not named here, because their expanded state
        // is kept by the store.
        inputs.expandedSections = {QStringLiteral("note")};
        const QList<WbTreeRow> rows = WorkspaceTreeModel::treeRows(store(), inputs);
        QCOMPARE(describe(rows).mid(0, 9),
                 (QStringList{"root 0 程序（本机）", "node 1 src", "node 2 main.py", "node 2 util.js", "node 1 empty",
                              "hint 2 这个文件夹还是空的", "node 1 broken", "hint 2 这个文件夹还是空的",
                              "node 1 page.html"}));
        // Row 6 is "broken": it stays expanded after the failed listing and shows the same hint as
        // an empty folder.
        QVERIFY(rows.at(6).expanded);
        QVERIFY(!rows.at(4).trailingMore); // listed, empty
        // The two files of "src" and the two hints push the divider from row 9 to row 13, so the
        // sections begin at row 14.
        QCOMPARE(
            describe(rows).mid(14),
            (QStringList{"section 0 笔记", "item 1 链表笔记", "item 1 公式", "section 0 错题", "section 0 课程文件"}));

        // Indents: 8 + 14 per level; hints line up with names; items one
        // level under their section.
        QCOMPARE(wbRowIndent(WbTreeRow::Node, 2), 36.0);
        // The node at depth 2 gets 8 + 14 * 2 = 36; a hint at the same depth gets 18 more, which
        // makes 54.
        QCOMPARE(wbRowIndent(WbTreeRow::Hint, 2), 54.0);
        // One level is 8 + 14 = 22, the same as a node at depth 1.
        QCOMPARE(wbRowIndent(WbTreeRow::Item, 1), 22.0);

        // A directory still being listed shows "加载中…".
        m_fake->listDelayMs = 500;
        // This is the "src" folder, still expanded from the start of the test, which is why the
        // next toggle closes it.
        WorkspaceNodePtr page = child("src");
        QCoro::waitFor(store().toggleDir(page)); // collapse
        // Puts the folder back to the state of never having been listed. With its children still
        // present, the next toggle would have nothing to wait for and no loading hint to show.
        page->children.reset();
        // Started but not awaited: the listing now hangs on the 500 ms of the fake clock, and the
        // rows taken next show the folder halfway.
        auto task = store().toggleDir(page);
        const QList<WbTreeRow> loading = WorkspaceTreeModel::treeRows(store(), {});
        QCOMPARE(describe(loading).mid(1, 2), (QStringList{"node 1 src", "hint 2 加载中…"}));
        QVERIFY(loading.at(1).loading);
        // Moves the fake clock past the delay, so the listing can finish without the test really
        // waiting half a second.
        m_clock->advance(500);
        // Lets the toggle run to its end here, so it is not still at work on the store when
        // cleanup() destroys it.
        QCoro::waitFor(std::move(task));
    }

    // The icon and the accent colour are separate columns because they do not go together: ".html"
    // and ".htm" share the icon "public", but only ".html" is accented.
    void iconsByExtension_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("accent");
        QTest::newRow("py") << ".py"
                            << "code" << true;
        QTest::newRow("sh") << ".sh"
                            << "code" << true;
        QTest::newRow("html") << ".html"
                              << "public" << true;
        QTest::newRow("htm keeps the secondary colour") << ".htm"
                                                        << "public" << false;
        QTest::newRow("md") << ".md"
                            << "description" << false;
        QTest::newRow("log") << ".log"
                             << "description" << false;
        QTest::newRow("png") << ".png"
                             << "image" << false;
        // An extension without a rule of its own falls back to the plain file icon.
        QTest::newRow("other") << ".bin"
                               << "insert_drive_file_outlined" << false;
    }
    void iconsByExtension()
    {
        QFETCH(QString, ext);
        QFETCH(QString, icon);
        QFETCH(bool, accent);
        QCOMPARE(wbNodeIcon(false, false, ext), icon);
        QCOMPARE(wbNodeAccent(false, ext), accent);
        // For folders the second flag chooses between the filled and the outlined icon. These two
        // checks do not use the data row and simply repeat with each one.
        QCOMPARE(wbNodeIcon(true, true, {}), QStringLiteral("folder"));
        QCOMPARE(wbNodeIcon(true, false, {}), QStringLiteral("folder_outlined"));
    }

    void activeRowFollowsTheActiveTab()
    {
        sampleTree();
        load();
        WbTreeInputs inputs;
        WorkspaceItem tab;
        tab.id = QStringLiteral("local:x");
        // Separators do not matter.
        tab.localPath = at("page.html").replace(u'/', u'\\');
        inputs.activeTab = tab;
        // Open from the start, so that the note rows exist for the last check of this test.
        inputs.expandedSections = {QStringLiteral("note")};
        QList<WbTreeRow> rows = WorkspaceTreeModel::treeRows(store(), inputs);
        QCOMPARE(describe(rows).at(4), QStringLiteral("node 1 page.html *"));
        // A directory row is never active.
        tab.localPath = at("src");
        inputs.activeTab = tab;
        rows = WorkspaceTreeModel::treeRows(store(), inputs);
        QVERIFY(!rows.at(1).active);
        // An item row is active by the tab's id.
        tab = store().itemsIn(QStringLiteral("note")).at(1);
        inputs.activeTab = tab;
        rows = WorkspaceTreeModel::treeRows(store(), inputs);
        // Root, eight nodes, divider and section header fill rows 0 to 10, so the two notes are
        // rows 11 and 12.
        QCOMPARE(describe(rows).at(12), QStringLiteral("item 1 公式 *"));
    }

    // The active file row by the tab's local path, compared with "/" and
    // "\" alike, and without regard to letter case only where the file
    // system ignores it (Windows), also past non-ASCII names.
    void activePathCompare_data()
    {
        // The expected titles are worked out from the same constant that tells how local paths
        // compare, so one table holds on systems that ignore case and on those that do not.
        const bool anyCase = localpath::kCase == Qt::CaseInsensitive;
        QTest::addColumn<QString>("tabPath");
        QTest::addColumn<QString>("active"); // the active row's title, "" for none
        QTest::newRow("exact") << at("page.html") << "page.html";
        QTest::newRow("separators") << at("page.html").replace(u'/', u'\\') << "page.html";
        QTest::newRow("case and separators") << at("PAGE.HTML").replace(u'/', u'\\') << (anyCase ? "page.html" : "");
        QTest::newRow("one letter's case") << at("Page.html") << (anyCase ? "page.html" : "");
        // Same length and only one letter different, so a comparison by length or by the ends of
        // the path would wrongly match it.
        QTest::newRow("one letter off") << at("pagf.html") << "";
        QTest::newRow("same length, other file") << at("notes.mx") << "";
        QTest::newRow("non-ASCII name") << at("学习ärger.md").replace(u'/', u'\\') << "学习ärger.md";
        QTest::newRow("non-ASCII name, case")
            << at("学习ÄRGER.md").replace(u'/', u'\\') << (anyCase ? "学习ärger.md" : "");
        QTest::newRow("non-ASCII name, last letter off") << at("学习ärger.mx") << "";
        // The root's path is the beginning of every file's path, so this row fails if a mere
        // prefix counts as a match. The root row is not marked active either.
        QTest::newRow("prefix only") << kRoot << "";
    }
    void activePathCompare()
    {
        QFETCH(QString, tabPath);
        QFETCH(QString, active);
        sampleTree();
        // Added after sampleTree() has set the listing and before load() reads it; the other tests
        // keep the eight entries.
        m_fake->listings[kRoot] << FakeWorkspace::file(at("学习ärger.md"));
        load();
        WbTreeInputs inputs;
        WorkspaceItem tab;
        tab.id = QStringLiteral("local:x");
        tab.localPath = tabPath;
        inputs.activeTab = tab;
        // Collects every active row, not just the first, so a second row marked by mistake fails
        // the comparison too.
        QStringList actives;
        for (const WbTreeRow &row : WorkspaceTreeModel::treeRows(store(), inputs)) {
            if (row.active)
                actives << row.title;
        }
        // An empty expected title stands for no active row, so it becomes an empty list and not a
        // list with one empty string.
        QCOMPARE(actives, active.isEmpty() ? QStringList() : QStringList{active});
    }

    // The active row moving down the tree: each of the two rows is told
    // apart, the rows between are not touched.
    void activeRowMoveNotifiesTwoRows()
    {
        sampleTree();
        load();
        WbTreeInputs inputs;
        WorkspaceItem tab;
        tab.id = QStringLiteral("local:x");
        tab.localPath = at("page.html");
        inputs.activeTab = tab;
        WorkspaceTreeModel model;
        model.apply(WorkspaceTreeModel::treeRows(store(), inputs));
        const QStringList before = titles(model.rows());
        const int from = int(before.indexOf(QStringLiteral("page.html")));
        const int to = int(before.indexOf(QStringLiteral("data.bin")));
        // At least one row must lie between the two. For neighbours, a single changed range would
        // be hard to tell from two separate ones.
        QVERIFY(from > 0 && to > from + 1);
        // Attached after the first apply(), so it counts only what the move of the active tab
        // causes.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        tab.localPath = at("data.bin");
        inputs.activeTab = tab;
        model.apply(WorkspaceTreeModel::treeRows(store(), inputs));
        // One signal per row, from top to bottom, each with the same first and last row. A single
        // range from 4 to 8 would also announce the three untouched rows between.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), from);
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), from);
        QCOMPARE(changed.at(1).at(0).value<QModelIndex>().row(), to);
        QCOMPARE(changed.at(1).at(1).value<QModelIndex>().row(), to);
        QVERIFY(model.rows().at(to).active);
        QVERIFY(!model.rows().at(from).active);
    }

    // Expanding and collapsing inserts and removes only the rows between;
    // other changes update rows in place; the model never resets.
    void rowsAppliedInPlace()
    {
        sampleTree();
        load();
        WorkspaceTreeModel model;
        // Checks the model's own consistency at each of its signals and reports a breach as a test
        // failure, so wrong row numbers in an insert or remove show up even where no line below
        // looks for them.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.apply(WorkspaceTreeModel::treeRows(store(), {}));
        QCOMPARE(model.count(), 13);
        // The empty model takes all 13 rows as one inserted range, not as 13 single inserts.
        QCOMPARE(inserted.count(), 1);

        QCoro::waitFor(store().toggleDir(child("src")));
        model.apply(WorkspaceTreeModel::treeRows(store(), {}));
        QCOMPARE(model.count(), 15);
        QCOMPARE(inserted.count(), 2);
        // Arguments 1 and 2 of the signal are the first and last new row: "main.py" and "util.js"
        // land at rows 2 and 3, right under "src" at row 1.
        QCOMPARE(inserted.last().at(1).toInt(), 2); // after "src"
        QCOMPARE(inserted.last().at(2).toInt(), 3);
        // The "src" row itself changed its chevron in place.
        QVERIFY(changed.count() >= 1);
        QVERIFY(model.data(model.index(1), WorkspaceTreeModel::ExpandedRole).toBool());

        QCoro::waitFor(store().toggleDir(child("src")));
        model.apply(WorkspaceTreeModel::treeRows(store(), {}));
        QCOMPARE(model.count(), 13);
        QCOMPARE(removed.count(), 1);
        // Collapsing takes out the same range that expanding put in, starting at row 2.
        QCOMPARE(removed.last().at(1).toInt(), 2);

        // Nothing changed: no signal at all.
        const int changes = changed.count();
        model.apply(WorkspaceTreeModel::treeRows(store(), {}));
        QCOMPARE(changed.count(), changes);
        // Two inserts, the first fill and the expansion, and one removal make 3; the repeated
        // apply() adds none.
        QCOMPARE(inserted.count() + removed.count(), 3);
        QCOMPARE(resets.count(), 0);

        // Roles as QML reads them.
        QCOMPARE(model.data(model.index(0), WorkspaceTreeModel::SemanticLabelRole).toString(),
                 QStringLiteral("程序（本机） 文件夹"));
        QCOMPARE(model.data(model.index(10), WorkspaceTreeModel::SemanticLabelRole).toString(),
                 QStringLiteral("笔记 分组"));
        // Row 4 is "page.html" at depth 1, so 8 + 14 = 22.
        QCOMPARE(model.data(model.index(4), WorkspaceTreeModel::IndentRole).toDouble(), 22.0);
    }

    void searchNameHitsFirst()
    {
        sampleTree();
        // The word is in capitals while the search is in small letters, so this also shows that
        // text hits ignore case.
        m_fake->texts[at("notes.md")] = QStringLiteral("这里写着 PAGE 的说明");
        load();
        // notes.md is opened once, so its text is cached.
        QVERIFY(QCoro::waitFor(store().openNode(child("notes.md"))));
        const QList<WbTreeRow> rows = WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("page"));
        QCOMPARE(titles(rows), (QStringList{"page.html", "notes.md"}));
        // The second line is the path relative to the root. Hits form a flat list, hence the depth
        // of 0.
        QCOMPARE(rows.first().secondLine, QStringLiteral("page.html"));
        QCOMPARE(rows.first().depth, 0);

        // Server items: a title hit before a content hit.
        const QList<WbTreeRow> items = WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("泰勒"));
        QCOMPARE(titles(items), (QStringList{"公式"}));
        // Appended last but expected first: a title hit moves ahead of the content hit regardless
        // of the order of the notes.
        m_fake->notes->append(note(QStringLiteral("3"), QStringLiteral("泰勒展开"), QString()));
        load();
        QCOMPARE(titles(WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("泰勒"))),
                 (QStringList{"泰勒展开", "公式"}));
    }

    // Both files contain the word, but neither has been opened, so the cache holds no text and the
    // search finds nothing. The fake's record of reads staying empty shows that the search did not
    // fetch the files either.
    void searchNeverReadsFiles()
    {
        sampleTree();
        m_fake->texts[at("data.bin")] = QStringLiteral("secret word");
        m_fake->texts[at("notes.md")] = QStringLiteral("secret word");
        load();
        QVERIFY(WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("secret")).isEmpty());
        QVERIFY(m_fake->read.isEmpty());
        // Files inside a collapsed, never listed directory are not searched.
        QVERIFY(WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("main")).isEmpty());
        QCoro::waitFor(store().toggleDir(child("src")));
        // The name is found once the folder has been listed; its files' texts are still not
        // needed.
        QCOMPARE(titles(WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("main"))), (QStringList{"main.py"}));
        QCOMPARE(WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("main")).first().secondLine,
                 QStringLiteral("src/main.py"));
    }

    void searchKeepsEighty()
    {
        QList<WorkspaceEntry> entries;
        for (int i = 0; i < 120; ++i)
            entries << FakeWorkspace::file(at(QStringLiteral("lab%1.py").arg(i)));
        m_fake->listings[kRoot] = entries;
        load();
        QCOMPARE(WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("lab")).size(), 80);
        // "lab11.py" itself and "lab110.py" to "lab119.py" make 1 + 10 = 11, well under the limit.
        QCOMPARE(WorkspaceTreeModel::searchRows(store(), {}, QStringLiteral("lab11")).size(), 11);
    }

    // Keystrokes of a search through the model: narrowing removes rows,
    // widening inserts them, never a reset.
    void searchRowsInPlace()
    {
        QList<WorkspaceEntry> entries;
        for (int i = 0; i < 30; ++i)
            entries << FakeWorkspace::file(at(QStringLiteral("f%1.txt").arg(i)));
        m_fake->listings[kRoot] = entries;
        load();
        WorkspaceTreeModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // "f" hits all 30 files, "f1" hits 11 (f1 and f10 to f19) and "f12" just one, so the list
        // shrinks, grows again and passes through an empty query before the last search.
        const QStringList queries{"f", "f1", "f12", "f1", "", "f2"};
        for (const QString &q : queries)
            model.apply(WorkspaceTreeModel::searchRows(store(), {}, q));
        // "f2" leaves f2 and f20 to f29, 11 rows.
        QCOMPARE(model.count(), 11);
        QCOMPARE(resets.count(), 0);
    }
};

// Runs the tests with a QCoreApplication: an event loop for the awaited tasks, but no display. The
// .moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWorkspaceTree)
#include "tst_workspace_tree.moc"
