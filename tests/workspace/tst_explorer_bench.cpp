// Figures, not a timed test: a workspace of 10,000 files, as one flat
// folder and as 100 expanded folders of 100, listed into the explorer's
// rows (first listing, then an update after one folder changed), and each
// keystroke of a search over the loaded files, 100 server items and 20
// cached texts. Prints medians with the load average; asserts only what
// the rows hold.

#include "fake_workspace.h"
#include "screens/ai/workbench/workspace_tree_model.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>

using namespace bm;
using namespace bm::test;

namespace {

// Equal to the default root of FakeWorkspace, so a listing stored under this path is the one the
// store loads for its default folder.
const QString kRoot = QStringLiteral("/home/u/BrenmoorWorkspace");

QString loadAverage()
{
    // On Linux the first three fields are the averages over 1, 5 and 15 minutes. Where the file
    // cannot be opened the report shows "?" and the run goes on.
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

double median(QList<double> values)
{
    // The list is a copy, so sorting leaves the caller's samples in order. An even count takes the
    // upper middle value: 36 samples give the one at index 18.
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

class TestExplorerBench : public QObject
{
    Q_OBJECT

private:
    void measure(const QString &shape, FakeWorkspace &fake, const QStringList &folders)
    {
        // Declared before the store, so that they are destroyed after it.
        TempPrefs prefs;
        FakeClock clock;
        QList<NoteModel> notes;
        for (int i = 0; i < 100; ++i) {
            NoteModel n;
            n.id = QString::number(i);
            n.title = QStringLiteral("笔记 %1").arg(i);
            n.content = QStringLiteral("链表 栈 队列 第 %1 页").arg(i);
            notes << n;
        }
        fake.notes = notes;
        WorkspaceStore store(fake.sources());
        QCoro::waitFor(store.load());
        // The position in `folders` is used as the position among the root's children, so both
        // must have the same order. The flat shape passes no folders and skips this.
        for (const QString &path : folders)
            QCoro::waitFor(store.toggleDir(store.tree()->children->at(folders.indexOf(path))));
        const QList<WorkspaceNodePtr> files = store.loadedFiles();
        QCOMPARE(files.size(), 10000);
        for (int i = 0; i < 20; ++i) {
            // The text has to exist before the node is opened, because opening reads it into the
            // store's cache. Files 0, 7, 14 up to 133 are used.
            fake.texts[files.at(i * 7)->path] = QStringLiteral("def lab_%1(): return 'hello'").arg(i);
            QVERIFY(QCoro::waitFor(store.openNode(files.at(i * 7))));
        }

        WbTreeInputs inputs;
        inputs.expandedSections = {QStringLiteral("note")};
        WorkspaceTreeModel model;
        QList<double> listing;
        QList<double> updates;
        for (int run = 0; run < 5; ++run) {
            // A new model for each run, so each sample measures filling an empty model, including
            // the building of the rows.
            WorkspaceTreeModel fresh;
            QElapsedTimer t;
            t.start();
            fresh.apply(WorkspaceTreeModel::treeRows(store, inputs));
            listing << t.nsecsElapsed() / 1e6;
            QVERIFY(fresh.count() > 10000);
        }
        // Filled once outside the timing, so the runs below measure a change to rows that are
        // already there.
        model.apply(WorkspaceTreeModel::treeRows(store, inputs));
        for (int run = 0; run < 5; ++run) {
            WorkspaceItem tab;
            tab.id = QStringLiteral("local:x");
            // Only the active tab differs between runs: files 0, 100, 200, 300 and 400.
            tab.localPath = files.at(run * 100)->path;
            inputs.activeTab = tab;
            QElapsedTimer t;
            t.start();
            model.apply(WorkspaceTreeModel::treeRows(store, inputs));
            updates << t.nsecsElapsed() / 1e6;
        }

        QList<double> keys;
        // Three words typed letter by letter: "lab_1" and "hello" occur in the cached texts, "链表"
        // in the notes. Three rounds of 12 entries give 36 samples.
        const QStringList typed{"l", "la", "lab", "lab_", "lab_1", "h", "he", "hel", "hell", "hello", "链", "链表"};
        WorkspaceTreeModel results;
        for (int round = 0; round < 3; ++round)
            for (const QString &q : typed) {
                QElapsedTimer t;
                t.start();
                // The same model takes every result, so a keystroke also pays for replacing the
                // rows of the one before.
                results.apply(WorkspaceTreeModel::searchRows(store, inputs, q));
                keys << t.nsecsElapsed() / 1e6;
                QVERIFY(results.count() <= WorkspaceTreeModel::kSearchLimit);
            }
        qInfo().noquote() << QStringLiteral("explorer %1: rows listed median %2 ms; row update median %3 ms; "
                                            "search keystroke median %4 ms, worst %5 ms; load average %6")
                                 .arg(shape)
                                 .arg(median(listing), 0, 'f', 2)
                                 .arg(median(updates), 0, 'f', 2)
                                 .arg(median(keys), 0, 'f', 2)
                                 .arg(*std::max_element(keys.begin(), keys.end()), 0, 'f', 2)
                                 .arg(loadAverage());
    }

private Q_SLOTS:
    void flatFolder()
    {
        FakeWorkspace fake;
        QList<WorkspaceEntry> entries;
        // Names are padded to five digits, lab00000.py to lab09999.py, so that text order equals
        // number order.
        for (int i = 0; i < 10000; ++i)
            entries << FakeWorkspace::file(kRoot + QStringLiteral("/lab%1.py").arg(i, 5, 10, QLatin1Char('0')));
        fake.listings[kRoot] = entries;
        measure(QStringLiteral("flat 10,000"), fake, {});
    }

    void hundredFoldersOfHundred()
    {
        FakeWorkspace fake;
        QList<WorkspaceEntry> top;
        QStringList folders;
        // 100 folders of 100 files give the same 10,000 files as the flat shape, which `measure`
        // checks before timing anything.
        for (int d = 0; d < 100; ++d) {
            // The padding to three digits keeps the folders in the same order by name as in
            // `folders`, on which the lookup by position in `measure` relies.
            const QString dir = kRoot + QStringLiteral("/unit%1").arg(d, 3, 10, QLatin1Char('0'));
            top << FakeWorkspace::dir(dir);
            folders << dir;
            QList<WorkspaceEntry> entries;
            for (int i = 0; i < 100; ++i)
                entries << FakeWorkspace::file(dir + QStringLiteral("/lab%1.py").arg(i, 3, 10, QLatin1Char('0')));
            fake.listings[dir] = entries;
        }
        fake.listings[kRoot] = top;
        measure(QStringLiteral("100 x 100"), fake, folders);
    }
};

QTEST_GUILESS_MAIN(TestExplorerBench)
#include "tst_explorer_bench.moc"
