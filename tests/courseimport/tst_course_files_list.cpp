// The course files list's state: the load and its failure toasts, the type
// icons and status chips, select mode on the ordered selection, the one
// batch-delete request with its counting by deletedCount, and the way to a
// parsed file's recognised text.

#include "models/course_file_model.h"
#include "screens/course/course_files_list_screen_state.h"
#include "support/screen_world.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Builds one entry of the list answer under the JSON keys the model reads. The defaults describe a
// parsed PDF of 2048 bytes, which loadShowsTheFiles expects back as "2.0 KB" (2048 / 1024).
QJsonObject file(qint64 id, const QString &name, const QString &type = QStringLiteral("PDF"),
                 const QString &status = QStringLiteral("PARSED"), qint64 size = 2048)
{
    return QJsonObject{{"id", id}, {"fileName", name}, {"fileType", type}, {"fileSize", size}, {"parseStatus", status}};
}

// The delete path starts with the list path, so batchDeleteCounts can expect exactly two list
// requests only if countTo keeps the two paths apart.
const QString kList = QStringLiteral("/api/course-files");
const QString kDelete = QStringLiteral("/api/course-files/batch-delete");

// The ids rise with the row (11, 12, 13) and just the first file is PARSED. Tests that pick in
// another order can therefore tell selection order from list order, and the rows differ in their
// parsed flag.
QJsonArray threeFiles()
{
    return {file(11, QStringLiteral("课表.xlsx"), QStringLiteral("EXCEL")),
            file(12, QStringLiteral("讲义.pdf"), QStringLiteral("PDF"), QStringLiteral("UPLOADED")),
            file(13, QStringLiteral("截图.png"), QStringLiteral("IMAGE"), QStringLiteral("FAILED"))};
}

// Reads the ids in the order they were sent. The body has to be a bare JSON array: an object or
// unparsable text yields an empty list, so the caller's comparison fails instead of the test
// crashing.
QList<qint64> bodyIds(const FakeRequest &request)
{
    QList<qint64> ids;
    for (const QJsonValue &v : QJsonDocument::fromJson(request.body).array())
        ids << v.toInteger();
    return ids;
}

} // namespace

// The tests that load files declare their ScreenWorld before the screen state. Locals are
// destroyed in reverse order, so the state goes first and the fake server, router and haptics
// outlive it.
class TestCourseFilesList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("1023 bytes") << qint64(1023) << "1023 B";
        QTest::newRow("1024 bytes") << qint64(1024) << "1.0 KB";
        // 1048575 / 1024 is 1023.999, which rounds to 1024.0. The unit is chosen from the byte
        // count before rounding, so one byte under 1048576 still reads as KB and not as "1.0 MB".
        QTest::newRow("just under a MiB") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1 MiB") << qint64(1048576) << "1.0 MB";
        QTest::newRow("10 MiB") << qint64(10485760) << "10.0 MB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        CourseFileModel f;
        f.fileSize = bytes;
        QCOMPARE(f.fileSizeDisplay(), text);
    }

    // Each row pairs a type with a status just to cover both in one pass. The icon is looked up
    // from the type alone, the label and colour from the status alone, so the pairing itself means
    // nothing.
    void iconsAndChips_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour"); // "" for the secondary text colour
        QTest::newRow("pdf uploaded") << "PDF"
                                      << "picture_as_pdf"
                                      << "UPLOADED"
                                      << "已上传"
                                      << "#6b7fd7";
        // PARSING and FAILED are expected in the same colour, so the label is what tells these two
        // chips apart.
        QTest::newRow("word parsing") << "WORD"
                                      << "description"
                                      << "PARSING"
                                      << "解析中"
                                      << "#c75b5b";
        QTest::newRow("excel parsed") << "EXCEL"
                                      << "table_chart"
                                      << "PARSED"
                                      << "已解析"
                                      << "#3e9b63";
        QTest::newRow("csv failed") << "CSV"
                                    << "grid_on"
                                    << "FAILED"
                                    << "失败"
                                    << "#c75b5b";
        // A status without a translation is shown as it came from the server, and its colour is
        // left invalid so that the secondary text colour applies.
        QTest::newRow("image, unknown status") << "IMAGE"
                                               << "image"
                                               << "QUEUED"
                                               << "QUEUED"
                                               << "";
        QTest::newRow("other") << "OTHER"
                               << "insert_drive_file"
                               << "UPLOADED"
                               << "已上传"
                               << "#6b7fd7";
        // Matching is case-sensitive: "parsed" is not "PARSED", so it passes through as raw text
        // without a chip colour. A type that is not known gets the same generic icon as OTHER.
        QTest::newRow("unknown type, lower case status") << "pptx"
                                                         << "insert_drive_file"
                                                         << "parsed"
                                                         << "parsed"
                                                         << "";
    }
    void iconsAndChips()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QCOMPARE(CourseFileLook::iconFor(type), icon);
        QCOMPARE(CourseFileLook::statusLabel(status), label);
        const QColor c = CourseFileLook::statusColor(status);
        // An invalid QColor still names itself "#000000", so validity is checked first. Otherwise
        // "no colour" could not be told from black.
        QCOMPARE(c.isValid() ? c.name() : QString(), colour);
    }

    void loadShowsTheFiles()
    {
        ScreenWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", kList, threeFiles());
        CourseFilesListScreenState state;
        // Attached while the model is still empty, so the tester also checks the signals sent when
        // the load fills it. An inconsistent signal fails the test.
        QAbstractItemModelTester tester(state.files());
        // The state reports loading before loadFiles is even called, so a page bound to it starts
        // with its loading look and not with an empty list.
        QVERIFY(state.loading());
        bm::test::waitFor(state.loadFiles());
        QVERIFY(!state.loading());
        QCOMPARE(state.files()->count(), 3);
        const QModelIndex first = state.files()->index(0);
        QCOMPARE(first.data(CourseFileListModel::FileNameRole).toString(), QStringLiteral("课表.xlsx"));
        QCOMPARE(first.data(CourseFileListModel::SizeTextRole).toString(), QStringLiteral("2.0 KB"));
        QCOMPARE(first.data(CourseFileListModel::ParsedRole).toBool(), true);
        QCOMPARE(state.files()->index(1).data(CourseFileListModel::ParsedRole).toBool(), false);
    }

    // A refusal toasts the server's message, a lost request the prefix and
    // its text; both keep what was listed.
    void loadFailuresKeepTheList_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("toast");
        // The expected text is the server's message with " !" appended by the state.
        QTest::newRow("refused") << "refused"
                                 << "文件服务维护中 !";
        // A success code alone is not enough: code 200 with null data takes the same failure path
        // and also toasts the envelope's message.
        QTest::newRow("no data") << "empty"
                                 << "没有数据 !";
        // The prefix is followed by the network error's own text, which the test does not fix.
        // This is why the toasts are compared with startsWith.
        QTest::newRow("dropped") << "drop"
                                 << "加载文件列表失败: ";
    }
    void loadFailuresKeepTheList()
    {
        QFETCH(QString, failure);
        QFETCH(QString, toast);
        ScreenWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", kList, threeFiles());
        CourseFilesListScreenState state;
        bm::test::waitFor(state.loadFiles());
        // Created after the first, successful load, so the spy sees the toasts of the second load
        // alone and the count of 1 below refers to the failure.
        QSignalSpy toasts(&state, &CourseFilesListScreenState::toastShown);
        if (failure == QLatin1String("refused"))
            world.api().replyEnvelope("GET", kList, QJsonValue(), 500, QStringLiteral("文件服务维护中"));
        else if (failure == QLatin1String("empty"))
            world.api().replyEnvelope("GET", kList, QJsonValue(), 200, QStringLiteral("没有数据"));
        else
            world.api().dropOn("GET", kList);
        // The answer registered last for a path is the one this second load meets; the three rows
        // from the first load must survive it.
        bm::test::waitFor(state.loadFiles());
        QCOMPARE(toasts.size(), 1);
        QVERIFY2(ScreenWorld::toasts(toasts).first().startsWith(toast),
                 qPrintable(ScreenWorld::toasts(toasts).first()));
        QCOMPARE(state.files()->count(), 3);
        QVERIFY(!state.loading());
    }

    // "全选" with one file picked keeps it first; the title and the button
    // follow the count.
    void selectAllKeepsEarlierPicksFirst()
    {
        ScreenWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", kList, threeFiles());
        CourseFilesListScreenState state;
        bm::test::waitFor(state.loadFiles());
        state.enterSelectMode();
        // Checked before the first pick, so the single "selection" event belongs to entering
        // select mode and not to a toggle.
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("selection")});
        state.toggleSelect(13);
        QVERIFY(!state.allSelected());
        state.toggleSelectAll();
        // 13 was picked by hand and stays first; the files not yet picked are appended in list
        // order, 11 and then 12. The batch delete sends its ids in this same order.
        QCOMPARE(state.selection().ids(), (QList<qint64>{13, 11, 12}));
        QCOMPARE(state.selectionTitle(), QStringLiteral("已选 3 项"));
        QCOMPARE(state.batchCountText(), QStringLiteral("已选 3/3"));
        QVERIFY(state.allSelected());
        QVERIFY(state.files()->index(2).data(CourseFileListModel::SelectedRole).toBool());
        // With everything already selected the same call clears the selection. An empty selection
        // also switches the batch delete off.
        state.toggleSelectAll();
        QCOMPARE(state.selectedCount(), 0);
        QVERIFY(!state.canBatchDelete());
    }

    // One request with the ids in selection order; the counts come from
    // deletedCount; a refusal counts every file as failed.
    void batchDeleteCounts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("selectModeAfter");
        // Three ids are sent and deletedCount is 2, so 3 - 2 = 1 counts as failed. Each part that
        // is not zero gets its own toast, successes first; a zero part gets none, as the next two
        // rows show.
        QTest::newRow("two of three") << "2" << QStringList{"已删除 2 个文件", "1 个文件删除失败 !"} << false;
        QTest::newRow("all three") << "3" << QStringList{"已删除 3 个文件"} << false;
        QTest::newRow("none") << "0" << QStringList{"3 个文件删除失败 !"} << false;
        // A missing deletedCount, or no data at all, is read as 0 deleted, so all three files are
        // reported as failed.
        QTest::newRow("no deletedCount") << "missing" << QStringList{"3 个文件删除失败 !"} << false;
        QTest::newRow("no data") << "nodata" << QStringList{"3 个文件删除失败 !"} << false;
        QTest::newRow("another code") << "refused" << QStringList{"3 个文件删除失败 !"} << false;
        // Here the outcome is unknown, so no counts are shown. Select mode and the three picks
        // stay, unlike in the rows where the server answered.
        QTest::newRow("lost request") << "drop" << QStringList{"批量删除失败: "} << true;
    }
    void batchDeleteCounts()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, toasts);
        QFETCH(bool, selectModeAfter);
        ScreenWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", kList, threeFiles());
        // The refusal carries a deletedCount of 3 on purpose. With code 400 that number must be
        // ignored, and the expected toast reports three failures.
        if (answer == QLatin1String("refused"))
            world.api().replyEnvelope("POST", kDelete, QJsonObject{{"deletedCount", 3}}, 400, QStringLiteral("不允许"));
        else if (answer == QLatin1String("drop"))
            world.api().dropOn("POST", kDelete);
        else if (answer == QLatin1String("nodata"))
            world.api().replyEnvelope("POST", kDelete, QJsonValue());
        else if (answer == QLatin1String("missing"))
            world.api().replyEnvelope("POST", kDelete, QJsonObject{});
        else
            world.api().replyEnvelope("POST", kDelete, QJsonObject{{"deletedCount", answer.toInt()}});
        CourseFilesListScreenState state;
        QSignalSpy toastSpy(&state, &CourseFilesListScreenState::toastShown);
        bm::test::waitFor(state.loadFiles());
        state.enterSelectMode();
        // The picks are made in an order that is neither the list's nor sorted, so the ids in the
        // body can match only if selection order is kept.
        state.toggleSelect(12);
        state.toggleSelect(13);
        state.toggleSelect(11);
        // Entering select mode has already left a haptic event. Clearing the list makes the first
        // entry checked below the one from the delete.
        world.haptics.events.clear();
        // Started but not yet waited for: the run stays suspended on its confirmation dialog, so
        // waiting here before the dialog is answered would never end.
        auto run = state.runBatchDelete();
        QTRY_COMPARE(ScreenWorld::openDialogText(),
                     QStringLiteral("确认删除|确定要删除选中的 3 个文件吗？\n删除后无法恢复。"));
        QVERIFY(ScreenWorld::answerDialog(true));
        bm::test::waitFor(std::move(run));
        QCOMPARE(world.haptics.events.value(0), QStringLiteral("light"));
        const QStringList shown = ScreenWorld::toasts(toastSpy);
        // The sizes are compared first because a failed QCOMPARE leaves the function; the loop can
        // then index both lists without running past the end.
        QCOMPARE(shown.size(), toasts.size());
        for (int i = 0; i < toasts.size(); ++i)
            QVERIFY2(shown.at(i).startsWith(toasts.at(i)), qPrintable(shown.at(i)));
        QCOMPARE(state.selectMode(), selectModeAfter);
        QCOMPARE(state.selectedCount(), selectModeAfter ? 3 : 0);
        QVERIFY(!state.deleting());
        const QList<FakeRequest> deletes = world.api().requestsTo(kDelete);
        // One request (the network layer may resend it once when its
        // connection drops before an answer).
        QVERIFY(!deletes.isEmpty());
        QVERIFY(deletes.size() == 1 || answer == QLatin1String("drop"));
        QCOMPARE(bodyIds(deletes.first()), (QList<qint64>{12, 13, 11}));
        // The list is loaded again after every delete.
        QTRY_COMPARE(world.api().countTo(kList), 2);
        // Lets the reload finish before the state and the world go out of scope.
        QTRY_VERIFY(!state.loading());
    }

    void cancelledDeleteSendsNothing()
    {
        ScreenWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", kList, threeFiles());
        CourseFilesListScreenState state;
        bm::test::waitFor(state.loadFiles());
        state.enterSelectMode();
        state.toggleSelect(11);
        auto run = state.runBatchDelete();
        QVERIFY(ScreenWorld::answerDialog(false));
        bm::test::waitFor(std::move(run));
        // Meaningful only after the run has finished, since until then a request could still
        // follow. Cancelling keeps select mode and the pick.
        QCOMPARE(world.api().countTo(kDelete), 0);
        QVERIFY(state.selectMode());
        QCOMPARE(state.selectedCount(), 1);
    }

    // A reload in select mode drops picks that are no longer listed.
    void reloadDropsVanishedPicks()
    {
        ScreenWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", kList, threeFiles());
        CourseFilesListScreenState state;
        bm::test::waitFor(state.loadFiles());
        state.enterSelectMode();
        state.toggleSelect(13);
        state.toggleSelect(11);
        // The new answer leaves out file 13, which was picked first. After the reload 11 remains
        // as the sole pick, so pruning removes the vanished id and not the whole selection.
        world.api().replyEnvelope("GET", kList, QJsonArray{threeFiles().at(0), threeFiles().at(1)});
        bm::test::waitFor(state.loadFiles());
        QCOMPARE(state.selection().ids(), QList<qint64>{11});
    }

    void parsedFileOpensItsRecognition()
    {
        ScreenWorld world(QStringLiteral("/courses/files"));
        world.api().replyEnvelope("GET", kList, threeFiles());
        CourseFilesListScreenState state;
        bm::test::waitFor(state.loadFiles());
        // The call gets just the id, while the route also carries the file name. The name comes
        // from the loaded list, so the load has to come first.
        state.openRecognition(11);
        QCOMPARE(world.router.location(), QStringLiteral("/courses/upload/ocr"));
        const QVariantMap extra = world.router.stack().last().state.extra.toMap();
        QCOMPARE(extra.value(QStringLiteral("fileId")).toLongLong(), 11);
        QCOMPARE(extra.value(QStringLiteral("fileName")).toString(), QStringLiteral("课表.xlsx"));
    }
};

// Supplies main() with an application object and runs the slots in order. The moc file has to be
// included here because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestCourseFilesList)
#include "tst_course_files_list.moc"
